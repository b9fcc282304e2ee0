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

// Records gather in one block a slot, written out when the next one might
// not fit: under a thousand writes for a 100000-point run.
constexpr std::size_t blocksize = 1 << 14;
extern char bufs[nslots][blocksize];
extern std::size_t used[nslots];

// Writes out the block of slot; a failed write stops the run.
void flush_block(int slot);

// A record written in place: room gives space for n bytes (at most
// blocksize) at the end of the block of slot, and commit takes what was
// written there, up to e.
inline char *room(int slot, std::size_t n)
{
    if (n > blocksize - used[slot])
        flush_block(slot);
    return bufs[slot] + used[slot];
}

inline void commit(int slot, const char *e)
{
    used[slot] = (std::size_t)(e - bufs[slot]);
}

// Closes the stream of slot, checked.
void close_out(int slot);
