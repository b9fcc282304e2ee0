// Whole runs whose files cannot be written: the run must end with status 1
// and a message naming the file, never with the report of a completed run.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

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
    struct { const char *name; int how; std::string out; } rows[] = {
        {"wint.out", dangling, failed_create("wint.out")},
        {"wk.out", folder, reading + calculating + failed_create("wk.out")},
        {"wb.out", dangling, reading + calculating + failed_create("wb.out")},
        // The output file is closed first, then wint.out, then the tables.
        {"wint.out", full, stages + failed_write("wint.out")},
        {"wk.out", full, stages + failed_write("wk.out")},
        {"wb.out", full, stages + failed_write("wb.out")},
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
