// Where the weighted level lies: the one-third-octave bands and the build-up
// over frequency, against the weighted sum they must agree with.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "assess/psd.h"
#include "integration/integrate.h"
#include "integration/spread.h"

TEST(spread, bands_and_their_edges)
{
    // centres at the preferred numbers; an edge belongs to the band above
    struct { double f; int n; } rows[] = {{4, 6}, {1, 0}, {0.02, -17}, {0.1, -10}, {400, 26}, {80, 19}, {0.5, -3}};
    for (auto &r : rows) {
        SCOPED_TRACE(r.f);
        EXPECT_EQ(band_of(r.f), r.n);
    }
    for (int n = -18; n <= 27; n++) {
        SCOPED_TRACE(n);
        EXPECT_EQ(band_of(band_edge(n, false)), n);
        EXPECT_EQ(band_of(std::nextafter(band_edge(n, true), 0.0)), n);
        EXPECT_EQ(band_edge(n, true), band_edge(n + 1, false));
    }
    EXPECT_NEAR(band_edge(6, false), 3.548, 5e-4);
    EXPECT_NEAR(band_edge(6, true), 4.467, 5e-4);
}

// Closed forms: a flat PSD of 1 holds its band's width, a 1/f PSD (the
// logarithmic form of the integral) the same share in every band.
TEST(spread, pieces_follow_the_segments_power_law)
{
    std::vector<double> f{1, 10}, flat{1, 1}, inv{1, 0.1};
    level_spread s = spread(f, flat, 0.1, 400);
    ASSERT_EQ(s.bands.size(), 11u);   // bands 0 to 10: 1 Hz and 10 Hz
    EXPECT_EQ(s.bands.front().n, 0);
    EXPECT_NEAR(s.bands[0].sq, band_edge(0, true) - 1, 1e-14);
    for (std::size_t i = 1; i < 10; i++)
        EXPECT_NEAR(s.bands[i].sq, band_edge(int(i), true) - band_edge(int(i), false), 1e-13) << i;
    EXPECT_NEAR(s.bands[10].sq, 10 - band_edge(10, false), 1e-13);
    EXPECT_EQ(s.sum, area(1, 1, 10, 1));

    s = spread(f, inv, 0.1, 400);
    for (std::size_t i = 1; i < 10; i++)
        EXPECT_NEAR(s.bands[i].sq, std::log(10.0) / 10, 1e-15) << i;
    EXPECT_NEAR(s.bands[0].sq, std::log(band_edge(0, true)), 1e-15);
    EXPECT_EQ(s.sum, std::log(10.0));   // area()'s logarithmic form
    // the curve: from 1 Hz at 0, through each edge, to the level at 10 Hz
    ASSERT_EQ(s.curve.size(), 12u);
    EXPECT_EQ(s.curve.front().f, 1);
    EXPECT_EQ(s.curve.front().rms, 0);
    EXPECT_NEAR(s.curve[5].rms, std::sqrt(std::log(band_edge(4, true))), 1e-15);
    EXPECT_EQ(s.curve.back().f, 10);
    EXPECT_EQ(s.curve.back().rms, std::sqrt(std::log(10.0)));
}

// The segments counted are those of the weighted sum: wholly in the pass
// band; one that straddles an end, or lies outside, adds nothing.
TEST(spread, counts_the_weighted_sums_segments)
{
    std::vector<double> f{0.05, 0.2, 2, 3, 5}, a{1, 2, 3, 1, 4};
    level_spread s = spread(f, a, 0.1, 3.15);
    psd_sum w = weighted_sum(f, a, 0.1, 3.15);
    EXPECT_EQ(s.sum, w.sum);
    EXPECT_EQ(s.curve.front().f, 0.2);
    EXPECT_EQ(s.curve.back().f, 3);
    EXPECT_EQ(s.bands.front().n, band_of(0.2));
    EXPECT_EQ(s.bands.back().n, band_of(3));

    // frequencies that fall, as no sound level has: summed all the same,
    // each such segment whole in one band, none out of reach
    std::vector<double> back{3, 1e300, 2, 0.5}, b{1, 1, 1, 1};
    s = spread(back, b, 0.1, 400);
    EXPECT_EQ(s.sum, weighted_sum(back, b, 0.1, 400).sum);
    EXPECT_EQ(s.bands.front().n, band_of(2));
    EXPECT_EQ(s.bands.back().n, band_of(400));

    s = spread(f, a, 10, 20);   // nothing in the pass band
    EXPECT_TRUE(s.bands.empty());
    EXPECT_TRUE(s.curve.empty());
    EXPECT_EQ(s.sum, 0);
}

// The sample spectra as corvane-assess weights them: the bands' mean
// squares add up to a_w^2 within 1e-12 of it, and the curve ends at a_w to
// the bit, rising all the way.
TEST(spread, adds_up_to_the_weighted_level)
{
    auto room = std::make_unique<spectrum_room>();
    constexpr psd_units g = psd_units::g2_per_hz, si = psd_units::si;
    struct { const char *file; psd_units units; weighting_id weighting; } rows[] = {
        {"seat-z.psd", g, weighting_id::wk}, {"seat-x.psd", g, weighting_id::wd}, {"floor-cb.psd", si, weighting_id::wk},
        {"floor-cb.psd", si, weighting_id::wf}, {"floor-cb.psd", si, weighting_id::wb},
    };
    for (auto &r : rows) {
        SCOPED_TRACE(std::string(r.file) + " " + name_of(r.weighting));
        psd_levels l;
        std::string name = std::string(EXAMPLES_DIR) + "/" + r.file;
        ASSERT_TRUE(psd_file_levels(name.c_str(), r.units, r.weighting, *room, l));
        std::span<const double> f(room->freq, std::size_t(l.npts)), a(room->amp, std::size_t(l.npts));
        level_spread s = spread(f, a, l.fmin, l.fmax);
        double bands = 0;
        for (const band_part &b : s.bands) {
            EXPECT_GE(b.sq, 0) << b.n;
            bands += b.sq;
        }
        EXPECT_NEAR(bands, l.weighted * l.weighted, 1e-12 * l.weighted * l.weighted);
        EXPECT_EQ(s.curve.back().rms, l.weighted);
        for (std::size_t i = 1; i < s.curve.size(); i++) {
            EXPECT_GT(s.curve[i].f, s.curve[i - 1].f) << i;
            EXPECT_GE(s.curve[i].rms, s.curve[i - 1].rms) << i;
        }
    }
}
