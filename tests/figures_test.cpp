// The figures of a weighted record: against their definitions summed by
// brute force, against closed forms, at the record's start and over many
// samples.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "figures/figures.h"

namespace {

// The record into an accumulator in chunks of 1, 2, ... 37 samples, over
// and over, so that every chunk boundary falls somewhere.
record_figures figures_of(const std::vector<double> &x, double fs, double tau, bool exponential)
{
    figures_acc acc(fs, tau, exponential);
    for (std::size_t i = 0, k = 1; i < x.size(); i += k, k = k % 37 + 1)
        acc.add(&x[i], std::min(k, x.size() - i));
    return acc.result();
}

} // namespace

// Every figure of a record of noise with shocks against the definitions
// summed directly: the running r.m.s. at every sample over its whole window
// (zeros before the record) or its whole past (exponential weights), for
// windows both whole and rounded (0.255 s at 100 Hz is 25.5 samples: 26).
TEST(figures, match_their_definitions_summed_directly)
{
    const double fs = 100;
    std::mt19937_64 g(3);
    std::vector<double> x(3000);
    for (std::size_t i = 0; i < x.size(); ++i)
        x[i] = double(g() >> 11) * 0x1p-53 - 0.5 + (i % 700 == 350 ? 4.0 * double(i / 700 + 1) : 0);
    x[1234] = -30;   // the peak, negative
    const double n = double(x.size());
    double s2 = 0, s4 = 0;
    for (double v : x)
        s2 += v * v, s4 += v * v * v * v;

    struct kind {
        double tau;
        bool exponential;
    };
    for (kind k : {kind{1, false}, kind{0.255, false}, kind{1, true}, kind{0.255, true}}) {
        SCOPED_TRACE(testing::Message() << "tau " << k.tau << (k.exponential ? " exponential" : " linear"));
        double mtvv2 = 0;
        std::size_t mtvv_at = 0;
        const auto win = std::size_t(std::llround(k.tau * fs));
        const double decay = std::exp(-1 / (fs * k.tau));
        for (std::size_t i = 0; i < x.size(); ++i) {
            double ms = 0;
            if (k.exponential) {
                for (std::size_t j = 0; j <= i; ++j)
                    ms += std::pow(decay, double(i - j)) * x[j] * x[j];
                ms *= 1 - decay;
            } else {
                for (std::size_t j = i + 1 > win ? i + 1 - win : 0; j <= i; ++j)
                    ms += x[j] * x[j];
                ms /= double(win);
            }
            if (ms > mtvv2)
                mtvv2 = ms, mtvv_at = i;
        }
        const record_figures r = figures_of(x, fs, k.tau, k.exponential);
        const double a_w = std::sqrt(s2 / n), t4 = std::pow(n / fs, 0.25);
        EXPECT_EQ(r.samples, 3000);
        EXPECT_DOUBLE_EQ(r.duration, 30);
        EXPECT_NEAR(r.a_w, a_w, 1e-13 * a_w);
        EXPECT_EQ(r.peak, 30);
        EXPECT_DOUBLE_EQ(r.peak_time, 12.34);
        EXPECT_NEAR(r.crest, 30 / a_w, 1e-12 * r.crest);
        EXPECT_NEAR(r.mtvv, std::sqrt(mtvv2), 1e-12 * r.mtvv);
        EXPECT_DOUBLE_EQ(r.mtvv_time, double(mtvv_at) / fs);
        EXPECT_NEAR(r.vdv, std::pow(s4 / fs, 0.25), 1e-13 * r.vdv);
        EXPECT_NEAR(r.mtvv_ratio, std::sqrt(mtvv2) / a_w, 1e-12 * r.mtvv_ratio);
        EXPECT_NEAR(r.vdv_ratio, std::pow(s4 / fs, 0.25) / (a_w * t4), 1e-12 * r.vdv_ratio);
        EXPECT_NEAR(r.evdv, 1.4 * a_w * t4, 1e-13 * r.evdv);
        EXPECT_NEAR(r.msdv, std::sqrt(s2 / fs), 1e-13 * r.msdv);
    }
}

// Closed forms: a steady sinusoid of amplitude A over whole periods has
// a_w = A/sqrt 2, crest factor sqrt 2, a linear running r.m.s. over whole
// periods equal to a_w, VDV^4 = 3/8 A^4 T, and an exponential one that
// settles to a_w from rest, never above it by more than its ripple.
TEST(figures, of_a_steady_sinusoid)
{
    const double fs = 1000, a = 2.5, f = 10, t = 60;
    std::vector<double> x(std::size_t(t * fs));
    for (std::size_t i = 0; i < x.size(); ++i)
        x[i] = a * std::sin(2 * std::numbers::pi * f * double(i) / fs);
    const record_figures r = figures_of(x, fs, 1, false);
    EXPECT_NEAR(r.a_w, a / std::sqrt(2), 1e-12);
    EXPECT_NEAR(r.crest, std::sqrt(2), 1e-12);
    EXPECT_NEAR(r.mtvv, r.a_w, 1e-12);
    EXPECT_NEAR(r.mtvv_ratio, 1, 1e-12);
    EXPECT_NEAR(r.vdv, std::pow(3.0 / 8 * std::pow(a, 4) * t, 0.25), 1e-12);
    EXPECT_NEAR(r.vdv_ratio, std::pow(3.0 / 8, 0.25) * std::pow(2, 0.5), 1e-12);
    EXPECT_NEAR(r.msdv, r.a_w * std::sqrt(t), 1e-11);
    const record_figures e = figures_of(x, fs, 1, true);
    EXPECT_GT(e.mtvv, r.a_w);
    EXPECT_LT(e.mtvv, r.a_w * 1.01);   // the ripple at 2 f of a 1 s average
}

// The record's start: the linear window counts the time before the record
// as rest, the exponential average starts from rest; and a single shock
// gives the running r.m.s. of its window alone, flagged by both ratios.
TEST(figures, at_the_records_start_and_for_a_shock)
{
    const double fs = 200;
    const std::vector<double> ones(100, 1.0);   // 0.5 s, shorter than tau
    const record_figures lin = figures_of(ones, fs, 1, false);
    EXPECT_NEAR(lin.mtvv, std::sqrt(0.5), 1e-15);
    EXPECT_DOUBLE_EQ(lin.mtvv_time, 99 / fs);
    const record_figures ex = figures_of(ones, fs, 1, true);
    EXPECT_NEAR(ex.mtvv, std::sqrt(-std::expm1(-0.5)), 1e-12);

    std::vector<double> shock(60 * 200);   // a minute of rest, one shock
    shock[3000] = 5;
    const record_figures s = figures_of(shock, fs, 1, false);
    EXPECT_NEAR(s.mtvv, 5 / std::sqrt(200), 1e-15);
    EXPECT_DOUBLE_EQ(s.mtvv_time, 15);   // first where the window holds it
    EXPECT_GT(s.mtvv_ratio, mtvv_ratio_limit);
    EXPECT_GT(s.vdv_ratio, vdv_ratio_limit);
    EXPECT_NEAR(s.crest, std::sqrt(12000), 1e-9);
}

// An empty record: nothing to divide by.
TEST(figures, of_an_empty_record)
{
    const record_figures r = figures_acc(1000).result();
    EXPECT_EQ(r.samples, 0);
    EXPECT_EQ(r.a_w, 0);
    EXPECT_EQ(r.mtvv, 0);
    EXPECT_EQ(r.vdv, 0);
    EXPECT_TRUE(std::isnan(r.crest));
    EXPECT_TRUE(std::isnan(r.mtvv_ratio));
    EXPECT_TRUE(std::isnan(r.vdv_ratio));
}

// A window longer than the record: the running mean square at the last
// sample is the record's squares summed over the window's length, the
// MTVV to the bit, whatever the chunks; and a window that fills and turns
// over gives what a window filled with rest from the start gives. The
// window's length: round(tau fs), at least one, and past max_window one
// more, which the pipeline refuses.
TEST(figures, a_window_longer_than_the_record)
{
    std::mt19937_64 g(5);
    std::vector<double> x(5000);
    for (double &v : x)
        v = double(g() >> 11) * 0x1p-53;
    double sum = 0;
    for (double v : x)
        sum += v * v;
    for (double tau : {1e4, 1e9}) {
        const record_figures r = figures_of(x, 1000, tau, false);
        EXPECT_EQ(r.mtvv, std::sqrt(sum / double(window_samples(1000, tau))));
        EXPECT_EQ(r.mtvv_time, 4.999);
    }
    // 1.3 s at 1000 Hz: the window fills in the record's first chunks and
    // turns over three times; one long chunk sees the same sums.
    figures_acc whole(1000, 1.3);
    whole.add(x.data(), x.size());
    const record_figures a = whole.result(), b = figures_of(x, 1000, 1.3, false);
    EXPECT_EQ(a.mtvv, b.mtvv);
    EXPECT_EQ(a.mtvv_time, b.mtvv_time);

    EXPECT_EQ(window_samples(1000, 1), 1000u);
    EXPECT_EQ(window_samples(100, 0.255), 26u);
    EXPECT_EQ(window_samples(1000, 1e-9), 1u);
    EXPECT_EQ(window_samples(1, double(max_window)), max_window);
    EXPECT_EQ(window_samples(1, double(max_window) + 1), max_window + 1);
    EXPECT_EQ(window_samples(50000, 1e300), max_window + 1);
}

// Eight hours at 1 kHz is nearly 10^8 terms. Over 2e7 samples of 0.1,
// summed one by one, a_w comes out about 1e-11 off; the compensated blocks
// keep it within 1e-14.
TEST(figures, keep_their_precision_over_long_records)
{
    figures_acc acc(1000);
    const std::vector<double> x(1 << 16, 0.1);
    for (int i = 0; i < 305; ++i)
        acc.add(x.data(), x.size());
    const record_figures r = acc.result();
    EXPECT_NEAR(r.a_w, 0.1, 1e-14);
    EXPECT_NEAR(r.vdv, 0.1 * std::pow(r.duration, 0.25), 1e-13 * r.vdv);
}

// The trace a picture draws: with room for every sample it is the running
// r.m.s. itself; with less, each point is the first highest of its stretch
// (2^m samples, the fewest that leave fewer than most whole stretches), the
// MTVV among them to the bit, in no more than most points, for records
// whose length falls on a merge, just before one and between.
TEST(figures, trace_keeps_the_highest_and_lowest_of_each_stretch)
{
    const double fs = 50;
    std::mt19937_64 g(7);
    std::vector<double> x(2000);
    for (std::size_t i = 0; i < x.size(); ++i)
        x[i] = double(g() >> 11) * 0x1p-53 - 0.5 + (i % 300 == 150 ? 3.0 : 0);
    for (bool exponential : {false, true})
        for (std::size_t n : {std::size_t(1), std::size_t(255), std::size_t(256), std::size_t(1000), x.size()}) {
            const std::vector<double> part(x.begin(), x.begin() + std::ptrdiff_t(n));
            auto traced = [&](std::size_t most, record_figures &r) {
                figures_acc acc(fs, 0.3, exponential);
                acc.keep_trace(most);
                for (std::size_t i = 0, k = 1; i < n; i += k, k = k % 37 + 1)
                    acc.add(&part[i], std::min(k, n - i));
                r = acc.result();
                return acc.trace();
            };
            record_figures r;
            const std::vector<trace_point> all = traced(2 * n + 2, r);
            ASSERT_EQ(all.size(), n);
            for (const trace_point &p : all)
                ASSERT_EQ(p.low, p.rms);
            for (std::size_t most : {2, 8, 64}) {
                SCOPED_TRACE(testing::Message() << (exponential ? "exponential" : "linear") << ", " << n
                                                << " samples, at most " << most);
                std::size_t s = 1;
                while (n / s >= most)
                    s *= 2;
                std::vector<trace_point> want;
                for (std::size_t b = 0; b < n; b += s) {
                    trace_point top = all[b];
                    double low = all[b].rms;
                    for (std::size_t i = b; i < std::min(n, b + s); ++i) {
                        if (all[i].rms > top.rms)
                            top = all[i];
                        low = std::min(low, all[i].rms);
                    }
                    top.low = low;
                    want.push_back(top);
                }
                record_figures q;
                const std::vector<trace_point> got = traced(most, q);
                ASSERT_EQ(got.size(), want.size());
                EXPECT_LE(got.size(), most);
                for (std::size_t i = 0; i < got.size(); ++i) {
                    EXPECT_EQ(got[i].t, want[i].t) << i;
                    EXPECT_EQ(got[i].rms, want[i].rms) << i;
                    EXPECT_EQ(got[i].low, want[i].low) << i;
                }
                bool mtvv = false;
                for (const trace_point &p : got)
                    mtvv = mtvv || (p.t == q.mtvv_time && p.rms == q.mtvv);
                EXPECT_TRUE(mtvv);
                EXPECT_EQ(q.mtvv, r.mtvv);
            }
        }
}
