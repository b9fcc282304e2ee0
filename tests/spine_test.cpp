// The spine's response, peaks, dose and health assessment: the response
// against its transfer function evaluated directly, the doses against the
// standard's worked example and the exact response of whole records.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include <kissfft.hh>

#include "filter/filter.h"
#include "spine/daily.h"
#include "spine/design.h"
#include "spine/dose.h"
#include "spine/health.h"
#include "spine/response.h"
#include "spine/stage.h"

namespace {

using cplx = std::complex<double>;
constexpr double pi = std::numbers::pi;

// The response to a record exactly: the record padded with 8 s of rest, each
// bin of its transform times H, the Nyquist bin's real part (a real
// signal's response is real there).
std::vector<double> exact_response(const std::vector<double> &x, double fs)
{
    std::size_t n = 1;
    while (double(n) < double(x.size()) + 8 * fs)
        n *= 2;
    std::vector<cplx> t(n), u(n);
    std::copy(x.begin(), x.end(), t.begin());
    kissfft<double>(n, false).transform(t.data(), u.data());
    for (std::size_t k = 0; k <= n / 2; ++k) {
        cplx h = spine_response(double(k) * fs / double(n));
        if (k == n / 2)
            h = h.real();
        u[k] *= h;
        if (k > 0 && k < n / 2)
            u[n - k] = std::conj(u[k]);
    }
    kissfft<double>(n, true).transform(u.data(), t.data());
    std::vector<double> y(n);
    for (std::size_t i = 0; i < n; ++i)
        y[i] = t[i].real() / double(n);
    return y;
}

spine_result stage_run(const std::vector<double> &x, double fs, bool keep_offset,
                       std::size_t chunk = 4096)
{
    spine_stage s(fs, keep_offset);
    for (std::size_t i = 0; i < x.size(); i += chunk)
        s.add(&x[i], std::min(chunk, x.size() - i));
    return s.finish();
}

// The facts' end-to-end record: 10 s of rest at 256 Hz with five shocks of
// 60 m/s^2 a second apart, each one sample long.
std::vector<double> five_shocks(double base = 0)
{
    std::vector<double> x(2560, base);
    for (std::size_t k : {256, 768, 1280, 1792, 2304})
        x[k] += 60;
    return x;
}

}  // namespace

// |H| as the facts list it, from the transfer function evaluated directly:
// the constants are the standard's.
TEST(spine_response, magnitudes_as_listed)
{
    const struct { double f, h; } rows[] = {
        {0, 1}, {2, 1.0555}, {4, 1.4171}, {5, 1.5425}, {4.71, 1.586},
        {10, 0.8217}, {20, 0.7052}, {40, 0.3282}, {60, 0.0540}, {80, 0.0056},
    };
    for (const auto &r : rows)
        EXPECT_NEAR(std::abs(spine_response(r.f)), r.h, 6e-4) << r.f << " Hz";
}

// The streaming filter over the spine's design, fed an impulse: its output's
// transform against H, |H| within 1 % and the phase within 1 degree up to
// 40 Hz, within 0.08 up to 80 Hz, and the listed magnitudes within 0.04.
TEST(spine_response, realised_at_every_rate)
{
    for (double fs : {256.0, 500.0, 1000.0, 5000.0, 50000.0}) {
        const filter_design d = design_spine(fs);
        weighting_filter f(d);
        // 4 s: the slowest ringing has fallen by e^-26.
        const std::size_t n = std::size_t(4 * fs);
        std::vector<double> x(n), y(n + f.delay());
        x[0] = 1;
        std::size_t out = f.run(x.data(), n, y.data());
        out += f.finish(y.data() + out);
        ASSERT_EQ(out, n);
        double worst_mag = 0, worst_phase = 0, worst_abs = 0;
        for (int k = 0; k <= 400; ++k) {
            const double f_hz = k * 0.2;
            // The response's transform from its samples: one rotation a sample.
            const cplx step = std::polar(1.0, -2 * pi * f_hz / fs);
            cplx h = 0, e = 1;
            for (std::size_t i = 0; i < n; ++i, e *= step)
                h += y[i] * e;
            const cplx exact = spine_response(f_hz);
            if (f_hz <= 40) {
                worst_mag = std::max(worst_mag, std::abs(std::abs(h) / std::abs(exact) - 1));
                worst_phase = std::max(worst_phase, std::abs(std::arg(h / exact)) * 180 / pi);
            }
            worst_abs = std::max(worst_abs, std::abs(std::abs(h) - std::abs(exact)));
        }
        EXPECT_LT(worst_mag, 0.01) << fs << " Hz";
        EXPECT_LT(worst_phase, 1.0) << fs << " Hz";
        EXPECT_LT(worst_abs, 0.08) << fs << " Hz";
        // What the realisation really reaches, so that a regression shows.
        EXPECT_LT(worst_mag, 1e-4) << fs << " Hz";
        EXPECT_LT(worst_phase, 0.01) << fs << " Hz";
    }
}

TEST(spine_response, rates_refused)
{
    EXPECT_STREQ(spine_rate_fault(255.9),
                 "the spine response needs a record of 256 samples a second or more");
    EXPECT_NE(spine_rate_fault(0), nullptr);
    EXPECT_NE(spine_rate_fault(NAN), nullptr);
    EXPECT_NE(spine_rate_fault(INFINITY), nullptr);
    EXPECT_EQ(spine_rate_fault(256), nullptr);
    EXPECT_EQ(spine_rate_fault(50000), nullptr);
}

// Each run of samples above 0 gives its largest; 0 ends a run; a run open
// at the start or the end counts.
TEST(spine_peaks, picked_between_zero_crossings)
{
    const struct { std::vector<double> az; std::vector<double> peaks; } rows[] = {
        {{0, 1, 3, 2, -1, -4, 5, 1}, {3, 5}},
        {{2, 0, 3}, {2, 3}},              // a sample of 0 ends a run
        {{4, 1, -1}, {4}},                // a run open at the start
        {{-1, -2, -3}, {}},               // negative stretches give none
        {{1e200, -1, 1e200}, {1e200, 1e200}},   // no overflow of the sixth powers
    };
    for (const auto &r : rows) {
        spine_peaks p;
        p.add(r.az.data(), r.az.size());
        p.close();
        double sum = 0, big = 0;
        for (double a : r.peaks)
            big = std::max(big, a);
        for (double a : r.peaks)
            sum += std::pow(a / big, 6);
        EXPECT_EQ(p.count(), (long long)r.peaks.size());
        EXPECT_EQ(p.largest(), big);
        EXPECT_NEAR(p.dose(), 1.07 * big * std::pow(sum, 1.0 / 6), 1e-12 * p.dose());
        EXPECT_TRUE(p.finite());
    }

    // A 5 Hz sine over 1 s: five peaks of about 1.
    spine_peaks p;
    for (int i = 0; i < 1000; ++i) {
        const double v = std::sin(2 * pi * 5 * i / 1000.0);
        p.add(&v, 1);
    }
    p.close();
    EXPECT_EQ(p.count(), 5);
    EXPECT_NEAR(p.largest(), 1, 1e-12);

    spine_peaks q;
    const double bad[] = {1, NAN, 2};
    q.add(bad, 3);
    EXPECT_FALSE(q.finite());
}

TEST(spine_daily, one_and_several_conditions)
{
    const spine_condition one[] = {{50, 8, 2}};
    EXPECT_NEAR(spine_daily_dose(one).dzd, 62.996, 5e-4);
    const spine_condition two[] = {{50, 8, 4}, {30, 4, 4}};
    EXPECT_NEAR(spine_daily_dose(two).dzd, 56.339, 5e-4);
    EXPECT_EQ(spine_daily_dose(two).fault, nullptr);

    const struct { spine_condition c; const char *fault; } bad[] = {
        {{-1, 8, 2}, "a dose is not a finite number of 0 or more"},
        {{NAN, 8, 2}, "a dose is not a finite number of 0 or more"},
        {{50, 0, 2}, "a daily exposure time is not a finite time above 0"},
        {{50, INFINITY, 2}, "a daily exposure time is not a finite time above 0"},
        {{50, 8, 0}, "a measured time is not a finite time above 0"},
        {{50, 8, NAN}, "a measured time is not a finite time above 0"},
    };
    for (const auto &b : bad)
        EXPECT_STREQ(spine_daily_dose({&b.c, 1}).fault, b.fault);
    EXPECT_NE(spine_daily_dose({}).fault, nullptr);
}

// The worked example: five response peaks of 40 m/s^2 a day, from 20 years
// of age for 20 years at 120 days a year. The first year counts at the
// starting age: R 1.22 holds so, and 1.233 with the years counted from 1.
TEST(spine_health, worked_example)
{
    spine_peaks p;
    const double day[] = {40, 0, 40, 0, 40, 0, 40, 0, 40, 0};
    p.add(day, 10);
    const spine_condition c[] = {{p.dose(), 1, 1}};
    const double dzd = spine_daily_dose(c).dzd;
    EXPECT_NEAR(dzd, 55.9679, 1e-4);

    const spine_health m = assess_spine(dzd, {occupant_sex::male, 20, 20, 120});
    EXPECT_EQ(m.fault, nullptr);
    EXPECT_NEAR(m.sd, 1.6231, 1e-4);
    EXPECT_NEAR(m.sstat, 0.2845, 1e-4);
    EXPECT_NEAR(m.r, 1.2200, 1e-4);
    EXPECT_NEAR(m.p, 0.3672, 1e-4);
    // The standard's printed figures, to their two digits.
    EXPECT_NEAR(m.sd, 1.62, 0.01);
    EXPECT_NEAR(m.r, 1.22, 0.01);
    EXPECT_NEAR(m.p, 0.37, 0.01);

    // R is linear in the dose.
    const struct { double a, r; } rows[] = {{20, 0.61}, {48, 1.464}, {75, 2.287}};
    for (const auto &r : rows)
        EXPECT_NEAR(assess_spine(dzd * r.a / 40, {occupant_sex::male, 20, 20, 120}).r, r.r, 0.005) << r.a;

    const spine_health f = assess_spine(dzd, {occupant_sex::female, 20, 20, 120});
    EXPECT_NEAR(f.sd, 1.3992, 1e-4);
    EXPECT_NEAR(f.sd, 1.40, 0.01);
    EXPECT_NEAR(f.r, 0.9621, 1e-3);
}

// Table C.2: the R of 10, 50 and 90 % risk, and back.
TEST(spine_health, risk_round_trip)
{
    const struct { occupant_sex s; double r[3]; } rows[] = {
        {occupant_sex::male, {0.72, 1.42, 2.17}},
        {occupant_sex::female, {0.52, 0.87, 1.20}},
    };
    const double risk[3] = {0.1, 0.5, 0.9};
    for (const auto &row : rows) {
        const spine_health h = assess_spine(50, {row.s, 20, 20, 120});
        for (int j = 0; j < 3; ++j) {
            EXPECT_NEAR(h.r_risk[j], row.r[j], 0.005);
            EXPECT_NEAR(spine_injury_probability(row.r[j], row.s), risk[j], 0.02);
            EXPECT_NEAR(spine_injury_probability(h.r_risk[j], row.s), risk[j], 1e-12);
        }
    }
}

TEST(spine_health, bad_parameters_refused)
{
    const char *age = "the age at the exposure's start must be a number of years, 0 or more";
    const char *years = "the years of exposure must be a whole number, 1 or more";
    const char *days = "the days of exposure a year must be more than 0 and at most 366";
    const char *weak = "the exposure reaches an age at which the spine's ultimate strength is no more than its static stress";
    const struct { double dzd; occupant o; const char *fault; } rows[] = {
        {50, {occupant_sex::male, -1, 20, 120}, age},
        {50, {occupant_sex::male, NAN, 20, 120}, age},
        {50, {occupant_sex::male, INFINITY, 20, 120}, age},
        {50, {occupant_sex::male, 20, 0, 120}, years},
        {50, {occupant_sex::male, 20, -3, 120}, years},
        {50, {occupant_sex::male, 20, 20, 0}, days},
        {50, {occupant_sex::male, 20, 20, 367}, days},
        {50, {occupant_sex::male, 20, 20, NAN}, days},
        // Su - Sstat falls to 0 at 124.3 years of age (male), 166.8 (female).
        {50, {occupant_sex::male, 100, 26, 120}, weak},
        {50, {occupant_sex::male, 20, 2000000000, 120}, weak},
        {50, {occupant_sex::female, 150, 18, 120}, weak},
        {-1, {occupant_sex::male, 20, 20, 120}, "the daily dose is not a finite number of 0 or more"},
    };
    for (const auto &r : rows)
        EXPECT_STREQ(assess_spine(r.dzd, r.o).fault, r.fault);
    EXPECT_EQ(assess_spine(50, {occupant_sex::male, 100, 25, 120}).fault, nullptr);
    EXPECT_EQ(assess_spine(50, {occupant_sex::female, 150, 17, 366}).fault, nullptr);
    EXPECT_EQ(assess_spine(0, {occupant_sex::male, 0, 1, 1}).p, 0);
}

// The end-to-end record: Dz 20.94, with the offset kept and with gravity
// on every sample taken off by the median (a mean would take 0.117 too much
// and give 20.77); the exact response's peaks agree.
TEST(spine_stage, five_shocks)
{
    const std::vector<double> x = five_shocks();
    spine_peaks exact;
    const std::vector<double> y = exact_response(x, 256);
    exact.add(y.data(), y.size());
    exact.close();
    EXPECT_NEAR(exact.dose(), 20.94, 0.01);

    const spine_result kept = stage_run(x, 256, true);
    EXPECT_NEAR(kept.dz, 20.94, 0.01);
    EXPECT_NEAR(kept.dz, exact.dose(), 1e-3);
    EXPECT_NEAR(kept.largest, exact.largest(), 1e-3);
    EXPECT_EQ(kept.offset, 0);
    EXPECT_EQ(kept.samples, 2560);
    EXPECT_EQ(kept.segments, 1);
    EXPECT_TRUE(kept.finite);

    const spine_result off = stage_run(five_shocks(9.81), 256, false);
    EXPECT_NEAR(off.dz, 20.94, 0.01);
    EXPECT_EQ(off.offset, 9.81);
    EXPECT_NEAR(off.dz, kept.dz, 1e-9);
}

// A half-sine of 40 m/s^2 over 50 ms alone in 4 s, and a spike of one sample.
TEST(spine_stage, single_shocks)
{
    std::vector<double> x(1024);
    for (std::size_t i = 256; i <= 268; ++i)
        x[i] = 40 * std::sin(pi * double(i - 256) / 256 / 0.05);
    const spine_result half = stage_run(x, 256, true);
    EXPECT_NEAR(half.largest, 38.10, 0.02);
    EXPECT_NEAR(half.dz, 40.77, 0.02);

    std::vector<double> spike(1024);
    spike[256] = 1;
    EXPECT_NEAR(stage_run(spike, 256, true).largest, 0.2494, 1e-4);
}

// A shock at the record's last sample: its response rings out after the
// end, so it counts whole.
TEST(spine_stage, shock_at_the_end)
{
    std::vector<double> x(512);
    x.back() = 60;
    EXPECT_NEAR(stage_run(x, 256, true).largest, 60 * 0.2494, 0.01);
}

// Blocks of any size give the same bytes; a split gives the dose of the
// segments taken apart, each with its own offset.
TEST(spine_stage, blocks_and_segments)
{
    std::vector<double> x(30000);
    std::uint64_t s = 11;
    for (double &v : x) {
        s = s * 6364136223846793005u + 1442695040888963407u;
        v = double(s >> 11) * 0x1p-53 * 8 - 4 + 9.81;
    }
    for (std::size_t k = 1000; k < x.size(); k += 1777)
        x[k] += 80;
    const spine_result whole = stage_run(x, 1000, false);
    for (std::size_t chunk : {1, 7, 2560, 100000}) {
        const spine_result r = stage_run(x, 1000, false, chunk);
        EXPECT_EQ(r.dz, whole.dz) << chunk;
        EXPECT_EQ(r.peaks, whole.peaks) << chunk;
        EXPECT_EQ(r.offset, whole.offset) << chunk;
    }

    std::vector<double> a(x.begin(), x.begin() + 12000), b(x.begin() + 12000, x.end());
    for (double &v : b)
        v -= 3;
    spine_stage st(1000, false);
    st.add(a.data(), a.size());
    st.split();
    st.split();   // an empty segment adds nothing
    st.add(b.data(), b.size());
    const spine_result split = st.finish();
    const spine_result ra = stage_run(a, 1000, false), rb = stage_run(b, 1000, false);
    EXPECT_EQ(split.segments, 2);
    EXPECT_EQ(split.samples, 30000);
    EXPECT_EQ(split.peaks, ra.peaks + rb.peaks);
    EXPECT_NEAR(split.dz, std::pow(std::pow(ra.dz, 6) + std::pow(rb.dz, 6), 1.0 / 6), 1e-9 * split.dz);
    EXPECT_EQ(split.offset, ra.offset);

    std::vector<double> bad(600, 1.0);
    bad[300] = NAN;
    EXPECT_FALSE(stage_run(bad, 256, true).finite);
    const spine_result r = stage_run(bad, 256, false);
    EXPECT_FALSE(r.finite);
    EXPECT_EQ(r.offset, 1);
    bad[500] = INFINITY;
    EXPECT_FALSE(stage_run(bad, 256, false).finite);
}
