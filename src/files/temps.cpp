// Two branches: POSIX (sigaction, every signal whose default ends the
// program, blocked while a name is kept) and Windows (the C runtime's
// signals, its unlink).
#include "files/temps.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#if defined(_WIN32)
#include <io.h>
#else
#include <pthread.h>
#include <unistd.h>
#endif

// The names as plain strings that a handler reads as they stand: it may
// call only what is safe in it. Module state, as the handler has no other
// way to them.
namespace {

constexpr int maxtemps = 8;
char *volatile temps[maxtemps];

extern "C" void stopped(int sig)
{
    for (char *volatile &t : temps)
        if (char *name = t)
            unlink(name);
#if defined(_WIN32)
    std::signal(sig, SIG_DFL);
    std::raise(sig);
#else
    // The handler was reset to the default and the signal is blocked until
    // it returns: raised again, it ends the program then (a fault, once its
    // instruction runs again).
    raise(sig);
#endif
}

#if defined(_WIN32)

void hook()
{
    for (int sig : {SIGINT, SIGTERM, SIGBREAK, SIGABRT}) {
        void (*was)(int) = std::signal(sig, stopped);
        if (was != SIG_DFL && was != SIG_ERR)
            std::signal(sig, was);
    }
}

// The C runtime's handlers run on a thread of their own: nothing to block.
struct held {
    held() {}
};

#else

const int fatal[] = {
    SIGHUP, SIGINT, SIGQUIT, SIGILL, SIGTRAP, SIGABRT, SIGBUS, SIGFPE, SIGUSR1, SIGSEGV, SIGUSR2,
    SIGPIPE, SIGALRM, SIGTERM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGSYS,
#ifdef SIGPOLL
    SIGPOLL,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
};

void hook()
{
    struct sigaction a {};
    a.sa_handler = stopped;
    sigfillset(&a.sa_mask);
    a.sa_flags = SA_RESETHAND;
    for (int sig : fatal) {
        struct sigaction was {};
        if (sigaction(sig, nullptr, &was) == 0 && !(was.sa_flags & SA_SIGINFO) && was.sa_handler == SIG_DFL)
            sigaction(sig, &a, nullptr);
    }
}

// Every signal blocked in this thread while it lives.
struct held {
    sigset_t was;
    held()
    {
        sigset_t all;
        sigfillset(&all);
        pthread_sigmask(SIG_BLOCK, &all, &was);
    }
    ~held() { pthread_sigmask(SIG_SETMASK, &was, nullptr); }
    held(const held &) = delete;
    held &operator=(const held &) = delete;
};

#endif

} // namespace

int make_temp(std::string &pattern)
{
    static const bool hooked = (hook(), true);
    (void)hooked;
    char *copy = static_cast<char *>(std::malloc(pattern.size() + 1));
    if (!copy) {
        errno = ENOMEM;
        return -1;
    }
    std::memcpy(copy, pattern.c_str(), pattern.size() + 1);
    held h;
    for (char *volatile &t : temps)
        if (!t) {
            int fd = mkstemp(copy);
            if (fd < 0) {
                int e = errno;
                std::free(copy);
                errno = e;
                return -1;
            }
            pattern = copy;
            t = copy;
            return fd;
        }
    std::free(copy);
    errno = EMFILE;
    return -1;
}

void release_temp(const std::string &name)
{
    for (char *volatile &t : temps)
        if (t && name == t) {
            char *old = t;
            t = nullptr;
            std::free(old);
        }
}
