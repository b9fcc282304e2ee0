// What "%lf" reads from a window of text under the input's rules, with
// strtod deciding the value: the reference the number scan is checked
// against, by the tests and the scan fuzz target. Decimal only: no
// hexadecimal, infinity or not-a-number form; the item taken is the longest
// text that is, or begins, a number, so a failed item's sign, point, 'e'
// and exponent sign stay taken.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

inline bool same_bits(double a, double b)
{
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// r as scan_num returns it (-1, 0 or 1), the value when r is 1, and the
// bytes taken from the window's start, white space included.
struct ref_num {
    int r;
    double v;
    std::size_t used;
};

inline ref_num ref_scan(const char *p, const char *e)
{
    auto digit = [&](const char *q) { return q < e && *q >= '0' && *q <= '9'; };
    const char *q = p;
    while (q < e && (*q == ' ' || (*q >= '\t' && *q <= '\r')))
        q++;
    if (q == e)
        return {-1, 0, std::size_t(q - p)};
    const char *start = q;
    if (*q == '+' || *q == '-')
        q++;
    bool seen = false;
    for (; digit(q); q++)
        seen = true;
    if (q < e && *q == '.')
        for (q++; digit(q); q++)
            seen = true;
    if (!seen)
        return {0, 0, std::size_t(q - p)};
    if (q < e && (*q == 'e' || *q == 'E')) {
        q++;
        if (q < e && (*q == '+' || *q == '-'))
            q++;
        if (!digit(q))
            return {0, 0, std::size_t(q - p)};
        while (digit(q))
            q++;
    }
    // strtod wants the number alone, ended by a NUL
    std::size_t n = std::size_t(q - start);
    char b[64];
    double v;
    if (n < sizeof b) {
        std::memcpy(b, start, n);
        b[n] = '\0';
        v = std::strtod(b, nullptr);
    } else {
        v = std::strtod(std::string(start, n).c_str(), nullptr);
    }
    return {1, v, std::size_t(q - p)};
}

// One "%lf %lf": r as scan_pair returns it, the values stored (x and y left
// as they were where none is), and the bytes taken; a is its first scan
// where that is known already.
struct ref_two {
    int r;
    double x, y;
    std::size_t used;
};

inline ref_two ref_pair(const ref_num &a, const char *p, const char *e, double x, double y)
{
    if (a.r <= 0)
        return {a.r, x, y, a.used};
    ref_num b = ref_scan(p + a.used, e);
    return {b.r > 0 ? 2 : 1, a.v, b.r > 0 ? b.v : y, a.used + b.used};
}

inline ref_two ref_pair(const char *p, const char *e, double x, double y)
{
    return ref_pair(ref_scan(p, e), p, e, x, y);
}
