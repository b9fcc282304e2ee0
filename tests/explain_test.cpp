// The one line on standard error that names the input line behind what the
// console texts leave unexplained. Standard output stays byte for byte what
// it is without it.
#include <gtest/gtest.h>

#include <string>

#include "harness.h"
#include "run/run_state.h"
#include "texts.h"

static const std::string amp = "\n input amplitude error \n", freq = "\n input frequency error \n";

static std::string stopped(long n, const std::string &error)
{
    return dialogue("in.psd") + reading + calculating + integrating_in +
           "\n number of input points = " + std::to_string(n) + " \n" + error;
}

static std::string says(const std::string &line)
{
    return "corvane: in.psd:" + line + "\n";
}

TEST(explain, stops_in_the_input_stage)
{
    const std::string text = "reading stopped at text that is not a number: ";
    struct { const char *what; std::string psd; long n; std::string error, err; } rows[] = {
        // text stops the reading; the points counted after it have no line of their own
        {"header line", "freq amp\n10 1\n100 1\n", maxpts, amp, says("1: " + text + "\"freq amp\"")},
        {"commas", "10,1\n100,1\n", maxpts, amp, says("1: " + text + "\",1\"")},
        {"trailing words, CR LF", "10 1\r\n100 1\r\nend of data  \r\n", maxpts, amp,
         says("3: " + text + "\"end of data\"")},
        {"end mark, CR alone", "10 1\r100 1\r\x1a", maxpts, amp, says("3: " + text + "\"\\x1A\"")},
        {"amplitude cut short", "10 1\n20 1 x 5\n", maxpts, amp, says("2: " + text + "\"x 5\"")},
        {"long header, cut", "Frequency (Hz)\tPSD (g\xc2\xb2/Hz) \"seat\" measured 2004\n1 1\n", maxpts, amp,
         says("1: " + text + "\"Frequency (Hz)\\tPSD (g\\xC2\\xB2/Hz) \\\"seat\\\" measu\"...")},
        // the point behind the stop, read in full or in part
        {"zero amplitude", "10 1\n20 0\n30 1\n", 3, amp, says("2: amplitude below 1e-60: \"20 0\"")},
        {"negative amplitude, several pairs a line", "10 1 20 1\n30 1\t40 -2\n", 4, amp,
         says("2: amplitude below 1e-60: \"40 -2\"")},
        {"zero frequency, CR alone", "10 1\r20 1\r0 1\r", 3, freq, says("3: frequency below 1e-60: \"0 1\"")},
        {"last line a frequency only", "10 1\n100\n", 2, amp, says("2: no amplitude after the frequency: \"100\"")},
        {"a sign alone", "10 1\n- 5 6\n", 3, amp, says("2: not a number: \"-\"")},
        // a fault before the text is the one explained
        {"zero amplitude before a trailing word", "10 0\n20 1\nend\n", maxpts, amp,
         says("1: amplitude below 1e-60: \"10 0\"")},
    };
    for (auto &r : rows) {
        SCOPED_TRACE(r.what);
        tmpdir d;
        spit(d / "in.psd", r.psd);
        run_result res = run(d.path, "in.psd 2 1 out.psd\n");
        EXPECT_EQ(res.status, 1);
        EXPECT_EQ(res.out, stopped(r.n, r.error));
        EXPECT_EQ(res.err, r.err);
    }
}

// The weighting can carry an amplitude below the threshold.
TEST(explain, weighted_amplitude)
{
    tmpdir d;
    spit(d / "in.psd", "0.05 1e-55\n0.1 1\n10 1\n");
    run_result r = run(d.path, "in.psd 2 1 out.psd\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out.substr(r.out.find(applying)), applying + integrating_out + amp);
    EXPECT_EQ(r.err, says("1: weighted amplitude below 1e-60: \"0.05 1e-55\""));
}

// Levels that are no number, and input left unread: the run completes, and
// its console is that of the same run without the fault's cause where there
// is one. A clean spectrum, up to the most points taken, says nothing.
TEST(explain, runs_that_complete)
{
    auto pairs = [](long n) {
        std::string s;
        for (long i = 1; i <= n; i++)
            s += std::to_string(i) + "e-3 1e-3\n";
        return s;
    };
    const std::string most = pairs(maxpts);
    const std::string left = "100001: only the first 100000 pairs are read, the rest is left out: ";
    struct { const char *what; std::string psd, same, err; } rows[] = {
        {"clean", "10 1\n100 1\n", "", ""},
        {"most points taken", most, "", ""},
        {"one pair more", most + "100.001 1e-3 7 8\n", most, says(left + "\"100.001 1e-3 7 8\"")},
        {"a word after the most", most + "end\n", most, says(left + "\"end\"")},
        {"repeated line", "10 1\n20 1\r\n20 1\r\n30 1\n", "", says("3: frequency does not rise above the one before: \"20 1\"")},
        {"descending", "100 1\n10 1\n", "", says("2: frequency does not rise above the one before: \"10 1\"")},
        {"too large", "10 1\n20 1e999\n", "", says("2: amplitude too large: \"20 1e999\"")},
    };
    for (auto &r : rows) {
        SCOPED_TRACE(r.what);
        tmpdir d;
        spit(d / "in.psd", r.psd);
        run_result res = run(d.path, "in.psd 2 1 out.psd\n");
        EXPECT_EQ(res.status, 0);
        EXPECT_EQ(res.err, r.err);
        std::size_t tail = res.out.size() - report("out.psd").size();
        EXPECT_EQ(res.out.substr(tail), report("out.psd"));
        if (!r.same.empty()) {
            tmpdir e;
            spit(e / "in.psd", r.same);
            EXPECT_EQ(res.out, run(e.path, "in.psd 2 1 out.psd\n").out);
            EXPECT_EQ(slurp(d / "out.psd"), slurp(e / "out.psd"));
        }
    }
}

// A name with control bytes is shown, not sent to the terminal.
TEST(explain, name_shown_safely)
{
    if (windows())
        GTEST_SKIP() << "Windows names hold no control bytes";
    tmpdir d;
    spit(d / "a\x1b[2Jb", "freq amp\n");
    run_result r = run(d.path, "a\x1b[2Jb 2 1 out.psd\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "corvane: a\\x1B[2Jb:1: reading stopped at text that is not a number: \"freq amp\"\n");
}
