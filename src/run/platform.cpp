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
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

static const char seps[] = "/";
static const std::size_t pathlen = 2 * PATH_MAX + 2;

bool is_console(FILE *f)
{
    return isatty(fileno(f)) != 0;
}

// The terminal and its modes, for the signal handler to put back.
static int tty = -1;
static struct termios saved;

static const int sigs[] = {SIGINT, SIGHUP, SIGTERM, SIGQUIT};
static const int nsigs = sizeof sigs / sizeof sigs[0];

// Puts the terminal back, then dies of the signal as if never caught.
static void onsig(int sig)
{
    tcsetattr(tty, TCSANOW, &saved);
    signal(sig, SIG_DFL);
    raise(sig);
}

void waitkey()
{
    // The terminal itself, so piped or leftover standard input never answers.
    tty = open("/dev/tty", O_RDWR | O_NOCTTY);
    if (tty < 0)
        tty = open("/dev/tty", O_RDONLY | O_NOCTTY);
    if (tty < 0)
        return;
    if (tcgetattr(tty, &saved) != 0) {
        close(tty);
        tty = -1;
        return;
    }

    struct sigaction sa, old[nsigs];
    memset(&sa, 0, sizeof sa);
    sa.sa_handler = onsig;
    sigemptyset(&sa.sa_mask);
    for (int k = 0; k < nsigs; k++) {
        sigaction(sigs[k], &sa, &old[k]);
        // A signal the caller chose to ignore stays ignored.
        if (old[k].sa_handler == SIG_IGN)
            sigaction(sigs[k], &old[k], nullptr);
    }

    struct termios raw = saved;
    raw.c_lflag &= ~(tcflag_t)(ICANON | ECHO);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    // Keys typed ahead during the run must not answer the wait.
    tcflush(tty, TCIFLUSH);
    if (tcsetattr(tty, TCSANOW, &raw) == 0) {
        unsigned char c = 0;
        ssize_t n;
        while ((n = read(tty, &c, 1)) < 0 && errno == EINTR)
            ;
        // A cursor or function key sends ESC and more; swallow the rest.
        if (n == 1 && c == 0x1b) {
            struct pollfd p = {tty, POLLIN, 0};
            while (poll(&p, 1, 50) > 0 && read(tty, &c, 1) == 1)
                ;
        }
        tcflush(tty, TCIFLUSH);
        tcsetattr(tty, TCSANOW, &saved);
    }

    for (int k = 0; k < nsigs; k++)
        sigaction(sigs[k], &old[k], nullptr);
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
