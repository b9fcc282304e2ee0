// Checked writing of the files the run produces. A write, flush or close
// that fails stops the run naming the file, so a truncated result is never
// reported as complete.
#pragma once

#include <cstddef>

#include "run/run_state.h"

// Opens filename[slot] for writing (text mode, truncating) into fp[slot].
// Returns false, with nothing opened, when the file cannot be created.
bool open_out(int slot);

// Writes n bytes to the stream of slot.
void put(int slot, const char *s, std::size_t n);

// Records gather in one block a slot, written out when the next one does
// not fit: under a thousand writes for a 100000-point run. Past the block
// there is room for one more record, which moves to the next block when it
// runs past the end.
constexpr std::size_t blocksize = 1 << 14;
constexpr std::size_t recmax = 1024;   // most bytes one record takes
extern char bufs[nslots][blocksize + recmax];
extern std::size_t used[nslots];

// Writes out the block of slot up to the record that ends at m, which then
// starts the next block; a failed write stops the run.
void next_block(int slot, std::size_t m);

// A record written in place: room gives space for n bytes (at most recmax)
// at the end of the block of slot, and commit takes what was written there,
// up to e.
inline char *room(int slot, std::size_t n)
{
    (void)n;
    return bufs[slot] + used[slot];
}

inline void commit(int slot, const char *e)
{
    auto m = (std::size_t)(e - bufs[slot]);
    if (m > blocksize)
        next_block(slot, m);
    else
        used[slot] = m;
}

// Closes the stream of slot, checked.
void close_out(int slot);
