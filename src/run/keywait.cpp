// The console key wait, in three branches:
//   Windows  - a console handle, _getch from <conio.h> on the console itself;
//   POSIX    - isatty, one byte from /dev/tty in non-canonical mode, with
//              the job control of a shell respected;
//   fallback - no console, so no wait.
#include "run/keywait.h"

#if defined(_WIN32)
/*
** {=========================================================
** Windows
** ==========================================================
*/

#include <conio.h>
#include <io.h>
#include <windows.h>

// A console's own handle: _isatty holds for any character device, NUL too,
// where nothing printed is seen.
bool is_console(FILE *f)
{
    HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(f)));
    DWORD mode;
    return h != INVALID_HANDLE_VALUE && GetConsoleMode(h, &mode) != 0;
}

void waitkey()
{
    // The prompt unseen, there is nothing to wait for.
    if (!is_console(stdout))
        return;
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

/* }========================================================= */

#elif defined(__unix__) || defined(__unix) || defined(__APPLE__)
/*
** {=========================================================
** POSIX
** ==========================================================
*/

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <string.h>
#include <sys/select.h>
#include <termios.h>
#include <unistd.h>

bool is_console(FILE *f)
{
    return isatty(fileno(f)) != 0;
}

// The terminal, its modes before the wait and the wait's own modes. Not
// run data but the wait's own, kept here because the signal handlers that
// give the terminal back take no argument.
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

// The terminal still has the wait's modes exactly: a job sent away keeps
// them only when the shell kept the modes of a job stopped by SIGSTOP.
static bool still_ours()
{
    struct termios t;
    return tcgetattr(tty, &t) == 0 && t.c_iflag == mode.c_iflag && t.c_oflag == mode.c_oflag
        && t.c_cflag == mode.c_cflag && t.c_lflag == mode.c_lflag
        && memcmp(t.c_cc, mode.c_cc, sizeof t.c_cc) == 0;
}

// The wait's modes are to be put back by the wait: in the foreground, or in
// the background while they are still on the terminal; else the shell has
// set its own.
static bool ours()
{
    return raw && (foreground() || still_ours());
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
    // The prompt unseen, there is nothing to wait for.
    if (!is_console(stdout))
        return;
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
        // With the signals held only SIGSTOP, then bg or a continue, can have
        // sent the job away meanwhile: the terminal is the shell's again, and
        // the modes go back only if the shell has not set its own since.
        if (!foreground()) {
            if (still_ours())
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

/* }========================================================= */

#else /* neither _WIN32 nor POSIX */
/*
** {=========================================================
** Fallback: no console to wait on
** ==========================================================
*/

bool is_console(FILE *)
{
    return false;
}

void waitkey()
{
}

/* }========================================================= */

#endif /* _WIN32, POSIX, fallback */
