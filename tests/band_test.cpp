// The band search against the plain walk over every band in order.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "weighting/band.h"

namespace {

// The centres as the tables hold them.
const double fc[nbands] = {
    0.02, 0.025, 0.0315, 0.04, 0.05, 0.063, 0.08, 0.1, 0.125, 0.16, 0.2,
    0.25, 0.315, 0.4, 0.5, 0.63, 0.8, 1, 1.25, 1.6, 2, 2.5, 3.15, 4, 5,
    6.3, 8, 10, 12.5, 16, 20, 25, 31.5, 40, 50, 63, 80, 100, 125, 160,
    200, 250, 315, 400};

// Every band from the first, both tests as written: the order that decides.
int linear(double f, bool &centre)
{
    for (int j = 0; j < nbands; j++) {
        if (std::fabs((f - fc[j]) / fc[j]) < 0.01) {
            centre = true;
            return j;
        }
        if (j < nbands - 1 && fc[j] < f && f < fc[j + 1]) {
            centre = false;
            return j;
        }
    }
    return -1;
}

// The frequencies where the outcome changes: each centre, one per cent either
// side of it, each a few units in the last place off, and the ends.
std::vector<double> edges()
{
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<double> fs = {0.0, -0.0, -1.0, 1e-300, 0.0198, 0.0197999, 1e6, 1e300, inf,
                              -inf, std::numeric_limits<double>::quiet_NaN()};
    for (int j = 0; j < nbands; j++)
        for (double k : {1.0, 0.99, 1.01, 0.98, 1.02}) {
            double f = fc[j] * k;
            for (int u = 0; u < 4; u++) {
                fs.push_back(f);
                fs.push_back(-f);
                f = std::nextafter(f, inf);
            }
            f = fc[j] * k;
            for (int u = 0; u < 4; u++)
                fs.push_back(f = std::nextafter(f, -inf));
        }
    return fs;
}

} // namespace

TEST(band, same_as_walking_every_band)
{
    const band_map m = band_cuts(fc);
    std::vector<double> fs = edges();
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> lg(-3.0, 3.0);
    for (int i = 0; i < 1000000; i++)
        fs.push_back(std::pow(10.0, lg(rng)));
    // the steps of a constant-bandwidth spectrum
    for (int i = 1; i <= 100000; i++)
        fs.push_back(i * 0.004);
    long failed = 0;
    int lo = 0;   // carried over: the steps keep it, the random values move it
    for (double f : fs) {
        bool want = false, got = false;
        int a = linear(f, want);
        int b = find_band(m, f, got, lo);
        if ((a != b || (a >= 0 && want != got)) && failed++ < 20)
            ADD_FAILURE() << "f " << f << ": band " << b << (got ? " centre" : "")
                          << ", walking every band gives " << a << (want ? " centre" : "");
    }
    EXPECT_EQ(failed, 0) << "of " << fs.size() << " frequencies";
}

// Where (f - fc) / fc comes out as exactly 0.01 in doubles, the strict test
// fails on every build, also where wider intermediates would pass it: the
// point is interpolated towards the next band, or past the last matches none.
TEST(band, exactly_one_per_cent_above_a_centre)
{
    const band_map m = band_cuts(fc);
    struct { double f; int j; } rows[] = {
        {12.625, 28}, {25.25, 31}, {50.5, 34}, {101, 37},
        {126.25, 38}, {202, 40}, {252.5, 41}, {404, -1},
    };
    for (auto &r : rows) {
        SCOPED_TRACE(r.f);
        double c = fc[r.j < 0 ? nbands - 1 : r.j];
        ASSERT_EQ((r.f - c) / c, 0.01);
        bool centre = true;
        int h = 0;
        EXPECT_EQ(find_band(m, r.f, centre, h), r.j);
        if (r.j >= 0) {
            EXPECT_FALSE(centre);
        }
    }
}
