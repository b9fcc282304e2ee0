#include "base/fmt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// The C library's own text for one conversion: the reference for every case.
std::string lib(char c, double v, int width, int prec)
{
    char b[fmt_max + 1];
    int n = 0;
    if (c == 'f')
        n = std::snprintf(b, sizeof b, "%*.*f", width, prec, v);
    else if (c == 'e')
        n = std::snprintf(b, sizeof b, "%*.*e", width, prec, v);
    else
        n = std::snprintf(b, sizeof b, "%*.*g", width, prec, v);
    return std::string(b, n);
}

// Our text; a '#' changed past the room the caller gives (fmt_max bytes,
// or width + 8) shows a write beyond it.
std::string ours(char c, double v, int width, int prec)
{
    char b[fmt_max + 64];
    std::memset(b, '#', sizeof b);
    int n = c == 'f' ? fmt_f(b, v, width, prec)
          : c == 'e' ? fmt_e(b, v, width, prec)
                     : fmt_g(b, v, width, prec);
    std::string s(b, n);
    for (int i = std::max(fmt_max, width + 8); i < (int)sizeof b; i++)
        if (b[i] != '#')
            return s + "<wrote past its room>";
    return s;
}

std::string hex(double v)
{
    char b[64];
    std::snprintf(b, sizeof b, "%a", v);
    return b;
}

// Whether the C library prints three exponent digits ("1.000000e+000").
bool wide()
{
    char b[32];
    return std::snprintf(b, sizeof b, "%e", 1.0) == 13;
}

struct conv
{
    char c;
    int width, prec;
};

// The conversions the program prints with.
const conv convs[] = {{'f', 12, 4}, {'e', 12, 4}, {'g', 12, 4}, {'f', 10, 2}};

// Compares all four conversions of v with the C library; reports only the
// first few mismatches of a run, counts them all.
struct differ
{
    long checked = 0, failed = 0;

    void check(double v)
    {
        checked++;
        for (const conv &k : convs) {
            std::string want = lib(k.c, v, k.width, k.prec);
            std::string got = ours(k.c, v, k.width, k.prec);
            if (got == want)
                continue;
            if (failed++ < 20)
                ADD_FAILURE() << hex(v) << " %" << k.width << '.' << k.prec
                              << k.c << ": got '" << got << "', the C library prints '"
                              << want << "'";
        }
    }

    void around(double v)
    {
        check(v);
        check(std::nextafter(v, HUGE_VAL));
        check(std::nextafter(v, -HUGE_VAL));
    }
};

double dec(const char *s)
{
    return std::strtod(s, nullptr);
}

long count()
{
    const char *s = std::getenv("CORVANE_FMT_COUNT");
    return s && *s ? std::strtol(s, nullptr, 10) : 200000;
}

} // namespace

TEST(fmt, exact_texts)
{
    // two: glibc-style exponent; three: where the C library prints three
    // digits (nullptr when the text has no exponent)
    struct row
    {
        char c;
        double v;
        int width, prec;
        const char *two, *three;
    };
    static const row rows[] = {
        // the program's own records
        {'f', 0.02, 12, 4, "      0.0200", nullptr},
        {'f', -90, 12, 4, "    -90.0000", nullptr},
        {'f', 400, 12, 4, "    400.0000", nullptr},
        {'f', 10, 10, 2, "     10.00", nullptr},
        {'f', 0.0315, 10, 2, "      0.03", nullptr},
        {'g', 0.97723722095581067, 12, 4, "      0.9772", nullptr},
        {'g', 10, 12, 4, "          10", nullptr},
        {'e', 1.0, 12, 4, "  1.0000e+00", " 1.0000e+000"},
        {'e', 0.94044882, 12, 4, "  9.4045e-01", " 9.4045e-001"},
        {'g', 1e-9, 12, 4, "       1e-09", "      1e-009"},
        {'g', 123456, 12, 4, "   1.235e+05", "  1.235e+005"},
        // negative zero keeps its sign
        {'f', -0.0, 10, 2, "     -0.00", nullptr},
        {'e', -0.0, 12, 4, " -0.0000e+00", "-0.0000e+000"},
        {'g', -0.0, 12, 4, "          -0", nullptr},
        // rounding carries into a new digit or exponent
        {'f', 9.99995, 12, 4, "     10.0000", nullptr},
        {'e', 9.99996, 12, 4, "  1.0000e+01", " 1.0000e+001"},
        {'g', 99999.5, 12, 4, "       1e+05", "      1e+005"},
        {'g', 0.000099996, 12, 4, "      0.0001", nullptr},
        // three exponent digits of their own; text longer than the field
        {'e', DBL_MAX, 12, 4, " 1.7977e+308", nullptr},
        {'e', -DBL_TRUE_MIN, 12, 4, "-4.9407e-324", nullptr},
        {'f', 1e20, 10, 2, "100000000000000000000.00", nullptr},
        {'g', 0.5, 0, 0, "0.5", nullptr},
    };
    bool w = wide();
    for (const row &r : rows) {
        SCOPED_TRACE(hex(r.v) + " %" + r.c);
        EXPECT_EQ(ours(r.c, r.v, r.width, r.prec), w && r.three ? r.three : r.two);
    }
    char b[fmt_max];
    EXPECT_EQ(fmt_f(b, DBL_MAX, 10, 2), 309 + 3);
    EXPECT_EQ(fmt_f(b, -DBL_MAX, 40, 17), 1 + 309 + 1 + 17);
}

TEST(fmt, edge_values)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<double> vs = {0.0, -0.0, DBL_MAX, -DBL_MAX, DBL_MIN, -DBL_MIN,
                              DBL_TRUE_MIN, -DBL_TRUE_MIN, DBL_MIN - DBL_TRUE_MIN,
                              inf, -inf, nan, -nan, 0.00005, 0.00015, 0.005, 0.015,
                              0.125, 0.375, 2.5, 0.03125, 0.09375, 99999.5, 9.99995,
                              100005, 1000050, 12345.5, 0.5, 1.5};
    char b[64];
    // powers of ten, where the digit count and %g's choice of form change
    for (int k = -324; k <= 308; k++) {
        std::snprintf(b, sizeof b, "1e%d", k);
        vs.push_back(dec(b));
    }
    // just under a power of ten, rounding up to it at one precision or another
    static const char *nines[] = {"9.5", "9.95", "9.995", "9.9995", "9.99995", "9.999995",
                                  "0.5", "0.05", "0.005", "0.0005", "0.00005", "0.000005"};
    for (const char *s : nines)
        for (int k = -12; k <= 12; k++) {
            std::snprintf(b, sizeof b, "%se%d", s, k);
            vs.push_back(dec(b));
        }
    differ d;
    for (double v : vs) {
        d.around(v);
        d.around(-v);
    }
    EXPECT_EQ(d.failed, 0) << "mismatches in " << d.checked << " values";
}

TEST(fmt, any_width_and_precision)
{
    const double inf = std::numeric_limits<double>::infinity();
    static const double vs[] = {0.0, -0.0, 1.0, -0.97723722095581067, 0.125, 2.5,
                                99999.5, 1e-5, 1.5e-300, 6.02e23, DBL_MAX, DBL_TRUE_MIN,
                                inf, -std::numeric_limits<double>::quiet_NaN()};
    long failed = 0;
    for (double v : vs)
        for (char c : {'f', 'e', 'g'})
            for (int width = 0; width <= 40; width++)
                for (int prec = 0; prec <= 17; prec++) {
                    std::string want = lib(c, v, width, prec);
                    std::string got = ours(c, v, width, prec);
                    if (got != want && failed++ < 20)
                        ADD_FAILURE() << hex(v) << " %" << width << '.' << prec << c
                                      << ": got '" << got << "', the C library prints '"
                                      << want << "'";
                }
    EXPECT_EQ(failed, 0);
}

// CORVANE_FMT_COUNT values (default 200000) from three sources in turn.
TEST(fmt, matches_c_library)
{
    long n = count();
    std::mt19937_64 rng(20240611);
    std::uniform_int_distribution<int> digit(0, 9), lead(1, 9), expo(-12, 12), len(1, 8), shift(0, 20);
    std::uniform_real_distribution<double> mant(1.0, 10.0);
    differ d;
    char b[64];
    for (long i = 0; d.checked < n; i++) {
        double sign = rng() & 1 ? -1.0 : 1.0;
        switch (i % 4) {
        case 0:
            // any bit pattern: subnormals, huge values, NaN payloads
            d.check(std::bit_cast<double>(rng()));
            break;
        case 1:
            // the magnitudes the program prints
            d.check(sign * mant(rng) * std::pow(10.0, expo(rng)));
            break;
        case 2: {
            // near a decimal tie: random digits ending in 5, and its neighbours
            int m = len(rng), k = 0;
            b[k++] = sign < 0 ? '-' : '+';
            b[k++] = char('0' + lead(rng));
            b[k++] = '.';
            for (int j = 1; j < m; j++)
                b[k++] = char('0' + digit(rng));
            std::snprintf(b + k, sizeof b - k, "5e%d", expo(rng));
            d.around(dec(b));
            break;
        }
        default:
            // binary fractions: many are exact ties, broken to even
            d.around(sign * double(rng() >> 40) / double(1L << shift(rng)));
        }
    }
    EXPECT_EQ(d.failed, 0) << "mismatches in " << d.checked << " values";
}

// The decimal exponent estimate: floor(log10(2^b)) for every binary
// exponent b of a finite double.
TEST(fmt, log10_table)
{
    for (int e = 1; e < 2047; e++) {
        SCOPED_TRACE(e);
        EXPECT_EQ(fmt_log10.c[e], (int)std::floor((e - 1023) * std::log10(2.0)));
    }
}

// The GNU C library prints exact expansions, ties to even, with two exponent
// digits: the quick route's texts, so the probe must take the route there
// (printing a point's numbers costs about three times as much without it).
TEST(fmt, quick_route_taken_on_glibc)
{
#if defined(__GLIBC__)
    EXPECT_TRUE(fmt_quick);
#else
    GTEST_SKIP() << "the quick route is known to match the GNU C library";
#endif
}
