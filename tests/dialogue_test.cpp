// The opening dialogue, answered through standard input of the built program.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "harness.h"
#include "texts.h"

static const std::string spectrum = "10 1\n100 1\n";
static const std::string not_number = " Not a whole number: answer with one of the numbers offered. \n";
static const std::string no_answer = "\n No answer: standard input has ended. \n";

// The run "in.psd 2 1 out.psd" on the spectrum in a folder of its own, made
// once: what runs that name their files otherwise must equal.
struct plain_run {
    run_result r;
    std::string out, wint;   // out.psd and wint.out
};

static const plain_run &plain()
{
    static const plain_run p = [] {
        tmpdir d;
        spit(d / "in.psd", spectrum);
        run_result r = run(d.path, "in.psd 2 1 out.psd\n");
        return plain_run{r, slurp(d / "out.psd"), slurp(d / "wint.out")};
    }();
    return p;
}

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

// A number answer is held to the length of a name: 259 characters are read
// whole ("0...02" is 2), one more is out of every range and asked again.
TEST(dialogue, longest_number_answer)
{
    tmpdir d;
    spit(d / "in.psd", spectrum);
    const std::string longest = std::string(258, '0') + "2", over = "0" + longest;
    run_result r = run(d.path, "in.psd " + over + " " + longest + " " + over + " " + longest + " out.psd\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(after(r.out), banner + ask_in + opened("in.psd") + ask_units + ask_units + menu + menu + ask_out);
    // units (m/s^2)^2/Hz and Wd, as answered
    tmpdir e;
    spit(e / "in.psd", spectrum);
    run_result p = run(e.path, "in.psd 2 2 out.psd\n");
    EXPECT_EQ(r.out.substr(r.out.find(reading)), p.out.substr(p.out.find(reading)));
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
    // A file name part holds at most 255 bytes here, so the longest name is a
    // path; a shorter one after a name too long is read as it is.
    std::string longest = "sub/" + std::string(255, 'n'), shorter = "sub/" + std::string(254, 'm'),
                too_long(260, 'n'), huge(100000, 'h');
    mkdir((d / "sub").c_str(), 0755);
    spit(d / longest, spectrum);
    const std::string refused = " File name too long: at most 259 characters. \n";
    run_result r = run(d.path, too_long + " " + huge + " " + longest + " 2 1 " + too_long + " " + shorter + "\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(after(r.out), banner + ask_in + refused + ask_in + refused + ask_in + opened(longest) +
                                ask_units + menu + ask_out + refused + ask_out);
    EXPECT_TRUE(exists(d / shorter));
    EXPECT_NE(r.out.find("\n\n Output File: " + shorter + "  "), std::string::npos);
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

    // a name of one character
    tmpdir e;
    spit(e / "i", spectrum);
    r = run(e.path, "i 2 1 i out.psd\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(after(r.out), dialogue("i") + refused + "i \n" + ask_out);
    EXPECT_EQ(slurp(e / "i"), spectrum);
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

// A file that can be appended to but not emptied (append-only, which root
// may set) is not the output: the run says why and asks again, and the
// file keeps what it held.
TEST(dialogue, output_that_cannot_be_emptied_asked_again)
{
    tmpdir d;
    spit(d / "in.psd", spectrum);
    spit(d / "log.psd", "kept\n");
    int fd = open((d / "log.psd").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    int flags = 0;
    bool set = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
               (flags |= FS_APPEND_FL, ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
    struct cleanup {
        int fd;
        int flags;
        ~cleanup()
        {
            flags &= ~FS_APPEND_FL;
            ioctl(fd, FS_IOC_SETFLAGS, &flags);
            close(fd);
        }
    } tidy{fd, flags};
    if (!set)
        GTEST_SKIP() << "no append-only files here (needs root and a file system that has them)";
    run_result r = run(d.path, "in.psd 2 1 log.psd out.psd\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(after(r.out), dialogue("in.psd") + " Failed to create file: log.psd \n" + ask_out);
    EXPECT_EQ(r.err, std::string("corvane: log.psd: ") +
                         (windows() ? "Permission denied" : "Operation not permitted") + "\n");
    EXPECT_EQ(slurp(d / "log.psd"), "kept\n");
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
    tmpdir d;
    spit(d / "in.psd", spectrum);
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
    ASSERT_EQ(plain().r.status, 0);
    EXPECT_EQ(slurp(d / "out.psd"), plain().out);
    EXPECT_EQ(slurp(d / "wint.out"), plain().wint);
}

// Each relative link of a chain leads on from its own folder, however the
// folder before was named: ab/cd/l1 to ../../a/l2 to wint.out is a/wint.out,
// a file of the user's, which takes the weighted PSD.
TEST(dialogue, chain_through_folders)
{
    if (windows())
        GTEST_SKIP() << "links are a POSIX matter";
    tmpdir d;
    spit(d / "in.psd", spectrum);
    for (const char *f : {"a", "ab", "ab/cd"})
        ASSERT_EQ(mkdir((d / f).c_str(), 0755), 0);
    ASSERT_EQ(symlink("../../a/l2", (d / "ab/cd/l1").c_str()), 0);
    ASSERT_EQ(symlink("wint.out", (d / "a/l2").c_str()), 0);
    run_result r = run(d.path, "in.psd 2 1 ab/cd/l1\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(after(r.out), dialogue("in.psd"));
    ASSERT_EQ(plain().r.status, 0);
    EXPECT_EQ(slurp(d / "a/wint.out"), plain().out);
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
    // as deep to wint.out, which no run has made here yet: refused by name,
    // as the input too
    prev = "wint.out";
    for (int k = 1; k <= 40; k++) {
        std::string l = "w" + std::to_string(k);
        ASSERT_EQ(symlink(prev.c_str(), (d / l).c_str()), 0);
        prev = l;
    }
    run_result r = run(d.path, "w40 in.psd 2 1 w40 l40 l41 out.psd\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(after(r.out), banner + ask_in + own("input", "wint.out") + ask_in + opened("in.psd") + ask_units +
                                menu + ask_out + own("output", "wint.out") + ask_out +
                                " The output file must not be the input file: l40 \n" + ask_out +
                                " Failed to create file: l41 \n" + ask_out);
    EXPECT_EQ(r.err, "corvane: l41: Too many levels of symbolic links\n");
    EXPECT_EQ(slurp(d / "in.psd"), spectrum);
}

// Links whose targets are as long as the system allows (4095 bytes) are
// followed in full: one to wint.out, none made yet, is refused as the input
// and as the output; one to a file named wint.out in a folder whose full
// name is as long as it can be (4094 bytes, the most realpath gives) is
// another file, and takes the weighted PSD.
TEST(dialogue, links_with_the_longest_targets)
{
    if (windows())
        GTEST_SKIP() << "links are a POSIX matter";
    const std::size_t longest = 4095;
    // "./" (and one "/" more) between head and name up to the full length
    auto padded = [&](std::string head, const std::string &name) {
        while (head.size() + 2 + name.size() <= longest)
            head += "./";
        return head + (head.size() + name.size() < longest ? "/" : "") + name;
    };
    tmpdir d;
    spit(d / "in.psd", spectrum);
    std::string to_wint = padded(d.path + "/", "wint.out");
    ASSERT_EQ(to_wint.size(), longest);
    ASSERT_EQ(symlink(to_wint.c_str(), (d / "abs").c_str()), 0);
    // a folder whose full name is 4094 bytes, reached through the link
    // "deep": its files only so, their full names being too long to use
    std::vector<std::string> folders;
    struct cleanup {
        std::string d;
        std::vector<std::string> &folders;
        ~cleanup()
        {
            unlink((d + "/deep/wint.out").c_str());
            unlink((d + "/deep/x").c_str());
            for (auto f = folders.rbegin(); f != folders.rend(); ++f)
                rmdir(f->c_str());
        }
    } tidy{d.path, folders};
    std::string far = d.path;
    while (far.size() + 201 < longest)
        folders.push_back(far += "/" + std::string(200, 'f'));
    folders.push_back(far += "/" + std::string(longest - far.size() - 2, 'g'));
    for (const std::string &f : folders)
        ASSERT_EQ(mkdir(f.c_str(), 0755), 0);
    ASSERT_EQ(far.size(), longest - 1);
    ASSERT_EQ(symlink(far.c_str(), (d / "deep").c_str()), 0);
    std::string rel = padded("", "wint.out");
    ASSERT_EQ(symlink(rel.c_str(), (d / "deep/x").c_str()), 0);

    run_result r = run(d.path, "abs in.psd 2 1 abs deep/x\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(after(r.out), banner + ask_in + own("input", "wint.out") + ask_in + opened("in.psd") + ask_units +
                                menu + ask_out + own("output", "wint.out") + ask_out);
    ASSERT_EQ(plain().r.status, 0);
    EXPECT_EQ(slurp(d / "deep/wint.out"), plain().out);
    EXPECT_EQ(slurp(d / "wint.out"), plain().wint);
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
        tmpdir d;
        spit(d / "in.psd", spectrum);
        run_result r = run(d.path, "in.psd 2 1 out.psd\n", args);
        const run_result &p = plain().r;
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, p.out);
        EXPECT_EQ(r.err, line);
        EXPECT_EQ(slurp(d / "out.psd"), plain().out);
    }
}

// Windows drops the dots and blanks that end a name and ignores case, and a
// stream is part of its file: these spellings name the run's own files, also
// in a folder with no earlier run.
TEST(dialogue, windows_spellings)
{
    if (!windows())
        GTEST_SKIP() << "these are other files on POSIX";
    tmpdir d;
    spit(d / "in.psd", spectrum);
    mkdir((d / "sub").c_str(), 0755);
    run_result r = run(d.path, "WINT.OUT wint.out. Wk.Out.. in.psd 2 1 wint.out. WK.OUT. sub\\..\\wb.out "
                               "wint.out::$DATA Sub\\..\\WD.out.. out.psd\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(after(r.out), banner + ask_in + own("input", "wint.out") + ask_in + own("input", "wint.out") +
                                ask_in + own("input", "wk.out") + ask_in + opened("in.psd") + ask_units +
                                menu + ask_out + own("output", "wint.out") + ask_out +
                                own("output", "wk.out") + ask_out + own("output", "wb.out") + ask_out +
                                own("output", "wint.out") + ask_out + own("output", "wd.out") + ask_out);
    ASSERT_EQ(plain().r.status, 0);
    EXPECT_EQ(slurp(d / "out.psd"), plain().out);
}
