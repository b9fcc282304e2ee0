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

// The digits of a number in that form: the integer they make, the digits
// after the point (-1 for no point), the sign.
struct plain_digits {
    std::uint64_t m;
    int frac;
    bool neg;
};

// The digits from p on (p < e): returns where they stop, the first byte that
// is neither a digit nor its first point, or nullptr when what stands there
// has no digit or more than 15.
inline const char *plain_scan(const char *p, const char *e, bool comma, plain_digits &d)
{
    d.neg = *p == '-';
    if (*p == '-' || *p == '+')
        p++;
    std::uint64_t m = 0;
    int digits = 0, frac = -1;
    for (; p < e; p++) {
        const unsigned c = unsigned(*p - '0');
        if (c < 10) {
            m = m * 10 + c;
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
    d.m = m;
    d.frac = frac;
    return p;
}

// The number in that form from p on (p < e), into v: returns where it stops,
// or nullptr as plain_scan.
inline const char *plain_number(const char *p, const char *e, bool comma, double &v)
{
    plain_digits d;
    if (!(p = plain_scan(p, e, comma, d)))
        return nullptr;
    double x = double(d.m);
    if (d.frac > 0)
        x /= plain_pow10[d.frac];
    v = d.neg ? -x : x;
    return p;
}

// The same number less the whole number base, from its digits: the digits
// less base times 10 to the decimals make an integer, which one division
// rounds once. So a time such as seconds since 1970 keeps, relative to a
// base near it, every digit its text has, where the number itself as a
// double would keep a few. nullptr also where that integer is past 2^53.
// With base 0, the number as it is ("-0" too).
inline const char *plain_number(const char *p, const char *e, bool comma, double &v, std::int64_t base)
{
    constexpr std::int64_t exact = std::int64_t(1) << 53;
    if (base == 0)
        return plain_number(p, e, comma, v);
    plain_digits d;
    if (!(p = plain_scan(p, e, comma, d)))
        return nullptr;
    const int frac = d.frac > 0 ? d.frac : 0;
    const std::int64_t scale = std::int64_t(plain_pow10[frac]);
    if (base > exact / scale || base < -exact / scale)
        return nullptr;
    const std::int64_t n = (d.neg ? -std::int64_t(d.m) : std::int64_t(d.m)) - base * scale;
    if (n > exact || n < -exact)
        return nullptr;
    v = frac > 0 ? double(n) / plain_pow10[frac] : double(n);
    return p;
}
