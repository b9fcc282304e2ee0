// Numbers as the shortest text that reads back as the same double, the form
// of the CSV and of the files written.
#pragma once

#include <charconv>
#include <string>

// Writes v at p, at most 32 bytes; returns the end.
inline char *put_num(char *p, double v)
{
    return std::to_chars(p, p + 32, v).ptr;
}

inline std::string num(double v)
{
    char b[32];
    return std::string(b, put_num(b, v));
}
