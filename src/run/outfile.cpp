#include "run/outfile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/fileid.h"
#include "base/io.h"
#include "run/run_state.h"

// The blocks are the streams' buffers, which stdio keeps out of sight as
// well; the streams themselves are unbuffered. Not run data: the run state
// holds what they carry once it is written.
char bufs[nslots][blocksize + entrymax];
std::size_t used[nslots];

bool write_failed(int slot, int err, stop_fault &why)
{
    why = {stop_kind::file, 0, slot, err, 0};
    std::printf("\n Failed to write file: %s \n", rs.filename[slot]);
    return false;
}

static bool drain(int slot)
{
    std::size_t n = used[slot];
    used[slot] = 0;
    return n == 0 || io_write(bufs[slot], 1, n, rs.fp[slot]) == n;
}

void drain_all()
{
    for (int k = 0; k < nslots; k++)
        if (rs.fp[k] && used[k] && !drain(k))
            std::printf("\n Failed to write file: %s \n", rs.filename[k]);
}

// The run's files that f must not be: what each slot opened, or for a slot
// named but not opened yet the file its name reaches now; -1 for none.
static int clash(int slot, const file_key &k)
{
    for (int s = 0; s < nslots; s++) {
        if (s == slot || !rs.filename[s][0])
            continue;
        file_key o = known(rs.key[s]) ? rs.key[s] : key_of(rs.filename[s]);
        if (same_key(k, o))
            return s;
    }
    return -1;
}

opening open_out(int slot)
{
    // Opened to append, which creates but never truncates: the file is
    // emptied below, once it is known whose it is.
    FILE *f = io_open(rs.filename[slot], "a");
    if (!f)
        return {opening::failed, errno, 0};
    file_key k = key_of(f);
    int s = clash(slot, k);
    if (s >= 0) {
        io_close(f);
        return {opening::clash, 0, s};
    }
    if (!empty_file(f)) {
        int e = errno;
        io_close(f);
        return {opening::failed, e, 0};
    }
    std::setvbuf(f, nullptr, _IONBF, 0);
    used[slot] = 0;
    rs.fp[slot] = f;
    rs.key[slot] = k;
    return {opening::opened, 0, 0};
}

bool create(int slot, stop_fault &why)
{
    opening o = open_out(slot);
    if (o.how == opening::opened)
        return true;
    if (o.how == opening::failed)
        why = {stop_kind::file, 0, slot, o.err, 0};
    else
        why = {stop_kind::clash, 0, slot, 0, o.other};
    std::printf(" Failed to create file: %s \n", rs.filename[slot]);
    return false;
}

bool next_block(int slot, std::size_t m, stop_fault &why)
{
    std::size_t r = used[slot];
    if (!drain(slot))
        return write_failed(slot, errno, why);
    std::memmove(bufs[slot], bufs[slot] + r, m - r);
    used[slot] = m - r;
    return true;
}

bool put(int slot, const char *s, std::size_t n, stop_fault &why)
{
    while (n > 0) {
        std::size_t k = n < entrymax ? n : entrymax;
        char *p = room(slot);
        std::memcpy(p, s, k);
        if (!commit(slot, p + k, why))
            return false;
        s += k;
        n -= k;
    }
    return true;
}

bool close_out(int slot, stop_fault &why)
{
    if (!drain(slot))
        return write_failed(slot, errno, why);
    FILE *f = rs.fp[slot];
    rs.fp[slot] = nullptr;
    bool bad = std::ferror(f) != 0;
    int e = errno;
    if (io_close(f) != 0)
        return write_failed(slot, errno, why);
    if (bad)
        return write_failed(slot, e, why);
    return true;
}
