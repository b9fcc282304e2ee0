// The words of a command line's arguments, as the companions take them apart.
#pragma once

#include <cctype>
#include <string>
#include <vector>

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
