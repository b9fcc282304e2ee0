#include "run/outfile.h"

#include <cstdio>

#include "run/run_state.h"
#include "run/stop.h"

// Large buffers keep a 100000-point run to a few hundred writes.
static char bufs[nslots][1 << 16];

static void fail(int slot)
{
    stop("\n Failed to write file: %s \n", rs.filename[slot]);
}

bool open_out(int slot)
{
    FILE *f = std::fopen(rs.filename[slot], "w");
    if (!f)
        return false;
    std::setvbuf(f, bufs[slot], _IOFBF, sizeof bufs[slot]);
    rs.fp[slot] = f;
    return true;
}

void put(int slot, const char *s, std::size_t n)
{
    if (std::fwrite(s, 1, n, rs.fp[slot]) != n)
        fail(slot);
}

void flush_out(int slot)
{
    if (std::fflush(rs.fp[slot]) != 0 || std::ferror(rs.fp[slot]))
        fail(slot);
}

void close_out(int slot)
{
    FILE *f = rs.fp[slot];
    rs.fp[slot] = nullptr;
    bool bad = std::ferror(f) != 0;
    if (std::fclose(f) != 0 || bad)
        fail(slot);
}
