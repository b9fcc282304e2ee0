#include "base/outfile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/fileid.h"
#include "base/io.h"
#include "base/run_state.h"
#include "base/stop.h"

// The blocks are the streams' buffers, which stdio keeps out of sight as
// well; the streams themselves are unbuffered. Not run data: the record
// holds what they carry once it is written.
char bufs[nslots][blocksize + recmax];
std::size_t used[nslots];

void write_failed(int slot, int err)
{
    rs.fault = fault_file;
    rs.bad = slot;
    rs.err = err;
    stop("\n Failed to write file: %s \n", rs.filename[slot]);
}

static bool drain(int slot)
{
    std::size_t n = used[slot];
    used[slot] = 0;
    return n == 0 || io_write(bufs[slot], 1, n, rs.fp[slot]) == n;
}

// An error stop leaves through exit: what was gathered still reaches the
// files, as a stream's own buffer would, and a file left short is named
// after the stop's own message (the status is 1 already).
static void drain_all()
{
    for (int k = 0; k < nslots; k++)
        if (rs.fp[k] && used[k] && !drain(k))
            std::printf("\n Failed to write file: %s \n", rs.filename[k]);
}

// The run's files that f must not be: what each slot opened, or for a slot
// named but not opened yet the file its name reaches now.
static int clash(int slot, const file_key &k)
{
    for (int s = 0; s < nslots; s++) {
        if (s == slot || !rs.filename[s][0])
            continue;
        file_key o = known(rs.key[s]) ? rs.key[s] : key_of(rs.filename[s]);
        if (same_key(k, o))
            return s;
    }
    return opened;
}

int open_out(int slot)
{
    // Opened to append, which creates but never truncates: the file is
    // emptied below, once it is known whose it is.
    FILE *f = io_open(rs.filename[slot], "a");
    if (!f)
        return unopenable;
    file_key k = key_of(f);
    int s = clash(slot, k);
    if (s != opened) {
        io_close(f);
        return s;
    }
    if (!empty_file(f)) {
        int e = errno;
        io_close(f);
        errno = e;
        return unopenable;
    }
    static bool hooked = std::atexit(drain_all) == 0;
    (void)hooked;
    std::setvbuf(f, nullptr, _IONBF, 0);
    used[slot] = 0;
    rs.fp[slot] = f;
    rs.key[slot] = k;
    return opened;
}

void create(int slot)
{
    int r = open_out(slot);
    if (r == opened)
        return;
    rs.fault = r == unopenable ? fault_file : fault_clash;
    rs.bad = slot;
    rs.err = r == unopenable ? errno : r;
    stop(" Failed to create file: %s \n", rs.filename[slot]);
}

void next_block(int slot, std::size_t m)
{
    std::size_t r = used[slot];
    if (!drain(slot))
        write_failed(slot, errno);
    std::memmove(bufs[slot], bufs[slot] + r, m - r);
    used[slot] = m - r;
}

void put(int slot, const char *s, std::size_t n)
{
    while (n > 0) {
        std::size_t k = n < recmax ? n : recmax;
        char *p = room(slot);
        std::memcpy(p, s, k);
        commit(slot, p + k);
        s += k;
        n -= k;
    }
}

void close_out(int slot)
{
    if (!drain(slot))
        write_failed(slot, errno);
    FILE *f = rs.fp[slot];
    rs.fp[slot] = nullptr;
    bool bad = std::ferror(f) != 0;
    int e = errno;
    if (io_close(f) != 0)
        write_failed(slot, errno);
    if (bad)
        write_failed(slot, e);
}
