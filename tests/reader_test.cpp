#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "base/input.h"
#include "harness.h"
#include "scan_ref.h"
#include "spectrum/reader.h"
#include "spectrum/scan.h"

namespace {

const double inf = std::numeric_limits<double>::infinity();
const double tiny = std::numeric_limits<double>::denorm_min();
const double sentinel = 7.25;   // marks a value the scan did not store

// One scan of a memory window: result, values and what is left unread.
struct scan_case {
    const char *in;
    int result;
    double x;
    double y;
    const char *rest;
};

const scan_case scans[] = {
    // end of input before any number
    {"", -1, sentinel, sentinel, ""},
    {" \t\n\v\f\r", -1, sentinel, sentinel, ""},
    // whole pairs, the second number's white space included
    {"10 1\n100 1", 2, 10, 1, "\n100 1"},
    {"10\r\n\t1 ", 2, 10, 1, " "},
    {"+10 -2.5", 2, 10, -2.5, ""},
    {"5. .5", 2, 5, 0.5, ""},
    {"1.e2 -0", 2, 100, -0.0, ""},
    {"007 0.0", 2, 7, 0, ""},
    {"1E3 2e-3", 2, 1000, 0.002, ""},
    {"1e+2 1.5E+0", 2, 100, 1.5, ""},
    // second number missing or failing: result 1
    {"10\n", 1, 10, sentinel, ""},
    {"10 x", 1, 10, sentinel, "x"},
    {"1,2", 1, 1, sentinel, ",2"},
    {"1 2e-", 1, 1, sentinel, ""},
    {"1 -", 1, 1, sentinel, ""},
    // text is never consumed; a sign or point before it is
    {"x", 0, sentinel, sentinel, "x"},
    {"\x1a", 0, sentinel, sentinel, "\x1a"},
    {",1 2", 0, sentinel, sentinel, ",1 2"},
    {"-x", 0, sentinel, sentinel, "x"},
    {".x", 0, sentinel, sentinel, "x"},
    {"-.e5", 0, sentinel, sentinel, "e5"},
    {"+-1 2", 0, sentinel, sentinel, "-1 2"},
    // a partial number is a matching failure, also at the end of input
    {"1e", 0, sentinel, sentinel, ""},
    {"-", 0, sentinel, sentinel, ""},
    {"1e+x", 0, sentinel, sentinel, "x"},
    {"2.5Ex", 0, sentinel, sentinel, "x"},
    // no infinity, not-a-number or hexadecimal forms
    {"inf 1", 0, sentinel, sentinel, "inf 1"},
    {"-inf", 0, sentinel, sentinel, "inf"},
    {"nan", 0, sentinel, sentinel, "nan"},
    {"NAN(1)", 0, sentinel, sentinel, "NAN(1)"},
    {"0x10 1", 1, 0, sentinel, "x10 1"},
    // out of range, and exponents past any counter
    {"1e400 -1e400", 2, inf, -inf, ""},
    {"1e-400 -1e-400", 2, 0.0, -0.0, ""},
    {"2e-324 3e-324", 2, 0.0, tiny, ""},
    {"4.9e-324 2.2250738585072014e-308", 2, tiny, 2.2250738585072014e-308, ""},
    {"1.7976931348623157e308 1.7976931348623159e308", 2, 1.7976931348623157e308, inf, ""},
    {"1e99999999999999999999999 1e-99999999999999999999999", 2, inf, 0.0, ""},
    {"0e99999999999999999999 0.000e-99999999999999999999", 2, 0.0, 0.0, ""},
    {"0.000000000000000000000000000001e30 100000000000000000000e-20", 2, 1, 1, ""},
};

TEST(ScanPair, FollowsTheFormattedScan)
{
    for (const auto &c : scans) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.in)));
        scan_src s{c.in, c.in + std::strlen(c.in), nullptr};
        double x = sentinel, y = sentinel;
        EXPECT_EQ(scan_pair(s, x, y), c.result);
        EXPECT_TRUE(same_bits(x, c.x)) << "want " << c.x << " got " << x;
        EXPECT_TRUE(same_bits(y, c.y)) << "want " << c.y << " got " << y;
        EXPECT_EQ(std::string(s.p, s.e), c.rest);
        // The reference the fuzz target checks the scan against follows
        // the same rules (its values are strtod's: not on Windows, whose
        // runtime misreads some subnormals).
        ref_two r = ref_pair(c.in, c.in + std::strlen(c.in), sentinel, sentinel);
        EXPECT_EQ(r.r, c.result);
        EXPECT_EQ(std::string(c.in + r.used), c.rest);
        if (!windows()) {
            EXPECT_TRUE(same_bits(r.x, c.x)) << "reference " << r.x;
            EXPECT_TRUE(same_bits(r.y, c.y)) << "reference " << r.y;
        }
    }
}

// The first number of text, as scan_pair reads it.
double first(const std::string &text)
{
    std::string t = text + " 1";
    scan_src s{t.data(), t.data() + t.size(), nullptr};
    double x = sentinel, y = sentinel;
    EXPECT_EQ(scan_pair(s, x, y), 2);
    EXPECT_EQ(s.p, s.e);
    return x;
}

// 5^n in decimal digits, most significant first: 2^-n is 5^n times 10^-n.
std::string pow5(int n)
{
    std::vector<int> d{1};
    for (int k = 0; k < n; k++) {
        int carry = 0;
        for (int &v : d) {
            v = v * 5 + carry;
            carry = v / 10;
            v %= 10;
        }
        if (carry)
            d.push_back(carry);
    }
    std::string s;
    for (auto it = d.rbegin(); it != d.rend(); ++it)
        s += static_cast<char>('0' + *it);
    return s;
}

// times (a small factor) 5^n as digits
std::string times(const std::string &a, int m)
{
    std::string s = a;
    int carry = 0;
    for (auto it = s.rbegin(); it != s.rend(); ++it) {
        int v = (*it - '0') * m + carry;
        *it = static_cast<char>('0' + v % 10);
        carry = v / 10;
    }
    return carry ? std::to_string(carry) + s : s;
}

// Exact decimal halfway points need every digit up to the last, and one
// nonzero digit thousands of places later still tips the rounding.
TEST(ScanPair, RoundsHalfwayPointsOfAnyLength)
{
    const std::string one_half_ulp = "1.00000000000000011102230246251565404236316680908203125";
    const std::string far1 = std::string(3000, '0') + "1";
    const std::string h = pow5(1075);   // 2^-1075: half the smallest subnormal
    const std::string lead = "0." + std::string(1075 - h.size(), '0');
    const std::string h3 = times(h, 3);

    struct {
        std::string text;
        double want;
    } rows[] = {
        {one_half_ulp, 1.0},
        {one_half_ulp + far1, std::nextafter(1.0, 2.0)},
        {one_half_ulp + std::string(3000, '0'), 1.0},
        {lead + h, 0.0},
        {lead + h + far1, tiny},
        {lead + h3, 2 * tiny},
        {lead + h3 + "0" + far1, 2 * tiny},
        {"-" + lead + h + far1, -tiny},
        {std::string(4000, '0') + "1." + std::string(4000, '9') + "e-3", 0.002},
    };
    ASSERT_GT(h.size(), 750u);
    for (const auto &r : rows) {
        SCOPED_TRACE(r.text.substr(0, 60));
        double x = first(r.text);
        EXPECT_TRUE(same_bits(x, r.want)) << "want " << r.want << " got " << x;
        // Not on Windows: its runtime's strtod (Wine's at least) reads 1.5
        // times the smallest subnormal as the smallest normal.
        if (!windows()) {
            EXPECT_TRUE(same_bits(x, std::strtod(r.text.c_str(), nullptr)));
        }
    }
}

// Correct rounding over many ordinary and long tokens, against strtod.
TEST(ScanPair, MatchesStrtodBitForBit)
{
    std::uint64_t seed = 12345;
    auto next = [&seed](int n) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<int>((seed >> 33) % static_cast<std::uint64_t>(n));
    };
    for (int k = 0; k < 3000; k++) {
        std::string t = next(2) ? "-" : "";
        int len = k % 10 == 0 ? 1 + next(1200) : 1 + next(25);
        int point = next(len + 1);
        for (int i = 0; i < len; i++) {
            if (i == point)
                t += '.';
            t += static_cast<char>('0' + next(10));
        }
        if (point == len)
            t += next(2) ? "." : "";
        if (next(4))
            t += "e" + std::to_string(next(680) - 340);
        SCOPED_TRACE(t.substr(0, 60));
        double x = first(t);
        double want = std::strtod(t.c_str(), nullptr);
        EXPECT_TRUE(same_bits(x, want)) << "want " << want << " got " << x;
    }
}

// The text goes into a file, opened and read as the programs read it, into
// arrays that hold a value of an earlier spectrum everywhere: what the
// reader counts, it writes.
class ReadInput : public testing::Test {
protected:
    tmpdir dir;
    std::vector<double> fs = std::vector<double>(maxpts), as = std::vector<double>(maxpts);
    spectrum_read got{};

    void read(const std::string &text, long units, std::size_t chunk = scan_window)
    {
        spit(dir / "in.psd", text);
        int e = 0;
        FILE *f = open_input((dir / "in.psd").c_str(), e);
        ASSERT_NE(f, nullptr) << e;
        std::fill(fs.begin(), fs.end(), sentinel);
        std::fill(as.begin(), as.end(), sentinel);
        got = read_spectrum(f, units == 1 ? psd_units::g2_per_hz : psd_units::si, std::span<double, maxpts>(fs.data(), maxpts),
                            std::span<double, maxpts>(as.data(), maxpts), chunk);
        std::fclose(f);
        EXPECT_EQ(got.err, 0);
    }

    // First index below n where a differs from want, zeros after its end;
    // -1 when none.
    static long diff(const std::vector<double> &a, long n, const std::vector<double> &want)
    {
        for (long i = 0; i < n; i++) {
            double w = i < static_cast<long>(want.size()) ? want[i] : 0.0;
            if (!same_bits(a[i], w))
                return i;
        }
        return -1;
    }

    void expect(long npts, const std::vector<double> &f, const std::vector<double> &a)
    {
        EXPECT_EQ(got.npts, npts);
        long i = diff(fs, got.npts, f);
        EXPECT_EQ(i, -1) << "freq[" << i << "] = " << (i >= 0 ? fs[i] : 0);
        i = diff(as, got.npts, a);
        EXPECT_EQ(i, -1) << "amp[" << i << "] = " << (i >= 0 ? as[i] : 0);
    }
};

TEST_F(ReadInput, CountsPointsAsTheScansDo)
{
    const double g2 = std::pow(9.81, 2.0);
    struct {
        const char *name;
        std::string text;
        long units;
        long npts;
        std::vector<double> freq;
        std::vector<double> amp;
    } rows[] = {
        {"empty", "", 2, 0, {}, {}},
        {"white space only", " \n\r\n\t\v\f  ", 2, 0, {}, {}},
        {"two pairs", "10 1\n100 1\n", 2, 2, {10, 100}, {1, 1}},
        {"two pairs in G^2/Hz", "10 1\n100 1\n", 1, 2, {10, 100}, {g2, g2}},
        {"G^2/Hz scaled", "10 0.01\n", 1, 1, {10}, {0.01 * g2}},
        {"CR LF", "10 1\r\n100 1\r\n", 2, 2, {10, 100}, {1, 1}},
        {"CR alone", "10 1\r100 1\r", 2, 2, {10, 100}, {1, 1}},
        {"no final line end", "10 1\n100 1", 2, 2, {10, 100}, {1, 1}},
        {"several pairs a line", "1 2 3 4\n\n5\t6", 2, 3, {1, 3, 5}, {2, 4, 6}},
        {"last line a frequency only", "10 1\n100\n", 1, 2, {10, 100}, {g2, 0}},
        {"partial number at the end", "10 1\n1e", 2, 2, {10}, {1}},
        {"partial amplitude at the end", "10 1\n100 -", 2, 2, {10, 100}, {1}},
        {"header line", "freq amp\n10 1\n", 2, maxpts, {}, {}},
        {"trailing word", "10 1\n100 1\nend\n", 2, maxpts, {10, 100}, {1, 1}},
        {"end mark 0x1A", "10 1\n100 1\n\x1a", 2, maxpts, {10, 100}, {1, 1}},
        {"commas", "10,1\n100,1\n", 2, maxpts, {10}, {}},
        {"inf", "10 1\ninf 1\n", 2, maxpts, {10}, {1}},
        {"nan", "10 nan\n", 2, maxpts, {10}, {}},
        {"hexadecimal", "0x10 1\n", 2, maxpts, {}, {}},
        {"sign before text", "10 1\n-x 1\n", 2, maxpts, {10}, {1}},
        {"out of range", "1e999 1e-999\n-1e999 -1e-999", 2, 2, {inf, -inf}, {0.0, -0.0}},
    };
    // The same whatever the reads: a byte at a time, or a few.
    for (std::size_t chunk : {scan_window, std::size_t(1), std::size_t(7), std::size_t(30)})
        for (const auto &r : rows) {
            SCOPED_TRACE(std::string(r.name) + ", reads of " + std::to_string(chunk));
            read(r.text, r.units, chunk);
            expect(r.npts, r.freq, r.amp);
        }
}

TEST_F(ReadInput, TakesAtMostMaxptsPairs)
{
    for (long extra : {0L, 1L}) {
        SCOPED_TRACE(extra);
        std::string text;
        std::vector<double> freq, amp;
        for (long i = 0; i < maxpts + extra; i++) {
            text += std::to_string(i + 1) + " " + std::to_string(i) + ".25\n";
            if (i < maxpts) {
                freq.push_back(static_cast<double>(i + 1));
                amp.push_back(static_cast<double>(i) + 0.25);
            }
        }
        read(text, 2);
        expect(maxpts, freq, amp);
    }
}

// Numbers that straddle the reader's buffer refills, one thousands of digits
// long, and the input left after the most points, wherever reads end.
TEST_F(ReadInput, ReadsNumbersAcrossBufferEnds)
{
    std::string big = "3." + std::string(5000, '3');
    for (std::size_t pad : {65534u, 65535u, 65536u, 63000u}) {
        SCOPED_TRACE(pad);
        read(std::string(pad, ' ') + "-12.5e-1 " + big + "\n7 8", 2);
        expect(2, {-1.25, 7}, {std::strtod(big.c_str(), nullptr), 8});
    }
    for (std::size_t chunk : {std::size_t(16), std::size_t(29), std::size_t(64)})
        for (std::size_t pad = 0; pad < chunk + 2; pad++) {
            SCOPED_TRACE(std::to_string(chunk) + ", " + std::to_string(pad));
            read(std::string(pad, ' ') + "-12.5e-1 1.0000000000000002220446049250313080847263336181640625\n" + big +
                     " 7",
                 2, chunk);
            expect(2, {-1.25, std::strtod(big.c_str(), nullptr)}, {1.0000000000000002, 7});
        }
    std::string most;
    for (long i = 0; i < maxpts; i++)
        most += "1 2\n";
    for (std::size_t chunk : {scan_window, std::size_t(16), std::size_t(17)}) {
        SCOPED_TRACE(chunk);
        read(most + "  end\n", 2, chunk);
        EXPECT_EQ(got.npts, maxpts);
        EXPECT_EQ(got.left, (long long)most.size() + 2);
        EXPECT_TRUE(got.stuck);
    }
}

TEST_F(ReadInput, ReadErrorIsReported)
{
    // a directory opens for reading here but every read fails
    FILE *f = std::fopen(dir.path.c_str(), "rb");
    if (!f)
        GTEST_SKIP() << "directories do not open as streams here";
    got = read_spectrum(f, psd_units::si, std::span<double, maxpts>(fs.data(), maxpts), std::span<double, maxpts>(as.data(), maxpts));
    std::fclose(f);
    EXPECT_EQ(got.err, EISDIR);
    EXPECT_EQ(got.npts, 0);
}

} // namespace
