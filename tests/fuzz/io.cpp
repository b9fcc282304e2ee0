// The program's file calls for the fuzz targets, so that an input costs no
// file: what the run writes goes nowhere, and an input served from memory
// reads as the file it names, or as every file that exists.
//
// An output name that does not exist yet gets a stream on one of a few
// pipes made once, the same one for the same name during an input and
// another for each other name, so the identities the open checks are those
// of separate files, as created ones would be, and there is nothing to
// empty. A name that exists is opened for real (a file it empties is the
// target's to put back); one that cannot be created fails as the open
// would. Writes report success and keep nothing. The streams stay open from
// input to input. Readers take a few bytes at a time (io_chunk).
#include "base/io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fuzz.h"

namespace {

constexpr int npool = 16;

struct pooled {
    FILE *f;
    int fd;
    char name[4096];   // the output it stands for during this input, "" when none
    bool open;
};

pooled pool[npool];

// The input from memory: its name, its bytes.
const char *served;
const void *mem;
std::size_t memlen;

struct reading {
    const unsigned char *data;
    std::size_t n, at;
};

ssize_t mem_read(void *c, char *p, std::size_t n)
{
    auto *r = static_cast<reading *>(c);
    std::size_t k = r->n - r->at < n ? r->n - r->at : n;
    std::memcpy(p, r->data + r->at, k);
    r->at += k;
    return ssize_t(k);
}

int mem_close(void *c)
{
    delete static_cast<reading *>(c);
    return 0;
}

pooled *of(FILE *f)
{
    for (pooled &p : pool)
        if (p.f == f)
            return &p;
    return nullptr;
}

} // namespace

FILE *memory_file(const void *data, std::size_t n)
{
    return fopencookie(new reading{static_cast<const unsigned char *>(data), n, 0}, "r",
                       {mem_read, nullptr, nullptr, mem_close});
}

void pool_make()
{
    for (pooled &p : pool) {
        int fd[2];
        if (pipe(fd) != 0 || !(p.f = fdopen(fd[1], "a")))
            std::abort();
        p.fd = fd[1];
    }
}

void pool_reset()
{
    for (pooled &p : pool) {
        if (p.open)
            broken("an output's stream was left open after an input");
        p.name[0] = '\0';
    }
}

void serve(const char *name, const void *data, std::size_t n)
{
    served = name;
    mem = data;
    memlen = n;
}

FILE *io_open(const char *name, const char *mode)
{
    struct stat st;
    if (mode[0] == 'r') {
        if (mem && (served ? std::strcmp(name, served) == 0 : stat(name, &st) == 0))
            return memory_file(mem, memlen);
        return std::fopen(name, mode);
    }
    if (stat(name, &st) == 0)
        return std::fopen(name, mode);
    if (errno != ENOENT || !name[0])
        return nullptr;
    pooled *free = nullptr;
    for (pooled &p : pool) {
        if (std::strcmp(p.name, name) == 0) {
            if (p.open)   // a second stream on the file, which the open must refuse
                return fdopen(dup(p.fd), mode);
            p.open = true;
            return p.f;
        }
        if (!free && !p.name[0])
            free = &p;
    }
    if (!free)
        broken("more output names in one input than there are pipes");
    std::snprintf(free->name, sizeof free->name, "%s", name);
    free->open = true;
    return free->f;
}

std::size_t io_read(void *p, std::size_t size, std::size_t n, FILE *f)
{
    return std::fread(p, size, n, f);
}

// Readers take 16 to 64 bytes at a time, by the length of the input served:
// every input meets the ends of its reads at places of its own.
std::size_t io_chunk(std::size_t n)
{
    std::size_t k = 16 + memlen % 49;
    return k < n ? k : n;
}

std::size_t io_write(const void *, std::size_t, std::size_t n, FILE *)
{
    return n;
}

int io_flush(FILE *f)
{
    return std::fflush(f);
}

int io_close(FILE *f)
{
    if (pooled *p = of(f)) {
        p->open = false;
        return 0;
    }
    return std::fclose(f);
}
