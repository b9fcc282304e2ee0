// File identity, in three branches:
//   Windows  - volume and file index by handle, GetFullPathName;
//   POSIX    - device and inode by stat, links followed as the open does;
//   fallback - <filesystem>; no identity of an open stream.
// Each branch supplies key_of, empty_file, is_folder, is_plain (of a name
// and of a stream), and the
// helpers same_id, full_name and same_name that which_file, common to all, is
// built on.
#include "base/fileid.h"

#include <cstring>

#if defined(_WIN32)
/*
** {=========================================================
** Windows
** ==========================================================
*/

#include <io.h>
#include <string.h>
#include <windows.h>

static const char seps[] = "/\\";
static const std::size_t pathlen = 2 * 4096 + 2;

static file_key key_of(HANDLE h)
{
    BY_HANDLE_FILE_INFORMATION i;
    if (h == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(h, &i))
        return {0, 0};
    return {i.dwVolumeSerialNumber, (unsigned long long)i.nFileIndexHigh << 32 | i.nFileIndexLow};
}

file_key key_of(FILE *f)
{
    return key_of((HANDLE)_get_osfhandle(_fileno(f)));
}

file_key key_of(const char *name)
{
    HANDLE h = CreateFileA(name, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    file_key k = key_of(h);
    if (h != INVALID_HANDLE_VALUE)
        CloseHandle(h);
    return k;
}

// 1 when both exist and are one file, 0 when both exist, -1 otherwise.
static int same_id(const char *a, const char *b)
{
    file_key x = key_of(a);
    if (!known(x))
        return -1;
    file_key y = key_of(b);
    return known(y) ? same_key(x, y) : -1;
}

bool empty_file(FILE *f)
{
    HANDLE h = (HANDLE)_get_osfhandle(_fileno(f));
    return GetFileType(h) != FILE_TYPE_DISK || _chsize(_fileno(f), 0) == 0;
}

// The full name Windows opens for a name: "." and ".." taken out, and the
// dots and blanks that end a part dropped ("wint.out." is wint.out).
static bool full_name(const char *name, char (&p)[pathlen])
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

bool is_plain(FILE *f)
{
    return GetFileType((HANDLE)_get_osfhandle(_fileno(f))) == FILE_TYPE_DISK;
}

/* }========================================================= */

#elif defined(__unix__) || defined(__unix) || defined(__APPLE__)
/*
** {=========================================================
** POSIX
** ==========================================================
*/

#include <errno.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static const char seps[] = "/";
static const std::size_t pathlen = 2 * PATH_MAX + 2;

// Links an open follows in one name before it gives up (ELOOP): 40 on
// Linux, fewer elsewhere. Following more than the system does only finds
// files the open cannot reach.
static const int maxlinks = 40;

static file_key key_of(const struct stat &st)
{
    return {(unsigned long long)st.st_dev, (unsigned long long)st.st_ino};
}

file_key key_of(FILE *f)
{
    struct stat st;
    return fstat(fileno(f), &st) == 0 ? key_of(st) : file_key{0, 0};
}

file_key key_of(const char *name)
{
    struct stat st;
    return stat(name, &st) == 0 ? key_of(st) : file_key{0, 0};
}

// 1 when both exist and are one file, 0 when both exist, -1 otherwise.
static int same_id(const char *a, const char *b)
{
    file_key x = key_of(a);
    if (!known(x))
        return -1;
    file_key y = key_of(b);
    return known(y) ? same_key(x, y) : -1;
}

bool empty_file(FILE *f)
{
    struct stat st;
    if (fstat(fileno(f), &st) != 0)
        return false;
    return !S_ISREG(st.st_mode) || ftruncate(fileno(f), 0) == 0;
}

// The name that an open for writing creates or opens: links followed as the
// open follows them, a relative target from the link's own folder, so that a
// dangling link leads to the file it would create. False when the open can
// create nothing (a loop of links, a folder that cannot be searched).
static bool full_name(const char *name, char (&p)[pathlen])
{
    std::size_t n = strlen(name);
    if (n >= PATH_MAX)
        return false;
    memcpy(p, name, n + 1);
    for (int hop = 0; hop <= maxlinks; hop++) {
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

bool is_plain(FILE *f)
{
    struct stat st;
    return fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode);
}

/* }========================================================= */

#else /* neither _WIN32 nor POSIX */
/*
** {=========================================================
** Fallback: identity by name only
** ==========================================================
*/

#include <filesystem>

static const char seps[] = "/";
static const std::size_t pathlen = 2 * 4096 + 2;

// Standard C++ tells no identity of an open stream or a file: names alone
// decide here (which_file).
file_key key_of(FILE *)
{
    return {0, 0};
}

file_key key_of(const char *)
{
    return {0, 0};
}

// 1 when both exist and are one file, 0 when both exist, -1 otherwise.
static int same_id(const char *a, const char *b)
{
    std::error_code e;
    if (!std::filesystem::exists(a, e) || !std::filesystem::exists(b, e))
        return -1;
    return std::filesystem::equivalent(a, b, e);
}

bool empty_file(FILE *f)
{
    return std::freopen(nullptr, "w", f) == f;
}

// Links are not followed here: the name as given.
static bool full_name(const char *name, char (&p)[pathlen])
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

// Standard C++ tells nothing of an open stream's file.
bool is_plain(FILE *)
{
    return false;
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

// Whether a name already placed and b denote one file.
static bool same_placed(const char *pa, const char *b)
{
    char pb[pathlen];
    if (!full_name(b, pb))
        return false;
    int r = same_id(pa, pb);
    if (r >= 0)
        return r == 1;
    // A file yet to be created: the same name in the same folder.
    char da[pathlen + 2], db[pathlen + 2];
    const char *na = folder(pa, da), *nb = folder(pb, db);
    return same_name(na, nb) && same_id(da, db) == 1;
}

int which_file(const char *a, const char *const names[], int n)
{
    char pa[pathlen];
    if (!full_name(a, pa))
        return -1;
    for (int k = 0; k < n; k++)
        if (same_placed(pa, names[k]))
            return k;
    return -1;
}
