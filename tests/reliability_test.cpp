// Whole runs whose files cannot be used, or that are cut short: the run must
// end with status 1 and a message naming the file (or die of the signal),
// never with the report of a completed run, and the input stays as it was.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "harness.h"
#include "texts.h"

static const std::string done = "Calculation complete.";

static std::string failed_write(const std::string &name)
{
    return "\n Failed to write file: " + name + " \n";
}

static std::string failed_create(const std::string &name)
{
    return " Failed to create file: " + name + " \n";
}

static bool ends_with(const std::string &s, const std::string &tail)
{
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Frequencies 1 Hz upwards in 0.02 Hz steps, all inside the Wk pass band:
// n records of the output file.
static std::string ramp(int n)
{
    std::string s;
    for (int i = 0; i < n; i++)
        s += std::to_string(100 + 2 * i) + "e-2 0.01\n";
    return s;
}

// A full device takes the open but no byte: a short output fails at the
// close after the last stage, a long one at the write that overflows the
// buffer, before the weighted level is reached.
TEST(reliability, output_on_full_device)
{
    if (!exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full here";
    struct { const char *what; int n; std::string tail; } rows[] = {
        {"fails at the close", 3,
         integrating_out + "\n Overall Weighted Output Level =     0.009654 (m/sec^2)RMS \n" +
             failed_write("/dev/full")},
        {"fails at a write", 5000, applying + failed_write("/dev/full")},
    };
    for (auto &r : rows) {
        SCOPED_TRACE(r.what);
        tmpdir d;
        spit(d / "in.psd", ramp(r.n));
        run_result res = run(d.path, "in.psd 2 1 /dev/full\n");
        EXPECT_EQ(res.status, 1);
        EXPECT_TRUE(ends_with(res.out, r.tail)) << res.out;
        EXPECT_EQ(res.out.find(done), std::string::npos);
        EXPECT_EQ(res.err, "corvane: /dev/full: No space left on device\n");
    }
}

// Side files made unwritable in ways that hold for root too: a name taken by
// a folder or by a link into a missing folder cannot be created, and a link
// to the full device opens but takes no byte.
TEST(reliability, side_file_unwritable)
{
    if (!exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full here";
    const std::string levels = "\n number of input points = 2 \n"
                               "\n Overall Input Level =        9.487 (m/sec^2)RMS "
                               "\n                     =       0.9671 GRMS\n\n";
    const std::string stages = reading + calculating + integrating_in + levels + applying +
                               integrating_out +
                               "\n Overall Weighted Output Level =        2.866 (m/sec^2)RMS \n";
    enum { folder, dangling, full };
    static const char *const hows[] = {"a folder", "a dangling link", "a link to /dev/full"};
    const std::string missing = ": No such file or directory\n", nospace = ": No space left on device\n";
    struct { const char *name; int how; std::string out, err; } rows[] = {
        {"wint.out", dangling, failed_create("wint.out"), "corvane: wint.out" + missing},
        {"wk.out", folder, reading + calculating + failed_create("wk.out"), "corvane: wk.out: Is a directory\n"},
        {"wb.out", dangling, reading + calculating + failed_create("wb.out"), "corvane: wb.out" + missing},
        // The output file is closed first, then wint.out, then the tables.
        {"wint.out", full, stages + failed_write("wint.out"), "corvane: wint.out" + nospace},
        {"wk.out", full, stages + failed_write("wk.out"), "corvane: wk.out" + nospace},
        {"wb.out", full, stages + failed_write("wb.out"), "corvane: wb.out" + nospace},
    };
    for (auto &r : rows) {
        SCOPED_TRACE(std::string(r.name) + " is " + hows[r.how]);
        tmpdir d;
        spit(d / "in.psd", "10 1\n100 1\n");
        std::string p = d / r.name;
        int e = r.how == folder ? mkdir(p.c_str(), 0755)
              : r.how == dangling ? symlink((d / "none/x").c_str(), p.c_str())
              : symlink("/dev/full", p.c_str());
        ASSERT_EQ(e, 0);
        run_result res = run(d.path, "in.psd 2 1 out.psd\n");
        EXPECT_EQ(res.status, 1);
        EXPECT_EQ(res.out, dialogue("in.psd") + r.out);
        EXPECT_EQ(res.err, r.err);
    }
}

// A working directory that takes no new file, the output named elsewhere.
// Root writes through the permissions, so there wint.out is taken by a folder
// instead: the user meets the same stop either way.
TEST(reliability, read_only_working_dir)
{
    tmpdir d;
    std::string ro = d / "ro";
    ASSERT_EQ(mkdir(ro.c_str(), 0755), 0);
    spit(ro + "/in.psd", "10 1\n100 1\n");
    ASSERT_EQ(chmod(ro.c_str(), 0555), 0);
    std::string probe = ro + "/probe";
    int f = open(probe.c_str(), O_WRONLY | O_CREAT, 0644);
    if (f >= 0) {
        close(f);
        unlink(probe.c_str());
        ASSERT_EQ(mkdir((ro + "/wint.out").c_str(), 0755), 0);
    }
    run_result r = run(ro, "in.psd 2 1 " + (d / "out.psd") + "\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, dialogue("in.psd") + failed_create("wint.out"));
    EXPECT_EQ(slurp(ro + "/in.psd"), "10 1\n100 1\n");
}

// Standard output on a full device: the levels are lost, so the run must not
// end in status 0; it says so on standard error. The files are whole.
TEST(reliability, standard_output_full)
{
    if (!exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full here";
    tmpdir d;
    spit(d / "in.psd", "10 1\n100 1\n");
    spit(d / "answers", "in.psd 2 1 out.psd\n");
    pid_t pid = fork();
    if (pid == 0) {
        setsid();
        int i = open((d / "answers").c_str(), O_RDONLY);
        int o = open("/dev/full", O_WRONLY);
        int e = open((d / "errors").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (i < 0 || o < 0 || e < 0 || chdir(d.path.c_str()) != 0)
            _exit(127);
        dup2(i, 0);
        dup2(o, 1);
        dup2(e, 2);
        execl(CORVANE_EXE, "corvane", (char *)nullptr);
        _exit(127);
    }
    int st = 0;
    waitpid(pid, &st, 0);
    ASSERT_TRUE(WIFEXITED(st));
    EXPECT_EQ(WEXITSTATUS(st), 1);
    EXPECT_EQ(slurp(d / "errors"), "\n Failed to write standard output \n");

    tmpdir ok;
    spit(ok / "in.psd", "10 1\n100 1\n");
    ASSERT_EQ(run(ok.path, "in.psd 2 1 out.psd\n").status, 0);
    EXPECT_EQ(slurp(d / "out.psd"), slurp(ok / "out.psd"));
    EXPECT_EQ(slurp(d / "wint.out"), slurp(ok / "wint.out"));
}

// Every open, read, write, flush and close of a whole run fails in turn, the
// k-th in the k-th run, until a run has no k-th call. Each such run ends with
// status 1, the message naming the file the failed call was on right where
// the console of the run without the failure was cut off, and the system's
// reason on standard error; it never reports a complete run, and the input
// stays as it was. The calls of the line on standard error, which reads the
// input again (in.psd#2 and on), change nothing but that line: the console,
// the files and the status are those of the run without a failure.
TEST(reliability, every_file_call_fails_in_turn)
{
    const std::string answers = "in.psd 2 1 out.psd\n";
    const std::string no_answer = "\n No answer: standard input has ended. \n";
    const char *const files[] = {"out.psd", "wint.out", "wk.out", "wd.out", "wf.out",
                                 "wc.out", "we.out", "wj.out", "wb.out"};
    struct { const char *what, *psd; int status; const char *lost; } rows[] = {
        {"clean spectrum", "0.5 0.01\n1 0.02\n3.15 0.01\n10 0.01\n80 0.005\n", 0, ""},
        {"header line", "freq amp\n0.5 0.01\n", 1,
         "corvane: in.psd: pair 1: amplitude below 1e-60 (its line could not be found)\n"},
        {"descending", "0.5 0.01\n1 0.02\n10 0.01\n3.15 0.01\n", 2,
         "corvane: in.psd: pair 4: frequency does not rise above the one before (its line could not be found)\n"},
    };
    for (auto &row : rows) {
        SCOPED_TRACE(row.what);
        tmpdir g;
        spit(g / "in.psd", row.psd);
        run_result good = launch({CORVANE_FAULTY}, g.path, answers);
        ASSERT_EQ(good.status, row.status);
        // With no call failing it is corvane itself.
        run_result plain = run(g.path, answers);
        ASSERT_EQ(good.out, plain.out);
        ASSERT_EQ(good.err, plain.err);

        std::set<std::string> failed;
        for (int k = 1;; k++) {
            ASSERT_LT(k, 500) << "the run never gets past its calls";
            tmpdir d;
            spit(d / "in.psd", row.psd);
            run_result r = launch({CORVANE_FAULTY}, d.path, answers,
                               {"CORVANE_FAIL=" + std::to_string(k), "CORVANE_FAIL_LOG=" + (d / ".failed")});
            std::string call = slurp(d / ".failed");
            if (call.empty()) {   // past the last call: the run as it is without failures
                EXPECT_EQ(r.status, row.status);
                EXPECT_EQ(r.out, good.out);
                EXPECT_EQ(r.err, good.err);
                break;
            }
            call.pop_back();
            SCOPED_TRACE("call " + std::to_string(k) + ": " + call);
            std::string op = call.substr(0, call.find(' ')), file = call.substr(op.size() + 1);
            failed.insert(call);
            EXPECT_EQ(slurp(d / "in.psd"), row.psd);
            if (file.find('#') != std::string::npos) {
                // The input read again for the line on standard error.
                EXPECT_EQ(file.substr(0, 7), "in.psd#");
                EXPECT_EQ(r.status, row.status);
                EXPECT_EQ(r.out, good.out);
                for (const char *f : files)
                    EXPECT_EQ(slurp(d / f), slurp(g / f)) << f;
                EXPECT_TRUE(r.err == good.err || r.err == row.lost) << r.err;
                continue;
            }
            EXPECT_EQ(r.out.find(done), std::string::npos);
            if (op == "flush") {
                // The console is lost with it; standard error says so.
                EXPECT_EQ(file, "standard output");
                EXPECT_EQ(r.status, 1);
                EXPECT_EQ(good.out.compare(0, r.out.size(), r.out), 0);
                EXPECT_EQ(r.err, good.err + "\n Failed to write standard output \n");
                continue;
            }
            std::string msg = op == "read"   ? "\n Failed to read file: " + file + " \n"
                            : op != "open"   ? "\n Failed to write file: " + file + " \n"
                            : file == "in.psd" ? " Failed to open file: " + file + " \n"
                                               : " Failed to create file: " + file + " \n";
            EXPECT_EQ(r.status, 1);
            std::size_t at = r.out.find(msg);
            ASSERT_NE(at, std::string::npos) << r.out;
            EXPECT_EQ(r.out.substr(0, at), good.out.substr(0, at));
            std::string rest = r.out.substr(at + msg.size());
            // The system's reason, as each call fails here.
            std::string why = "corvane: " + file + ": " +
                              (op == "open" ? "Permission denied" : op == "read" ? "Is a directory"
                               : op == "close" ? "Input/output error" : "No space left on device") + "\n";
            if (op == "open" && (file == "in.psd" || file == "out.psd")) {
                // Asked again, until the answers run out: the later answers
                // taken as input names do not open either.
                EXPECT_EQ(rest.substr(0, file == "in.psd" ? ask_in.size() : ask_out.size()),
                          file == "in.psd" ? ask_in : ask_out);
                EXPECT_EQ(rest.substr(rest.size() - no_answer.size()), no_answer);
                EXPECT_EQ(r.err.substr(0, why.size()), why);
            } else if (row.status == 1 && op == "write") {
                // Records gathered before the error stop, sent at its exit:
                // the line is still the stop's own.
                EXPECT_EQ(rest, "");
                EXPECT_EQ(r.err, good.err);
            } else {
                EXPECT_EQ(rest, "");
                EXPECT_EQ(r.err, why);
            }
        }
        // Each kind of call failed on each file it is made on.
        std::vector<std::string> want = {"open in.psd", "read in.psd", "open out.psd", "open wint.out"};
        if (row.status != 1) {
            for (const char *f : files)
                for (const char *c : {"write ", "close "})
                    want.push_back(c + std::string(f));
            want.push_back("flush standard output");
        } else {
            want.push_back("write wk.out");   // gathered records sent at the error stop
        }
        if (row.status != 0)
            for (const char *c : {"open in.psd#2", "read in.psd#2", "open in.psd#3", "read in.psd#3"})
                want.push_back(c);
        for (const std::string &c : want)
            EXPECT_EQ(failed.count(c), 1u) << c;
    }
}

// The largest spectrum: 100000 points, 0.004 Hz to 400 Hz.
static const std::string &largest()
{
    static const std::string s = [] {
        std::string t;
        char b[32];
        for (int i = 1; i <= 100000; i++)
            t.append(b, (std::size_t)std::snprintf(b, sizeof b, "%d.%03d 1e-3\n", i * 4 / 1000, i * 4 % 1000));
        return t;
    }();
    return s;
}

// A disk that fills in the middle of a large run: the working folder, input
// included, on a tmpfs with half a megabyte to spare, mounted in a mount
// namespace of the run's own.
TEST(reliability, full_disk)
{
    tmpdir d;
    spit(d / "in.psd", largest());
    spit(d / "answers", "in.psd 2 1 out.psd\n");
    ASSERT_EQ(mkdir((d / "disk").c_str(), 0755), 0);
    std::string size = std::to_string(largest().size() / 1024 + 512) + "k";
    const char *script = "mount -t tmpfs -o size=\"$1\" corvane-full disk || exit 77\n"
                         "cd disk && cp ../in.psd . || exit 78\n"
                         "\"$2\" <../answers >../console 2>../errors\n"
                         "echo $? >../status\n"
                         "cat in.psd >../in.after\n";
    pid_t pid = fork();
    if (pid == 0) {
        setsid();
        int e = open((d / "refused").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (e < 0 || chdir(d.path.c_str()) != 0)
            _exit(126);
        dup2(e, 2);
        execlp("unshare", "unshare", "-m", "sh", "-c", script, "sh", size.c_str(), CORVANE_EXE, (char *)nullptr);
        _exit(126);
    }
    int st = 0;
    waitpid(pid, &st, 0);
    if (!exists(d / "status")) {
        // CI runs as root and sets CORVANE_NEED_TMPFS, so there it cannot pass unseen.
        if (std::getenv("CORVANE_NEED_TMPFS"))
            FAIL() << "no tmpfs could be mounted for the run: " << slurp(d / "refused");
        GTEST_SKIP() << "no tmpfs could be mounted for the run (needs root, unshare -m and mount): "
                     << slurp(d / "refused");
    }
    ASSERT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << slurp(d / "refused");

    // The console of the same run on a roomy disk, up to the weighting.
    tmpdir roomy;
    spit(roomy / "in.psd", largest());
    run_result good = run(roomy.path, "in.psd 2 1 out.psd\n");
    ASSERT_EQ(good.status, 0);
    std::string upto = good.out.substr(0, good.out.find(applying) + applying.size());

    // The weighted PSD or wint.out fills the disk; every other file is left
    // short as well, and named after it.
    auto named = [&](const std::string &first) {
        std::string s = upto + failed_write(first);
        for (const char *f : {"out.psd", "wint.out", "wk.out", "wd.out", "wf.out", "wc.out", "we.out",
                              "wj.out", "wb.out"})
            if (f != first)
                s += failed_write(f);
        return s;
    };
    EXPECT_EQ(slurp(d / "status"), "1\n");
    std::string out = slurp(d / "console");
    EXPECT_TRUE(out == named("out.psd") || out == named("wint.out")) << out;
    // The reason of the first, which stopped the run.
    std::string first = out == named("out.psd") ? "out.psd" : "wint.out";
    EXPECT_EQ(slurp(d / "errors"), "corvane: " + first + ": No space left on device\n");
    EXPECT_EQ(slurp(d / "in.after"), largest());
}

// A large run interrupted in the middle dies of the signal and leaves the
// input as it was. Its output is a pipe that nobody reads: once the first
// block is in it, the run has most of the weighting ahead and cannot finish.
TEST(reliability, interrupted_run)
{
    tmpdir roomy;
    spit(roomy / "in.psd", largest());
    run_result good = run(roomy.path, "in.psd 2 1 out.psd\n");
    ASSERT_EQ(good.status, 0);
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(sig));
        tmpdir d;
        spit(d / "in.psd", largest());
        spit(d / "answers", "in.psd 2 1 out.psd\n");
        ASSERT_EQ(mkfifo((d / "out.psd").c_str(), 0644), 0);
        int rd = open((d / "out.psd").c_str(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE(rd, 0);
        pid_t pid = fork();
        if (pid == 0) {
            setsid();
            // Signals the test runner ignores or blocks would be inherited.
            sigset_t none;
            sigemptyset(&none);
            sigprocmask(SIG_SETMASK, &none, nullptr);
            for (int s : {SIGINT, SIGTERM, SIGHUP})
                signal(s, SIG_DFL);
            int i = open((d / "answers").c_str(), O_RDONLY);
            int o = open((d / "console").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (i < 0 || o < 0 || chdir(d.path.c_str()) != 0)
                _exit(127);
            dup2(i, 0);
            dup2(o, 1);
            execl(CORVANE_EXE, "corvane", (char *)nullptr);
            _exit(127);
        }
        int n = 0, st = 0;
        auto t = std::chrono::steady_clock::now();
        while (ioctl(rd, FIONREAD, &n) == 0 && n == 0 && waitpid(pid, &st, WNOHANG) == 0 &&
               std::chrono::steady_clock::now() - t < std::chrono::seconds(60))
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        kill(pid, sig);
        waitpid(pid, &st, 0);
        close(rd);
        EXPECT_GT(n, 0) << "the run wrote nothing to its output";
        EXPECT_TRUE(WIFSIGNALED(st) && WTERMSIG(st) == sig) << "status " << st;
        EXPECT_EQ(slurp(d / "in.psd"), largest());
        std::string out = slurp(d / "console");
        EXPECT_EQ(good.out.compare(0, out.size(), out), 0) << out;
        EXPECT_EQ(out.find(done), std::string::npos);
    }
}
