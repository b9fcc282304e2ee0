// The program's file calls with one of them failing, for corvane_faulty.
// CORVANE_FAIL=k fails the k-th call (opens, reads, writes, flushes and
// closes counted together from 1), and CORVANE_FAIL_LOG names a file that then
// gets which call failed on which file ("write wk.out"); a file opened the
// n-th time, n from 2, is named with "#n" ("read in.psd#2"). A read or write
// fails for real, its stream's descriptor swapped for a folder or the full
// device, so the stream's own error flag is set as the system would set it;
// the stream stays broken, as on a failing disk.
#include "base/io.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

static FILE *files[32];       // streams opened so far, with their names
static char names[32][4096];
static char opened[32][4096]; // names opened so far, and how often
static int times[32];

// The name with the count of its opens so far: "in.psd", then "in.psd#2".
static void tagged(const char *name, char *out, std::size_t n)
{
    int i = 0;
    while (i < 31 && opened[i][0] && std::strcmp(opened[i], name) != 0)
        i++;
    if (!opened[i][0])
        std::snprintf(opened[i], sizeof opened[i], "%s", name);
    if (++times[i] == 1)
        std::snprintf(out, n, "%s", name);
    else
        std::snprintf(out, n, "%s#%d", name, times[i]);
}

static bool due()
{
    static const long k = [] {
        const char *s = std::getenv("CORVANE_FAIL");
        return s ? std::atol(s) : 0L;
    }();
    static long calls;
    return ++calls == k;
}

static const char *name_of(FILE *f)
{
    if (f == stdout)
        return "standard output";
    for (int i = 0; i < 32; i++)
        if (files[i] == f)
            return names[i];
    return "?";
}

static void note(const char *call, const char *name)
{
    const char *log = std::getenv("CORVANE_FAIL_LOG");
    int fd = log ? open(log, O_WRONLY | O_CREAT | O_TRUNC, 0644) : -1;
    if (fd >= 0) {
        dprintf(fd, "%s %s\n", call, name);
        close(fd);
    }
}

static void swap(FILE *f, const char *dev, int flags)
{
    int d = open(dev, flags);
    if (d < 0 || dup2(d, fileno(f)) < 0)
        std::abort();
    close(d);
}

std::size_t io_chunk(std::size_t n)
{
    return n;
}

FILE *io_open(const char *name, const char *mode)
{
    char t[4096];
    tagged(name, t, sizeof t);
    if (due()) {
        note("open", t);
        errno = EACCES;
        return nullptr;
    }
    FILE *f = std::fopen(name, mode);
    if (f) {
        int i = 0;
        while (i < 31 && files[i] && files[i] != f)
            i++;
        files[i] = f;
        std::snprintf(names[i], sizeof names[i], "%s", t);
    }
    return f;
}

std::size_t io_read(void *p, std::size_t size, std::size_t n, FILE *f)
{
    if (due()) {
        note("read", name_of(f));
        swap(f, "/", O_RDONLY | O_DIRECTORY);
    }
    return std::fread(p, size, n, f);
}

std::size_t io_write(const void *p, std::size_t size, std::size_t n, FILE *f)
{
    if (due()) {
        note("write", name_of(f));
        swap(f, "/dev/full", O_WRONLY);
    }
    return std::fwrite(p, size, n, f);
}

int io_flush(FILE *f)
{
    if (due()) {
        note("flush", name_of(f));
        swap(f, "/dev/full", O_WRONLY);
    }
    return std::fflush(f);
}

// The stream is closed all the same, as a close that reports an error does.
int io_close(FILE *f)
{
    bool fail = due();
    if (fail)
        note("close", name_of(f));
    for (FILE *&g : files)
        if (g == f)
            g = nullptr;
    int r = std::fclose(f);
    if (!fail)
        return r;
    errno = EIO;
    return EOF;
}
