// Welch's PSD of a record: against the definition computed by a direct
// transform, its scaling, its blindness to a constant offset, and the
// default resolution.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <random>
#include <vector>

#include "welch/split.h"
#include "welch/welch.h"
#include "weighting/filters.h"

namespace {
constexpr double pi = std::numbers::pi;
}

// Segments of 16 samples, 8 apart, each less its mean and under the
// periodic Hann window, their direct transforms' squares averaged, one-sided,
// over fs times the window's sum of squares. The record of 61 samples holds
// six whole segments; the five samples after the last one wait for the next.
// It comes in chunks of 1 to 9 samples.
TEST(welch, is_the_average_of_the_segments_direct_transforms)
{
    const std::size_t nseg = 16;
    const double fs = 50;
    std::mt19937_64 g(11);
    std::vector<double> x(61);
    for (double &v : x)
        v = 3 + double(g() >> 11) * 0x1p-53;

    welch_acc acc(fs, nseg);
    for (std::size_t i = 0, k = 1; i < x.size(); i += k, k = k % 9 + 1)
        acc.add(&x[i], std::min(k, x.size() - i));
    ASSERT_EQ(acc.segments(), 6u);
    EXPECT_DOUBLE_EQ(acc.df(), fs / 16);

    std::vector<double> want(nseg / 2 + 1);
    double w2 = 0;
    for (std::size_t i = 0; i < nseg; ++i)
        w2 += std::pow(0.5 - 0.5 * std::cos(2 * pi * double(i) / double(nseg)), 2);
    for (std::size_t s = 0; s < 6; ++s) {
        double mean = 0;
        for (std::size_t i = 0; i < nseg; ++i)
            mean += x[8 * s + i] / double(nseg);
        for (std::size_t k = 0; k <= nseg / 2; ++k) {
            std::complex<double> sum = 0;
            for (std::size_t i = 0; i < nseg; ++i) {
                const double w = 0.5 - 0.5 * std::cos(2 * pi * double(i) / double(nseg));
                sum += (x[8 * s + i] - mean) * w * std::polar(1.0, -2 * pi * double(k * i) / double(nseg));
            }
            want[k] += std::norm(sum) * (k == 0 || k == nseg / 2 ? 1 : 2) / (fs * w2 * 6);
        }
    }
    const std::vector<double> got = acc.psd();
    ASSERT_EQ(got.size(), want.size());
    double top = 0;
    for (double v : want)
        top = std::max(top, v);
    for (std::size_t k = 0; k < got.size(); ++k)
        EXPECT_NEAR(got[k], want[k], 1e-13 * top) << "bin " << k;
}

// A sinusoid on a bin, with gravity's offset added: the PSD adds up to its
// mean square, A^2/2, and the offset leaks into no bin.
TEST(welch, sums_to_the_mean_square_without_the_offset)
{
    const double fs = 512, a = 0.8;
    const std::size_t nseg = 1024;
    welch_acc acc(fs, nseg);
    std::vector<double> x(20 * nseg);
    for (std::size_t i = 0; i < x.size(); ++i)
        x[i] = 9.81 + a * std::sin(2 * pi * 40 * double(i) / double(nseg));
    acc.add(x.data(), x.size());
    const std::vector<double> p = acc.psd();
    double sum = 0;
    for (double v : p)
        sum += v * acc.df();
    EXPECT_NEAR(sum, a * a / 2, 1e-12);
    for (std::size_t k = 0; k < p.size(); ++k)
        EXPECT_TRUE((k >= 39 && k <= 41) || p[k] < 1e-20) << "bin " << k << ": " << p[k];
}

// Before a whole segment there is nothing to average.
TEST(welch, has_nothing_before_a_whole_segment)
{
    welch_acc acc(100, 64);
    const std::vector<double> x(63, 1.0);
    acc.add(x.data(), x.size());
    EXPECT_EQ(acc.segments(), 0u);
    EXPECT_EQ(acc.psd(), std::vector<double>(33, 0.0));
}

// The default resolution: a quarter of the bottom of the nominal range or
// finer, but not finer than an eighth, at the rates loggers use.
TEST(welch, default_resolution_fits_the_nominal_range)
{
    for (weighting_id w : all_weightings)
        for (double fs : {16.0, 100.0, 256.0, 1000.0, 1200.0, 5000.0}) {
            const std::size_t n = default_segment(fs, w);
            EXPECT_EQ(n & (n - 1), 0u);
            const double df = fs / double(n);
            EXPECT_LE(df, nominal_range(w).lo / 4) << name_of(w) << " at " << fs;
            EXPECT_GT(df, nominal_range(w).lo / 8) << name_of(w) << " at " << fs;
        }
}

// The bands of a record add up to its mean square: every block's bins hold
// its sum of squares, the last block's too, however the samples arrive.
TEST(band_split, adds_up_to_the_mean_square_in_any_blocks)
{
    std::mt19937 gen(11);
    std::normal_distribution<double> noise(0, 1);
    std::vector<double> x(100003);   // not a whole number of blocks
    double sq = 0;
    for (double &v : x) {
        v = noise(gen);
        sq += v * v;
    }
    record_bands whole;
    {
        band_split s(256, 4096, -3, 19);
        s.add(x.data(), x.size());
        whole = s.finish();
    }
    double sum = whole.below + whole.above;
    for (const band_power &b : whole.bands)
        sum += b.sq;
    EXPECT_EQ(sum, whole.sum);
    EXPECT_NEAR(whole.sum, sq / double(x.size()), 1e-12 * whole.sum);
    ASSERT_EQ(whole.bands.size(), 23u);
    EXPECT_EQ(whole.bands.front().n, -3);
    // White noise: each band holds its share of the bandwidth, 0 to 128 Hz.
    for (const band_power &b : whole.bands) {
        double share = (std::pow(10.0, (b.n + 0.5) / 10) - std::pow(10.0, (b.n - 0.5) / 10)) / 128;
        EXPECT_NEAR(b.sq, share, 0.02 + 0.25 * share) << b.n;
    }
    for (std::size_t step : {1u, 7u, 4096u, 50000u}) {
        band_split s(256, 4096, -3, 19);
        for (std::size_t at = 0; at < x.size(); at += step)
            s.add(x.data() + at, std::min(step, x.size() - at));
        record_bands r = s.finish();
        EXPECT_EQ(r.sum, whole.sum) << step;
        EXPECT_EQ(r.below, whole.below);
        for (std::size_t k = 0; k < r.bands.size(); k++)
            EXPECT_EQ(r.bands[k].sq, whole.bands[k].sq);
    }
}

// A sinusoid's power lies in the band that holds its frequency; what lies
// below the lowest band and above the highest is kept apart.
TEST(band_split, a_sinusoid_in_its_band)
{
    const double fs = 512;
    struct {
        double f;
        int band;   // -100: below, 100: above
    } cases[] = {{6.3, 8}, {0.25, -100}, {4, 6}, {150, 100}};
    for (auto c : cases) {
        std::vector<double> x(std::size_t(fs * 600));   // its ends spread a little of it: less, the longer
        for (std::size_t i = 0; i < x.size(); i++)
            x[i] = 2 * std::sin(2 * std::numbers::pi * c.f * double(i) / fs);
        band_split s(fs, split_block(fs, weighting_id::wk), -3, 19);
        s.add(x.data(), x.size());
        record_bands r = s.finish();
        double in = c.band == -100 ? r.below : c.band == 100 ? r.above : 0;
        for (const band_power &b : r.bands)
            if (b.n == c.band)
                in = b.sq;
        EXPECT_NEAR(r.sum, 2, 2e-3) << c.f;
        EXPECT_GT(in / r.sum, 0.999) << c.f;
    }
    EXPECT_EQ(split_block(512, weighting_id::wk), 32768u);   // 0.0156 Hz, a 32nd of 0.5 Hz
    EXPECT_EQ(split_block(50000, weighting_id::wk), std::size_t(1) << 20);
    int lo, hi;
    split_bands(weighting_id::wf, lo, hi);   // Wf: 0.1 to 0.5 Hz
    EXPECT_EQ(lo, -10);
    EXPECT_EQ(hi, -3);
}
