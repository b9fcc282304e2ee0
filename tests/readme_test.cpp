// The README and the guide as a user follows them: their commands run as
// written on the samples, and the outputs and figures they show are the
// programs'.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "harness.h"

static std::string guide()
{
    return slurp(std::string(TESTS_DIR) + "/../docs/guide.md");
}

// The guide's line that turns a spreadsheet or logger export into the input
// format, or "" when it is not there.
static std::string conversion()
{
    std::string doc = guide();
    std::size_t a = doc.find("\nawk 'NR == 1 {");
    if (a == std::string::npos)
        return "";
    std::size_t b = doc.find('\n', a + 1);
    return doc.substr(a + 1, b - a - 1);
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

// The three-axis report the guide shows is what corvane-assess prints for
// the sample spectra.
TEST(readme, assessment_report)
{
    std::string doc = guide();
    std::size_t a = doc.find("```\nWhole-body vibration: daily exposure and comfort by the r.m.s. method\n\n");
    ASSERT_NE(a, std::string::npos);
    a += 4;
    std::size_t b = doc.find("```", a);
    tmpdir d;
    for (const char *f : {"seat-x.psd", "seat-y.psd", "seat-z.psd"})
        std::filesystem::copy_file(std::string(EXAMPLES_DIR) + "/" + f, d / f);
    run_result r = launch({ASSESS_EXE, "--hours", "6", "x=seat-x.psd", "y=seat-y.psd", "z=seat-z.psd"}, d.path, "");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, doc.substr(a, b - a));
}

// The guide's day from the sample record: the report as corvane-assess
// prints it, and its figures computed here from corvane-record's a_w and
// VDV of the vertical axis, in the report and in the text that reads it.
TEST(readme, record_assessment)
{
    std::string doc = guide();
    std::size_t a = doc.find("```\nWhole-body vibration: daily exposure and comfort by the r.m.s. method\nand by");
    ASSERT_NE(a, std::string::npos);
    a += 4;
    std::size_t b = doc.find("```", a), c = doc.find("\n## ", b);
    std::string text = doc.substr(b, c - b);
    tmpdir d;
    std::filesystem::copy_file(std::string(EXAMPLES_DIR) + "/seat-record.csv", d / "seat-record.csv");
    run_result r = launch({ASSESS_EXE, "--hours", "4", "xyz:rec=seat-record.csv"}, d.path, "");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, doc.substr(a, b - a));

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

// The band table the guide shows is what corvane-assess --bands prints.
TEST(readme, band_table)
{
    std::string doc = guide();
    std::size_t a = doc.find("```\nWhere the weighted level lies:");
    ASSERT_NE(a, std::string::npos);
    a += 4;
    std::size_t b = doc.find("```", a);
    tmpdir d;
    std::filesystem::copy_file(std::string(EXAMPLES_DIR) + "/seat-z.psd", d / "seat-z.psd");
    run_result r = launch({ASSESS_EXE, "--bands", "z=seat-z.psd"}, d.path, "");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, doc.substr(a, b - a));
}

// The lines of a document's sh blocks that run on the samples: a program
// started from ../build/, answers piped with printf, the export converted
// with awk. Building and installing are the package checks' part.
static std::vector<std::string> sample_commands(const std::string &doc)
{
    std::vector<std::string> lines;
    for (std::size_t a = doc.find("```sh\n"); a != std::string::npos; a = doc.find("```sh\n", a)) {
        std::size_t end = doc.find("```", a + 6);
        for (a += 6; a < end;) {
            std::size_t e = doc.find('\n', a);
            std::string line = doc.substr(a, e - a);
            a = e + 1;
            if (line.starts_with("../build/") || line.starts_with("printf ") || line.starts_with("awk "))
                lines.push_back(line);
        }
    }
    return lines;
}

// Each such command of the README and of the guide, run as written and in
// its order in examples/ beside the build, as a user copies it: status 0,
// nothing on standard error. The README's figures are those printed.
TEST(readme, commands_run_as_written)
{
    bool gnuplot = std::system("command -v gnuplot >/dev/null 2>&1") == 0;
    for (const char *name : {"README.md", "docs/guide.md"}) {
        SCOPED_TRACE(name);
        std::string doc = slurp(std::string(TESTS_DIR) + "/../" + name);
        std::vector<std::string> lines = sample_commands(doc);
        EXPECT_GE(lines.size(), 4u);
        tmpdir d;
        std::filesystem::copy(EXAMPLES_DIR, d / "examples");
        std::filesystem::create_directory_symlink(BUILD_DIR, d / "build");
        std::filesystem::create_directory(d / "docs");
        spit(d / "examples/export.csv", "Frequency;PSD\r\n0,5;2,0021E-03\r\n1;2,031e-3\r\n");
        std::string printed;
        for (const std::string &line : lines) {
            SCOPED_TRACE(line);
            if (!gnuplot && line.find("plot") != std::string::npos)
                continue;
            run_result r = launch({"sh", "-c", line}, d / "examples", "");
            EXPECT_EQ(r.status, 0);
            EXPECT_EQ(r.err, "");
            printed += r.out;
        }
        if (std::string(name) == "README.md") {
            for (const char *figure : {"a_w = 0.5644", "crest factor of 6.927", "A(8) = 0.8307", "a_w =\n0.9592"}) {
                SCOPED_TRACE(figure);
                EXPECT_NE(doc.find(figure), std::string::npos);
                std::string number = std::string(figure).substr(std::string(figure).find_last_of(" \n") + 1);
                EXPECT_NE(printed.find(number), std::string::npos);
            }
            if (gnuplot) {
                EXPECT_TRUE(exists(d / "examples/seat-z-weighted.png"));
            }
        }
    }
}
