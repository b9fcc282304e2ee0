// The seat against the floor on its own arithmetic: the span two records
// share, and the transmissibility from Welch's cross spectra against a
// filter whose gain is known exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <random>
#include <vector>

#include "seat/cross.h"
#include "seat/keep.h"
#include "resonance.h"
#include "seat/ratio.h"
#include "seat/span.h"
#include "seat/transmit.h"

namespace {


} // namespace

TEST(seat_span, aligned_by_time_or_by_start)
{
    struct row {
        record_extent floor, seat;
        common_span want;
    };
    const row rows[] = {
        // The seat 2 s later by the clock: the floor's first 2 s left out.
        {{true, 100, 100, 1000}, {true, 102, 100, 900}, {true, {200, 0}, 800}},
        // The floor later, the seat shorter than what is left of it.
        {{true, 10.5, 100, 1000}, {true, 10, 100, 500}, {true, {0, 50}, 450}},
        // Half a step late, times rounded: the nearest sample.
        {{true, 0, 100, 1000}, {true, 0.994, 100, 1000}, {true, {99, 0}, 901}},
        // One without a time column: by the first samples, whatever t0 says.
        {{false, 0, 100, 1000}, {true, 50, 100, 700}, {false, {0, 0}, 700}},
        // Apart by more than either's length: nothing in common.
        {{true, 0, 100, 1000}, {true, 20, 100, 1000}, {true, {1000, 0}, 0}},
        {{true, 20, 100, 1000}, {true, 0, 100, 1000}, {true, {0, 1000}, 0}},
    };
    for (const row &w : rows) {
        const common_span got = find_span(w.floor, w.seat);
        EXPECT_EQ(got.by_time, w.want.by_time);
        EXPECT_EQ(got.first[0], w.want.first[0]);
        EXPECT_EQ(got.first[1], w.want.first[1]);
        EXPECT_EQ(got.samples, w.want.samples);
    }
    EXPECT_TRUE(same_rate(1000, 1000.009));
    EXPECT_FALSE(same_rate(1000, 1000.02));
    EXPECT_EQ(seat_percent(0.5, 0.25), 200);
    EXPECT_TRUE(std::isnan(seat_percent(0.5, 0)));
}

// A floor of white noise through a resonance at 4 Hz: |H| is the filter's
// gain within 2 % wherever the coherence says the seat follows the floor;
// the seat as the floor itself gives 1 and a coherence of 1.
TEST(seat_transmissibility, a_resonance_as_its_gain)
{
    const double fs = 256;
    // Five minutes in segments of 8 s: enough averaged that no bin the
    // coherence passes strays by chance.
    const std::size_t n = std::size_t(300 * fs), nseg = 2048;
    std::mt19937_64 gen(11);
    std::normal_distribution<double> noise(0, 1);
    std::vector<double> floor(n);
    for (double &v : floor)
        v = noise(gen);
    const resonance res(4, 0.1, fs);
    const std::vector<double> seat = res.run(floor);

    const cross_spectra c = cross_welch(floor.data(), seat.data(), n, fs, nseg);
    EXPECT_EQ(c.df, 0.125);
    EXPECT_EQ(c.segments, 2 * n / nseg - 1);
    const transmissibility t = seat_transmissibility(c);
    ASSERT_EQ(t.h.size(), nseg / 2 + 1);
    std::size_t checked = 0;
    double worst = 0;
    double highest = 0;   // the largest gain among the bins checked
    for (std::size_t k = 1; k <= nseg / 2; k++) {
        if (!(t.coherence[k] > 0.99))
            continue;
        const double f = double(k) * c.df, want = res.gain(f, fs);
        worst = std::max(worst, std::fabs(t.h[k] / want - 1));
        highest = std::max(highest, want);
        checked++;
    }
    EXPECT_LT(worst, 0.02);
    EXPECT_GT(highest, 3);   // the resonance's flanks among them
    EXPECT_GT(checked, nseg / 4);   // the coherence is high over most of the band

    const transmissibility same = seat_transmissibility(cross_welch(floor.data(), floor.data(), n, fs, nseg));
    for (std::size_t k = 1; k <= nseg / 2; k++) {
        ASSERT_NEAR(same.h[k], 1, 1e-12) << k;
        ASSERT_NEAR(same.coherence[k], 1, 1e-12) << k;
    }

    // Shorter than a segment: none averaged, no figure.
    const cross_spectra none = cross_welch(floor.data(), seat.data(), nseg - 1, fs, nseg);
    EXPECT_EQ(none.segments, 0u);
    EXPECT_TRUE(std::isnan(seat_transmissibility(none).h[10]));
}

// The samples kept start anew with each start.
TEST(seat_keep, starts_anew)
{
    sample_keep k;
    const double x[] = {1, 2, 3};
    k.start(100);
    k.add(x, 3);
    k.start(50);
    k.add(x + 1, 2);
    EXPECT_EQ(k.fs(), 50);
    EXPECT_EQ(k.samples(), (std::vector<double>{2, 3}));
}
