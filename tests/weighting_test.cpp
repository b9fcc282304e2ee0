// The weighting tables, the pass band and the weighting of single points.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstring>
#include <string>

#include "harness.h"
#include "base/outfile.h"
#include "base/run_state.h"
#include "weighting/apply.h"
#include "weighting/select.h"
#include "weighting/calculate.h"
#include "weighting/interp.h"

// A zero-filled record and the tables ready, in a working directory of its own.
class weighting : public ::testing::Test {
protected:
    tmpdir d;
    std::string home;

    void SetUp() override
    {
        char b[4096];
        home = getcwd(b, sizeof b);
        ASSERT_EQ(chdir(d.path.c_str()), 0);
        std::memset(&rs, 0, sizeof rs);
        rs.choice = 1;
        calculate_weights();
    }
    void TearDown() override
    {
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
        rs.choice = choice;
        select_weighting();
        std::strcpy(rs.filename[slot_out], "out.psd");
        std::strcpy(rs.filename[slot_wint], "wint.out");
        ASSERT_EQ(open_out(slot_out), opened);
        ASSERT_EQ(open_out(slot_wint), opened);
        rs.npts = 1;
        rs.freq[0] = f;
        rs.amp[0] = 1;
        apply_weights();
        close_out(slot_out);
        close_out(slot_wint);
        wint = slurp("wint.out");
        out = slurp("out.psd");
    }
};

TEST_F(weighting, factors)
{
    EXPECT_NEAR(rs.wk[27], 0.97724, 0.000005);   // Wk, 10 Hz, -0.1 dB
    EXPECT_EQ(rs.fc[27], 10.0);
    EXPECT_EQ(rs.wk[0], 1e-9);                   // -90 dB
    EXPECT_EQ(rs.wf[43], 1e-9);
    EXPECT_EQ(rs.wc[18], 1.0);                   // 0 dB
    EXPECT_EQ(rs.fc[0], 0.02);
    EXPECT_EQ(rs.fc[43], 400.0);
}

TEST_F(weighting, pass_bands)
{
    for (long c = 1; c <= nweights; c++) {
        SCOPED_TRACE(c);
        rs.choice = c;
        select_weighting();
        EXPECT_EQ(rs.fmin, c == 3 ? 0.02 : 0.1);
        EXPECT_EQ(rs.fmax, c == 3 ? 3.15 : 400.0);
        EXPECT_EQ(rs.wsel[20], table(c)[20]);
    }
    // The threshold itself does not pass.
    rs.wk[7] = 1e-8;
    rs.wk[43] = 1e-8;
    rs.choice = 1;
    select_weighting();
    EXPECT_EQ(rs.fmin, 0.125);
    EXPECT_EQ(rs.fmax, 315.0);
}

// Points against bands: snapped within one per cent above a centre,
// interpolated on log-log axes between centres.
TEST_F(weighting, single_points)
{
    const double w = std::pow(10.0, -0.1 / 10);
    auto between = [](double f, double f1, double d1, double f2, double d2) {
        long double a = std::pow(10.0L, d1 / 10.0L), b = std::pow(10.0L, d2 / 10.0L);
        return (double)(a * std::pow(b / a, std::log((long double)f / f1) / std::log((long double)f2 / f1)));
    };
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
        std::snprintf(line, sizeof line, " %12.4g  %12.4g \n", row.f, rs.amp[0]);
        EXPECT_EQ(wint, native(line));
        if (row.out) {
            EXPECT_EQ(out, native(row.out));
        }
    }
}

TEST_F(weighting, geometric_mean_at_log_midpoint)
{
    std::string wint, out;
    weigh(1, std::sqrt(8.0 * 10.0), wint, out);
    EXPECT_NEAR(rs.amp[0], std::sqrt(rs.wk[26] * rs.wk[27]), 1e-15);
}

// Below the lowest band by more than one per cent: nothing applies.
TEST_F(weighting, below_lowest_band_untouched)
{
    std::string wint, out;
    weigh(3, 0.0197, wint, out);
    EXPECT_EQ(rs.amp[0], 1.0);
    EXPECT_EQ(wint, "");
    EXPECT_EQ(out, "");
}

TEST(interp, meets_both_bands)
{
    double ss = std::log(0.5 / 2.0) / std::log(8.0 / 2.0);
    EXPECT_DOUBLE_EQ(interp(2.0, 2.0, 2.0, ss), 2.0);
    EXPECT_DOUBLE_EQ(interp(8.0, 2.0, 2.0, ss), 0.5);
    EXPECT_DOUBLE_EQ(interp(4.0, 2.0, 2.0, ss), 1.0);
}
