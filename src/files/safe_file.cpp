// Two branches: Windows (MoveFileEx to replace, the stream in text mode so
// that lines end in CR LF, names as given) and POSIX (rename; links
// followed to their file; the mode and owner of the file replaced, or the
// mode a new file takes).
#include "files/safe_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "base/io.h"
#include "files/temps.h"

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

static std::string place_of(const std::string &name)
{
    return name;
}

static void like(int fd, const std::string &)
{
    _setmode(fd, _O_TEXT);
}

// The whole name within MAX_PATH too, where the target's is.
static const std::size_t path_max = MAX_PATH - 1;
#else
#include <climits>
#include <sys/stat.h>
#include <unistd.h>

static bool replace(const char *from, const char *to)
{
    return std::rename(from, to) == 0;
}

// Where a name's links lead: the file the checks of the name looked at,
// also when it does not exist yet. The name as given when it is no link,
// or its links cannot be read (the open then says why).
static std::string place_of(const std::string &name)
{
    std::string p = name;
    for (int hops = 0; hops < 40; hops++) {
        struct stat st;
        if (lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return p;
        std::string to(std::size_t(st.st_size > 0 ? st.st_size : PATH_MAX) + 1, '\0');
        ssize_t n = readlink(p.c_str(), to.data(), to.size());
        if (n < 0 || std::size_t(n) >= to.size())
            return name;
        to.resize(std::size_t(n));
        std::size_t slash = p.rfind('/');
        p = to[0] == '/' || slash == std::string::npos ? to : p.substr(0, slash + 1) + to;
    }
    return name;
}

// The file replaced keeps its owner, where the system lets (the group alone
// else), then its mode; a new file gets the mode any new file of the user's
// gets, which mkstemp narrows to the owner alone.
static void like(int fd, const std::string &place)
{
    struct stat st;
    if (stat(place.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        if (fchown(fd, st.st_uid, st.st_gid) != 0 && fchown(fd, uid_t(-1), st.st_gid) != 0) {
            // ours, as a new file would be
        }
        fchmod(fd, st.st_mode & 07777);
        return;
    }
    mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
}

static const std::size_t path_max = std::size_t(-1);
#endif

std::string temp_pattern(const std::string &place)
{
    std::size_t slash = place.find_last_of("/\\");
    std::string dir = slash == std::string::npos ? "" : place.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? place : place.substr(slash + 1);
    const std::string mark = ".XXXXXX";
    std::size_t over = 0, len = 1 + base.size() + mark.size();
    if (len > 255)
        over = len - 255;
    if (dir.size() + len > path_max && dir.size() + len - path_max > over)
        over = dir.size() + len - path_max;
    return dir + "." + base.substr(0, base.size() - std::min(over, base.size())) + mark;
}

safe_file::~safe_file()
{
    discard();
}

bool safe_file::open(const std::string &target)
{
    discard();
    target_ = target;
    place_ = place_of(target);
    std::string name = temp_pattern(place_);
    int fd = make_temp(name);
    if (fd < 0)
        return false;
    temp_ = name;
    like(fd, place_);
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

const std::string &safe_file::hand_over()
{
    if (f_)
        std::fclose(f_);
    f_ = nullptr;
    return temp_;
}

bool safe_file::commit()
{
    bool ok = true;
    int e = 0;
    if (std::FILE *f = f_) {
        ok = io_flush(f) == 0 && !std::ferror(f);
        e = errno;
        f_ = nullptr;
        if (io_close(f) != 0 && ok) {
            ok = false;
            e = errno;
        }
    }
    if (ok && !replace(temp_.c_str(), place_.c_str())) {
        ok = false;
        e = errno;
    }
    if (ok) {
        release_temp(temp_);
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
        release_temp(temp_);
    }
    temp_.clear();
}
