// The weighting tables, the pass band and the weighting of single points.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstring>
#include <string>

#include "harness.h"
#include "run/outfile.h"
#include "run/run_state.h"
#include "run/stages.h"
#include "weighting/interp.h"
#include "weighting/select.h"
#include "weighting/tables.h"

// A zero-filled record and the tables in power factors, in a working
// directory of its own.
class weights : public ::testing::Test {
protected:
    // The run's working directory. SetUp moves into it, so the relative names "out.psd" and
    // "wint.out" are created there and removed with it.
    tmpdir d;
    std::string home;

    void SetUp() override
    {
        char b[4096];
        home = getcwd(b, sizeof b);
        ASSERT_EQ(chdir(d.path.c_str()), 0);
        // rs is zeroed before each test so that no point count, file pointer or name carries over
        // from an earlier test. Then the tables are filled and turned into power factors: -0.1 dB
        // becomes 10^(-0.01), about 0.97724.
        std::memset(&rs, 0, sizeof rs);
        fill_tables(rs.tab);
        to_factors(rs.tab);
    }
    void TearDown() override
    {
        // Closes any output still open, for example when an ASSERT in weigh returned before
        // close_out.
        for (FILE *&f : rs.fp)
            if (f) {
                std::fclose(f);
                f = nullptr;
            }
        ASSERT_EQ(chdir(home.c_str()), 0);
    }

    // Weights one point of amplitude 1; returns what the run wrote.
    void weigh(long choice, double f, std::string &wint, std::string &out)
    {
        // The menu number less one gives the weighting, so 1 gives Wk and 3 gives Wf, the rows
        // that single_points uses.
        rs.sel = select_weighting(rs.tab, weighting_id(choice - 1));
        std::strcpy(rs.filename[slot_out], "out.psd");
        std::strcpy(rs.filename[slot_wint], "wint.out");
        ASSERT_EQ(open_out(slot_out).how, opening::opened);
        ASSERT_EQ(open_out(slot_wint).how, opening::opened);
        // One point makes a one-point spectrum, so each file holds at most that point's line.
        rs.npts = 1;
        rs.freq[0] = f;
        rs.amp[0] = 1;
        outcome o{};
        stop_fault why{};
        ASSERT_TRUE(apply_weights(o, why));
        ASSERT_TRUE(close_out(slot_out, why));
        ASSERT_TRUE(close_out(slot_wint, why));
        // Both files are read back only after they are closed, so their text is complete.
        wint = slurp("wint.out");
        out = slurp("out.psd");
    }
};

TEST_F(weights, factors)
{
    const band_tables &t = rs.tab;
    // Index 27 is the 10 Hz centre of the 44 centres, which run from 0.02 Hz to 400 Hz. Row 0
    // holds Wk, row 2 Wf and row 3 Wc.
    EXPECT_NEAR(t.w[0][27], 0.97724, 0.000005);  // Wk, 10 Hz, -0.1 dB
    EXPECT_EQ(t.fc[27], 10.0);
    EXPECT_EQ(t.w[0][0], 1e-9);                  // -90 dB
    EXPECT_EQ(t.w[2][43], 1e-9);                 // Wf
    EXPECT_EQ(t.w[3][18], 1.0);                  // Wc, 0 dB
    EXPECT_EQ(t.fc[0], 0.02);
    EXPECT_EQ(t.fc[43], 400.0);
}

TEST_F(weights, pass_bands)
{
    for (weighting_id c : all_weightings) {
        SCOPED_TRACE(name_of(c));
        weighting s = select_weighting(rs.tab, c);
        // The pass band runs from the lowest to the highest centre whose factor is above the
        // threshold. For Wf that is 0.02 to 3.15 Hz; for the others it is 0.1 to 400 Hz.
        EXPECT_EQ(s.fmin, c == weighting_id::wf ? 0.02 : 0.1);
        EXPECT_EQ(s.fmax, c == weighting_id::wf ? 3.15 : 400.0);
        EXPECT_EQ(s.w[20], rs.tab.w[row_of(c)][20]);
        EXPECT_EQ(s.fc[20], rs.tab.fc[20]);
    }
    // The threshold itself does not pass.
    band_tables t = rs.tab;
    // Raising Wk's 0.1 Hz and 400 Hz factors to exactly 1e-8 moves the pass band in to the next
    // centres, 0.125 Hz and 315 Hz.
    t.w[0][7] = 1e-8;
    t.w[0][43] = 1e-8;
    weighting s = select_weighting(t, weighting_id::wk);
    EXPECT_EQ(s.fmin, 0.125);
    EXPECT_EQ(s.fmax, 315.0);
}

// Points against bands: snapped within one per cent above a centre,
// interpolated on log-log axes between centres.
TEST_F(weights, single_points)
{
    const double w = std::pow(10.0, -0.1 / 10);
    // Gives the power factor at f on the straight log-log line from (f1, d1 dB) to (f2, d2 dB),
    // worked in long double. For sqrt(80), the log midpoint of 8 and 10, the line gives the
    // geometric mean of the two factors.
    auto between = [](double f, double f1, double d1, double f2, double d2) {
        long double a = std::pow(10.0L, d1 / 10.0L), b = std::pow(10.0L, d2 / 10.0L);
        return (double)(a * std::pow(b / a, std::log((long double)f / f1) / std::log((long double)f2 / f1)));
    };
    // An out of nullptr leaves out.psd unchecked. An out of "" expects nothing written, because
    // the point falls outside the pass band.
    struct { long choice; double f; double wint; const char *out; } rows[] = {
        {1, 10, w, "\n      10.00 \t   9.7724e-01"},
        {1, 10.05, w, "\n      10.05 \t   9.7724e-01"},                     // 0.5 % above
        {1, 9.95, between(9.95, 8, 0.31, 10, -0.1), nullptr},              // just below
        {1, std::sqrt(80.0), between(std::sqrt(80.0), 8, 0.31, 10, -0.1), nullptr},
        {1, 1.585, between(1.585, 1.25, -6.29, 1.6, -6.12), nullptr},      // exact third-octave
        {1, 400, std::pow(10.0, -5.42), "\n     400.00 \t   3.8019e-06"},
        {1, 0.05, 1e-9, ""},                                               // below the pass band
        {3, 0.0198, std::pow(10.0, -3.233), ""},                            // snapped, below fmin
        {3, 0.025, std::pow(10.0, -2.848), "\n       0.03 \t   1.4191e-03"},
        {3, 0.0315, std::pow(10.0, -2.447), "\n       0.03 \t   3.5727e-03"},
    };
    for (auto &row : rows) {
        SCOPED_TRACE(row.f);
        std::string wint, out;
        weigh(row.choice, row.f, wint, out);
        EXPECT_NEAR(rs.amp[0], row.wint, 1e-12 * row.wint);
        char line[64];
        // wint.out holds one line per point: the frequency and the weighted amplitude, each in
        // %12.4g.
        std::snprintf(line, sizeof line, " %12.4g  %12.4g \n", row.f, rs.amp[0]);
        EXPECT_EQ(wint, native(line));
        if (row.out) {
            EXPECT_EQ(out, native(row.out));
        }
    }
}

TEST_F(weights, geometric_mean_at_log_midpoint)
{
    std::string wint, out;
    // sqrt(80) lies midway on a log axis between band 26 (8 Hz) and band 27 (10 Hz).
    weigh(1, std::sqrt(8.0 * 10.0), wint, out);
    EXPECT_NEAR(rs.amp[0], std::sqrt(rs.tab.w[0][26] * rs.tab.w[0][27]), 1e-15);
}

// Below the lowest band by more than one per cent: nothing applies.
TEST_F(weights, below_lowest_band_untouched)
{
    std::string wint, out;
    // 0.0197 Hz is more than one per cent below 0.02 Hz, whereas 0.0198 Hz still snaps to it. So
    // the amplitude stays 1 and neither file gets a line.
    weigh(3, 0.0197, wint, out);
    EXPECT_EQ(rs.amp[0], 1.0);
    EXPECT_EQ(wint, "");
    EXPECT_EQ(out, "");
}

TEST(interp, meets_both_bands)
{
    // The slope from (2, 2) to (8, 0.5) is log(0.25)/log(4) = -1. So at 4 Hz interp gives 2 *
    // (4/2)^-1 = 1.
    double ss = std::log(0.5 / 2.0) / std::log(8.0 / 2.0);
    EXPECT_DOUBLE_EQ(interp(2.0, 2.0, 2.0, ss), 2.0);
    EXPECT_DOUBLE_EQ(interp(8.0, 2.0, 2.0, ss), 0.5);
    EXPECT_DOUBLE_EQ(interp(4.0, 2.0, 2.0, ss), 1.0);
}
