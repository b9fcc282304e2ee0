// Power-law integration: segment areas, the levels and the error stops.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "harness.h"
#include "integration/integrate.h"
#include "texts.h"

// Flat and 1/f spectra have closed forms; the rest is a power law a1 (f/f1)^s.
TEST(area, segments)
{
    const double ln10 = std::log(10.0);
    struct { double f1, a1, f2, a2, want; } rows[] = {
        {10, 1, 100, 1, 90},                           // flat: width times amplitude
        {10, 1, 100, 0.1, 10 * ln10},                  // 1/f: a1 f1 ln(f2/f1)
        {10, 1, 100, 0.1 * std::pow(10.0, 0.00005), 10 * ln10},   // just inside s = -1
        {1, 1, 2, 4, (4 * 2 - 1) / 3.0},               // f^2
        {1, 1, 10, 0.01, (0.01 * 10 - 1) / -1.0},      // f^-2
        {100, 1, 10, 1, -90},                          // descending adds a negative area
    };
    for (auto &r : rows) {
        SCOPED_TRACE(testing::Message() << r.f1 << " " << r.a1 << " " << r.f2 << " " << r.a2);
        EXPECT_NEAR(area(r.f1, r.a1, r.f2, r.a2), r.want, 1e-12 * std::fabs(r.want));
    }
    EXPECT_EQ(area(10, 1, 10, 2), 0.0);              // a step: infinite slope
    EXPECT_TRUE(std::isnan(area(10, 1, 10, 1)));     // a repeated line
}

// A slope of exactly -0.9999 or -1.0001 still takes the logarithmic form,
// a1 f1 ln(f2/f1); the power form there is off by 1e-4 of the area.
TEST(area, singular_band_ends)
{
    for (double s : {-0.9999, -1.0001}) {
        SCOPED_TRACE(s);
        // the amplitude at 10 Hz whose slope from (1, 1) is s to the last bit
        double a2 = std::pow(10.0, s);
        int k = 0;
        while (std::log(a2) / std::log(10.0) != s && k++ < 1000)
            a2 = std::nextafter(a2, std::log(a2) / std::log(10.0) < s ? 1.0 : 0.0);
        ASSERT_EQ(std::log(a2) / std::log(10.0), s);
        EXPECT_EQ(area(1, 1, 10, a2), std::log(10.0));
    }
}

static std::string levels(long n, const char *in, const char *g, const char *out)
{
    return integrating_in + "\n number of input points = " + std::to_string(n) + " \n" +
           "\n Overall Input Level = " + in + " (m/sec^2)RMS " + "\n                     = " + g +
           " GRMS\n\n" + applying + integrating_out + "\n Overall Weighted Output Level = " + out +
           " (m/sec^2)RMS \n";
}

// What a completed run prints between its dialogue and its report.
static std::string middle(const std::string &console)
{
    std::size_t a = console.find(integrating_in), b = console.find("\n\n Output File: ");
    return a == std::string::npos || b == std::string::npos ? console : console.substr(a, b - a);
}

TEST(levels, printed)
{
    // a level that is no number, as each C library spells it
    const char *nonum = windows() ? "      -1.#IO" : "        -nan";
    // Levels of nothing integrated, or not a number, complete the run with
    // status 2: they are printed all the same.
    struct { const char *psd, *answers, *in, *g, *out; long n; int status; } rows[] = {
        {"", "2 1", "           0", "           0", "           0", 0, 2},
        {"10 1\n", "2 1", "           0", "           0", "           0", 1, 2},
        {"10 1\n100 1\n", "2 1", "       9.487", "      0.9671", "       2.866", 2, 0},
        {"10 0.01\n100 0.01\n", "1 1", "       9.307", "      0.9487", "       2.811", 2, 0},
        {"10 1\n100 0.1\n", "2 4", "       4.799", "      0.4891", "       1.623", 2, 0},
        // segments straddling the pass band edges add nothing to the weighted level
        {"2 1\n3.15 1\n10 1\n", "2 3", "       2.828", "      0.2883", "   0.0008117", 3, 0},
        // a repeated line and a descending spectrum print a level that is no number
        {"10 1\n10 1\n", "2 1", nonum, nonum, nonum, 2, 2},
        {"100 1\n10 1\n", "2 1", nonum, nonum, nonum, 2, 2},
    };
    for (auto &r : rows) {
        SCOPED_TRACE(r.psd);
        tmpdir d;
        spit(d / "in.psd", r.psd);
        run_result res = run(d.path, std::string("in.psd ") + r.answers + " out.psd\n");
        EXPECT_EQ(res.status, r.status);
        EXPECT_EQ(middle(res.out), levels(r.n, r.in, r.g, r.out));
    }
}

// A first frequency of 0 or below is raised to 0.0001 Hz and integrated from there.
TEST(levels, first_frequency_raised)
{
    tmpdir d;
    spit(d / "in.psd", "0 1\n1 1\n2 1\n");
    run_result r = run(d.path, "in.psd 2 1 out.psd\n");
    EXPECT_EQ(r.status, 0);
    char want[64];
    std::snprintf(want, sizeof want, "%12.4g", std::sqrt(2 - 0.0001));
    EXPECT_NE(r.out.find(std::string("Overall Input Level = ") + want), std::string::npos);
}

// The error stops end the run right after their message, with status 1.
TEST(levels, error_stops)
{
    const std::string amp = "\n input amplitude error \n", freq = "\n input frequency error \n";
    const std::string in_stage = reading + calculating + integrating_in + "\n number of input points = ";
    struct { const char *psd; std::string tail; } rows[] = {
        {"10 1\n20 1\n30 0\n", in_stage + "3 \n" + amp},
        {"10 1\n0 1\n", in_stage + "2 \n" + freq},
        {"10 1\n-5 0\n", in_stage + "2 \n" + amp},                     // both faults: amplitude first
        {"10 1\n20 nan\n", in_stage + "100000 \n" + amp},              // text reads as zeros
        {"10 1\n20 1\n20 2 0 1\n", in_stage + "4 \n" + freq},
    };
    for (auto &r : rows) {
        SCOPED_TRACE(r.psd);
        tmpdir d;
        spit(d / "in.psd", r.psd);
        run_result res = run(d.path, "in.psd 2 1 out.psd\n");
        EXPECT_EQ(res.status, 1);
        EXPECT_EQ(res.out, dialogue("in.psd") + r.tail);
        EXPECT_EQ(slurp(d / "out.psd"), "");
        EXPECT_EQ(slurp(d / "wint.out"), "");
    }
}

// Weighting can carry an amplitude below the threshold: the output stage then
// stops, after both files are written in full.
TEST(levels, weighted_amplitude_too_small)
{
    tmpdir d;
    spit(d / "in.psd", "0.05 1e-55\n0.1 1\n10 1\n");
    run_result r = run(d.path, "in.psd 2 1 out.psd\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out.substr(r.out.find(applying)), applying + integrating_out + "\n input amplitude error \n");
    EXPECT_EQ(slurp(d / "wint.out"), native("         0.05         1e-09 \n"
                                            "          0.1      0.000975 \n"
                                            "           10        0.9772 \n"));
    EXPECT_EQ(slurp(d / "out.psd"), native("\n       0.10 \t   9.7499e-04\n      10.00 \t   9.7724e-01"));
}
