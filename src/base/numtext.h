// Numbers and fields as the companions' CSV and files write them: a number
// as the shortest text that reads back as the same double, a zero as 0
// whatever its sign; a field quoted where it must be.
#pragma once

#include <charconv>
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
