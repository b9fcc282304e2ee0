// Numbers and fields as the companions' CSV and files write them: a number
// as the shortest text that reads back as the same double, a zero as 0
// whatever its sign; a field quoted where it must be.
#pragma once

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

// Writes v at p, at most 32 bytes; returns the end.
inline char *put_num(char *p, double v)
{
    return std::to_chars(p, p + 32, v == 0 ? 0.0 : v).ptr;
}

inline std::string num(double v)
{
    char b[32];
    return std::string(b, put_num(b, v));
}

// A field as RFC 4180 quotes it: in quotes, doubled inside, when it holds
// a comma, a quote or a line end.
inline std::string field(const std::string &t)
{
    if (t.find_first_of(",\"\r\n") == std::string::npos)
        return t;
    std::string q = "\"";
    for (char c : t)
        q += c == '"' ? "\"\"" : std::string(1, c);
    return q + "\"";
}

// A figure in a report, to 4 significant digits as corvane prints its
// levels: a zero as 0 whatever its sign, "-" for one that is not defined
// (a ratio to an a_w of 0).
inline std::string g4(double v)
{
    if (std::isnan(v))
        return "-";
    char b[32];
    std::snprintf(b, sizeof b, "%.4g", v == 0 ? 0.0 : v);
    return b;
}
