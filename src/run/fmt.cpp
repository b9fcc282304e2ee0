// printf's "%f", "%e" and "%g" of one double, to the byte.
//
// The conversions the program prints with are rounded to whole numbers:
// - "%.<p>f", p up to 3, below 2^32: the value is m 2^e with m below 2^53,
//   so m 10^p 2^e fits 64 bits and a shift rounds it half to even, exactly;
// - "%.<p>e" and "%.<p>g" with up to 9 significant digits: one
//   multiplication or division by an exact power of ten (10^0 to 10^22) is
//   off by at most half a unit in its last place, so its rounding to a whole
//   number is that of the exact value unless the fraction lies within that
//   error of one half. Such near-ties, and every other value, go to
//   to_chars, which prints the exact decimal expansion rounded half to even.
// That is the C library's text where it rounds the exact value half to even
// (see exact); elsewhere, and for infinities and NaNs, the C library prints.
#include "run/fmt.h"

#include <bit>
#include <charconv>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>

// Exponent digits the C library prints at least: two on most, three on some.
static int probe_digits()
{
    char b[32];
    int k = std::snprintf(b, sizeof b, "%e", 1.0);
    return k - int(std::strchr(b, 'e') - b) - 2;
}

// Whether the C library prints exact decimal expansions with ties to even,
// as to_chars does. Some stop after 17 digits and round ties away from zero
// ("%.2f" of 0.125 is "0.13" there); then the C library prints every value.
static bool probe_exact()
{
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
}

static const int expdigits = probe_digits();
static const bool exact = probe_exact();

static const unsigned long long ten[] = {
    1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000,
    10000000000, 100000000000, 1000000000000};
static const double p10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11,
                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// "%.<prec>f" of a, rounded half to even in whole units of 10^-prec: exact.
// False when that many units would not fit 32 bits.
static bool round_f(double a, int prec, unsigned &r)
{
    if (prec > 3 || !(a < 0x1p32))
        return false;
    // a = m 2^e, m below 2^53 and e below -20, so m 10^prec fits 64 bits
    auto b = std::bit_cast<unsigned long long>(a);
    int be = int(b >> 52);
    unsigned long long m = b & ((1ULL << 52) - 1);
    int e = be ? be - 1075 : -1074;
    if (be)
        m |= 1ULL << 52;
    unsigned long long u = m * ten[prec];
    if (e <= -64) {
        u = 0;   // u < 2^63, not above half a unit
    } else {
        unsigned long long f = u & ((1ULL << -e) - 1), half = 1ULL << (-e - 1);
        u >>= -e;
        u += f > half || (f == half && (u & 1));
    }
    r = unsigned(u);
    return u == r;
}

static inline double scale(double a, int k)
{
    return k >= 0 ? a * p10[k] : a / p10[-k];
}

// The first np significant digits of a as a whole number u, and the decimal
// exponent x of its first digit, by one scaling with an exact power of ten.
// False when only the exact expansion can decide.
static inline bool round_e(double a, int np, unsigned &u, int &x)
{
    if (np > 9 || !(a >= DBL_MIN)) {
        u = 0;
        x = 0;
        return np <= 9 && a == 0;
    }
    // floor(log10(2^b)), b the exponent of a's leading bit: the decimal
    // exponent of a, or one below
    int b = int(std::bit_cast<unsigned long long>(a) >> 52) - 1023;
    int k = np - 1 - int(((long long)b * 315653) >> 20);
    if (k < -21 || k > 22)
        return false;
    double y = scale(a, k);
    if (y >= p10[np])
        y = scale(a, --k);
    if (y >= p10[np])
        return false;
    auto w = (unsigned)y;
    double r = y - double(w);
    if (std::fabs(r - 0.5) <= y * 0x1p-50)
        return false;
    w += r > 0.5;
    x = np - 1 - k;
    if (w == ten[np]) {   // rounded up to one digit more
        w = unsigned(ten[np - 1]);
        x++;
    }
    u = w;
    return true;
}

// "00" to "99": two digits a division.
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

// The digits of u, at least n of them (zeros before), written backwards to
// end at q: the start.
static inline char *digits(char *q, unsigned u, int n)
{
    char *e = q;
    for (; u >= 100; u /= 100) {
        q -= 2;
        std::memcpy(q, pairs.c + 2 * (u % 100), 2);
    }
    if (u >= 10) {
        q -= 2;
        std::memcpy(q, pairs.c + 2 * u, 2);
    } else {
        *--q = char('0' + u);
    }
    while (e - q < n)
        *--q = '0';
    return q;
}

// u 10^-dec with dec decimals, at least one digit before the point,
// written backwards to end at q: the start.
static inline char *put_f(char *q, unsigned u, int dec)
{
    if (dec > 0) {
        q = digits(q, unsigned(u % ten[dec]), dec);
        *--q = '.';
        u = unsigned(u / ten[dec]);
    }
    return digits(q, u, 1);
}

// d.ddd (u of prec + 1 digits) times 10^x with the C library's exponent
// digits, written backwards to end at q: the start.
static inline char *put_e(char *q, unsigned u, int prec, int x)
{
    q = digits(q, x < 0 ? 0U - unsigned(x) : unsigned(x), expdigits);
    *--q = x < 0 ? '-' : '+';
    *--q = 'e';
    q = digits(q, u, prec + 1);
    if (prec > 0) {   // the point after the first digit
        q[-1] = q[0];
        q[0] = '.';
        q--;
    }
    return q;
}

// Texts are written backwards to end at the end of a buffer of tmax bytes
// that starts out blank, so that the blanks of a field up to that size are
// there already.
constexpr int tmax = 48;

// The text [q, b + tmax) right-aligned in a field of width at p; b is blank
// before q.
static inline int field(char *p, const char *b, const char *q, int width)
{
    const char *e = b + tmax;
    int n = int(e - q);
    if (n < width) {
        int k = width - n;
        if (k > q - b) {   // more blanks than b holds
            int far = k - int(q - b);
            for (int i = 0; i < far; i++)
                p[i] = ' ';
            p += far;
            q = b;
        } else {
            q -= k;
        }
    }
    // at most tmax bytes: two moves each, overlapping
    std::size_t m = std::size_t(e - q);
    if (m >= 16) {
        std::memcpy(p, q, 16);
        std::memcpy(p + m - 16, e - 16, 16);
        if (m > 32)
            std::memcpy(p + 16, q + 16, 16);
    } else if (m >= 8) {
        std::memcpy(p, q, 8);
        std::memcpy(p + m - 8, e - 8, 8);
    } else if (m >= 4) {
        std::memcpy(p, q, 4);
        std::memcpy(p + m - 4, e - 4, 4);
    } else {
        for (std::size_t i = 0; i < m; i++)
            p[i] = q[i];
    }
    return n > width ? n : width;
}

// to_chars writes at least two exponent digits: add zeros after the sign
// until there are as many as the C library prints.
static int widen(char *b, int n)
{
    if (expdigits <= 2)
        return n;
    char *e = static_cast<char *>(std::memchr(b, 'e', n));
    if (!e)
        return n;
    int have = int(b + n - e) - 2;
    int k = expdigits - have;
    if (k <= 0)
        return n;
    std::memmove(e + 2 + k, e + 2, have);
    std::memset(e + 2, '0', k);
    return n + k;
}

// The exact expansion of a finite v: the longest text, "%.17f" of the
// largest double, is 328 characters, so to_chars always fits.
[[gnu::noinline]] static int full(char *p, double v, int width, int prec, std::chars_format f)
{
    char b[fmt_max];
    int n = int(std::to_chars(b, b + sizeof b, v, f, prec).ptr - b);
    if (f != std::chars_format::fixed)
        n = widen(b, n);
    int k = width > n ? width - n : 0;
    for (int i = 0; i < k; i++)
        p[i] = ' ';
    std::memcpy(p + k, b, n);
    return k + n;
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
    unsigned u;
    if (std::isfinite(v) && exact && round_f(std::fabs(v), prec, u)) {
        char b[tmax];
        std::memset(b, ' ', tmax);
        char *q = put_f(b + tmax, u, prec);
        if (std::signbit(v))
            *--q = '-';
        return field(p, b, q, width);
    }
    if (std::isfinite(v) && exact)
        return full(p, v, width, prec, std::chars_format::fixed);
    char b[fmt_max + 1];
    return lib(p, b, std::snprintf(b, sizeof b, "%*.*f", width, prec, v));
}

int fmt_e(char *p, double v, int width, int prec)
{
    unsigned u;
    int x;
    if (std::isfinite(v) && exact && round_e(std::fabs(v), prec + 1, u, x)) {
        char b[tmax];
        std::memset(b, ' ', tmax);
        char *q = put_e(b + tmax, u, prec, x);
        if (std::signbit(v))
            *--q = '-';
        return field(p, b, q, width);
    }
    if (std::isfinite(v) && exact)
        return full(p, v, width, prec, std::chars_format::scientific);
    char b[fmt_max + 1];
    return lib(p, b, std::snprintf(b, sizeof b, "%*.*e", width, prec, v));
}

// "%g": np significant digits, in fixed form when the exponent x is from -4
// to np - 1, else in exponent form; zeros that end the fraction dropped, and
// a point left bare.
int fmt_g(char *p, double v, int width, int prec)
{
    int np = prec ? prec : 1;
    unsigned u;
    int x;
    if (std::isfinite(v) && exact && round_e(std::fabs(v), np, u, x)) {
        bool exp = x < -4 || x >= np;
        int dec = exp ? np - 1 : np - 1 - x;
        for (; dec > 0 && u % 10 == 0; dec--)
            u /= 10;
        char b[tmax];
        std::memset(b, ' ', tmax);
        char *q = exp ? put_e(b + tmax, u, dec, x) : put_f(b + tmax, u, dec);
        if (std::signbit(v))
            *--q = '-';
        return field(p, b, q, width);
    }
    if (std::isfinite(v) && exact)
        return full(p, v, width, prec, std::chars_format::general);
    char b[fmt_max + 1];
    return lib(p, b, std::snprintf(b, sizeof b, "%*.*g", width, prec, v));
}
