// The three axes of a measurement, x fore-and-aft, y sideways, z vertical,
// as every program names and orders them.
#pragma once

enum { ax_x, ax_y, ax_z, naxes };
inline constexpr char axis_names[naxes + 1] = "xyz";
