// The weightings in time: the exact response against the tables, the
// streaming filter's accuracy on steady sinusoids and on transients, and its
// bookkeeping of samples in and out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <numbers>
#include <random>
#include <vector>

#include <kissfft.hh>

#include "figures/figures.h"
#include "filter/design.h"
#include "filter/filter.h"
#include "filter/response.h"
#include "weighting/filters.h"
#include "weighting/tables.h"

namespace {

constexpr double pi = std::numbers::pi;
constexpr weighting_id wf = weighting_id::wf;

// The record through a filter of the design, in chunks of the given sizes
// taken in turn, then its rest: as many samples as went in.
std::vector<double> weigh(const filter_design &d, const std::vector<double> &x,
                          const std::vector<std::size_t> &chunks = {4096})
{
    weighting_filter f(d);
    std::vector<double> y(x.size() + f.delay());
    std::size_t in = 0, out = 0;
    for (std::size_t c = 0; in < x.size(); ++c) {
        const std::size_t n = std::min(chunks[c % chunks.size()], x.size() - in);
        out += f.run(&x[in], n, &y[out]);
        in += n;
    }
    out += f.finish(&y[out]);
    y.resize(out);
    return y;
}

// The slowest decay rate of the weighting's poles, 1/s.
double slowest_decay(weighting_id w)
{
    const filter_params &p = weighting_filters[row_of(w)];
    double s = 2 * pi * p.f1 * std::numbers::sqrt2 / 2;
    if (!std::isinf(p.f4))
        s = std::min(s, 2 * pi * p.f4 / (2 * p.q4));
    if (!std::isinf(p.f6))
        s = std::min(s, 2 * pi * p.f6 / (2 * p.q6));
    return s;
}

// A sinusoid of f Hz through the design of weighting w, from rest: the
// relative error of its gain, fitted by least squares over span samples
// once settle samples have gone by, against the exact |H(f)|.
double sine_gain_error(const filter_design &d, weighting_id w, double f, std::size_t settle, std::size_t span)
{
    std::vector<double> x(settle + span + d.taps.size());
    const double a = 1.7, om = 2 * pi * f / d.fs;
    for (std::size_t i = 0; i < x.size(); ++i)
        x[i] = a * std::sin(om * double(i));
    const std::vector<double> y = weigh(d, x);
    double cc = 0, ss = 0, cs = 0, yc = 0, ys = 0;
    for (std::size_t i = settle; i < settle + span; ++i) {
        const double c = std::cos(om * double(i)), s = std::sin(om * double(i));
        cc += c * c, ss += s * s, cs += c * s, yc += y[i] * c, ys += y[i] * s;
    }
    const double det = cc * ss - cs * cs;
    const double p = (yc * ss - ys * cs) / det, q = (ys * cc - yc * cs) / det;
    return std::hypot(p, q) / (a * std::abs(weighting_response(w, f))) - 1;
}

// A standard normal variate from the generator's raw bits (Box-Muller), the
// same on every platform.
struct normal {
    std::mt19937_64 g;
    explicit normal(unsigned seed) : g(seed) {}
    double operator()()
    {
        const double u = (double(g() >> 11) + 1) * 0x1p-53, v = double(g() >> 11) * 0x1p-53;
        return std::sqrt(-2 * std::log(u)) * std::cos(2 * pi * v);
    }
};

} // namespace

// The transfer functions' parameters give the tables' weightings within
// 0.1 dB over each nominal range: a mistyped parameter shows at once.
TEST(response, follows_the_tables_over_the_nominal_range)
{
    for (weighting_id w : all_weightings)
        for (int b = 0; b < nbands; ++b) {
            const double f = bands[b][0];
            if (f < nominal_range(w).lo * 0.99 || f > nominal_range(w).hi * 1.01)
                continue;
            const double db = 20 * std::log10(std::abs(weighting_response(w, f)));
            EXPECT_NEAR(db, bands[b][1 + row_of(w)], 0.1) << name_of(w) << " at " << f << " Hz";
        }
    EXPECT_EQ(weighting_response(weighting_id::wk, 0), 0.0);
}

// The weighted r.m.s. of a steady sinusoid, once the filter has settled,
// against |H(f)| A / sqrt 2, at every one-third-octave frequency of the
// nominal range. The goal at each rate: ten times closer than a plain
// cascade of biquads by the pre-warped bilinear transform (24 %, 5.3 %,
// 1.4 %, 0.34 % and 0.05 % at 256, 512, 1000, 2000 and 5000 Hz), and never
// further off than 0.1 %. Wf runs from 16 Hz, and at 5000 Hz too, where its
// poles lie closest to z = 1. The amplitude comes from a least-squares fit
// of a sine and a cosine at f over whole periods or a second, whichever is
// longer, after the slowest pole has decayed by e^-14 and before the end of
// the record, which the FIR sees coming.
TEST(weighting_filter, steady_sinusoids_within_the_goal_at_every_rate)
{
    struct rate {
        double fs, goal;
    };
    const rate rates[] = {{256, 1e-3}, {512, 1e-3}, {1000, 1e-3}, {2048, 3.4e-4}, {5000, 5e-5}};
    const rate wf_rates[] = {{16, 1e-3}, {64, 1e-3}, {256, 1e-3}, {1000, 1e-3}, {5000, 5e-5}};
    for (weighting_id w : all_weightings) {
        std::printf("%s", name_of(w));
        for (const rate &r : w == wf ? wf_rates : rates) {
            const filter_design d = design_weighting(w, r.fs);
            double worst = 0;
            for (int k = -10; k <= 19; ++k) {
                const double f = std::pow(10, k / 10.0);
                if (f < nominal_range(w).lo * 0.99 || f > nominal_range(w).hi * 1.01)
                    continue;
                const auto settle = std::size_t(14 / slowest_decay(w) * r.fs);
                const auto span = std::size_t(std::max(std::ceil(2 * f) / f, 1.0) * r.fs);
                worst = std::max(worst, std::abs(sine_gain_error(d, w, f, settle, span)));
            }
            std::printf("  %g Hz: %.1e", r.fs, worst);
            EXPECT_LT(worst, r.goal) << name_of(w) << " at " << r.fs << " Hz";
        }
        std::printf("\n");
    }
}

// From the lowest rate each weighting takes up: a steady sinusoid anywhere
// in the nominal range, its top included, within 1e-4 of |H(f)| A. The top
// lies near the Nyquist frequency there, so the sinusoid beats with its
// alias: the fit runs over four beats, once the FIR's whole span has seen
// the sinusoid (a record from rest rings at its start for that long).
TEST(weighting_filter, steady_sinusoids_from_the_lowest_rate)
{
    EXPECT_EQ(lowest_rate(weighting_id::wk), 161.6);
    EXPECT_EQ(lowest_rate(wf), 1.01);
    for (weighting_id w : all_weightings) {
        const double lo = nominal_range(w).lo, hi = nominal_range(w).hi, low = lowest_rate(w);
        std::vector<double> freqs;
        for (int k = -10; k <= 19; ++k)
            if (const double f = std::pow(10, k / 10.0); f >= lo * 0.99 && f <= hi)
                freqs.push_back(f);
        for (int k = 0; k <= 10; ++k)
            freqs.push_back(hi * (0.8 + 0.02 * k));
        std::printf("%s", name_of(w));
        for (const double fs : {low, low * 1.03, low * 1.1, low * 1.2}) {
            const filter_design d = design_weighting(w, fs);
            double worst = 0;
            for (const double f : freqs) {
                const auto settle = std::max(std::size_t(14 / slowest_decay(w) * fs), d.taps.size());
                const auto span = std::size_t(std::max({std::ceil(2 * f) / f, 1.0, 4 / (fs - 2 * f)}) * fs);
                worst = std::max(worst, std::abs(sine_gain_error(d, w, f, settle, span)));
            }
            std::printf("  %g Hz: %.1e", fs, worst);
            EXPECT_LT(worst, 1e-4) << name_of(w) << " at " << fs << " Hz";
        }
        std::printf("\n");
    }
}

// On transients, the peak, its time, the MTVV and the VDV against the exact
// analog filter's response to the same samples read as a band-limited
// signal from rest: the record padded with rest long enough for every tail
// to decay, one transform, each bin times H, and back. At the Nyquist bin,
// where a real signal has a real coefficient, the response is H's real part.
TEST(weighting_filter, transients_as_the_analog_filter_responds)
{
    const auto reference = [](weighting_id w, double fs, const std::vector<double> &x) {
        const auto pad = std::size_t(16 / slowest_decay(w) * fs);
        std::size_t n = 1;
        while (n < x.size() + pad)
            n *= 2;
        std::vector<std::complex<double>> t(n), u(n);
        std::copy(x.begin(), x.end(), t.begin());
        kissfft<double>(n, false).transform(t.data(), u.data());
        for (std::size_t k = 1; k < n / 2; ++k) {
            u[k] *= weighting_response(w, double(k) * fs / double(n));
            u[n - k] = std::conj(u[k]);
        }
        u[0] = 0;
        u[n / 2] *= weighting_response(w, fs / 2).real();
        kissfft<double>(n, true).transform(u.data(), t.data());
        std::vector<double> y(x.size());
        for (std::size_t i = 0; i < y.size(); ++i)
            y[i] = t[i].real() / double(n);
        return y;
    };
    const auto figures = [](double fs, const std::vector<double> &y) {
        figures_acc acc(fs);
        acc.add(y.data(), y.size());
        return acc.result();
    };
    for (weighting_id w : all_weightings) {
        const bool slow = w == wf;
        std::printf("%s", name_of(w));
        for (double fs : slow ? std::vector<double>{16, 64, 256} : std::vector<double>{256, 512, 1000, 2048, 5000}) {
            // Wf's record and events ten times as long and slow.
            const double stretch = slow ? 10 : 1;
            const auto n = std::size_t(20 * stretch * fs);
            const auto at = [&](double t) { return std::size_t(t * stretch * fs); };
            std::vector<std::vector<double>> signals(3, std::vector<double>(n));
            normal noise(unsigned(1000 * row_of(w) + fs));
            for (std::size_t i = 0; i < n; ++i) {
                const double t = double(i) / fs / stretch;
                if (t >= 5 && t < 5.1)   // a half-sine bump of 1 g
                    signals[0][i] = 9.81 * std::sin(pi * (t - 5) / 0.1);
                if (t >= 5)   // a decaying 4 Hz oscillation
                    signals[1][i] = std::exp(-2 * (t - 5)) * std::sin(2 * pi * 4 * (t - 5));
                signals[2][i] = noise();   // broadband noise with five shocks, the last the largest
            }
            for (int k = 0; k < 5; ++k) {
                const std::size_t i0 = at(3 + 3 * k), len = at(0.05);
                for (std::size_t i = 0; i < len; ++i)
                    signals[2][i0 + i] += (12 + 4 * k) * (0.5 - 0.5 * std::cos(2 * pi * double(i) / double(len - 1)));
            }
            const filter_design d = design_weighting(w, fs);
            double worst = 0;
            for (const std::vector<double> &x : signals) {
                const record_figures got = figures(fs, weigh(d, x)), want = figures(fs, reference(w, fs, x));
                for (auto [g, e] : {std::pair(got.peak, want.peak), std::pair(got.mtvv, want.mtvv),
                                    std::pair(got.vdv, want.vdv)}) {
                    worst = std::max(worst, std::abs(g / e - 1));
                    EXPECT_NEAR(g / e, 1, 0.01) << name_of(w) << " at " << fs << " Hz";
                }
                EXPECT_EQ(got.peak_time, want.peak_time) << name_of(w) << " at " << fs << " Hz";
            }
            std::printf("  %g Hz: %.1e", fs, worst);
        }
        std::printf("\n");
    }
}

// However the record comes in, the same weighted samples come out, in step
// with the samples in after the fixed delay, the rest from finish(), as
// many as went in; two axes on one design keep their own state. Records
// both shorter and longer than the delay.
TEST(weighting_filter, streams_in_step_whatever_the_chunks)
{
    const filter_design d = design_weighting(weighting_id::wj, 256);   // Wj: a long FIR
    normal noise(7);
    for (std::size_t n : {std::size_t(300), std::size_t(40000)}) {
        std::vector<double> x(n), z(n);
        for (std::size_t i = 0; i < n; ++i)
            x[i] = noise(), z[i] = noise();
        const std::vector<double> whole = weigh(d, x, {n});
        ASSERT_EQ(whole.size(), n);
        for (const std::vector<std::size_t> &chunks :
             {std::vector<std::size_t>{1}, {7, 1, 4099}, {3073, 3075, 6148}}) {
            weighting_filter f(d), g(d);
            std::vector<double> y(n + f.delay()), v(n + g.delay());
            std::size_t in = 0, out = 0, vout = 0;
            for (std::size_t c = 0; in < n; ++c) {
                const std::size_t k = std::min(chunks[c % chunks.size()], n - in);
                const std::size_t got = f.run(&x[in], k, &y[out]);
                vout += g.run(&z[in], k, &v[vout]);   // the other axis, between
                in += k;
                out += got;
                ASSERT_EQ(out, in > f.delay() ? in - f.delay() : 0);
            }
            const std::size_t rest = f.finish(&y[out]);
            EXPECT_LE(rest, f.delay());
            out += rest;
            vout += g.finish(&v[vout]);
            y.resize(out);
            v.resize(vout);
            EXPECT_EQ(y, whole);
            EXPECT_EQ(v, weigh(d, z, {n}));
        }
    }
}
