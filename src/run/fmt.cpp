#include "run/fmt.h"

#include <charconv>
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
    std::memset(p, ' ', k);
    std::memcpy(p + k, b, n);
    return k + n;
}

// Finite values only: the longest text, "%.17f" of the largest double, is
// 328 characters, so to_chars always fits.
static int conv(char *p, double v, int width, int prec, std::chars_format f)
{
    char b[fmt_max];
    int n = int(std::to_chars(b, b + sizeof b, v, f, prec).ptr - b);
    if (f != std::chars_format::fixed)
        n = widen(b, n);
    return out(p, b, n, width);
}

// Infinities and NaNs are spelled differently by each C library: take its own.
static int lib(char *p, const char *b, int n)
{
    n = n < 0 ? 0 : n > fmt_max ? fmt_max : n;
    std::memcpy(p, b, n);
    return n;
}

int fmt_f(char *p, double v, int width, int prec)
{
    if (std::isfinite(v))
        return conv(p, v, width, prec, std::chars_format::fixed);
    char b[fmt_max + 1];
    return lib(p, b, std::snprintf(b, sizeof b, "%*.*f", width, prec, v));
}

int fmt_e(char *p, double v, int width, int prec)
{
    if (std::isfinite(v))
        return conv(p, v, width, prec, std::chars_format::scientific);
    char b[fmt_max + 1];
    return lib(p, b, std::snprintf(b, sizeof b, "%*.*e", width, prec, v));
}

int fmt_g(char *p, double v, int width, int prec)
{
    if (std::isfinite(v))
        return conv(p, v, width, prec, std::chars_format::general);
    char b[fmt_max + 1];
    return lib(p, b, std::snprintf(b, sizeof b, "%*.*g", width, prec, v));
}
