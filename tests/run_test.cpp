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
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, expected("road.console"));
    EXPECT_EQ(slurp(d / "road.out"), expected("road.out"));
    EXPECT_EQ(slurp(d / "wint.out"), expected("road.wint"));
    for (const char *t : tables) {
        SCOPED_TRACE(t);
        EXPECT_EQ(slurp(d / t), expected(t));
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
    spit(d / "in.psd", "10 1\n");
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
        EXPECT_EQ(slurp(d / t), expected(t));
    }
}
