// The quick route of printf's "%f", "%e" and "%g" of one double: the text
// the C library prints, or 0 when the value is left to it (fmt.h).
//
// Why the texts are exact. Each conversion rounds the value to a whole
// number u of at most eight digits, then writes u's digits:
//
// - "%.<p>f", p up to 4, below 2^32: a double is m 2^(E - 1075), m below
//   2^53 (the leading bit put in even for a subnormal, which comes out 0
//   all the same), so a 10^p = m 5^p 2^-t with t = 1075 - E - p. Below
//   2^32, t is 17 or more; m 5^p is below 2^63, so the product is exact and
//   the shift by t, with the bits shifted out compared with one half,
//   rounds it half to even exactly. From t = 64 on the value is below
//   625 / 2048 units: 0.
//
// - "%.<p>e" and "%.<p>g", np = p + 1 (or p) significant digits, np up to
//   8: y = a 10^k for the k that puts the first digit of a at the units of
//   10^(np-1), by one multiplication or division with 10^|k| (an exact
//   double from 10^0 to 10^22). The only rounding is that of the one
//   operation: y is off by at most half a unit in its last place, under
//   10^np 2^-53. Its fraction r decides the rounding of the exact value
//   unless the exact value lies that near a half: those within eight times
//   the bound (10^np 2^-50) are left to the C library.
//   The k comes from the binary exponent b of a: a lies in [2^b, 2^(b+1)),
//   so its decimal exponent is c = floor(b log10 2) or c + 1, and with
//   k = np - 1 - c the product lies in [10^(np-1), 2 10^np). From 10^np on,
//   k is one less. Rounding is monotonic and 10^(np-1) and 10^np are exact,
//   so y never falls below 10^(np-1) when the exact value does not.
//   Rounding up: the product can come out as 10^np although the exact value
//   lies just below it (by less than 10^np 2^-53). Then k is taken one
//   less, and y lies within a rounding of 10^(np-1), on either side: below
//   it, its np - 1 whole digits are all nines and the fraction above one
//   half carries them to 10^(np-1); at it, u is 10^(np-1). Either way the
//   text is "1.000...e" with the exponent of the next power of ten, which is
//   what the exact value rounds to at np digits, being nearer to 10^np than
//   half a unit. The same carry after an ordinary rounding (9.99995 to
//   "1.0000e+01") gives u = 10^np, taken as 10^(np-1) with the exponent
//   one up.
//
// The digits of u are two words from a table of four-digit strings. The
// length of the text is known before it is written, right-aligned in its
// field, left to right, each store of a word running on into what comes
// next, so bytes after the text may be written over (fmt.h says how many).
// Infinities, NaNs, near-ties, more digits than eight, wider padding than
// sixteen blanks and exponents past 99 all go to the C library.
#pragma once

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstring>

inline constexpr unsigned fmt_ten[] = {1,      10,      100,      1000,      10000,
                                       100000, 1000000, 10000000, 100000000, 1000000000};
inline constexpr double fmt_p10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                     1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                     1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// "%.<prec>f" of a, rounded half to even in whole units of 10^-prec: exact.
// False from 10^8 units on, and for infinities and NaNs.
inline bool fmt_round_f(double a, int prec, unsigned &u)
{
    if (prec > 4 || !(a < 0x1p32))
        return false;
    // a = m 2^(-t - prec), so a 10^prec = m 5^prec 2^-t, with m below 2^53,
    // 5^prec below 2^10 and t from 17 on
    auto b = std::bit_cast<unsigned long long>(a);
    int t = 1075 - int(b >> 52) - prec;
    if (t > 63) {   // a below 2^(-11 - prec): under 0.31 units, so 0
        u = 0;
        return true;
    }
    static constexpr unsigned five[] = {1, 5, 25, 125, 625};
    unsigned long long m = ((b & ((1ULL << 52) - 1)) | 1ULL << 52) * five[prec];
    unsigned long long f = m << (64 - t), half = 1ULL << 63;   // the bits below the units
    m >>= t;
    m += f > half || (f == half && (m & 1));
    u = unsigned(m);
    return m < fmt_ten[8];
}

// floor(log10(2^b)) for b the exponent of a double's leading bit, by its
// biased exponent: b 315653 / 2^20, which rounds down alike for every b a
// double has (tests/fmt_test.cpp).
struct fmt_log10_table {
    short c[2048];
    constexpr fmt_log10_table() : c()
    {
        for (int e = 0; e < 2048; e++)
            c[e] = short((long long)(e - 1023) * 315653 >> 20);
    }
};
inline constexpr fmt_log10_table fmt_log10;

inline double fmt_scale(double a, int k)
{
    return k >= 0 ? a * fmt_p10[k] : a / fmt_p10[-k];
}

// The first np significant digits of a as a whole number u, and the decimal
// exponent x of its first digit, by one scaling with an exact power of ten.
// False when only the exact expansion can decide, and for infinities (k
// out of range) and NaNs.
inline bool fmt_round_e(double a, int np, unsigned &u, int &x)
{
    if (np > 8 || !(a >= DBL_MIN)) {
        u = 0;
        x = 0;
        return np <= 8 && a == 0;
    }
    // the decimal exponent of a, or one below
    int k = np - 1 - fmt_log10.c[std::bit_cast<unsigned long long>(a) >> 52];
    if (k < -21 || k > 22)
        return false;
    double y = fmt_scale(a, k);
    if (y >= fmt_p10[np])
        y = fmt_scale(a, --k);
    if (y >= fmt_p10[np])
        return false;
    auto w = (unsigned)y;
    double r = y - double(w);
    if (std::fabs(r - 0.5) <= fmt_p10[np] * 0x1p-50)   // 8 times the error bound
        return false;
    w += r > 0.5;
    x = np - 1 - k;
    if (w == fmt_ten[np]) {   // rounded up to one digit more
        w = fmt_ten[np - 1];
        x++;
    }
    u = w;
    return true;
}

// The four decimal digits of each number below 10^4 as characters, the
// first in the lowest byte of its word.
struct fmt_quad_table {
    unsigned c[10000];
    constexpr fmt_quad_table() : c()
    {
        for (unsigned i = 0; i < 10000; i++)
            c[i] = (0x30 + i / 1000) | (0x30 + i / 100 % 10) << 8 | (0x30 + i / 10 % 10) << 16 |
                   (0x30 + i % 10) << 24;
    }
};
inline constexpr fmt_quad_table fmt_quads;

// The eight decimal digits of u below 10^8 likewise: two quads, or below
// 10^4 (n digits at most, n known when the call is compiled) one.
inline unsigned long long fmt_ascii8(unsigned u, int n)
{
    if (n <= 4)
        return 0x30303030 | (unsigned long long)fmt_quads.c[u] << 32;
    unsigned hi = u / 10000;
    return fmt_quads.c[hi] | (unsigned long long)fmt_quads.c[u - hi * 10000] << 32;
}

// At q the last nd of the eight digits of d, a point before the last dec of
// them and, of those, only dec - dropped: the end. Each store runs on past its
// part, into what comes next.
inline char *fmt_digits(char *q, unsigned long long d, int nd, int dec, int dropped)
{
    d >>= 8 * (8 - nd);
    std::memcpy(q, &d, 8);
    q += nd - dec;
    if (dec > dropped) {
        *q = '.';
        d >>= 8 * (nd - dec);
        std::memcpy(q + 1, &d, 8);
        q += 1 + dec - dropped;
    }
    return q;
}

// "e-99" to "e+99", the first character in the lowest byte of its word.
struct fmt_exp_table {
    unsigned c[199];
    constexpr fmt_exp_table() : c()
    {
        for (int x = -99; x <= 99; x++) {
            unsigned a = unsigned(x < 0 ? -x : x);
            c[x + 99] = 'e' | (x < 0 ? '-' : '+') << 8 | (0x30 + a / 10) << 16 | (0x30 + a % 10) << 24;
        }
    }
};
inline constexpr fmt_exp_table fmt_exps;

// "e+dd": its length, and the text at q; a third digit past 99.
inline int fmt_explen(int x)
{
    return unsigned(x + 99) < 199 ? 4 : 5;
}

inline void fmt_exp(char *q, int x)
{
    if (unsigned(x + 99) < 199) {
        std::memcpy(q, &fmt_exps.c[x + 99], 4);
        return;
    }
    unsigned a = x < 0 ? 0U - unsigned(x) : unsigned(x);
    q[0] = 'e';
    q[1] = x < 0 ? '-' : '+';
    q[2] = char('0' + a / 100);
    q[3] = char('0' + a / 10 % 10);
    q[4] = char('0' + a % 10);
}

// The blanks of a field of width at p before a text of n bytes, moving p
// to where the text starts: sixteen at most, in one store that runs on into
// the text; false for more.
inline bool fmt_pad(char *&p, int n, int width)
{
    int k = width - n;
    if (k > 16)
        return false;
    std::memcpy(p, "                ", 16);
    p += k > 0 ? k : 0;
    return true;
}

[[gnu::always_inline]] inline int fmt_quick_f(char *p, double v, int width, int prec)
{
    unsigned u;
    if (!fmt_round_f(std::fabs(v), prec, u))
        return 0;
    bool neg = std::signbit(v);
    unsigned long long d = fmt_ascii8(u, 8);
    int nd = 8 - (std::countr_zero(d ^ 0x3030303030303030ULL) >> 3);   // zeros before it dropped
    if (nd <= prec)
        nd = prec + 1;   // "0.05": zeros before the digits
    int n = neg + nd + (prec > 0);
    char *q = p;
    if (!fmt_pad(q, n, width))
        return 0;
    if (neg)
        *q++ = '-';
    fmt_digits(q, d, nd, prec, 0);
    return n > width ? n : width;
}

[[gnu::always_inline]] inline int fmt_quick_e(char *p, double v, int width, int prec)
{
    unsigned u;
    int x;
    if (!fmt_round_e(std::fabs(v), prec + 1, u, x))
        return 0;
    bool neg = std::signbit(v);
    int n = neg + 1 + (prec > 0 ? prec + 1 : 0) + fmt_explen(x);
    char *q = p;
    if (!fmt_pad(q, n, width))
        return 0;
    if (neg)
        *q++ = '-';
    fmt_exp(fmt_digits(q, fmt_ascii8(u, prec + 1), prec + 1, prec, 0), x);
    return n > width ? n : width;
}

// "%g": np significant digits, in fixed form when the exponent x is from -4
// to np - 1, else in exponent form; zeros that end the fraction dropped, and
// a point left bare.
[[gnu::always_inline]] inline int fmt_quick_g(char *p, double v, int width, int prec)
{
    int np = prec ? prec : 1;
    unsigned u;
    int x;
    if (!fmt_round_e(std::fabs(v), np, u, x))
        return 0;
    bool exp = x < -4 || x >= np;
    int dec = exp ? np - 1 : np - 1 - x;
    int nd = dec < np ? np : dec + 1;   // "0.05": zeros before the digits
    if (nd > 8)   // "0.0001234567": more digits than a word holds
        return 0;
    unsigned long long d = fmt_ascii8(u, np);
    int z = std::countl_zero(d ^ 0x3030303030303030ULL) >> 3;   // zeros that end it
    int dropped = z < dec ? z : dec;   // trailing zeros %g leaves out
    bool neg = std::signbit(v);
    int n = neg + nd - dropped + (dec > dropped) + (exp ? fmt_explen(x) : 0);
    char *q = p;
    if (!fmt_pad(q, n, width))
        return 0;
    if (neg)
        *q++ = '-';
    q = fmt_digits(q, d, nd, dec, dropped);
    if (exp)
        fmt_exp(q, x);
    return n > width ? n : width;
}
