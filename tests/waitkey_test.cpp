// The final key wait, driven through a pseudo-terminal as a user meets it,
// and the platform's console and file-identity checks.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/select.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "harness.h"
#include "base/fileid.h"
#include "run/keywait.h"

static const char spectrum[] = "1 0.01\n10 0.01\n100 0.01\n";
static const char answers[] = "in.psd\n2\n1\nout.psd\n";
static const char prompt[] = "\r\n Calculation complete. \r\n Press any key to exit.";

static long ms_since(std::chrono::steady_clock::time_point t)
{
    auto d = std::chrono::steady_clock::now() - t;
    return (long)std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
}

// Appends what fd gives until text is in out, or ms pass with it missing.
static bool await(int fd, std::string &out, const char *text, int ms)
{
    auto t = std::chrono::steady_clock::now();
    char b[4096];
    while (out.find(text) == std::string::npos) {
        int left = ms - (int)ms_since(t);
        struct pollfd p = {fd, POLLIN, 0};
        if (left <= 0 || poll(&p, 1, left) <= 0)
            return false;
        ssize_t n = read(fd, b, sizeof b);
        if (n <= 0)
            return false;
        out.append(b, (std::size_t)n);
    }
    return true;
}

// Appends what fd gives until it stays quiet for ms.
static void drain(int fd, std::string &out, int ms)
{
    char b[4096];
    struct pollfd p = {fd, POLLIN, 0};
    ssize_t n;
    while (poll(&p, 1, ms) > 0 && (n = read(fd, b, sizeof b)) > 0)
        out.append(b, (std::size_t)n);
}

// The wait status once pid ends within ms; else kills it and returns -1.
static int finish(pid_t pid, int ms)
{
    auto t = std::chrono::steady_clock::now();
    int st = 0;
    while (waitpid(pid, &st, WNOHANG) == 0) {
        if (ms_since(t) > ms) {
            kill(pid, SIGKILL);
            waitpid(pid, &st, 0);
            return -1;
        }
        usleep(5000);
    }
    return st;
}

// corvane started in dir on a new pseudo-terminal whose master side goes to
// m, every signal at its default and none blocked: the test runner may ignore
// or block signals, the run must not.
static pid_t start_on_pty(const std::string &dir, int &m)
{
    pid_t pid = forkpty(&m, nullptr, nullptr, nullptr);
    if (pid == 0) {
        for (int s : {SIGINT, SIGHUP, SIGTERM, SIGQUIT, SIGTSTP, SIGCONT})
            signal(s, SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        if (chdir(dir.c_str()) == 0)
            execl(CORVANE_EXE, "corvane", (char *)nullptr);
        _exit(127);
    }
    return pid;
}

// corvane started on a new pseudo-terminal in a folder of its own holding
// the sample spectrum: m the master side, s the terminal itself, held open
// here so that it and its modes outlive the run, before its modes at the
// start. Both are closed at the end.
struct pty_run {
    tmpdir d;
    int m = -1, s = -1;
    pid_t pid = -1;
    termios before{};
    ~pty_run()
    {
        if (s >= 0)
            close(s);
        if (m >= 0)
            close(m);
    }
};

// Starts r and types typed at its terminal.
static void start_typed(pty_run &r, const std::string &typed)
{
    spit(r.d / "in.psd", spectrum);
    r.pid = start_on_pty(r.d.path, r.m);
    ASSERT_GE(r.pid, 0);
    r.s = open(ptsname(r.m), O_RDWR | O_NOCTTY);
    ASSERT_GE(r.s, 0);
    ASSERT_EQ(tcgetattr(r.s, &r.before), 0);
    ASSERT_EQ(write(r.m, typed.data(), typed.size()), (ssize_t)typed.size());
}

// Waits up to ms for the key wait's own modes (no ICANON, no ECHO) on the
// terminal s; now gets the modes last seen.
static bool raw_within(int s, termios &now, int ms)
{
    auto t = std::chrono::steady_clock::now();
    while (tcgetattr(s, &now) == 0 && (now.c_lflag & (ICANON | ECHO)) && ms_since(t) < ms)
        usleep(2000);
    return !(now.c_lflag & (ICANON | ECHO));
}

static bool same_modes(const termios &a, const termios &b)
{
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag
        && a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// Ends the wait with a key typed at the terminal (key) or with a signal sent
// to the process (sig); the run then exits with 0, or dies of that signal.
TEST(waitkey, ends_on_one_key_and_restores_the_terminal)
{
    struct row {
        const char *name;
        const char *ahead;   // typed after the last answer, before the wait
        const char *key;
        int sig;
        int dies_of;         // 0: exits with status 0
    };
    static const row rows[] = {
        {"letter, no Enter", "", "x", 0, 0},
        {"cursor key: ESC [ A", "", "\x1b[A", 0, 0},
        {"function key: ESC O P", "", "\x1bOP", 0, 0},
        {"line typed ahead does not answer", "\n", "x", 0, 0},
        {"Ctrl-C at the terminal", "", "\x03", 0, SIGINT},
        {"SIGTERM", "", nullptr, SIGTERM, SIGTERM},
        {"SIGHUP", "", nullptr, SIGHUP, SIGHUP},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.name);
        pty_run pr;
        ASSERT_NO_FATAL_FAILURE(start_typed(pr, std::string(answers) + r.ahead));
        const int m = pr.m, s = pr.s;
        const pid_t pid = pr.pid;
        const termios &before = pr.before;
        termios after;
        ASSERT_TRUE((before.c_lflag & ICANON) && (before.c_lflag & ECHO));
        std::string out;
        if (!await(m, out, prompt, 10000)) {
            finish(pid, 0);
            FAIL() << "no prompt; the terminal showed:\n" << out;
        }
        std::size_t end = out.find(prompt) + std::strlen(prompt);

        // Still waiting: no key has been pressed yet.
        usleep(300000);
        int st = 0;
        EXPECT_EQ(waitpid(pid, &st, WNOHANG), 0);

        auto t = std::chrono::steady_clock::now();
        if (r.key)
            ASSERT_EQ(write(m, r.key, std::strlen(r.key)), (ssize_t)std::strlen(r.key));
        else
            kill(pid, r.sig);
        st = finish(pid, 3000);
        ASSERT_NE(st, -1) << "still waiting after the key";
        EXPECT_LT(ms_since(t), 1000);
        if (r.dies_of) {
            EXPECT_TRUE(WIFSIGNALED(st) && WTERMSIG(st) == r.dies_of) << st;
        } else {
            EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << st;
        }

        // Nothing echoed after the prompt.
        drain(m, out, 100);
        EXPECT_EQ(out.substr(end), "");

        ASSERT_EQ(tcgetattr(s, &after), 0);
        EXPECT_TRUE(same_modes(before, after));

        // The rest of a key's sequence was swallowed: a new line reads alone.
        ASSERT_EQ(write(m, "\n", 1), 1);
        std::string left;
        drain(s, left, 300);
        EXPECT_EQ(left, "\n");
    }
}

// The system call pid is in, by its number in /proc/PID/syscall: -1 once it
// has ended, -2 while it runs.
static long in_call(pid_t pid)
{
    std::string s = slurp("/proc/" + std::to_string(pid) + "/syscall");
    return s.empty() ? -1 : s.compare(0, 7, "running") == 0 ? -2 : std::atol(s.c_str());
}

// The read calls pid has made, from /proc/PID/io.
static long reads(pid_t pid)
{
    std::string s = slurp("/proc/" + std::to_string(pid) + "/io");
    std::size_t k = s.find("syscr: ");
    return k == std::string::npos ? -1 : std::atol(s.c_str() + k + 7);
}

// A key's sequence may come in parts: the rest of it, after the ESC has been
// read, still belongs to the key and never reaches what reads the terminal
// next. Each part is typed as soon as the wait has read the one before and
// looks for more (poll); a try in which that took so long that the wait may
// have given up already (50 ms of quiet) proves nothing and is made again.
TEST(waitkey, rest_of_a_key_typed_later_is_swallowed)
{
    const long poll_call = 7;   // x86-64
#if !defined(__x86_64__)
    GTEST_SKIP() << "system call numbers of x86-64";
#endif
    bool judged = false;
    for (int tries = 0; !judged && tries < 25; tries++) {
        pty_run pr;
        ASSERT_NO_FATAL_FAILURE(start_typed(pr, answers));
        const int m = pr.m, s = pr.s;
        const pid_t pid = pr.pid;
        termios now;
        std::string out;
        bool raw = raw_within(s, now, 10000);
        if (!await(m, out, prompt, 10000) || !raw) {
            finish(pid, 0);
            FAIL() << "no wait; the terminal showed:\n" << out;
        }

        judged = true;
        long before_key = reads(pid);
        const char *parts[] = {"\x1b", "[", "A"};
        for (int k = 0; k < 3; k++) {
            if (k > 0) {
                // the wait has read the parts so far and looks for more, or
                // has ended; it began to look after the last look that did
                // not see it so
                auto ready = [&] {
                    long r = reads(pid), c = in_call(pid);
                    return c == -1 || (c == poll_call && r >= before_key + k);
                };
                auto last = std::chrono::steady_clock::now(), t = last;
                while (!ready() && ms_since(t) < 10000) {
                    last = std::chrono::steady_clock::now();
                    usleep(200);
                }
                judged = judged && ms_since(last) < 30;
            }
            ASSERT_EQ(write(m, parts[k], 1), 1);
        }
        int st = finish(pid, 3000);
        ASSERT_NE(st, -1) << "still waiting after the key";
        EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << st;
        ASSERT_EQ(tcgetattr(s, &now), 0);
        EXPECT_TRUE(same_modes(pr.before, now));
        ASSERT_EQ(write(m, "\n", 1), 1);
        std::string left;
        drain(s, left, 300);
        if (judged) {
            EXPECT_EQ(left, "\n");
        }
    }
    EXPECT_TRUE(judged) << "the rest of the key never came in time";
}

// With no job-control shell above it (its process group is orphaned) a
// stop would never be undone, so Ctrl-Z is passed over: the terminal is
// given back for that moment, the wait goes on in its own modes, and a key
// still ends it.
TEST(waitkey, ctrl_z_without_a_shell_keeps_waiting)
{
    pty_run pr;
    ASSERT_NO_FATAL_FAILURE(start_typed(pr, answers));
    const int m = pr.m, s = pr.s;
    const pid_t pid = pr.pid;
    termios now;
    std::string out;
    auto waiting = [&] { return raw_within(s, now, 10000); };
    if (!await(m, out, prompt, 10000) || !waiting()) {
        finish(pid, 0);
        FAIL() << "no wait; the terminal showed:\n" << out;
    }

    ASSERT_EQ(write(m, "\x1a", 1), 1);
    usleep(300000);
    int st = 0;
    EXPECT_EQ(waitpid(pid, &st, WNOHANG), 0) << "ended on Ctrl-Z";
    EXPECT_TRUE(waiting()) << "the wait's modes are gone";

    ASSERT_EQ(write(m, "x", 1), 1);
    st = finish(pid, 3000);
    ASSERT_NE(st, -1) << "still waiting after the key";
    EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << st;
    ASSERT_EQ(tcgetattr(s, &now), 0);
    EXPECT_TRUE(same_modes(pr.before, now));
}

// A terminal opened on a descriptor past what the wait can watch (a parent
// left over a thousand open) ends the run as without a terminal, unharmed.
TEST(waitkey, ends_at_once_on_a_descriptor_too_high_to_watch)
{
    rlimit l;
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &l), 0);
    if (l.rlim_max < FD_SETSIZE + 64)
        GTEST_SKIP() << "no more than " << l.rlim_max << " descriptors allowed";
    l.rlim_cur = FD_SETSIZE + 64;
    tmpdir d;
    spit(d / "in.psd", spectrum);
    spit(d / "ans", answers);
    int m = -1;
    pid_t pid = forkpty(&m, nullptr, nullptr, nullptr);
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        setrlimit(RLIMIT_NOFILE, &l);
        int a = open((d / "ans").c_str(), O_RDONLY);
        for (int k = 3; k <= FD_SETSIZE + 8; k++)
            if (fcntl(k, F_GETFD) < 0)
                dup2(a, k);
        dup2(a, 0);
        if (chdir(d.path.c_str()) == 0)
            execl(CORVANE_EXE, "corvane", (char *)nullptr);
        _exit(127);
    }
    std::string out;
    EXPECT_TRUE(await(m, out, prompt, 10000)) << out;
    int st = finish(pid, 5000);
    ASSERT_NE(st, -1) << "waiting";
    EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << st;
    close(m);
}

// Without a terminal (its own session, answers from a file) the run ends
// at once after the prompt.
TEST(waitkey, ends_at_once_without_a_terminal)
{
    tmpdir d;
    spit(d / "in.psd", spectrum);
    auto t = std::chrono::steady_clock::now();
    run_result r = run(d.path, answers);
    EXPECT_LT(ms_since(t), 5000);
    EXPECT_EQ(r.status, 0);
    const char tail[] = "\n\n Calculation complete. \n Press any key to exit.";
    ASSERT_GE(r.out.size(), std::strlen(tail));
    EXPECT_EQ(r.out.substr(r.out.size() - std::strlen(tail)), tail);
}

TEST(platform, is_console)
{
    int m, s;
    ASSERT_EQ(openpty(&m, &s, nullptr, nullptr, nullptr), 0);
    FILE *tty = fdopen(s, "w");
    FILE *file = std::tmpfile();
    int p[2];
    ASSERT_EQ(pipe(p), 0);
    FILE *pipe_end = fdopen(p[1], "w");
    EXPECT_TRUE(is_console(tty));
    EXPECT_FALSE(is_console(file));
    EXPECT_FALSE(is_console(pipe_end));
    std::fclose(tty);
    std::fclose(file);
    std::fclose(pipe_end);
    close(p[0]);
    close(m);
}

// Whether a and b denote one file, as which_file tells.
static bool same_file(const char *a, const char *b)
{
    return which_file(a, &b, 1) == 0;
}

TEST(platform, same_file)
{
    tmpdir d;
    spit(d / "x", "x");
    spit(d / "y", "y");
    mkdir((d / "sub").c_str(), 0755);
    ASSERT_EQ(link((d / "x").c_str(), (d / "hard").c_str()), 0);
    ASSERT_EQ(symlink("x", (d / "soft").c_str()), 0);
    // A second spelling of the folder itself, through a link to it.
    ASSERT_EQ(symlink(".", (d / "here").c_str()), 0);

    struct row {
        const char *a, *b;
        bool same;
    };
    std::string abs_x = d / "x", abs_new = d / "new";
    const row rows[] = {
        // both exist
        {"x", "x", true},
        {"./x", "x", true},
        {"sub/../x", "x", true},
        {abs_x.c_str(), "x", true},
        {"hard", "x", true},
        {"soft", "x", true},
        {"y", "x", false},
        {"sub", ".", false},
        // one or both yet to be created
        {"./new", "new", true},
        {"here/new", "new", true},
        {abs_new.c_str(), "new", true},
        {"new", "other", false},
        {"new", "New", false},
        {"sub/new", "new", false},
        {"sub/x", "x", false},
        {"nodir/new", "new", false},
    };

    char back[PATH_MAX];
    ASSERT_NE(getcwd(back, sizeof back), nullptr);
    ASSERT_EQ(chdir(d.path.c_str()), 0);
    for (const row &r : rows) {
        SCOPED_TRACE(std::string(r.a) + " vs " + r.b);
        EXPECT_EQ(same_file(r.a, r.b), r.same);
        EXPECT_EQ(same_file(r.b, r.a), r.same);
    }
    ASSERT_EQ(chdir(back), 0);
}
