// A record cut from an ongoing vibration, weighted with a lead-in from its
// own first seconds: steady sines give their steady figures, a record that
// starts at rest is weighted from rest as before, and short windows of
// noise read on average what the same samples read inside the long record.
// Records go through the whole pipeline in this process; the figures are
// checked against the exact analog response and direct sums.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "figures/figures.h"
#include "filter/design.h"
#include "filter/filter.h"
#include "filter/leadin.h"
#include "filter/response.h"
#include "pipeline/weigh.h"
#include "weighting/filters.h"

namespace {

constexpr double pi = std::numbers::pi;

// One column of samples, at rate fs and weighting w, through the pipeline.
record_figures weigh_samples(const std::vector<double> &x, double fs, weighting_id w)
{
    std::FILE *in = std::tmpfile();
    EXPECT_NE(in, nullptr);
    std::string text;
    char b[40];
    for (double v : x)
        text.append(b, std::size_t(std::snprintf(b, sizeof b, "%.17g\n", v)));
    std::fwrite(text.data(), 1, text.size(), in);
    std::rewind(in);
    reading r;
    r.columns = {{ax_z, w}};
    r.rate = fs;
    r.header = 0;
    record_out o;
    record_fault f;
    const bool ok = weigh_record(in, r, nullptr, o, f, false);
    std::fclose(in);
    EXPECT_TRUE(ok) << f.why;
    return ok ? o.axes.at(0).fig : record_figures{};
}

// A fixed stream of uniform numbers in (0, 1), the same on every platform.
struct uniform {
    std::uint64_t s;
    double operator()()
    {
        s = s * 6364136223846793005u + 1442695040888963407u;
        return (double(s >> 11) + 0.5) * 0x1p-53;
    }
};

struct sine_case {
    weighting_id w;
    double fs, f;
};

std::string name(const sine_case &c)
{
    char b[64];
    std::snprintf(b, sizeof b, "%s %g Hz at %g Hz", name_of(c.w), c.f, c.fs);
    return b;
}

// Both ends and the log middle of each weighting's nominal range, at every
// rate asked of it.
std::vector<sine_case> sine_cases(const std::vector<double> &rates, bool wf)
{
    std::vector<sine_case> v;
    for (weighting_id w : all_weightings) {
        if ((w == weighting_id::wf) != wf)
            continue;
        const nominal_band n = nominal_range(w);
        for (double fs : rates)
            for (double f : {n.lo, std::sqrt(n.lo * n.hi), n.hi})
                v.push_back({w, fs, f});
    }
    return v;
}

// A steady sine of amplitude 1.3, in a phase of its own, for `seconds`:
// its peak within 1 % of the largest sample of the exact steady response,
// its MTVV / a_w within 1 % of a steady sine's over a 1 s linear window,
// its VDV within 1 % of the steady response's.
void check_steady(const std::vector<sine_case> &cases, double seconds, std::uint64_t seed)
{
    uniform u{seed};
    for (const sine_case &c : cases) {
        SCOPED_TRACE(name(c));
        const double a = 1.3, phase = 2 * pi * u(), wt = 2 * pi * c.f;
        const std::complex<double> h = weighting_response(c.w, c.f);
        const std::size_t n = std::size_t(std::lround(seconds * c.fs));
        std::vector<double> x(n);
        double peak = 0, fourth = 0;
        for (std::size_t i = 0; i < n; i++) {
            const double t = double(i) / c.fs;
            x[i] = a * std::sin(wt * t + phase);
            const double y = std::abs(h) * a * std::sin(wt * t + phase + std::arg(h));
            peak = std::max(peak, std::abs(y));
            fourth += y * y * y * y / c.fs;
        }
        const record_figures g = weigh_samples(x, c.fs, c.w);
        EXPECT_NEAR(g.peak / peak, 1, 0.01);
        const double ratio = std::sqrt(1 + std::abs(std::sin(wt)) / wt);
        EXPECT_NEAR(g.mtvv_ratio / ratio, 1, 0.01);
        EXPECT_LT(g.mtvv_ratio, mtvv_ratio_limit);
        EXPECT_NEAR(g.vdv / std::pow(fourth, 0.25), 1, 0.01);
    }
}

TEST(leadin, steady_sines_at_256_hz)
{
    check_steady(sine_cases({256}, false), 24, 11);
}

TEST(leadin, steady_sines_at_1000_hz)
{
    check_steady(sine_cases({1000}, false), 24, 12);
}

TEST(leadin, steady_sines_at_5000_hz)
{
    check_steady(sine_cases({5000}, false), 24, 13);
}

TEST(leadin, steady_sines_under_wf)
{
    check_steady(sine_cases({16, 256}, true), 120, 14);
}

// What the pipeline gave before any lead-in: the offset (the mean of the
// first 10 s) taken off, the filter from rest.
record_figures from_rest(const std::vector<double> &x, double fs, weighting_id w)
{
    const std::size_t m = std::min(x.size(), std::size_t(std::lround(10 * fs)));
    double offset = 0;
    for (std::size_t i = 0; i < m; i++)
        offset += x[i];
    offset /= double(m);
    std::vector<double> in(x.size()), out(x.size());
    for (std::size_t i = 0; i < x.size(); i++)
        in[i] = x[i] - offset;
    const filter_design d = design_weighting(w, fs);
    weighting_filter f(d);
    std::size_t k = f.run(in.data(), in.size(), out.data());
    k += f.finish(out.data() + k);
    figures_acc acc(fs);
    acc.add(out.data(), k);
    return acc.result();
}

// Records that start at rest keep their figures: a half-sine after
// silence, and bursts of a saw-tooth's fundamental and harmonics after
// silence, as a meter's test signals are.
TEST(leadin, records_from_rest_keep_their_figures)
{
    struct at_rest {
        const char *what;
        weighting_id w;
        double fs;
        std::vector<double> x;
    };
    std::vector<at_rest> cases;
    {
        std::vector<double> x(1000 * 8, 0.0);
        for (std::size_t i = 2000; i < 2500; i++)
            x[i] = 4 * std::sin(pi * double(i - 2000) / 500);
        cases.push_back({"half-sine after 2 s of rest, Wk", weighting_id::wk, 1000, x});
        cases.push_back({"the same, Wd", weighting_id::wd, 1000, x});
    }
    for (double fs : {1000.0, 5000.0}) {
        std::vector<double> x(std::size_t(12 * fs), 0.0);
        for (std::size_t i = std::size_t(3 * fs); i < std::size_t(4 * fs); i++) {
            const double t = double(i) / fs;
            for (int k = 1; k <= 5; k++)
                x[i] += 2.0 / k * std::sin(2 * pi * 4 * k * t);
        }
        cases.push_back({"a 1 s burst after 3 s of rest, Wk", weighting_id::wk, fs, x});
        cases.push_back({"the same, Wc", weighting_id::wc, fs, x});
    }
    for (const at_rest &c : cases) {
        SCOPED_TRACE(c.what);
        const record_figures g = weigh_samples(c.x, c.fs, c.w), e = from_rest(c.x, c.fs, c.w);
        EXPECT_NEAR(g.a_w / e.a_w, 1, 0.001);
        EXPECT_NEAR(g.peak / e.peak, 1, 0.001);
        EXPECT_NEAR(g.mtvv / e.mtvv, 1, 0.001);
        EXPECT_NEAR(g.vdv / e.vdv, 1, 0.001);
    }
}

// 400 windows of 60 s, at random places, from 8 h of white noise at 16 Hz
// under Wf: the mean of their a_w^2 within 1.5 % of the mean square of the
// same samples inside the whole record's weighted signal (from rest, about
// 4 % low: the build-up of the slow filter is lost).
TEST(leadin, noise_windows_read_as_inside_the_long_record)
{
    const double fs = 16;
    const weighting_id wf = weighting_id::wf;
    const std::size_t n = std::size_t(8 * 3600 * fs), len = std::size_t(60 * fs);
    uniform u{2026};
    std::vector<double> x(n);
    for (std::size_t i = 0; i + 1 < n; i += 2) {
        const double r = std::sqrt(-2 * std::log(u())), t = 2 * pi * u();
        x[i] = r * std::cos(t);
        x[i + 1] = r * std::sin(t);
    }
    const filter_design d = design_weighting(wf, fs);
    weighting_filter f(d);
    std::vector<double> y(n);
    std::size_t k = f.run(x.data(), n, y.data());
    k += f.finish(y.data() + k);
    ASSERT_EQ(k, n);
    double inside = 0, alone = 0;
    const int windows = 400;
    for (int i = 0; i < windows; i++) {
        // After the first hour, where the long record has long settled.
        const std::size_t at = std::size_t(3600 * fs) + std::size_t(u() * double(n - len - std::size_t(3600 * fs)));
        double s = 0;
        for (std::size_t j = at; j < at + len; j++)
            s += y[j] * y[j];
        inside += s / double(len);
        const std::vector<double> w(x.begin() + std::ptrdiff_t(at), x.begin() + std::ptrdiff_t(at + len));
        const double a = weigh_samples(w, fs, wf).a_w;
        alone += a * a;
    }
    EXPECT_NEAR(alone / inside, 1, 0.015);
}

}  // namespace
