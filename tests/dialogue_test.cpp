// The opening dialogue, answered through standard input of the built program.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "harness.h"
#include "texts.h"

static const std::string spectrum = "10 1\n100 1\n";
static const std::string not_number = " Not a whole number: answer with one of the numbers offered. \n";
static const std::string no_answer = "\n No answer: standard input has ended. \n";

// What is printed once the answers are all in, up to the end of the run.
static std::string after(const std::string &console)
{
    std::size_t p = console.find(reading);
    return p == std::string::npos ? "" : console.substr(0, p);
}

TEST(dialogue, repeated_prompts)
{
    tmpdir d;
    spit(d / "in.psd", spectrum);
    run_result r = run(d.path, "in.psd\n3\n0\n2\n8\n-1\n1\nout.psd\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(after(r.out), banner + ask_in + opened("in.psd") + ask_units + ask_units + ask_units +
                                menu + menu + menu + ask_out);
}

// Answers are tokens, not lines: blank lines and blanks before a name are skipped.
TEST(dialogue, answers_are_tokens)
{
    tmpdir d;
    spit(d / "in.psd", spectrum);
    run_result r = run(d.path, "\n\n   in.psd\n\t 2 1\n\n  out.psd trailing words\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(after(r.out), dialogue("in.psd"));
    EXPECT_TRUE(exists(d / "out.psd"));
}

// Words at a number prompt are dropped whole, with a message, and asked again.
TEST(dialogue, numbers_only_whole)
{
    tmpdir d;
    spit(d / "in.psd", spectrum);
    run_result r = run(d.path, "in.psd abc 1.5 2x +2 +-1 99999999999999999999999 1 out.psd\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(after(r.out), banner + ask_in + opened("in.psd") + ask_units + not_number + ask_units +
                                not_number + ask_units + not_number + ask_units + menu +
                                not_number + menu + menu + ask_out);
}

TEST(dialogue, input_missing_asked_again)
{
    tmpdir d;
    spit(d / "in.psd", spectrum);
    mkdir((d / "folder").c_str(), 0755);
    run_result r = run(d.path, "nope.psd folder in.psd 2 1 out.psd\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(after(r.out), banner + ask_in + " Failed to open file: nope.psd \n" + ask_in +
                                " Failed to open file: folder \n" + ask_in + opened("in.psd") +
                                ask_units + menu + ask_out);
    // The system's reasons, on standard error.
    EXPECT_EQ(r.err, "corvane: nope.psd: No such file or directory\ncorvane: folder: Is a directory\n");
}

// The end of standard input at any prompt stops the run: status 1, no wait.
TEST(dialogue, end_of_input)
{
    struct { const char *answers; std::string console; } rows[] = {
        {"", banner + ask_in + no_answer},
        {"in.psd\n", banner + ask_in + opened("in.psd") + ask_units + no_answer},
        {"in.psd 2 ", banner + ask_in + opened("in.psd") + ask_units + menu + no_answer},
        {"in.psd 2 9 x", banner + ask_in + opened("in.psd") + ask_units + menu + menu + not_number + menu + no_answer},
        {"in.psd 2 1\n", banner + ask_in + opened("in.psd") + ask_units + menu + ask_out + no_answer},
    };
    for (auto &row : rows) {
        SCOPED_TRACE(row.answers);
        tmpdir d;
        spit(d / "in.psd", spectrum);
        run_result r = run(d.path, row.answers);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, row.console);
        EXPECT_FALSE(exists(d / "wint.out"));
    }
}

TEST(dialogue, long_names_refused)
{
    tmpdir d;
    spit(d / "in.psd", spectrum);
    // A file name part holds at most 255 bytes here, so the longest name is a path.
    std::string longest = "sub/" + std::string(255, 'n'), too_long(260, 'n'), huge(100000, 'h');
    mkdir((d / "sub").c_str(), 0755);
    const std::string refused = " File name too long: at most 259 characters. \n";
    run_result r = run(d.path, too_long + " " + huge + " in.psd 2 1 " + too_long + " " + longest + "\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(after(r.out), banner + ask_in + refused + ask_in + refused + ask_in + opened("in.psd") +
                                ask_units + menu + ask_out + refused + ask_out);
    EXPECT_TRUE(exists(d / longest));
    EXPECT_NE(r.out.find("\n\n Output File: " + longest + "  "), std::string::npos);
}

// An output name that denotes the input, under any spelling, is refused and
// the input stays as it was.
TEST(dialogue, output_never_the_input)
{
    tmpdir d;
    spit(d / "in.psd", spectrum);
    mkdir((d / "sub").c_str(), 0755);
    ASSERT_EQ(link((d / "in.psd").c_str(), (d / "hard.psd").c_str()), 0);
    ASSERT_EQ(symlink("in.psd", (d / "soft.psd").c_str()), 0);
    const std::string refused = " The output file must not be the input file: ";
    run_result r = run(d.path, "in.psd 2 1 in.psd ./in.psd sub/../in.psd hard.psd soft.psd " +
                                   d.path + "/in.psd out.psd\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(after(r.out), dialogue("in.psd") + refused + "in.psd \n" + ask_out + refused +
                                "./in.psd \n" + ask_out + refused + "sub/../in.psd \n" + ask_out +
                                refused + "hard.psd \n" + ask_out + refused + "soft.psd \n" +
                                ask_out + refused + d.path + "/in.psd \n" + ask_out);
    EXPECT_EQ(slurp(d / "in.psd"), spectrum);
}

// Two streams on one file would corrupt it: the side files are refused too,
// also before they exist.
TEST(dialogue, output_never_a_side_file)
{
    tmpdir d;
    spit(d / "in.psd", spectrum);
    mkdir((d / "sub").c_str(), 0755);
    run_result r = run(d.path, "in.psd 2 1 wint.out ./wk.out sub/../wb.out out.psd\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(after(r.out),
              dialogue("in.psd") +
                  " The output file must not be wint.out: the program writes it itself. \n" + ask_out +
                  " The output file must not be wk.out: the program writes it itself. \n" + ask_out +
                  " The output file must not be wb.out: the program writes it itself. \n" + ask_out);
}

TEST(dialogue, output_not_creatable_asked_again)
{
    tmpdir d;
    spit(d / "in.psd", spectrum);
    mkdir((d / "folder").c_str(), 0755);
    run_result r = run(d.path, "in.psd 2 1 nodir/out.psd folder out.psd\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(after(r.out), dialogue("in.psd") + " Failed to create file: nodir/out.psd \n" +
                                ask_out + " Failed to create file: folder \n" + ask_out);
    EXPECT_EQ(r.err, std::string("corvane: nodir/out.psd: No such file or directory\ncorvane: folder: ") +
                         (windows() ? "Permission denied" : "Is a directory") + "\n");
}

TEST(dialogue, wint_not_creatable_stops)
{
    tmpdir d;
    spit(d / "in.psd", spectrum);
    mkdir((d / "wint.out").c_str(), 0755);
    run_result r = run(d.path, "in.psd 2 1 out.psd\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, dialogue("in.psd") + " Failed to create file: wint.out \n");
    EXPECT_EQ(r.err, std::string("corvane: wint.out: ") + (windows() ? "Permission denied" : "Is a directory") + "\n");
}

static std::string own(const char *which, const std::string &file)
{
    return std::string(" The ") + which + " file must not be " + file + ": the program writes it itself. \n";
}

// A spectrum saved as wint.out and answered as the input: refused, not
// emptied before reading and reported as a run of no points.
TEST(dialogue, input_never_a_side_file)
{
    tmpdir d;
    spit(d / "wint.out", "1 1\n10 1\n100 1\n");
    run_result r = run(d.path, "wint.out\n2\n1\nout.psd\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, banner + ask_in + own("input", "wint.out") + ask_in + " Failed to open file: 2 \n" +
                         ask_in + " Failed to open file: 1 \n" + ask_in +
                         " Failed to open file: out.psd \n" + ask_in + no_answer);
    EXPECT_EQ(slurp(d / "wint.out"), "1 1\n10 1\n100 1\n");
    EXPECT_FALSE(exists(d / "out.psd"));

    // Other spellings, and table files whether they exist yet or not.
    tmpdir e;
    spit(e / "in.psd", spectrum);
    spit(e / "wk.out", spectrum);
    mkdir((e / "sub").c_str(), 0755);
    r = run(e.path, "./wint.out ./wk.out sub/../wb.out in.psd 2 1 out.psd\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(after(r.out), banner + ask_in + own("input", "wint.out") + ask_in + own("input", "wk.out") +
                                ask_in + own("input", "wb.out") + ask_in + opened("in.psd") + ask_units +
                                menu + ask_out);
}

// A name is what the open makes of it: links are followed to the file they
// would open or create, relative ones from their own folder, also when that
// file does not exist yet; a link that leads nowhere creates nothing.
TEST(dialogue, names_through_links)
{
    if (windows())
        GTEST_SKIP() << "links are a POSIX matter";
    tmpdir d, plain;
    spit(d / "in.psd", spectrum);
    spit(plain / "in.psd", spectrum);
    mkdir((d / "sub").c_str(), 0755);
    auto link = [&](const std::string &target, const char *name) {
        ASSERT_EQ(symlink(target.c_str(), (d / name).c_str()), 0) << name;
    };
    link("wb.out", "tab");          // no table files yet
    link("../wk.out", "sub/up");
    link("sub/up", "chain");        // a link to a link
    link(d / "wd.out", "abs");
    link("wint.out", "res.psd");    // no wint.out yet
    link("nodir/x", "nowhere");
    link("loop2", "loop1");
    link("loop1", "loop2");
    run_result r = run(d.path, "tab chain abs in.psd 2 1 res.psd sub/up nowhere loop1 out.psd\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(after(r.out), banner + ask_in + own("input", "wb.out") + ask_in + own("input", "wk.out") +
                                ask_in + own("input", "wd.out") + ask_in + opened("in.psd") + ask_units +
                                menu + ask_out + own("output", "wint.out") + ask_out +
                                own("output", "wk.out") + ask_out + " Failed to create file: nowhere \n" +
                                ask_out + " Failed to create file: loop1 \n" + ask_out);
    // The weighted PSD is where it belongs, whole.
    ASSERT_EQ(run(plain.path, "in.psd 2 1 out.psd\n").status, 0);
    EXPECT_EQ(slurp(d / "out.psd"), slurp(plain / "out.psd"));
    EXPECT_EQ(slurp(d / "wint.out"), slurp(plain / "wint.out"));
}

// What the open reaches decides: a chain of as many links as the system
// follows reaches the input and is refused, one link more reaches nothing
// and cannot be created; the input stays whole either way.
TEST(dialogue, link_chains_as_deep_as_the_open_follows)
{
    if (windows())
        GTEST_SKIP() << "links are a POSIX matter";
    tmpdir d;
    spit(d / "in.psd", spectrum);
    std::string prev = "in.psd";
    for (int k = 1; k <= 41; k++) {
        std::string l = "l" + std::to_string(k);
        ASSERT_EQ(symlink(prev.c_str(), (d / l).c_str()), 0);
        prev = l;
    }
    run_result r = run(d.path, "in.psd 2 1 l40 l41 out.psd\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(after(r.out), dialogue("in.psd") + " The output file must not be the input file: l40 \n" +
                                ask_out + " Failed to create file: l41 \n" + ask_out);
    EXPECT_EQ(r.err, "corvane: l41: Too many levels of symbolic links\n");
    EXPECT_EQ(slurp(d / "in.psd"), spectrum);
}

// The answers come on standard input only: arguments get one line on
// standard error, and the run goes on as without them.
TEST(dialogue, arguments_are_answered_on_standard_error)
{
    const std::string line = "corvane: takes no arguments: it asks for its answers on standard input, "
                             "for instance  printf 'in.psd\\n2\\n1\\nout.psd\\n' | corvane\n";
    for (const std::vector<std::string> &args :
         {std::vector<std::string>{"--help"}, std::vector<std::string>{"in.psd", "1", "1", "out.psd"}}) {
        SCOPED_TRACE(args[0]);
        tmpdir d, plain;
        spit(d / "in.psd", spectrum);
        spit(plain / "in.psd", spectrum);
        run_result r = run(d.path, "in.psd 2 1 out.psd\n", args);
        run_result p = run(plain.path, "in.psd 2 1 out.psd\n");
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, p.out);
        EXPECT_EQ(r.err, line);
        EXPECT_EQ(slurp(d / "out.psd"), slurp(plain / "out.psd"));
    }
}

// Windows drops the dots and blanks that end a name and ignores case, and a
// stream is part of its file: these spellings name the run's own files, also
// in a folder with no earlier run.
TEST(dialogue, windows_spellings)
{
    if (!windows())
        GTEST_SKIP() << "these are other files on POSIX";
    tmpdir d, plain;
    spit(d / "in.psd", spectrum);
    spit(plain / "in.psd", spectrum);
    mkdir((d / "sub").c_str(), 0755);
    run_result r = run(d.path, "WINT.OUT wint.out. Wk.Out.. in.psd 2 1 wint.out. WK.OUT. sub\\..\\wb.out "
                               "wint.out::$DATA Sub\\..\\WD.out.. out.psd\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(after(r.out), banner + ask_in + own("input", "wint.out") + ask_in + own("input", "wint.out") +
                                ask_in + own("input", "wk.out") + ask_in + opened("in.psd") + ask_units +
                                menu + ask_out + own("output", "wint.out") + ask_out +
                                own("output", "wk.out") + ask_out + own("output", "wb.out") + ask_out +
                                own("output", "wint.out") + ask_out + own("output", "wd.out") + ask_out);
    ASSERT_EQ(run(plain.path, "in.psd 2 1 out.psd\n").status, 0);
    EXPECT_EQ(slurp(d / "out.psd"), slurp(plain / "out.psd"));
}
