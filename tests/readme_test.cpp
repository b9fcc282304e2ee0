// The README's line that turns a spreadsheet or logger export into the
// input format, run as a user copies it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "harness.h"

// The line as the README gives it, or "" when it is not there.
static std::string conversion()
{
    std::string readme = slurp(std::string(TESTS_DIR) + "/../README.md");
    std::size_t a = readme.find("\nawk '{ gsub(");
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
