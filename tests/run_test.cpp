// Whole runs of the built program: console text, exit status and files.
#include <gtest/gtest.h>

#include <string>

#include "harness.h"
#include "texts.h"

static std::string expected(const std::string &name)
{
    return slurp(std::string(TESTS_DIR) + "/expected/" + name);
}

static const char *const tables[] = {"wk.out", "wd.out", "wf.out", "wc.out",
                                     "we.out", "wj.out", "wb.out"};

// 10 Hz at 0.01 G^2/Hz with Wk: every text and every file of the run.
TEST(run, one_point_road)
{
    tmpdir d;
    spit(d / "road.psd", "10 0.01\n");
    run_result r = run(d.path, "road.psd\n1\n1\nroad.out\n");
    // One point integrates nothing: the run completes, and says so.
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "corvane: road.psd:1: the only point: a level needs two: \"10 0.01\"\n");
    EXPECT_EQ(r.out, expected("road.console"));
    EXPECT_EQ(slurp(d / "road.out"), native(expected("road.out")));
    EXPECT_EQ(slurp(d / "wint.out"), native(expected("road.wint")));
    for (const char *t : tables) {
        SCOPED_TRACE(t);
        EXPECT_EQ(slurp(d / t), native(expected(t)));
    }
    EXPECT_EQ(slurp(d / "road.psd"), "10 0.01\n");
}

// The stages announce themselves in order, each before its own output.
TEST(run, progress_and_report)
{
    tmpdir d;
    spit(d / "flat.psd", "10 1\n100 1\n");
    run_result r = run(d.path, "flat.psd 2 1 flat.out\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, dialogue("flat.psd") + reading + calculating + integrating_in +
                         "\n number of input points = 2 \n"
                         "\n Overall Input Level =        9.487 (m/sec^2)RMS "
                         "\n                     =       0.9671 GRMS\n\n" +
                         applying + integrating_out +
                         "\n Overall Weighted Output Level =        2.866 (m/sec^2)RMS \n" +
                         report("flat.out"));
}

TEST(run, report_names_output_as_typed)
{
    tmpdir d;
    spit(d / "in.psd", "10 1\n20 1\n");
    run_result r = run(d.path, "in.psd 2 1 ./sub/../Out.PSD\n");
    EXPECT_EQ(r.status, 1);   // no folder "sub": asked again, then input ends
    spit(d / "x", "");
    r = run(d.path, "in.psd 2 1 ./x\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("\n\n Output File: ./x  \n\n Format:"), std::string::npos);
}

// Table files are complete whatever the choice, also after an error stop.
TEST(run, tables_complete_after_error_stop)
{
    tmpdir d;
    spit(d / "bad.psd", "10 1\n20 0\n");
    run_result r = run(d.path, "bad.psd 2 3 bad.out\n");
    EXPECT_EQ(r.status, 1);
    for (const char *t : tables) {
        SCOPED_TRACE(t);
        EXPECT_EQ(slurp(d / t), native(expected(t)));
    }
}

// The weighted PSD and wint.out of whole runs.
TEST(run, weighted_files)
{
    struct { const char *psd, *answers, *out, *wint; int status; } rows[] = {
        // Wf: 3.16 Hz lies above fmax, so the stage ends there although it
        // is within one per cent of the 3.15 Hz centre
        {"0.025 1\n0.0315 1\n3.15 1\n3.16 1\n0.5 1\n", "2 3",
         "\n       0.03 \t   1.4191e-03\n       0.03 \t   3.5727e-03\n       3.15 \t   6.3680e-08",
         "        0.025      0.001419 \n       0.0315      0.003573 \n         3.15     6.368e-08 \n", 2},
        // Wk from 0.05 Hz: wint.out from the first point, the output from 0.1 Hz
        {"0.05 1\n0.09 1\n0.1 1\n", "2 1",
         "\n       0.10 \t   9.7499e-04",
         "         0.05         1e-09 \n         0.09     1.449e-06 \n          0.1      0.000975 \n", 2},
        {"", "2 1", "", "", 2},
    };
    for (auto &r : rows) {
        SCOPED_TRACE(r.psd);
        tmpdir d;
        spit(d / "in.psd", r.psd);
        run_result res = run(d.path, std::string("in.psd ") + r.answers + " out.psd\n");
        EXPECT_EQ(res.status, r.status);
        EXPECT_EQ(slurp(d / "out.psd"), native(r.out));
        EXPECT_EQ(slurp(d / "wint.out"), native(r.wint));
    }
}

// Figures that once differed between the builds. Points exactly one per cent
// above a centre, as doubles compute it, are interpolated: 101 Hz between 100
// and 125 Hz, not at the 100 Hz factor. A -90 dB factor of exactly 1e-9 takes
// 9.999999999999997e-52 below 1e-60: the weighted check stops the run.
TEST(run, same_figures_on_every_build)
{
    tmpdir d;
    spit(d / "in.psd", "50 1\n50.5 1\n100 1\n101 1\n202 1\n404 1\n");
    run_result r = run(d.path, "in.psd 2 1 out.psd\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("\n Overall Weighted Output Level =        1.156 (m/sec^2)RMS \n"),
              std::string::npos);
    EXPECT_EQ(slurp(d / "wint.out"), native("           50       0.06039 \n"
                                            "         50.5       0.05896 \n"
                                            "          100       0.00787 \n"
                                            "          101       0.00753 \n"
                                            "          202     0.0002172 \n"));
    EXPECT_EQ(slurp(d / "out.psd"), native("\n      50.00 \t   6.0395e-02"
                                           "\n      50.50 \t   5.8963e-02"
                                           "\n     100.00 \t   7.8705e-03"
                                           "\n     101.00 \t   7.5298e-03"
                                           "\n     202.00 \t   2.1724e-04"));

    spit(d / "low.psd", "0.05 9.999999999999997e-52\n0.1 1\n");
    r = run(d.path, "low.psd 2 1 low.out\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out.substr(r.out.find(applying)), applying + integrating_out + "\n input amplitude error \n");
    EXPECT_EQ(slurp(d / "low.out"), native("\n       0.10 \t   9.7499e-04"));
}
