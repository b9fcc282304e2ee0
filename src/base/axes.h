// The three axes of a measurement, x fore-and-aft, y sideways, z vertical,
// as every program names and orders them.
#pragma once

#include <string>

enum { ax_x, ax_y, ax_z, naxes };
inline constexpr char axis_names[naxes + 1] = "xyz";

// The axes of bits (1 << ax_x ...) as a text says them: "z", "x and z",
// "x, y and z".
inline std::string axes_text(unsigned bits)
{
    std::string s;
    int n = 0, total = __builtin_popcount(bits);
    for (int a = 0; a < naxes; a++)
        if (bits >> a & 1) {
            if (++n > 1)
                s += n == total ? " and " : ", ";
            s += axis_names[a];
        }
    return s;
}
