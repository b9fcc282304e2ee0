// What the quick texts of fmt.h leave: the C library's ways found out at
// start, and the exact expansion of any other value.
#include "run/fmt.h"

#include <bit>
#include <charconv>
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
const bool fmt_quick = exact && expdigits == 2 && std::endian::native == std::endian::little;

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

// The longest finite text, "%.17f" of the largest double, is 328
// characters, so to_chars always fits.
int fmt_slow(char *p, double v, int width, int prec, char c)
{
    char b[fmt_max + 1];
    int n;
    if (std::isfinite(v) && exact) {
        auto f = c == 'f' ? std::chars_format::fixed
               : c == 'e' ? std::chars_format::scientific
                          : std::chars_format::general;
        n = int(std::to_chars(b, b + sizeof b, v, f, prec).ptr - b);
        if (c != 'f')
            n = widen(b, n);
        int k = width > n ? width - n : 0;
        for (int i = 0; i < k; i++)
            p[i] = ' ';
        std::memcpy(p + k, b, n);
        return k + n;
    }
    // Infinities and NaNs are spelled differently by each C library, and
    // some round differently (see probe_exact).
    n = c == 'f' ? std::snprintf(b, sizeof b, "%*.*f", width, prec, v)
      : c == 'e' ? std::snprintf(b, sizeof b, "%*.*e", width, prec, v)
                 : std::snprintf(b, sizeof b, "%*.*g", width, prec, v);
    n = n < 0 ? 0 : n > fmt_max ? fmt_max : n;
    std::memcpy(p, b, n);
    return n;
}
