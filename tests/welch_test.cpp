// Welch's PSD of a record: against the definition computed by a direct
// transform, its scaling, its blindness to a constant offset, and the
// default resolution.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <random>
#include <vector>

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
    for (int w = 0; w < nweights; ++w)
        for (double fs : {16.0, 100.0, 256.0, 1000.0, 1200.0, 5000.0}) {
            const std::size_t n = default_segment(fs, w);
            EXPECT_EQ(n & (n - 1), 0u);
            const double df = fs / double(n);
            EXPECT_LE(df, nominal_ranges[w].lo / 4) << w << " at " << fs;
            EXPECT_GT(df, nominal_ranges[w].lo / 8) << w << " at " << fs;
        }
}
