// Checked writing of the files the run produces. A write, flush or close
// that fails stops the run naming the file, so a truncated result is never
// reported as complete.
#pragma once

#include <cstddef>

// Opens filename[slot] for writing (text mode, truncating) into fp[slot].
// Returns false, with nothing opened, when the file cannot be created.
bool open_out(int slot);

// Writes n bytes to the stream of slot.
void put(int slot, const char *s, std::size_t n);

// Closes the stream of slot, checked.
void close_out(int slot);
