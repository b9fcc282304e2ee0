#include "run/fmt.h"

#include <bit>
#include <charconv>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>

// Exponent digits the C library prints at least: two on most, three on some.
static int expdigits()
{
    static const int n = [] {
        char b[32];
        int k = std::snprintf(b, sizeof b, "%e", 1.0);
        return k - int(std::strchr(b, 'e') - b) - 2;
    }();
    return n;
}

// Whether the C library prints exact decimal expansions with ties to even,
// as to_chars does. Some stop after 17 digits and round ties away from zero
// ("%.2f" of 0.125 is "0.13" there); then the C library prints every value.
static bool exact()
{
    static const bool same = [] {
        const struct { double v; int prec; std::chars_format f; } probes[] = {
            {0.125, 2, std::chars_format::fixed},     // a tie
            {2.5, 0, std::chars_format::fixed},       // a tie at the units
            {0.1, 20, std::chars_format::fixed},      // digits past the 17th
            {1e23, 25, std::chars_format::general},   // 99999999999999991611392
        };
        for (const auto &t : probes) {
            char a[64], b[64];
            int n = t.f == std::chars_format::fixed
                        ? std::snprintf(a, sizeof a, "%.*f", t.prec, t.v)
                        : std::snprintf(a, sizeof a, "%.*g", t.prec, t.v);
            auto r = std::to_chars(b, b + sizeof b, t.v, t.f, t.prec);
            if (n != r.ptr - b || std::memcmp(a, b, (std::size_t)n) != 0)
                return false;
        }
        return true;
    }();
    return same;
}

// to_chars writes at least two exponent digits: add zeros after the sign
// until there are as many as the C library prints.
static int widen(char *b, int n)
{
    if (expdigits() <= 2)
        return n;
    char *e = static_cast<char *>(std::memchr(b, 'e', n));
    if (!e)
        return n;
    int have = int(b + n - e) - 2;
    int k = expdigits() - have;
    if (k <= 0)
        return n;
    std::memmove(e + 2 + k, e + 2, have);
    std::memset(e + 2, '0', k);
    return n + k;
}

static int out(char *p, const char *b, int n, int width)
{
    int k = width > n ? width - n : 0;
    for (int i = 0; i < k; i++)
        p[i] = ' ';
    std::memcpy(p + k, b, n);
    return k + n;
}

// Decimal digits d[0] d[1] ... of a positive value d[0].d[1]... times 10^x;
// positions past n are zeros, and n 0 is the value zero.
struct digs {
    char b[24];
    const char *d;   // into b
    int n;
    int x;
};

// "00" to "99", two digits a division.
struct pair_table {
    char c[200];
    constexpr pair_table() : c()
    {
        for (int i = 0; i < 100; i++) {
            c[2 * i] = char('0' + i / 10);
            c[2 * i + 1] = char('0' + i % 10);
        }
    }
};
static constexpr pair_table pairs;

// The digits of the value u times 10^-scale.
static void from_int(digs &s, unsigned long long u, int scale)
{
    char *q = s.b + sizeof s.b;
    if (u >> 32 == 0) {
        unsigned w = unsigned(u);
        for (; w >= 100; w /= 100) {
            q -= 2;
            std::memcpy(q, pairs.c + 2 * (w % 100), 2);
        }
        if (w >= 10) {
            q -= 2;
            std::memcpy(q, pairs.c + 2 * w, 2);
        } else if (w) {
            *--q = char('0' + w);
        }
    } else {
        for (; u; u /= 10)
            *--q = char('0' + u % 10);
    }
    s.d = q;
    s.n = int(s.b + sizeof s.b - q);
    s.x = s.n - 1 - scale;
}

static const unsigned long long ten[] = {1, 10, 100, 1000};
static const double p10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11,
                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// v = m times 2^e, for finite v above zero.
static void split(double v, unsigned long long &m, int &e)
{
    auto b = std::bit_cast<unsigned long long>(v);
    int be = int(b >> 52);
    m = b & ((1ULL << 52) - 1);
    if (be) {
        m |= 1ULL << 52;
        e = be - 1075;
    } else {
        e = -1074;
    }
}

// "%.<prec>f" digits of a, rounded half to even in whole integers: exact.
// False when the scaled value would not fit in 64 bits.
static bool digits_f(double a, int prec, digs &s)
{
    if (prec > 3 || a >= 1e15)
        return false;
    unsigned long long m;
    int e;
    split(a, m, e);
    unsigned long long u = m * ten[prec];   // below 2^53 * 1000
    if (e >= 0) {
        u <<= e;
    } else if (e <= -64) {
        u = 0;   // u < 2^63, not above half a unit
    } else {
        int k = -e;
        unsigned long long r = u & ((1ULL << k) - 1), half = 1ULL << (k - 1);
        u >>= k;
        if (r > half || (r == half && (u & 1)))
            u++;
    }
    from_int(s, u, prec);
    return true;
}

// The first np significant digits of a, by one scaling with an exact power
// of ten. The product is off by at most half a unit in its last place, so
// its rounding to a whole number is that of the exact value unless the
// fraction lies within that error of one half: then false, ask to_chars.
static bool digits_e(double a, int np, digs &s)
{
    if (np > 13 || a < DBL_MIN)
        return false;
    unsigned long long m;
    int e;
    split(a, m, e);
    // floor(log10(2^(e+52))): the exponent of a, or one below
    int x = int(((long long)(e + 52) * 315653) >> 20);
    int k = np - 1 - x;
    double y = 0;
    for (int pass = 0; pass < 2; pass++, k--) {
        if (k < -22 || k > 22)
            return false;
        y = k >= 0 ? a * p10[k] : a / p10[-k];
        if (y < p10[np])
            break;
    }
    if (y >= p10[np])
        return false;
    auto u = (unsigned long long)y;
    double r = y - double(u);
    if (std::fabs(r - 0.5) <= y * 0x1p-50)
        return false;
    from_int(s, u + (r > 0.5), k);
    return true;
}

static inline char dig(const digs &s, int i)
{
    return i >= 0 && i < s.n ? s.d[i] : '0';
}

// s printed with prec decimals.
static int put_f(char *p, const digs &s, int prec)
{
    char *q = p;
    int x = s.n ? s.x : -1;
    if (x < 0)
        *q++ = '0';
    for (int i = 0; i <= x; i++)
        *q++ = dig(s, i);
    if (prec > 0) {
        *q++ = '.';
        for (int i = 1; i <= prec; i++)
            *q++ = dig(s, x + i);
    }
    return int(q - p);
}

// s as d.ddd with prec decimals and the C library's exponent digits.
static int put_e(char *p, const digs &s, int prec)
{
    char *q = p;
    *q++ = s.d[0];
    if (prec > 0) {
        *q++ = '.';
        for (int i = 1; i <= prec; i++)
            *q++ = dig(s, i);
    }
    *q++ = 'e';
    *q++ = s.x < 0 ? '-' : '+';
    int x = s.x < 0 ? -s.x : s.x;
    int k = x >= 100 ? 3 : 2;
    if (k < expdigits())
        k = expdigits();
    for (int i = k - 1; i >= 0; i--, x /= 10)
        q[i] = char('0' + x % 10);
    return int(q + k - p);
}

// The text of a finite v by exact integer rounding, or -1 when only the
// full conversion can decide.
static int quick(char *p, double v, int prec, std::chars_format f)
{
    double a = std::fabs(v);
    if (a == 0)
        return -1;
    digs s;
    char *q = p;
    if (v < 0)
        *q++ = '-';
    if (f == std::chars_format::fixed) {
        if (!digits_f(a, prec, s))
            return -1;
        return int(q - p) + put_f(q, s, prec);
    }
    if (f == std::chars_format::scientific) {
        if (!digits_e(a, prec + 1, s))
            return -1;
        return int(q - p) + put_e(q, s, prec);
    }
    int np = prec ? prec : 1;
    if (!digits_e(a, np, s))
        return -1;
    // %g drops the zeros that end the fraction, and a point left bare
    int t = np;
    while (t > 1 && dig(s, t - 1) == '0')
        t--;
    if (s.x < np && s.x >= -4)
        return int(q - p) + put_f(q, s, t - 1 - s.x > 0 ? t - 1 - s.x : 0);
    return int(q - p) + put_e(q, s, t - 1);
}

// Finite values only: the longest text, "%.17f" of the largest double, is
// 328 characters, so to_chars always fits.
static int conv(char *p, double v, int width, int prec, std::chars_format f)
{
    char b[fmt_max];
    int n = quick(b, v, prec, f);
    if (n < 0) {
        n = int(std::to_chars(b, b + sizeof b, v, f, prec).ptr - b);
        if (f != std::chars_format::fixed)
            n = widen(b, n);
    }
    return out(p, b, n, width);
}

// Infinities and NaNs are spelled differently by each C library, and some
// round differently (see exact): take its own text.
static int lib(char *p, const char *b, int n)
{
    n = n < 0 ? 0 : n > fmt_max ? fmt_max : n;
    std::memcpy(p, b, n);
    return n;
}

int fmt_f(char *p, double v, int width, int prec)
{
    if (std::isfinite(v) && exact())
        return conv(p, v, width, prec, std::chars_format::fixed);
    char b[fmt_max + 1];
    return lib(p, b, std::snprintf(b, sizeof b, "%*.*f", width, prec, v));
}

int fmt_e(char *p, double v, int width, int prec)
{
    if (std::isfinite(v) && exact())
        return conv(p, v, width, prec, std::chars_format::scientific);
    char b[fmt_max + 1];
    return lib(p, b, std::snprintf(b, sizeof b, "%*.*e", width, prec, v));
}

int fmt_g(char *p, double v, int width, int prec)
{
    if (std::isfinite(v) && exact())
        return conv(p, v, width, prec, std::chars_format::general);
    char b[fmt_max + 1];
    return lib(p, b, std::snprintf(b, sizeof b, "%*.*g", width, prec, v));
}
