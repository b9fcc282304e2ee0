// Checked writing of the files the dialogue run produces, by slot. A write,
// flush or close that fails says so naming the file and returns false with
// the fault, so a truncated result is never reported as complete.
#pragma once

#include <cstddef>

#include "run/fault.h"
#include "run/run_state.h"

// What open_out did: opened the file, could not (err, the system's reason),
// or found it to be the file of slot other and left it alone.
struct opening {
    enum { opened, failed, clash } how;
    int err;
    int other;
};

// Opens filename[slot] for writing (text mode) into fp[slot]. The file is
// emptied only once it is known to be none of the run's other files, by
// what the open reached: the input (also once closed), a file open for
// writing, or one of the run's files named already that exists.
opening open_out(int slot);

// open_out for one of the run's own files, whose name the user did not
// choose: when it cannot be opened, "Failed to create file" and false.
bool create(int slot, stop_fault &why);

// Entries (a point, a factor, a piece of text) gather in one block a slot,
// written out when the next one does not fit: under a thousand writes for
// a 100000-point run. Past the block there is room for one more entry of
// at most entrymax bytes, which moves to the next block when it runs past
// the end.
constexpr std::size_t blocksize = 1 << 14;
constexpr std::size_t entrymax = 1024;   // most bytes one entry takes
extern char bufs[nslots][blocksize + entrymax];
extern std::size_t used[nslots];

// Writes out the block of slot up to the entry that ends at m, which then
// starts the next block; false when the write failed (said, and why set).
bool next_block(int slot, std::size_t m, stop_fault &why);

// An entry written in place: room gives space for entrymax bytes at the end
// of the block of slot, and commit takes what was written there, up to e.
inline char *room(int slot)
{
    return bufs[slot] + used[slot];
}

inline bool commit(int slot, const char *e, stop_fault &why)
{
    auto m = (std::size_t)(e - bufs[slot]);
    if (m > blocksize)
        return next_block(slot, m, why);
    used[slot] = m;
    return true;
}

// Writes n bytes to the stream of slot.
bool put(int slot, const char *s, std::size_t n, stop_fault &why);

// Closes the stream of slot, checked.
bool close_out(int slot, stop_fault &why);

// After a stop: what the open files gathered still reaches them, as a
// stream's own buffer would at exit, and a file left short is named after
// the stop's own message.
void drain_all();

// "Failed to write file" on standard output for the file of slot, whose
// call failed with err; false, with why set.
bool write_failed(int slot, int err, stop_fault &why);
