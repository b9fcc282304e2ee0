#include "harness.h"

// The program name the library's lines on standard error begin with.
#include "base/say.h"

const char progname[] = "corvane";

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#if defined(_WIN32)
// The unit tests cross-built for Windows: no whole runs (they are driven
// from the POSIX build, which starts corvane.exe under Wine).

#include <process.h>

tmpdir::tmpdir()
{
    static unsigned n;
    auto base = std::filesystem::temp_directory_path();
    for (;;) {
        auto p = base / ("corvane-" + std::to_string(_getpid()) + "-" + std::to_string(n++));
        if (std::filesystem::create_directory(p)) {
            path = p.generic_string();
            break;
        }
    }
}

run_result run(const std::string &, const std::string &, const std::vector<std::string> &)
{
    ADD_FAILURE() << "whole runs are driven from the POSIX build under Wine";
    return {-1, "", ""};
}

bool windows()
{
    return true;
}

#else /* POSIX */

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

tmpdir::tmpdir()
{
    char t[] = "/tmp/corvane-XXXXXX";
    if (!mkdtemp(t))
        throw std::runtime_error("mkdtemp");
    path = t;
}

// Console text of the Windows build with its CR LF line ends made LF; a
// line end of any other kind fails the test.
static std::string lf(const std::string &s)
{
    std::string t;
    for (std::size_t k = 0; k < s.size(); k++) {
        if (s[k] == '\r' && k + 1 < s.size() && s[k + 1] == '\n')
            continue;
        if (s[k] == '\r' || (s[k] == '\n' && (k == 0 || s[k - 1] != '\r')))
            ADD_FAILURE() << "console line end without CR LF at byte " << k << " of:\n" << s;
        t += s[k];
    }
    return t;
}

run_result launch(const std::vector<std::string> &argv, const std::string &dir,
                  const std::string &answers, const std::vector<std::string> &env)
{
    std::string in = dir + "/.answers", out = dir + "/.console", err = dir + "/.errors";
    spit(in, answers);
    pid_t pid = fork();
    if (pid == 0) {
        setsid();
        // The signals a terminal leaves at their default, though the tests
        // may run as a background job of sh, which ignores Ctrl-C.
        for (int sig : {SIGINT, SIGQUIT, SIGHUP, SIGTERM, SIGPIPE})
            signal(sig, SIG_DFL);
        int i = open(in.c_str(), O_RDONLY);
        int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (i < 0 || o < 0 || e < 0 || chdir(dir.c_str()) != 0)
            _exit(127);
        dup2(i, 0);
        dup2(o, 1);
        dup2(e, 2);
        for (const std::string &v : env)
            putenv(strdup(v.c_str()));
        std::vector<char *> args;
        for (const std::string &a : argv)
            args.push_back(strdup(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    int st = 0;
    waitpid(pid, &st, 0);
    run_result r{WIFEXITED(st) ? WEXITSTATUS(st) : -1, slurp(out), slurp(err), WIFSIGNALED(st) ? WTERMSIG(st) : 0};
    unlink(in.c_str());
    unlink(out.c_str());
    unlink(err.c_str());
    return r;
}

// The Wine server of the prefix in WINEPREFIX: its process id, or 0 where
// none runs. A server works in a folder named for the prefix's device and
// inode.
static pid_t wine_server()
{
    const char *prefix = std::getenv("WINEPREFIX");
    struct stat st;
    if (!prefix || stat(prefix, &st) != 0)
        return 0;
    char folder[64];
    std::snprintf(folder, sizeof folder, "/server-%llx-%llx", (unsigned long long)st.st_dev,
                  (unsigned long long)st.st_ino);
    std::error_code ec;
    for (const auto &e : std::filesystem::directory_iterator("/proc", ec)) {
        const std::string pid = e.path().filename().string();
        if (pid.find_first_not_of("0123456789") != std::string::npos)
            continue;
        if (slurp(e.path() / "comm").rfind("wineserver", 0) != 0)
            continue;
        const std::string cwd = std::filesystem::read_symlink(e.path() / "cwd", ec).string();
        if (cwd.size() >= std::strlen(folder) && cwd.compare(cwd.size() - std::strlen(folder), std::string::npos, folder) == 0)
            return pid_t(std::stol(pid));
    }
    return 0;
}

// Why Wine, not the program, ended a failed run, or "": Wine's own line on
// standard error, or a run that failed without a word. The programs never
// fail so: each says why on standard error, which here is a file that
// takes every line. Wine does, now and then: a program that meets its
// prefix's server going down dies with it, with "wine client error" or
// silently, even after its main has begun.
static std::string wine_failed(const run_result &r)
{
    if (r.status == 0 && r.sig == 0)
        return "";
    for (const char *mark : {"wine client error", "wine: "})
        if (std::size_t at = r.err.find(mark); at != std::string::npos && (at == 0 || r.err[at - 1] == '\n'))
            return "Wine's own error: " + r.err.substr(at, r.err.find('\n', at) - at);
    if (r.out.empty() && r.err.empty())
        return "nothing on standard output or error";
    return "";
}

// A line for the prefix's log, beside Wine's failed starts, which CI shows.
static void wine_log(const std::string &line)
{
    std::fprintf(stderr, "%s\n", line.c_str());
    if (const char *prefix = std::getenv("WINEPREFIX"))
        std::ofstream(std::string(prefix) + ".log", std::ios::app) << line << "\n";
}

run_result run_program(const std::string &exe, const char *win, const std::string &dir,
                       const std::string &answers, const std::vector<std::string> &args)
{
    std::vector<std::string> argv{exe};
    const char *winexe = std::getenv(win);
    if (!winexe) {
        argv.insert(argv.end(), args.begin(), args.end());
        return launch(argv, dir, answers);
    }
    const char *wine = std::getenv("WINELOADER");
    argv = {wine ? wine : "wine", winexe};
    argv.insert(argv.end(), args.begin(), args.end());
    // A run that Wine itself broke is tried again, three runs at most, each
    // failure logged; any other outcome is the program's, and stands.
    std::string command;
    for (const std::string &a : argv)
        command += " " + a;
    run_result r;
    for (int attempt = 1;; attempt++) {
        const pid_t before = wine_server();
        r = launch(argv, dir, answers);
        const std::string why = wine_failed(r);
        if (why.empty())
            break;
        // The server's ids: whether it went down or was replaced meanwhile.
        wine_log("harness: run " + std::to_string(attempt) + " of 3 failed in Wine, status " +
                 std::to_string(r.status) + ": " + why + "; Wine server " + std::to_string(before) + ", then " +
                 std::to_string(wine_server()) + ";" + command);
        if (attempt == 3)
            break;
    }
    r.out = lf(r.out);
    r.err = lf(r.err);
    return r;
}

run_result run(const std::string &dir, const std::string &answers, const std::vector<std::string> &args)
{
    return run_program(CORVANE_EXE, "CORVANE_WIN", dir, answers, args);
}

bool windows()
{
    return std::getenv("CORVANE_WIN") != nullptr;
}

#endif /* _WIN32, POSIX */

tmpdir::~tmpdir()
{
    std::error_code ec;
    std::filesystem::permissions(path, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path, ec);
}

std::string native(const std::string &text)
{
    if (!windows())
        return text;
    std::string t;
    for (std::size_t k = 0; k < text.size(); k++) {
        char c = text[k];
        if (c == '\n') {
            t += "\r\n";
            continue;
        }
        t += c;
        // "e-05" after a digit becomes "e-005", one blank of padding fewer
        auto dig = [&](std::size_t n) { return n < text.size() && std::isdigit((unsigned char)text[n]); };
        if ((c == '+' || c == '-') && k >= 2 && text[k - 1] == 'e' && dig(k - 2) && dig(k + 1) &&
            dig(k + 2) && !dig(k + 3)) {
            std::size_t b = t.size() - 2;
            while (b > 0 && (std::isdigit((unsigned char)t[b - 1]) || t[b - 1] == '.' || t[b - 1] == '-'))
                b--;
            t += '0';
            if (b > 0 && t[b - 1] == ' ')
                t.erase(b - 1, 1);
        }
    }
    return t;
}

std::string slurp(const std::string &file)
{
    std::ifstream f(file, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

void spit(const std::string &file, const std::string &bytes)
{
    std::ofstream f(file, std::ios::binary | std::ios::trunc);
    f << bytes;
}

bool exists(const std::string &file)
{
    std::error_code ec;
    return std::filesystem::exists(file, ec);
}
