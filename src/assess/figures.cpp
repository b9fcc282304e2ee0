#include "assess/figures.h"

#include <charconv>
#include <cstdio>

std::string g4(double v)
{
    char b[32];
    std::snprintf(b, sizeof b, "%.4g", v == 0 ? 0.0 : v);
    return b;
}

std::string num(double v)
{
    char b[64];
    return std::string(b, std::to_chars(b, b + sizeof b, v == 0 ? 0.0 : v).ptr);
}

std::string field(const std::string &t)
{
    if (t.find_first_of(",\"\r\n") == std::string::npos)
        return t;
    std::string q = "\"";
    for (char c : t)
        q += c == '"' ? "\"\"" : std::string(1, c);
    return q + "\"";
}
