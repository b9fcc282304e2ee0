// The exact fallback of the quick texts (fmt_quick.h): whether they are the
// C library's texts at all, found out at start, and every text they leave.
#include "base/fmt.h"

#include <bit>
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
// as the quick texts round. Some stop after 17 digits and round ties away
// from zero ("%.2f" of 0.125 is "0.13" there); there it prints every value.
static bool probe_exact()
{
    char a[64], b[64], c[64], d[64];
    std::snprintf(a, sizeof a, "%.2f", 0.125);    // a tie
    std::snprintf(b, sizeof b, "%.0f", 2.5);      // a tie at the units
    std::snprintf(c, sizeof c, "%.20f", 0.1);     // digits past the 17th
    std::snprintf(d, sizeof d, "%.25g", 1e23);
    return std::strcmp(a, "0.12") == 0 && std::strcmp(b, "2") == 0 &&
           std::strcmp(c, "0.10000000000000000555") == 0 &&
           std::strcmp(d, "99999999999999991611392") == 0;
}

// A property of the C library linked in, the same for every run: not run
// data, so not in the run state.
static const int expdigits = probe_digits();
static const bool exact = probe_exact();
const bool fmt_quick = exact && expdigits == 2 && std::endian::native == std::endian::little;

// Infinities and NaNs are spelled differently by each C library, and some
// round differently (see probe_exact).
int fmt_slow(char *p, double v, int width, int prec, char c)
{
    char b[fmt_max + 1];
    int n = c == 'f' ? std::snprintf(b, sizeof b, "%*.*f", width, prec, v)
          : c == 'e' ? std::snprintf(b, sizeof b, "%*.*e", width, prec, v)
                     : std::snprintf(b, sizeof b, "%*.*g", width, prec, v);
    n = n < 0 ? 0 : n > fmt_max ? fmt_max : n;
    std::memcpy(p, b, n);
    return n;
}
