// The one line on standard error that names the input line behind what the
// console texts leave unexplained. Standard output stays byte for byte what
// it is without it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "harness.h"
#include "spectrum/reader.h"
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

// n pairs, one a line: "1e-3 1e-3" to "<n>e-3 1e-3".
static std::string pairs(long n)
{
    std::string s;
    for (long i = 1; i <= n; i++)
        s += std::to_string(i) + "e-3 1e-3\n";
    return s;
}

TEST(explain, stops_in_the_input_stage)
{
    const std::string text = "reading stopped at text that is not a number: ";
    const std::string h40(40, 'h'), w50(50, 'w'), all_but_one = pairs(maxpts - 1);
    std::string twenty;
    for (int k = 1; k <= 20; k++)
        twenty += std::to_string(k) + (k == 5 ? "\n" : " 1e-3\n");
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
        // the cut is marked only when text follows it
        {"header of 40 bytes and blanks", h40 + "   \n1 1\n", maxpts, amp, says("1: " + text + "\"" + h40 + "\"")},
        {"one word of 50 bytes", w50 + "\n1 1\n", maxpts, amp,
         says("1: " + text + "\"" + w50.substr(0, 40) + "\"...")},
        // the point behind the stop, read in full or in part
        {"zero amplitude", "10 1\n20 0\n30 1\n", 3, amp, says("2: amplitude below 1e-60: \"20 0\"")},
        {"negative amplitude, several pairs a line", "10 1 20 1\n30 1\t40 -2\n", 4, amp,
         says("2: amplitude below 1e-60: \"40 -2\"")},
        {"zero frequency, CR alone", "10 1\r20 1\r0 1\r", 3, freq, says("3: frequency below 1e-60: \"0 1\"")},
        {"last line a frequency only", "10 1\n100\n", 2, amp, says("2: no amplitude after the frequency: \"100\"")},
        {"a sign alone", "10 1\n- 5 6\n", 3, amp, says("2: not a number: \"-\"")},
        {"a sign before a word", "10 1\n- x\n", maxpts, amp, says("2: " + text + "\"x\"")},
        // a fault before the text is the one explained
        {"zero amplitude before a trailing word", "10 0\n20 1\nend\n", maxpts, amp,
         says("1: amplitude below 1e-60: \"10 0\"")},
        {"zero amplitude in the last pair taken, a word after it", all_but_one + "100 0\nend\n", maxpts, amp,
         says("100000: amplitude below 1e-60: \"100 0\"")},
        // pairs left unread past the last taken are no text that stopped the reading
        {"a sign alone as the last pair taken, pairs after it", all_but_one + "- \n5 6\n", maxpts, amp,
         says("100000: not a number: \"-\"")},
        // pairs read out of step name the line where they went so, not the point
        {"a frequency alone on line 5 of 20", twenty, 20, amp,
         says("5: the line holds one number; pairs are read across lines from here on: \"5\"")},
        {"three numbers on a line", "10 1 5\n20 0\n", 3, amp,
         says("1: the line holds three numbers; pairs are read across lines from here on: \"10 1 5\"")},
        // one number a line is a layout of its own: the point's line is named
        {"one number a line", "10\n1\n20\n0\n", 2, amp, says("3: amplitude below 1e-60: \"20\"")},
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

// Runs that complete but are not sound end with status 2 and say why: levels
// that are no number, nothing integrated, input left unread. Their console
// is that of the same run without the fault's cause where there is one. A
// clean spectrum, up to the most points taken, says nothing.
TEST(explain, runs_that_complete)
{
    const std::string most = pairs(maxpts);
    const std::string left = "100001: only the first 100000 pairs are read, the rest is left out: ";
    const std::string none = "corvane: in.psd: holds no pair of numbers: there is nothing to integrate\n";
    // lines 5 and 15 hold a frequency alone: pairs are read out of step between
    std::string realigned;
    for (int k = 1; k <= 20; k++)
        realigned += std::to_string(k) + (k == 5 || k == 15 ? "\n" : " 1e-3\n");
    struct { const char *what; std::string psd, answers, same, err; } rows[] = {
        {"clean", "10 1\n100 1\n", "2 1", "", ""},
        {"a step: one frequency, two amplitudes", "10 1\n20 1\n20 2\n30 2\n", "2 1", "", ""},
        {"most points taken", most, "2 1", "", ""},
        {"one pair more", most + "100.001 1e-3 7 8\n", "2 1", most, says(left + "\"100.001 1e-3 7 8\"")},
        {"a word after the most", most + "end\n", "2 1", most, says(left + "\"end\"")},
        {"a NUL byte after the most", most + std::string(1, '\0'), "2 1", most, says(left + "\"\\x00\"")},
        {"repeated line", "10 1\n20 1\r\n20 1\r\n30 1\n", "2 1", "",
         says("3: frequency does not rise above the one before: \"20 1\"")},
        {"descending", "100 1\n10 1\n", "2 1", "", says("2: frequency does not rise above the one before: \"10 1\"")},
        {"descending at the end, level a number", "1 1e-3\n2 1e-3\n500 1e-3\n450 1e-3\n", "2 1", "",
         says("4: frequency does not rise above the one before: \"450 1e-3\"")},
        {"too large", "10 1\n20 1e999\n", "2 1", "", says("2: amplitude too large: \"20 1e999\"")},
        {"pairs realigned after two lines of one number", realigned, "2 1", "",
         says("5: the line holds one number; pairs are read across lines from here on: \"5\"")},
        {"empty file", "", "2 1", "", none},
        {"only blanks", " \r\n\t\n", "2 1", "", none},
        {"one point", "\n10 1\n", "2 1", "", says("2: the only point: a level needs two: \"10 1\"")},
        {"one point of amplitude 0", "10 0\n", "2 1", "", says("1: the only point: a level needs two: \"10 0\"")},
        {"no point in the pass band", "10 1\n100 1\n", "2 3", "",
         "corvane: in.psd: no point lies in the pass band of Wf, 0.02 to 3.15 Hz: the weighted PSD is empty\n"},
        {"one point in the pass band", "0.05 1\n0.08 1\n0.1 1\n", "2 1", "",
         "corvane: in.psd: only one point lies in the pass band of Wk, 0.1 to 400 Hz: "
         "the weighted level integrates nothing\n"},
    };
    for (auto &r : rows) {
        SCOPED_TRACE(r.what);
        tmpdir d;
        spit(d / "in.psd", r.psd);
        std::string answers = "in.psd " + r.answers + " out.psd\n";
        run_result res = run(d.path, answers);
        EXPECT_EQ(res.status, r.err.empty() ? 0 : 2);
        EXPECT_EQ(res.err, r.err);
        std::size_t tail = res.out.size() - report("out.psd").size();
        EXPECT_EQ(res.out.substr(tail), report("out.psd"));
        if (!r.same.empty()) {
            tmpdir e;
            spit(e / "in.psd", r.same);
            EXPECT_EQ(res.out, run(e.path, answers).out);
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

    // A backslash stays one in a name, the folder separator of Windows;
    // between the quotes it is escaped, as a quote is.
    spit(d / "my\\data.psd", "freq \"a\\b\"\n");
    r = run(d.path, "my\\data.psd 2 1 out.psd\n");
    EXPECT_EQ(r.err, "corvane: my\\data.psd:1: reading stopped at text that is not a number: "
                     "\"freq \\\"a\\\\b\\\"\"\n");
}

// Standard output and standard error into one log (2>&1, standard output
// then buffered): each line on standard error stands after the console
// text it explains, and the log holds nothing else.
TEST(explain, line_follows_its_console_text_in_one_log)
{
    if (windows())
        GTEST_SKIP() << "started through a POSIX shell";
    struct { const char *what, *psd, *answers; } rows[] = {
        {"error stop", "10 1\n20 0\n", "in.psd 2 1 out.psd\n"},
        {"complete run, not sound", "10 1\n20 1\n20 1\n30 1\n", "in.psd 2 1 out.psd\n"},
        {"input missing, asked again", "10 1\n20 1\n", "nope.psd in.psd 2 1 out.psd\n"},
    };
    for (auto &r : rows) {
        SCOPED_TRACE(r.what);
        tmpdir d, e;
        spit(d / "in.psd", r.psd);
        spit(e / "in.psd", r.psd);
        run_result apart = run(d.path, r.answers);
        run_result log = launch({"/bin/sh", "-c", std::string("exec '") + CORVANE_EXE + "' 2>&1"}, e.path,
                                r.answers);
        ASSERT_FALSE(apart.err.empty());
        EXPECT_EQ(log.status, apart.status);
        EXPECT_EQ(log.err, "");
        // the line goes where its text ends: the stop's message, the levels, the refusal
        const std::string refused = " Failed to open file: nope.psd \n";
        std::size_t at = apart.status == 1 ? apart.out.size()
                       : apart.status == 2 ? apart.out.find("\n\n Output File: ")
                                           : apart.out.find(refused) + refused.size();
        EXPECT_EQ(log.out, apart.out.substr(0, at) + apart.err + apart.out.substr(at));
    }
}

// An input that cannot be read again (a named pipe) still gets its line,
// without the place in the file.
TEST(explain, input_read_once)
{
    if (windows())
        GTEST_SKIP() << "named pipes are a POSIX matter here";
    tmpdir d;
    ASSERT_EQ(mkfifo((d / "in.psd").c_str(), 0600), 0);
    pid_t writer = fork();
    if (writer == 0) {
        // blocks until the run opens the pipe to read
        int fd = open((d / "in.psd").c_str(), O_WRONLY);
        _exit(fd >= 0 && write(fd, "10 1\n20 0\n", 10) == 10 ? 0 : 1);
    }
    ASSERT_GT(writer, 0);
    run_result r = run(d.path, "in.psd 2 1 out.psd\n");
    kill(writer, SIGKILL);   // if the run never opened the pipe
    int st = 0;
    waitpid(writer, &st, 0);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, stopped(2, amp));
    EXPECT_EQ(r.err, "corvane: in.psd: pair 2: amplitude below 1e-60 (its line could not be found)\n");
}
