/*
 * Formats a level to four significant digits, printing negative zero as 0.
 */
#include "assess/figures.h"

#include <cstdio>

std::string g4(double v)
{
    char b[32];
    std::snprintf(b, sizeof b, "%.4g", v == 0 ? 0.0 : v);
    return b;
}
