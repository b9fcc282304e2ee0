// Two branches: Windows (MoveFileEx to replace, the stream in text mode so
// that lines end in CR LF) and POSIX (rename, the mode a new file takes).
#include "record/safe_file.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/io.h"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <windows.h>

static bool replace(const char *from, const char *to)
{
    if (MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING))
        return true;
    errno = GetLastError() == ERROR_ACCESS_DENIED ? EACCES : EIO;
    return false;
}

static void textmode(int fd)
{
    _setmode(fd, _O_TEXT);
}
#else
#include <sys/stat.h>
#include <unistd.h>

static bool replace(const char *from, const char *to)
{
    return std::rename(from, to) == 0;
}

// mkstemp makes the file for its owner alone: it gets the mode any new file
// of the user's gets.
static void textmode(int fd)
{
    mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
}
#endif

// The temporary files not yet in place, for a stop by Ctrl-C or a signal to
// remove: a handler may call only what is safe in it, so the names are kept
// as plain strings the handler reads as they stand. Module state, as the
// handler has no other way to them.
namespace {

constexpr int maxtemps = 8;
char *volatile temps[maxtemps];

extern "C" void stopped(int sig)
{
    for (char *volatile &t : temps)
        if (char *name = t)
            std::remove(name);
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

void hold(const std::string &name)
{
    static bool hooked = [] {
        for (int sig : {SIGINT, SIGTERM})
            std::signal(sig, stopped);
        return true;
    }();
    (void)hooked;
    for (char *volatile &t : temps)
        if (!t) {
            char *copy = static_cast<char *>(std::malloc(name.size() + 1));
            if (copy)
                std::memcpy(copy, name.c_str(), name.size() + 1);
            t = copy;
            return;
        }
}

void release(const std::string &name)
{
    for (char *volatile &t : temps)
        if (t && name == t) {
            char *old = t;
            t = nullptr;
            std::free(old);
        }
}

} // namespace

safe_file::~safe_file()
{
    discard();
}

bool safe_file::open(const std::string &target)
{
    discard();
    target_ = target;
    std::size_t slash = target.find_last_of("/\\");
    std::string dir = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    std::vector<char> name(dir.begin(), dir.end());
    for (char c : "." + base + ".XXXXXX")
        name.push_back(c);
    name.push_back('\0');
    int fd = mkstemp(name.data());
    if (fd < 0)
        return false;
    temp_ = name.data();
    hold(temp_);
    textmode(fd);
    f_ = fdopen(fd, "w");
    if (!f_) {
        int e = errno;
        close(fd);
        discard();
        errno = e;
        return false;
    }
    std::setvbuf(f_, nullptr, _IOFBF, 1 << 16);
    return true;
}

bool safe_file::write(const char *s, std::size_t n)
{
    return io_write(s, 1, n, f_) == n;
}

bool safe_file::commit()
{
    bool ok = io_flush(f_) == 0 && !std::ferror(f_);
    int e = errno;
    std::FILE *f = f_;
    f_ = nullptr;
    if (io_close(f) != 0 && ok) {
        ok = false;
        e = errno;
    }
    if (ok && !replace(temp_.c_str(), target_.c_str())) {
        ok = false;
        e = errno;
    }
    if (ok) {
        release(temp_);
        temp_.clear();
    } else {
        discard();
    }
    errno = e;
    return ok;
}

void safe_file::discard()
{
    if (f_)
        std::fclose(f_);
    f_ = nullptr;
    if (!temp_.empty()) {
        std::remove(temp_.c_str());
        release(temp_);
    }
    temp_.clear();
}
