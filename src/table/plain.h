// The number form loggers write, read exactly in one pass: a sign, at most
// 15 digits and a point among them (or, with comma, a comma). The digits
// make an integer below 2^53, which a double holds, and one division by a
// power of ten that a double holds rounds once, correctly, to what strtod
// gives.
#pragma once

#include <cstdint>

// The powers of ten a double holds exactly.
inline constexpr double plain_pow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// The number in that form from p on (p < e), into v: returns where it stops,
// the first byte that is neither a digit nor its first point, or nullptr
// when what stands there has no digit or more than 15.
inline const char *plain_number(const char *p, const char *e, bool comma, double &v)
{
    const bool neg = *p == '-';
    if (*p == '-' || *p == '+')
        p++;
    std::uint64_t m = 0;
    int digits = 0, frac = -1;
    for (; p < e; p++) {
        const unsigned d = unsigned(*p - '0');
        if (d < 10) {
            m = m * 10 + d;
            digits++;
            frac += frac >= 0;
        } else if ((*p == '.' || (comma && *p == ',')) && frac < 0) {
            frac = 0;
        } else {
            break;
        }
    }
    if (digits == 0 || digits > 15)
        return nullptr;
    double x = double(m);
    if (frac > 0)
        x /= plain_pow10[frac];
    v = neg ? -x : x;
    return p;
}
