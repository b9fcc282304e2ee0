// Checked writing of the files the run produces. A write, flush or close
// that fails stops the run naming the file, so a truncated result is never
// reported as complete.
#pragma once

#include <cstddef>

#include "base/run_state.h"

// What open_out did when it opened nothing: the name cannot be created, or
// (any slot number) it reaches the file of that slot.
constexpr int unopenable = -2;
constexpr int opened = -1;

// Opens filename[slot] for writing (text mode) into fp[slot]. The file is
// emptied only once it is known to be none of the run's other files, by
// what the open reached: the input (also once closed), a file open for
// writing, or one of the run's files named already that exists. Returns
// opened, unopenable (errno set) or the slot of the file reached, with
// nothing opened or emptied.
int open_out(int slot);

// open_out for one of the run's own files, whose name the user did not
// choose: when it cannot be opened, the run stops with "Failed to create
// file", the reason kept for the line on standard error.
void create(int slot);

// Writes n bytes to the stream of slot.
void put(int slot, const char *s, std::size_t n);

// Records gather in one block a slot, written out when the next one does
// not fit: under a thousand writes for a 100000-point run. Past the block
// there is room for one more record of at most recmax bytes, which moves to
// the next block when it runs past the end.
constexpr std::size_t blocksize = 1 << 14;
constexpr std::size_t recmax = 1024;   // most bytes one record takes
extern char bufs[nslots][blocksize + recmax];
extern std::size_t used[nslots];

// Writes out the block of slot up to the record that ends at m, which then
// starts the next block; a failed write stops the run.
void next_block(int slot, std::size_t m);

// A record written in place: room gives space for recmax bytes at the end
// of the block of slot, and commit takes what was written there, up to e.
inline char *room(int slot)
{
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

// Stops the run on a failed call on the file of slot, whose errno was err:
// "Failed to write file" on standard output, the reason kept for the line on
// standard error.
[[noreturn]] void write_failed(int slot, int err);
