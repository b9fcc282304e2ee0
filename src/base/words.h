// The words of a command line's arguments, as the companions take them apart.
#pragma once

#include <cctype>
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "base/axes.h"

// s in lower case: names on a command line are taken in either case.
inline std::string lower(std::string s)
{
    for (char &c : s)
        c = (char)std::tolower((unsigned char)c);
    return s;
}

// The parts of s between the separators, empty ones too.
inline std::vector<std::string> split(const std::string &s, char sep)
{
    std::vector<std::string> parts(1);
    for (char c : s)
        if (c == sep)
            parts.emplace_back();
        else
            parts.back() += c;
    return parts;
}

// A whole text that reads as a finite decimal number.
inline bool finite_number(const std::string &s, double &v)
{
    const char *b = s.data(), *e = b + s.size();
    if (b < e && *b == '+' && b + 1 < e && b[1] != '-')
        b++;
    auto [p, ec] = std::from_chars(b, e, v);
    return b < e && p == e && ec == std::errc() && std::isfinite(v);
}

// A value per axis, "V" for all or "VX,VY,VZ", each above 0 (or 0 too,
// with zero).
inline bool axis_values(const std::string &s, double (&v)[naxes], bool zero)
{
    std::vector<std::string> parts = split(s, ',');
    if (parts.size() != 1 && parts.size() != naxes)
        return false;
    for (int a = 0; a < naxes; a++) {
        double x;
        if (!finite_number(parts[parts.size() == 1 ? 0 : a], x) || x < 0 || (x == 0 && !zero))
            return false;
        v[a] = x;
    }
    return true;
}
