// The README's line that turns a spreadsheet or logger export into the
// input format, run as a user copies it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "harness.h"

// The line as the README gives it, or "" when it is not there.
static std::string conversion()
{
    std::string readme = slurp(std::string(TESTS_DIR) + "/../README.md");
    std::size_t a = readme.find("\nawk 'NR == 1 {");
    if (a == std::string::npos)
        return "";
    std::size_t b = readme.find('\n', a + 1);
    return readme.substr(a + 1, b - a - 1);
}

TEST(readme, export_conversion)
{
    std::string line = conversion();
    ASSERT_NE(line.find(" export.csv > in.psd"), std::string::npos) << line;
    struct { const char *what, *file; std::string in; } rows[] = {
        {"semicolons, decimal commas, CR LF, a header, comments, quotes",
         "Frequency (Hz);PSD (g\xc2\xb2/Hz)\r\n0,5;2,0021E-03\r\n# a comment\r\n"
         "1;2,031e-3 # note\r\n\"1,25\";\"2,0717E-03\"\r\n",
         "0.5 2.0021E-03\n1 2.031e-3\n1.25 2.0717E-03\n"},
        {"commas, a header, an empty line", "freq,psd\n0.5,2.0021e-03\n1,2.031e-3\n\n# end\n",
         "0.5 2.0021e-03\n1 2.031e-3\n"},
        {"tabs, decimal commas, a third column", "f\tpsd\tcoh\n0,5\t0,002\t1\n1\t0,003\t1\n",
         "0.5 0.002\n1 0.003\n"},
        {"a byte-order mark before the first row", "\xEF\xBB\xBF" "0.5,2e-3\n1,3e-3\n", "0.5 2e-3\n1 3e-3\n"},
    };
    for (auto &r : rows) {
        SCOPED_TRACE(r.what);
        tmpdir d;
        spit(d / "export.csv", r.file);
        std::string cmd = "cd '" + d.path + "' && " + line;
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        EXPECT_EQ(slurp(d / "in.psd"), r.in);
        EXPECT_EQ(run(d.path, "in.psd 1 1 out.psd\n").status, 0);
    }
}

// The three-axis report the README shows is what corvane-assess prints for
// the sample spectra.
TEST(readme, assessment_report)
{
    std::string readme = slurp(std::string(TESTS_DIR) + "/../README.md");
    std::size_t a = readme.find("```\nWhole-body vibration:");
    ASSERT_NE(a, std::string::npos);
    a += 4;
    std::size_t b = readme.find("```", a);
    tmpdir d;
    for (const char *f : {"seat-x.psd", "seat-y.psd", "seat-z.psd"})
        std::filesystem::copy_file(std::string(EXAMPLES_DIR) + "/" + f, d / f);
    run_result r = launch({ASSESS_EXE, "--hours", "6", "x=seat-x.psd", "y=seat-y.psd", "z=seat-z.psd"}, d.path, "");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, readme.substr(a, b - a));
}

// The README's day from the sample record: the report as corvane-assess
// prints it, and its figures computed here from corvane-record's a_w and
// VDV of the vertical axis, in the report and in the text that reads it.
TEST(readme, record_assessment)
{
    std::string readme = slurp(std::string(TESTS_DIR) + "/../README.md");
    std::size_t a = readme.find("```\nWhole-body vibration: daily exposure and comfort by the r.m.s. method\nand by");
    ASSERT_NE(a, std::string::npos);
    a += 4;
    std::size_t b = readme.find("```", a), c = readme.find("\n## ", b);
    std::string text = readme.substr(b, c - b);
    tmpdir d;
    std::filesystem::copy_file(std::string(EXAMPLES_DIR) + "/seat-record.csv", d / "seat-record.csv");
    run_result r = launch({ASSESS_EXE, "--hours", "4", "xyz:rec=seat-record.csv"}, d.path, "");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, readme.substr(a, b - a));

    run_result rec = launch({RECORD_EXE, "--csv", "--columns", "time,-,-,z", "seat-record.csv"}, d.path, "");
    ASSERT_EQ(rec.status, 0);
    auto figure = [&](const std::string &key) {
        std::size_t at = rec.out.find("\n" + key + ",");
        return at == std::string::npos ? NAN : std::strtod(rec.out.c_str() + at + key.size() + 2, nullptr);
    };
    double aw = figure("z,a_w"), vdv = figure("z,vdv"), T = figure(",duration");
    ASSERT_EQ(T, 20);
    auto g4 = [](double v) {
        char s[32];
        std::snprintf(s, sizeof s, "%.4g", v);
        return std::string(s);
    };
    double a8 = aw * std::sqrt(4.0 / 8), points = 100 * (aw / 0.5) * (aw / 0.5) * 4 / 8,
           day = vdv * std::pow(4 * 3600 / T, 0.25), to_action = T * std::pow(9.1 / vdv, 4) / 3600;
    char h[32];
    std::snprintf(h, sizeof h, "%.1f h", to_action);
    ASSERT_GT(day, 9.1);
    ASSERT_LT(a8, 0.5);
    for (const std::string &line :
         {"  A(8) = " + g4(a8) + " m/s^2 (z axis)\n", "; the day " + g4(points) + "\n",
          "  VDV = " + g4(day) + " m/s^1.75 (z axis)\n  exposure action value 9.1 m/s^1.75: exceeded (z)\n",
          "  time to reach the exposure action value: " + std::string(h) + "\n"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line;
    for (const std::string &shown : {"= " + g4(a8) + " m/s^2", "= " + g4(points), "= " + g4(day) + " m/s^1.75",
                                      "= " + std::string(h), g4(aw) + " m/s^2 on z", g4(vdv) + " m/s^1.75"})
        EXPECT_NE(text.find(shown), std::string::npos) << shown;
}

// The band table the README shows is what corvane-assess --bands prints.
TEST(readme, band_table)
{
    std::string readme = slurp(std::string(TESTS_DIR) + "/../README.md");
    std::size_t a = readme.find("```\nWhere the weighted level lies:");
    ASSERT_NE(a, std::string::npos);
    a += 4;
    std::size_t b = readme.find("```", a);
    tmpdir d;
    std::filesystem::copy_file(std::string(EXAMPLES_DIR) + "/seat-z.psd", d / "seat-z.psd");
    run_result r = launch({ASSESS_EXE, "--bands", "z=seat-z.psd"}, d.path, "");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, readme.substr(a, b - a));
}
