#include "run/outfile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "run/io.h"
#include "run/run_state.h"
#include "run/stop.h"

// The streams themselves are unbuffered.
char bufs[nslots][blocksize + recmax];
std::size_t used[nslots];

static void fail(int slot)
{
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

bool open_out(int slot)
{
    FILE *f = io_open(rs.filename[slot], "w");
    if (!f)
        return false;
    static bool hooked = std::atexit(drain_all) == 0;
    (void)hooked;
    std::setvbuf(f, nullptr, _IONBF, 0);
    used[slot] = 0;
    rs.fp[slot] = f;
    return true;
}

void next_block(int slot, std::size_t m)
{
    std::size_t r = used[slot];
    if (!drain(slot))
        fail(slot);
    std::memmove(bufs[slot], bufs[slot] + r, m - r);
    used[slot] = m - r;
}

void put(int slot, const char *s, std::size_t n)
{
    while (n > 0) {
        std::size_t k = n < recmax ? n : recmax;
        char *p = room(slot, k);
        std::memcpy(p, s, k);
        commit(slot, p + k);
        s += k;
        n -= k;
    }
}

void close_out(int slot)
{
    if (!drain(slot))
        fail(slot);
    FILE *f = rs.fp[slot];
    rs.fp[slot] = nullptr;
    bool bad = std::ferror(f) != 0;
    if (io_close(f) != 0 || bad)
        fail(slot);
}
