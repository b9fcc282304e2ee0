// The console and file identity, in three branches:
//   Windows  - _isatty, _getch from <conio.h>, file index by handle;
//   POSIX    - isatty, one byte from /dev/tty in non-canonical mode, stat;
//   fallback - no console, so no wait; identity from <filesystem>.
// Each branch supplies is_console, waitkey, is_folder, is_plain, and the
// helpers place, same_id and same_name that same_file, common to all, is
// built on.
#include "run/platform.h"

#include <cstring>

#include "run/run_state.h"

#if defined(_WIN32)
/*
** {=========================================================
** Windows
** ==========================================================
*/

#include <conio.h>
#include <io.h>
#include <string.h>
#include <windows.h>

static const char seps[] = "/\\";
static const std::size_t pathlen = 2 * 4096 + 2;

bool is_console(FILE *f)
{
    return _isatty(_fileno(f)) != 0;
}

void waitkey()
{
    // The console itself, as _getch reads it: redirected standard input
    // neither answers nor shortens the wait.
    HANDLE h = CreateFileA("CONIN$", GENERIC_READ | GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return;
    DWORD mode;
    bool console = GetConsoleMode(h, &mode) != 0;
    // Keys typed ahead during the run must not answer the wait.
    if (console)
        FlushConsoleInputBuffer(h);
    CloseHandle(h);
    if (!console)
        return;
    // No echo, no Enter; keys that give no character (Shift, Ctrl, Alt,
    // Caps Lock alone) are passed over inside _getch.
    int c = _getch();
    // A function or cursor key comes as two codes; take both.
    if (c == 0 || c == 0xE0)
        _getch();
}

static bool fileid(const char *name, BY_HANDLE_FILE_INFORMATION *id)
{
    HANDLE h = CreateFileA(name, 0,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    bool ok = GetFileInformationByHandle(h, id) != 0;
    CloseHandle(h);
    return ok;
}

// 1 when both exist and are one file, 0 when both exist, -1 otherwise.
static int same_id(const char *a, const char *b)
{
    BY_HANDLE_FILE_INFORMATION x, y;
    if (!fileid(a, &x) || !fileid(b, &y))
        return -1;
    return x.dwVolumeSerialNumber == y.dwVolumeSerialNumber
        && x.nFileIndexHigh == y.nFileIndexHigh
        && x.nFileIndexLow == y.nFileIndexLow;
}

// The full name Windows opens for a name: "." and ".." taken out, and the
// dots and blanks that end a part dropped ("wint.out." is wint.out).
static bool place(const char *name, char (&p)[pathlen])
{
    DWORD n = GetFullPathNameA(name, sizeof p, p, nullptr);
    return n > 0 && n < sizeof p;
}

// A last part names the file up to a stream (":x", "::$DATA"), in any case.
static bool same_name(const char *a, const char *b)
{
    std::size_t m = std::strcspn(a, ":"), n = std::strcspn(b, ":");
    while (m > 0 && (a[m - 1] == '.' || a[m - 1] == ' '))
        m--;
    while (n > 0 && (b[n - 1] == '.' || b[n - 1] == ' '))
        n--;
    return m == n && _strnicmp(a, b, n) == 0;
}

bool is_folder(const char *name)
{
    DWORD a = GetFileAttributesA(name);
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool is_plain(const char *name)
{
    HANDLE h = CreateFileA(name, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    bool disk = GetFileType(h) == FILE_TYPE_DISK;
    CloseHandle(h);
    return disk && !is_folder(name);
}

/* }========================================================= */

#elif defined(__unix__) || defined(__unix) || defined(__APPLE__)
/*
** {=========================================================
** POSIX
** ==========================================================
*/

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <stdlib.h>
#include <signal.h>
#include <string.h>
#include <sys/select.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

static const char seps[] = "/";
static const std::size_t pathlen = 2 * PATH_MAX + 2;

bool is_console(FILE *f)
{
    return isatty(fileno(f)) != 0;
}

// The terminal, its modes before the wait and the wait's own modes.
static int tty = -1;
static struct termios saved, mode;
// Set while the wait's own modes are on the terminal.
static volatile sig_atomic_t raw;

static const int sigs[] = {SIGINT, SIGHUP, SIGTERM, SIGQUIT, SIGTSTP, SIGCONT};
static const int nsigs = sizeof sigs / sizeof sigs[0];

// Only the terminal's foreground job may take a key or change its modes:
// in the background the terminal is the shell's.
static bool foreground()
{
    pid_t p = tcgetpgrp(tty);
    return p != -1 && p == getpgrp();
}

// The wait's modes are to be put back by the wait: in the foreground, or in
// the background while they are still on the terminal exactly (a shell that
// keeps the modes of a job stopped by SIGSTOP); else the shell has set its own.
static bool ours()
{
    if (!raw)
        return false;
    if (foreground())
        return true;
    struct termios t;
    return tcgetattr(tty, &t) == 0 && t.c_iflag == mode.c_iflag && t.c_oflag == mode.c_oflag
        && t.c_cflag == mode.c_cflag && t.c_lflag == mode.c_lflag
        && memcmp(t.c_cc, mode.c_cc, sizeof t.c_cc) == 0;
}

static void giveback()
{
    if (ours())
        tcsetattr(tty, TCSANOW, &saved);
    raw = 0;
}

// Acts on the signal as if never caught: dies, or stops until continued.
static void fall(int sig)
{
    struct sigaction d, mine;
    memset(&d, 0, sizeof d);
    d.sa_handler = SIG_DFL;
    sigaction(sig, &d, &mine);
    sigset_t s;
    sigemptyset(&s);
    sigaddset(&s, sig);
    sigprocmask(SIG_UNBLOCK, &s, nullptr);
    raise(sig);
    sigaction(sig, &mine, nullptr);
}

// Ctrl-Z, Ctrl-C and the like: the terminal goes back as it was before the
// wait first. Resumed after a stop, the wait sees EINTR and sets its modes
// again.
static void onsig(int sig)
{
    int e = errno;
    giveback();
    fall(sig);
    errno = e;
}

// A resume from a stop not caught (SIGSTOP) only interrupts the wait, which
// then looks where it stands: fg or bg.
static void oncont(int)
{
}

void waitkey()
{
    // The terminal itself, so piped or leftover standard input never answers.
    tty = open("/dev/tty", O_RDWR | O_NOCTTY);
    if (tty < 0)
        tty = open("/dev/tty", O_RDONLY | O_NOCTTY);
    if (tty < 0)
        return;
    // pselect takes no descriptor past FD_SETSIZE; one inherited that high
    // leaves the run as without a terminal rather than writing past fd_set.
    if (tty >= FD_SETSIZE || tcgetattr(tty, &saved) != 0) {
        close(tty);
        tty = -1;
        return;
    }
    mode = saved;
    mode.c_lflag &= ~(tcflag_t)(ICANON | ECHO);
    mode.c_cc[VMIN] = 1;
    mode.c_cc[VTIME] = 0;

    // The signals are held except in the wait itself, so a stop or an end never
    // comes between a look at the terminal and a change of its modes. A job
    // in the background that touched the terminal would be stopped by SIGTTIN
    // or SIGTTOU; held, they let the read fail and the mode change pass.
    sigset_t hold, old, open_;
    sigemptyset(&hold);
    for (int s : sigs)
        sigaddset(&hold, s);
    sigaddset(&hold, SIGTTIN);
    sigaddset(&hold, SIGTTOU);
    sigprocmask(SIG_BLOCK, &hold, &old);
    open_ = old;
    sigaddset(&open_, SIGTTIN);
    sigaddset(&open_, SIGTTOU);

    struct sigaction sa, was[nsigs];
    memset(&sa, 0, sizeof sa);
    sigemptyset(&sa.sa_mask);
    for (int k = 0; k < nsigs; k++) {
        sa.sa_handler = sigs[k] == SIGCONT ? oncont : onsig;
        // No SA_RESTART: a resumed wait must set its modes again.
        sigaction(sigs[k], &sa, &was[k]);
        // A signal the caller chose to ignore stays ignored.
        if (was[k].sa_handler == SIG_IGN)
            sigaction(sigs[k], &was[k], nullptr);
    }

    for (;;) {
        // A job in the background cannot take a key: it ends as without a
        // terminal, whether it was started there or sent there by bg.
        if (!foreground())
            break;
        struct termios now;
        // Keys typed ahead during the run must not answer the wait.
        tcflush(tty, TCIFLUSH);
        if (tcgetattr(tty, &now) != 0 || tcsetattr(tty, TCSANOW, &mode) != 0)
            break;
        // With the signals held only SIGSTOP, then bg, can have sent the job
        // away meanwhile: the terminal is the shell's again.
        if (!foreground()) {
            tcsetattr(tty, TCSANOW, &now);
            break;
        }
        raw = 1;

        fd_set r;
        FD_ZERO(&r);
        FD_SET(tty, &r);
        int k = pselect(tty + 1, &r, nullptr, nullptr, nullptr, &open_);
        if (k < 0 && errno == EINTR)
            continue;
        unsigned char c = 0;
        // Sent away since, the read fails (EIO) rather than stopping.
        if (k <= 0 || read(tty, &c, 1) != 1)
            break;
        // A cursor or function key sends ESC and more; swallow the rest.
        if (c == 0x1b) {
            struct pollfd p = {tty, POLLIN, 0};
            while (poll(&p, 1, 50) > 0 && read(tty, &c, 1) == 1)
                ;
        }
        break;
    }
    if (raw && foreground())
        tcflush(tty, TCIFLUSH);
    giveback();

    // Signals that came meanwhile act now, as the caller would have them.
    for (int k = 0; k < nsigs; k++)
        sigaction(sigs[k], &was[k], nullptr);
    sigprocmask(SIG_SETMASK, &old, nullptr);
    close(tty);
    tty = -1;
}

// 1 when both exist and are one file, 0 when both exist, -1 otherwise.
static int same_id(const char *a, const char *b)
{
    struct stat x, y;
    if (stat(a, &x) != 0 || stat(b, &y) != 0)
        return -1;
    return x.st_dev == y.st_dev && x.st_ino == y.st_ino;
}

// The name that an open for writing creates or opens: links followed as the
// open follows them, a relative target from the link's own folder, so that a
// dangling link leads to the file it would create. False when the open can
// create nothing (a loop of links, a folder that cannot be searched).
static bool place(const char *name, char (&p)[pathlen])
{
    std::size_t n = strlen(name);
    if (n >= PATH_MAX)
        return false;
    memcpy(p, name, n + 1);
    for (int hop = 0; hop < 40; hop++) {
        struct stat st;
        if (lstat(p, &st) != 0)
            return errno == ENOENT;   // yet to be created, maybe in a missing folder
        if (!S_ISLNK(st.st_mode))
            return true;
        char t[PATH_MAX];
        ssize_t k = readlink(p, t, sizeof t - 1);
        if (k < 0)
            return false;
        t[k] = '\0';
        std::size_t d = 0;
        for (std::size_t i = 0; p[i]; i++)
            if (p[i] == '/')
                d = i + 1;
        if (t[0] == '/' || d == 0) {
            memcpy(p, t, (std::size_t)k + 1);
            continue;
        }
        // The folder resolved, so that a chain of relative links cannot outgrow p.
        char r[PATH_MAX];
        p[d] = '\0';
        if (!realpath(p, r))
            return false;
        std::size_t m = strlen(r);
        if (r[m - 1] == '/')
            m--;   // the root
        memcpy(p, r, m);
        p[m] = '/';
        memcpy(p + m + 1, t, (std::size_t)k + 1);
    }
    return false;
}

static bool same_name(const char *a, const char *b)
{
    return strcmp(a, b) == 0;
}

bool is_folder(const char *name)
{
    struct stat st;
    return stat(name, &st) == 0 && S_ISDIR(st.st_mode);
}

bool is_plain(const char *name)
{
    struct stat st;
    return stat(name, &st) == 0 && S_ISREG(st.st_mode);
}

/* }========================================================= */

#else /* neither _WIN32 nor POSIX */
/*
** {=========================================================
** Fallback: no console to wait on
** ==========================================================
*/

#include <cstring>
#include <filesystem>

static const char seps[] = "/";
static const std::size_t pathlen = 2 * 4096 + 2;

bool is_console(FILE *)
{
    return false;
}

void waitkey()
{
}

// 1 when both exist and are one file, 0 when both exist, -1 otherwise.
static int same_id(const char *a, const char *b)
{
    std::error_code e;
    if (!std::filesystem::exists(a, e) || !std::filesystem::exists(b, e))
        return -1;
    return std::filesystem::equivalent(a, b, e);
}

// Links are not followed here: the name as given.
static bool place(const char *name, char (&p)[pathlen])
{
    std::size_t n = std::strlen(name);
    if (n >= pathlen)
        return false;
    std::memcpy(p, name, n + 1);
    return true;
}

static bool same_name(const char *a, const char *b)
{
    return std::strcmp(a, b) == 0;
}

bool is_folder(const char *name)
{
    std::error_code e;
    return std::filesystem::is_directory(name, e);
}

bool is_plain(const char *name)
{
    std::error_code e;
    return std::filesystem::is_regular_file(name, e);
}

/* }========================================================= */

#endif /* _WIN32, POSIX, fallback */

// The folder part of a name into d, as a name of the folder itself
// ("sub/."); returns the final component.
static const char *folder(const char *name, char (&d)[pathlen + 2])
{
    std::size_t n = 0;
    for (std::size_t k = 0; name[k]; k++)
        if (std::strchr(seps, name[k]))
            n = k + 1;
    std::memcpy(d, name, n);
    d[n] = '.';
    d[n + 1] = '\0';
    return name + n;
}

bool same_file(const char *a, const char *b)
{
    char pa[pathlen], pb[pathlen];
    if (!place(a, pa) || !place(b, pb))
        return false;
    int r = same_id(pa, pb);
    if (r >= 0)
        return r == 1;
    // A file yet to be created: the same name in the same folder.
    char da[pathlen + 2], db[pathlen + 2];
    const char *na = folder(pa, da), *nb = folder(pb, db);
    return same_name(na, nb) && same_id(da, db) == 1;
}
