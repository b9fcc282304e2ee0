// Benchmarks of the stages on a generated 100000-point spectrum (Wk, units 2,
// constant bandwidth), and checks of the number formatting against the C
// library and of the number scan against strtod over many values:
//   corvane_bench [benchmark flags]
//   corvane_bench --fmt-check[=COUNT]    (default 10000000 values)
//   corvane_bench --scan-check[=COUNT]   (default 10000000 texts)
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "integration/integrate.h"
#include "scan_cases.h"
#include "base/fmt.h"
#include "run/outfile.h"
#include "run/run_state.h"
#include "run/stages.h"
#include "spectrum/reader.h"
#include "spectrum/scan.h"
#include "weighting/select.h"
#include "weighting/tables.h"

#include "base/say.h"

const char progname[] = "corvane";

namespace {

// The spectrum as a file would hold it: 0.004 Hz steps to 400 Hz.
const std::string &spectrum()
{
    static const std::string text = [] {
        std::string s;
        char b[64];
        for (long i = 1; i <= maxpts; i++) {
            double a = 1e-3 * (1.5 + std::sin(double(i) * 0.0137)) * (1 + 0.3 * std::cos(double(i) * 0.71));
            s.append(b, (std::size_t)std::snprintf(b, sizeof b, "%.3f %.6e\n", double(i) * 0.004, a));
        }
        return s;
    }();
    return text;
}

// Read into the record, tables ready, wint.out and the output file open on
// the null device.
void setup()
{
    std::memset(&rs, 0, sizeof rs);
    rs.units = psd_units::si;
    rs.chosen = weighting_id::wk;
    const std::string &t = spectrum();
    scan_src s{t.data(), t.data() + t.size(), nullptr};
    rs.npts = scan_pairs(s, rs.freq, rs.amp, maxpts);
    fill_tables(rs.tab);
    to_factors(rs.tab);
    rs.sel = select_weighting(rs.tab, rs.chosen);
    for (int slot : {(int)slot_out, (int)slot_wint}) {
        std::strcpy(rs.filename[slot], "/dev/null");
        if (open_out(slot).how != opening::opened)
            std::abort();
    }
}

void reader(benchmark::State &st)
{
    const std::string &t = spectrum();
    for (auto _ : st) {
        scan_src s{t.data(), t.data() + t.size(), nullptr};
        benchmark::DoNotOptimize(scan_pairs(s, rs.freq, rs.amp, maxpts));
    }
    st.SetItemsProcessed(st.iterations() * maxpts);
    st.SetBytesProcessed(st.iterations() * (long)t.size());
}

// apply_weights scales amp in place: each pass starts from a fresh copy.
void weighting(benchmark::State &st)
{
    setup();
    static double amp[maxpts];
    std::memcpy(amp, rs.amp, sizeof amp);
    outcome o{};
    stop_fault why{};
    for (auto _ : st) {
        std::memcpy(rs.amp, amp, sizeof amp);
        if (!apply_weights(o, why))
            std::abort();
    }
    st.SetItemsProcessed(st.iterations() * rs.npts);
}

// The sum integrate_input_psd forms, without its report.
void integration(benchmark::State &st)
{
    setup();
    for (auto _ : st) {
        double sum = 0;
        for (long k = 0; k + 1 < rs.npts; k++)
            sum += area(rs.freq[k], rs.amp[k], rs.freq[k + 1], rs.amp[k + 1]);
        benchmark::DoNotOptimize(sum);
    }
    st.SetItemsProcessed(st.iterations() * rs.npts);
}

// The four numbers of one point: "%10.2f" and "%12.4e" in the output file,
// "%12.4g" twice in wint.out.
void formatting(benchmark::State &st)
{
    setup();
    char b[4 * fmt_max];
    for (auto _ : st) {
        for (long i = 0; i < rs.npts; i++) {
            char *p = b;
            p += fmt_f(p, rs.freq[i], 10, 2);
            p += fmt_e(p, rs.amp[i], 12, 4);
            p += fmt_g(p, rs.freq[i], 12, 4);
            p += fmt_g(p, rs.amp[i], 12, 4);
            benchmark::DoNotOptimize(b);
        }
    }
    st.SetItemsProcessed(st.iterations() * rs.npts);
}

BENCHMARK(reader)->Unit(benchmark::kMillisecond);
BENCHMARK(weighting)->Unit(benchmark::kMillisecond);
BENCHMARK(integration)->Unit(benchmark::kMillisecond);
BENCHMARK(formatting)->Unit(benchmark::kMillisecond);

// ---- the formatting check ----

long mismatches = 0;

void compare(double v, char c, int width, int prec)
{
    char want[fmt_max + 1], got[fmt_max];
    int n = c == 'f' ? std::snprintf(want, sizeof want, "%*.*f", width, prec, v)
          : c == 'e' ? std::snprintf(want, sizeof want, "%*.*e", width, prec, v)
                     : std::snprintf(want, sizeof want, "%*.*g", width, prec, v);
    int k = c == 'f' ? fmt_f(got, v, width, prec)
          : c == 'e' ? fmt_e(got, v, width, prec)
                     : fmt_g(got, v, width, prec);
    if (n == k && std::memcmp(want, got, (std::size_t)n) == 0)
        return;
    if (mismatches++ < 20)
        std::printf("%a %%%d.%d%c: got '%.*s', the C library prints '%.*s'\n", v, width, prec, c, k,
                    got, n, want);
}

// The conversions the program prints with.
void check(double v)
{
    compare(v, 'f', 10, 2);
    compare(v, 'e', 12, 4);
    compare(v, 'g', 12, 4);
    compare(v, 'f', 12, 4);
}

int fmt_check(long count)
{
    std::mt19937_64 rng(31337);
    std::uniform_int_distribution<int> expo(-30, 30), digits(1, 17);
    const double fixed[] = {0.0, -0.0, DBL_MAX, -DBL_MAX, DBL_MIN, -DBL_MIN, DBL_TRUE_MIN,
                            -DBL_TRUE_MIN, std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::quiet_NaN()};
    long n = 0;
    for (double v : fixed) {
        check(v);
        n++;
    }
    char b[64];
    for (long i = 0; n < count; i++) {
        double v = 0;
        switch (i % 5) {
        case 0:   // any bit pattern
            v = std::bit_cast<double>(rng());
            break;
        case 1: { // near a power of ten
            std::snprintf(b, sizeof b, "1e%d", int(rng() % 617) - 308);
            v = std::strtod(b, nullptr);
            for (long s = long(rng() % 5) - 2; s; s += s < 0 ? 1 : -1)
                v = std::nextafter(v, s < 0 ? 0.0 : HUGE_VAL);
            break;
        }
        case 2: { // a decimal tie at 2 to 6 significant digits or 2 to 4 decimals, and its neighbours
            int m = 2 + int(rng() % 5);
            unsigned long long d = 1 + rng() % 899999;
            std::snprintf(b, sizeof b, "%llu5e%d", d % (unsigned long long)std::pow(10, m), expo(rng) - m);
            v = std::strtod(b, nullptr);
            v = rng() & 1 ? v : std::nextafter(v, rng() & 1 ? HUGE_VAL : 0.0);
            break;
        }
        case 3:   // a binary fraction, often an exact tie
            v = double(rng() >> 44) / double(1ULL << (rng() % 24));
            break;
        default:  // the magnitudes the program prints, with full digits
            std::snprintf(b, sizeof b, "%.*e", digits(rng), std::ldexp(double(rng() >> 11), -53) * 10);
            v = std::strtod(b, nullptr) * std::pow(10.0, expo(rng) / 3);
        }
        check(rng() & 1 ? -v : v);
        n++;
    }
    std::printf("fmt check: %ld values, %ld mismatches\n", n, mismatches);
    return mismatches ? 1 : 0;
}

// ---- the scan check ----

bool same(double a, double b)
{
    return std::bit_cast<unsigned long long>(a) == std::bit_cast<unsigned long long>(b);
}

// Each text first in a window that goes on past it (the quick path), there
// once more followed by text of bytes above 0x7F, and last in one that ends
// with it (the digit by digit scan).
int scan_check(long count)
{
    const std::string pad(80, ' ');
    number_texts gen(42);
    long failed = 0;
    for (long i = 0; i < count; i++) {
        std::string t = gen.next(i);
        double want = std::strtod(t.c_str(), nullptr);
        std::string a = t + " 1" + pad, c = t + "\xc3\xa9" + pad, b = "1 " + t;
        scan_src sa{a.data(), a.data() + a.size(), nullptr}, sb{b.data(), b.data() + b.size(), nullptr};
        scan_src sc{c.data(), c.data() + c.size(), nullptr};
        double ax = 0, ay = 0, bx = 0, by = 0, cx = 0, cy = 0;
        int ra = scan_pair(sa, ax, ay), rb = scan_pair(sb, bx, by), rc = scan_pair(sc, cx, cy);
        if (ra == 2 && same(ax, want) && sa.e - sa.p == (long)pad.size() && rc == 1 &&
            same(cx, want) && sc.e - sc.p == (long)pad.size() + 2 && rb == 2 && same(by, want) &&
            sb.p == sb.e)
            continue;
        if (failed++ < 20)
            std::printf("\"%.80s\": strtod %a, quick scan %d %a, digit by digit %d %a\n", t.c_str(),
                        want, ra, ax, rb, by);
    }
    std::printf("scan check: %ld texts, %ld mismatches\n", count, failed);
    return failed ? 1 : 0;
}

} // namespace

int main(int argc, char **argv)
{
    for (int i = 1; i < argc; i++) {
        if (std::strncmp(argv[i], "--fmt-check", 11) == 0)
            return fmt_check(argv[i][11] == '=' ? std::atol(argv[i] + 12) : 10000000);
        if (std::strncmp(argv[i], "--scan-check", 12) == 0)
            return scan_check(argv[i][12] == '=' ? std::atol(argv[i] + 13) : 10000000);
    }
    // calculate_weights writes its table files in the working directory
    char dir[] = "/tmp/corvane-bench-XXXXXX";
    if (!mkdtemp(dir) || chdir(dir) != 0)
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const char *t : table_names)
        std::remove(t);
    return chdir("/") != 0 || rmdir(dir) != 0;
}
