// The final key wait under a job-control shell, bash and dash, each run
// interactively in a pseudo-terminal: commands are typed, the shell's own
// reports read back, and the terminal's modes looked at from outside.
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <utmp.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "harness.h"

static const char spectrum[] = "1 0.01\n10 0.01\n100 0.01\n";
static const char answers[] = "in.psd\n2\n1\nout.psd\n";
static const char ps1[] = "jc$ ";
// Generous: five developers share two cores.
static const int slow = 30000;

static long ms_since(std::chrono::steady_clock::time_point t)
{
    auto d = std::chrono::steady_clock::now() - t;
    return (long)std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
}

static bool same_modes(const termios &a, const termios &b)
{
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag
        && a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// Fields of /proc/<pid>/stat after the command name: [0] is the state,
// [3] the session, [5] the terminal's foreground process group.
static bool procstat(pid_t pid, std::string (&f)[6])
{
    // Read plainly: a process may end between the open and the read, which
    // a file stream reports by throwing.
    int fd = open(("/proc/" + std::to_string(pid) + "/stat").c_str(), O_RDONLY);
    if (fd < 0)
        return false;
    char b[1024];
    ssize_t n = read(fd, b, sizeof b - 1);
    close(fd);
    if (n <= 0)
        return false;
    std::string s(b, (std::size_t)n);
    std::size_t k = s.rfind(')');
    if (k == std::string::npos)
        return false;
    std::istringstream r(s.substr(k + 1));
    for (std::string &x : f)
        r >> x;
    return !r.fail();
}

// One interactive shell on a pseudo-terminal of its own, started afresh
// with a known environment and no start-up files.
struct shell {
    pid_t pid = -1;
    int m = -1;           // the terminal's far end: what is typed and shown
    int s = -1;           // its near end, held to look at the modes
    std::string out;      // all the terminal showed
    std::size_t seen = 0; // out up to here is accounted for
    termios prompt{};     // the modes at the first prompt
    termios wait{};       // the modes of the key wait on this terminal

    shell(const std::string &name, const std::string &dir)
    {
        std::string bin = CORVANE_EXE;
        bin.erase(bin.rfind('/'));
        std::string path = "PATH=" + bin + ":/usr/bin:/bin", home = "HOME=" + dir;
        std::string ps = std::string("PS1=") + ps1;
        const char *env[] = {path.c_str(), home.c_str(), ps.c_str(), "TERM=dumb",
                             "INPUTRC=/dev/null", nullptr};
        winsize ws{};
        ws.ws_row = 50;
        ws.ws_col = 250;
        if (openpty(&m, &s, nullptr, nullptr, &ws) != 0)
            return;
        // Taken before the shell can change them: the shell hands these to
        // each job, and the wait turns off echo and line input only.
        tcgetattr(s, &wait);
        wait.c_lflag &= ~(tcflag_t)(ICANON | ECHO);
        wait.c_cc[VMIN] = 1;
        wait.c_cc[VTIME] = 0;
        pid = fork();
        if (pid == 0) {
            close(m);
            // The test runner may ignore or block signals; a shell must not.
            for (int sig = 1; sig < NSIG; sig++)
                signal(sig, SIG_DFL);
            sigset_t none;
            sigemptyset(&none);
            sigprocmask(SIG_SETMASK, &none, nullptr);
            if (login_tty(s) == 0 && chdir(dir.c_str()) == 0) {
                if (name == "bash")
                    execle("/bin/bash", "bash", "--norc", "--noprofile", "-i", (char *)nullptr, env);
                else
                    execle("/bin/dash", "dash", "-i", (char *)nullptr, env);
            }
            _exit(127);
        }
        if (pid < 0)
            return;
        if (expect(ps1))
            tcgetattr(s, &prompt);
    }

    // Ends the shell and every job it started: its whole session.
    ~shell()
    {
        DIR *d = pid > 0 ? opendir("/proc") : nullptr;
        while (dirent *e = d ? readdir(d) : nullptr) {
            pid_t p = (pid_t)std::atoi(e->d_name);
            std::string f[6];
            if (p > 0 && p != pid && procstat(p, f) && f[3] == std::to_string(pid))
                kill(p, SIGKILL);
        }
        if (d)
            closedir(d);
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        close(s);
        close(m);
    }

    void type(const std::string &t)
    {
        ASSERT_EQ(write(m, t.data(), t.size()), (ssize_t)t.size());
    }

    // Reads on until text is shown after what is accounted for, then
    // accounts for it too; false when ms pass without it.
    bool expect(const std::string &text, int ms = slow)
    {
        auto t = std::chrono::steady_clock::now();
        std::size_t k;
        while ((k = out.find(text, seen)) == std::string::npos) {
            if (!more(ms - (int)ms_since(t)))
                return false;
        }
        seen = k + text.size();
        return true;
    }

    // True when text is shown after what is accounted for within ms; it
    // stays unaccounted for.
    bool shows(const std::string &text, int ms)
    {
        auto t = std::chrono::steady_clock::now();
        while (out.find(text, seen) == std::string::npos)
            if (!more(ms - (int)ms_since(t)))
                return false;
        return true;
    }

    bool more(int ms)
    {
        char b[4096];
        struct pollfd p = {m, POLLIN, 0};
        if (ms <= 0 || poll(&p, 1, ms) <= 0)
            return false;
        ssize_t n = read(m, b, sizeof b);
        if (n <= 0)
            return false;
        out.append(b, (std::size_t)n);
        return true;
    }

    // True once the terminal's modes are want, within ms.
    bool modes(const termios &want, int ms = slow)
    {
        auto t = std::chrono::steady_clock::now();
        termios now;
        while (tcgetattr(s, &now) != 0 || !same_modes(now, want)) {
            if (ms_since(t) > ms)
                return false;
            usleep(2000);
        }
        return true;
    }

    // The process group the terminal has in the foreground.
    pid_t foreground()
    {
        std::string f[6];
        return procstat(pid, f) ? (pid_t)std::atoi(f[5].c_str()) : -1;
    }

    // The status a typed 'echo "st=$?="' shows, once the prompt is back;
    // -1 when it is not shown.
    int result()
    {
        // At the start of a line: the output, not the typed command.
        if (!expect("\nst="))
            return -1;
        std::size_t from = seen;
        if (!expect("=") || !expect(ps1))
            return -1;
        return std::atoi(out.c_str() + from);
    }

    int status()
    {
        type("echo \"st=$?=\"\n");
        return result();
    }

    // What was shown since mark, for failure messages.
    std::string since(std::size_t mark) const { return out.substr(mark); }
};

class jobcontrol : public ::testing::TestWithParam<const char *> {};

// A run started in the background cannot take a key, nor one whose
// standard output goes to a file, where no one sees the prompt: each ends
// as a run without a terminal does, with the same console text and files,
// and leaves the terminal alone. Brought to the foreground before its wait,
// its prompt on the terminal, it waits for a key as usual.
TEST_P(jobcontrol, run_that_cannot_be_answered_ends_without_waiting)
{
    tmpdir ref;
    spit(ref / "in.psd", spectrum);
    run_result want = run(ref.path, answers);
    ASSERT_EQ(want.status, 0);
    const std::string piped = "printf 'in.psd\\n2\\n1\\nout.psd\\n' | corvane";

    enum { background, redirected, brought_back };
    struct row {
        const char *name;
        int how;
    };
    static const row rows[] = {
        {"in the background to the end", background},
        {"in the foreground, its output to a file", redirected},
        {"brought to the foreground before the wait", brought_back},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.name);
        tmpdir d;
        spit(d / "in.psd", spectrum);
        shell sh(GetParam(), d.path);
        ASSERT_GT(sh.pid, 0);
        ASSERT_NE(sh.seen, 0u) << "no prompt:\n" << sh.out;
        std::size_t mark = sh.seen;

        if (r.how == background) {
            // A shell's wait sees the job's status, or 128 and more when
            // stopped; shown on a line of its own, after the prompt's.
            sh.type(piped + " & wait $!; printf '\\nst=%s=\\n' $?\n");
            ASSERT_EQ(sh.result(), 0) << sh.since(mark);
            EXPECT_NE(sh.since(mark).find("Press any key to exit."), std::string::npos) << sh.since(mark);
        } else if (r.how == redirected) {
            sh.type(piped + " > log.txt; echo \"st=$?=\"\n");
            ASSERT_EQ(sh.result(), 0) << sh.since(mark);
            EXPECT_EQ(slurp(d / "log.txt"), want.out);
        } else {
            // The answers come through a pipe the test fills once the job
            // is in the foreground again.
            ASSERT_EQ(mkfifo((d / "fifo").c_str(), 0600), 0);
            sh.type("cat fifo | corvane &\n");
            ASSERT_TRUE(sh.expect(ps1)) << sh.since(mark);
            sh.type("fg\n");
            ASSERT_TRUE(sh.expect("corvane")) << sh.since(mark);
            int f = -1;
            auto t = std::chrono::steady_clock::now();
            while ((f = open((d / "fifo").c_str(), O_WRONLY | O_NONBLOCK)) < 0 && ms_since(t) < slow)
                usleep(5000);
            ASSERT_GE(f, 0) << "cat never read the pipe:\n" << sh.since(mark);
            ASSERT_EQ(write(f, answers, std::strlen(answers)), (ssize_t)std::strlen(answers));
            close(f);
            ASSERT_TRUE(sh.modes(sh.wait)) << sh.since(mark);
            EXPECT_FALSE(sh.shows(ps1, 300)) << "ended without a key:\n" << sh.since(mark);
            std::size_t waiting = sh.out.size();
            sh.type("#");
            ASSERT_TRUE(sh.expect(ps1)) << sh.since(mark);
            EXPECT_EQ(sh.out.find('#', waiting), std::string::npos) << "key echoed";
            EXPECT_EQ(sh.status(), 0) << sh.since(mark);
        }

        EXPECT_EQ(slurp(d / "out.psd"), slurp(ref / "out.psd"));
        EXPECT_TRUE(sh.modes(sh.prompt, 2000)) << "modes at the prompt changed";
        EXPECT_EQ(sh.since(mark).find("Stopped"), std::string::npos) << sh.since(mark);
    }
}

// A run stopped in its key wait, by Ctrl-Z or by kill, gives the terminal
// back as it was; fg resumes the wait (no echo, no Enter, keys typed
// before it still do not answer it), bg ends it as in the background.
TEST_P(jobcontrol, stop_and_resume_in_the_wait)
{
    struct row {
        const char *name;
        int sig;        // sent by kill; 0: Ctrl-Z typed
        int delay;      // µs after the final text; -1: once the wait is on
        bool fg;        // resumed by fg, else by bg
        const char *ahead;   // typed right after fg, before the wait is on
        const char *key;     // ends the wait after fg
        int status;
    };
    static const row rows[] = {
        {"Ctrl-Z, fg, key", 0, -1, true, "", "#", 0},
        {"Ctrl-Z, fg, key typed ahead, key", 0, -1, true, "x", "#", 0},
        {"Ctrl-Z, fg, Ctrl-C", 0, -1, true, "", "\x03", 130},
        {"kill -TSTP, fg, key", SIGTSTP, -1, true, "", "#", 0},
        {"Ctrl-Z, bg", 0, -1, false, "", "", 0},
        {"kill -TSTP, bg", SIGTSTP, -1, false, "", "", 0},
        // Not to be caught: the modes while stopped are the shell's affair,
        // but fg must bring the wait's modes back, and bg the shell's.
        {"kill -STOP, fg, key", SIGSTOP, -1, true, "", "#", 0},
        {"kill -STOP, bg", SIGSTOP, -1, false, "", "", 0},
        // Ctrl-Z as the wait begins: before, between the check of the
        // foreground and the change of modes, or after.
        {"Ctrl-Z at once, fg, key", 0, 0, true, "", "#", 0},
        {"Ctrl-Z at once, bg", 0, 0, false, "", "", 0},
        {"Ctrl-Z after 300 us, fg, key", 0, 300, true, "", "#", 0},
        {"Ctrl-Z after 300 us, bg", 0, 300, false, "", "", 0},
        {"Ctrl-Z after 1 ms, fg, key", 0, 1000, true, "", "#", 0},
        {"Ctrl-Z after 1 ms, bg", 0, 1000, false, "", "", 0},
        {"Ctrl-Z after 3 ms, bg", 0, 3000, false, "", "", 0},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.name);
        tmpdir d;
        spit(d / "in.psd", spectrum);
        spit(d / "ans", answers);
        shell sh(GetParam(), d.path);
        ASSERT_GT(sh.pid, 0);
        ASSERT_NE(sh.seen, 0u) << "no prompt:\n" << sh.out;
        // Else seeing the wait's modes would prove nothing.
        ASSERT_FALSE(same_modes(sh.prompt, sh.wait));
        std::size_t mark = sh.seen;

        sh.type("corvane <ans\n");
        ASSERT_TRUE(sh.expect("Press any key to exit.")) << sh.since(mark);
        if (r.delay < 0)
            ASSERT_TRUE(sh.modes(sh.wait)) << sh.since(mark);
        else if (r.delay > 0)
            usleep((useconds_t)r.delay);
        if (r.sig) {
            // A job of one command is a process group of its own.
            pid_t job = sh.foreground();
            ASSERT_GT(job, 0);
            ASSERT_NE(job, sh.pid);
            ASSERT_EQ(kill(job, r.sig), 0);
        } else {
            sh.type("\x1a");
        }
        // Typed just as the wait begins, Ctrl-Z may go with the keys typed
        // ahead of it before it stops anything: typed again once the wait
        // is plainly on.
        for (int n = 0; r.delay >= 0 && !r.sig && n < 10 && !sh.shows("Stopped", 2000); n++)
            if (sh.modes(sh.wait, 0))
                sh.type("\x1a");
        ASSERT_TRUE(sh.expect("Stopped")) << sh.since(mark);
        ASSERT_TRUE(sh.expect(ps1)) << sh.since(mark);
        if (r.sig != SIGSTOP) {
            EXPECT_TRUE(sh.modes(sh.prompt, 2000)) << "stopped with the wait's modes";
        }

        if (r.fg) {
            std::size_t resumed = sh.seen;
            sh.type(std::string("fg\n") + r.ahead);
            ASSERT_TRUE(sh.modes(sh.wait)) << sh.since(mark);
            EXPECT_FALSE(sh.shows(ps1, 300)) << "ended without a key:\n" << sh.since(mark);
            sh.type(r.key);
            ASSERT_TRUE(sh.expect(ps1)) << sh.since(mark);
            EXPECT_EQ(sh.since(resumed).find('#'), std::string::npos) << "key echoed";
            EXPECT_EQ(sh.status(), r.status) << sh.since(mark);
        } else {
            sh.type("bg; wait %1; echo \"st=$?=\"\n");
            ASSERT_EQ(sh.result(), r.status) << sh.since(mark);
        }
        EXPECT_TRUE(sh.modes(sh.prompt, 2000)) << "modes at the prompt changed";
        EXPECT_TRUE(exists(d / "out.psd"));
    }
}

// A run stopped by SIGSTOP in its wait, then continued while the shell
// reads its next command, is in the background: it ends without a key and
// leaves the terminal in the modes the shell has set meanwhile (here echo
// turned off by hand; bash's line editing too).
TEST_P(jobcontrol, continued_in_the_background_leaves_the_shell_alone)
{
    tmpdir d;
    spit(d / "in.psd", spectrum);
    spit(d / "ans", answers);
    shell sh(GetParam(), d.path);
    ASSERT_GT(sh.pid, 0);
    ASSERT_NE(sh.seen, 0u) << "no prompt:\n" << sh.out;
    std::size_t mark = sh.seen;
    sh.type("corvane <ans\n");
    ASSERT_TRUE(sh.expect("Press any key to exit.")) << sh.since(mark);
    ASSERT_TRUE(sh.modes(sh.wait)) << sh.since(mark);
    pid_t job = sh.foreground();
    ASSERT_GT(job, 0);
    ASSERT_NE(job, sh.pid);
    ASSERT_EQ(kill(job, SIGSTOP), 0);
    ASSERT_TRUE(sh.expect("Stopped")) << sh.since(mark);
    ASSERT_TRUE(sh.expect(ps1)) << sh.since(mark);
    sh.type("stty -echo icanon\n");
    ASSERT_TRUE(sh.expect(ps1)) << sh.since(mark);
    termios shells;
    ASSERT_EQ(tcgetattr(sh.s, &shells), 0);
    ASSERT_FALSE(same_modes(shells, sh.wait));
    ASSERT_EQ(kill(job, SIGCONT), 0);
    auto t = std::chrono::steady_clock::now();
    std::string f[6];
    while (procstat(job, f) && f[0] != "Z" && ms_since(t) < slow)
        usleep(2000);
    EXPECT_TRUE(!procstat(job, f) || f[0] == "Z") << "still waiting in the background";
    EXPECT_TRUE(sh.modes(shells, 0)) << "the shell's modes changed";
    // the line feed first: the command typed is not echoed
    sh.type("echo; wait %1; echo \"st=$?=\"\n");
    EXPECT_EQ(sh.result(), 0) << sh.since(mark);
    EXPECT_TRUE(exists(d / "out.psd"));
}

INSTANTIATE_TEST_SUITE_P(shells, jobcontrol, ::testing::Values("bash", "dash"),
                         [](const auto &i) { return std::string(i.param); });
