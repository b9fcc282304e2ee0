// The number printing against snprintf, byte for byte, on a double from the
// bytes: every conversion the program prints with, and one of any width and
// precision the bytes pick; fmt_f, fmt_e and fmt_g as the program calls
// them, and the quick route alone, which either declines (0) or agrees.
// The text goes to the end of a heap block as large as the room the caller
// must give, so a write past that is caught.
//
// The first byte picks how the next eight make the double: as its bits; as
// a decimal tie, digits ending in 5 times a power of ten, moved by a few
// units in the last place, so that ties and near-ties of every conversion
// are met; or as a binary fraction, of which many are exact ties.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/fmt.h"

namespace {

struct conv {
    char c;
    int width, prec;
};

// Files: "%10.2f", "%12.4e", "%12.4g", "%12.4f"; the console: "%8.4g", "%12.4g".
constexpr conv convs[] = {{'f', 10, 2}, {'e', 12, 4}, {'g', 12, 4}, {'f', 12, 4}, {'g', 8, 4}};

std::uint64_t word(const std::uint8_t *d)
{
    std::uint64_t w;
    std::memcpy(&w, d, 8);
    return w;
}

double value(const std::uint8_t *d, std::size_t n)
{
    std::uint8_t b[10] = {};
    std::memcpy(b, d, std::min<std::size_t>(n, 10));
    std::uint64_t w = word(b + 1);
    switch (b[0] % 4) {
    case 1: {
        // 1 to 9 digits and a 5, times 10^-40 to 10^25, moved by -8 to 7 units
        static constexpr unsigned long long tens[] = {10, 100, 1000, 10000, 100000, 1000000,
                                                      10000000, 100000000, 1000000000};
        unsigned long long u = (w >> 4) % tens[w % 9];
        char t[64];
        std::snprintf(t, sizeof t, "%s%llu5e%d", w >> 63 ? "-" : "", u, int((w >> 40) % 66) - 40);
        double v = std::strtod(t, nullptr);
        for (int k = int(b[9] % 16) - 8; k != 0; k += k < 0 ? 1 : -1)
            v = std::nextafter(v, k < 0 ? -HUGE_VAL : HUGE_VAL);
        return v;
    }
    case 2:   // m / 2^s, m up to 2^30
        return std::ldexp(double(w & ((1ULL << 30) - 1)), int((w >> 30) % 48) - 40) *
               (w >> 63 ? -1 : 1);
    default:
        return std::bit_cast<double>(w);
    }
}

[[noreturn]] void fail(const char *route, double v, const conv &k, const char *got, int n,
                       const char *want)
{
    std::fprintf(stderr, "\nfmt: %s %%%d.%d%c of %a: \"%.*s\", snprintf \"%s\"\n", route, k.width,
                 k.prec, k.c, v, n, got, want);
    std::abort();
}

int quick_text(char *p, double v, const conv &k)
{
    return k.c == 'f' ? fmt_quick_f(p, v, k.width, k.prec)
         : k.c == 'e' ? fmt_quick_e(p, v, k.width, k.prec)
                      : fmt_quick_g(p, v, k.width, k.prec);
}

int full(char *p, double v, const conv &k)
{
    return k.c == 'f' ? fmt_f(p, v, k.width, k.prec)
         : k.c == 'e' ? fmt_e(p, v, k.width, k.prec)
                      : fmt_g(p, v, k.width, k.prec);
}

void check(double v, const conv &k)
{
    // the room fmt.h asks of the caller, ending where the heap block does
    static char *const block = new char[fmt_max + 64];
    int room = std::max(fmt_max, k.width + 8);
    char *p = block + fmt_max + 64 - room;
    char want[fmt_max + 64];
    int m = k.c == 'f' ? std::snprintf(want, sizeof want, "%*.*f", k.width, k.prec, v)
          : k.c == 'e' ? std::snprintf(want, sizeof want, "%*.*e", k.width, k.prec, v)
                       : std::snprintf(want, sizeof want, "%*.*g", k.width, k.prec, v);
    int n = full(p, v, k);
    if (n != m || std::memcmp(p, want, std::size_t(m)) != 0)
        fail("fmt", v, k, p, n, want);
    if (fmt_quick && (n = quick_text(p, v, k)) != 0 && (n != m || std::memcmp(p, want, std::size_t(m)) != 0))
        fail("quick", v, k, p, n, want);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t n)
{
    double v = value(data, n);
    for (const conv &k : convs)
        check(v, k);
    // any other width and precision the program's calls could take
    std::uint8_t b = n > 10 ? data[10] : 0, c = n > 11 ? data[11] : 0;
    check(v, {"feg"[b % 3], b / 3 % 41, c % 18});
    return 0;
}
