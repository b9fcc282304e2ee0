// What differs between the platforms: the console and file identity.
#pragma once

#include <cstdio>

// True when the stream is a console (terminal), not a pipe or file.
bool is_console(FILE *f);

// Waits for one key press on the console itself, not on standard input:
// no echo, no Enter. Returns at once where no console can be opened, and
// in a background job, which cannot take a key.
void waitkey();

// True when the two names denote one file once opened for writing: links
// followed and names taken as the platform takes them (on Windows without
// regard to case, trailing dots and blanks, or a stream part); then the same
// file when both exist, else the same name in the same folder (so also a
// file yet to be created).
bool same_file(const char *a, const char *b);

// True when the name denotes a folder, which opens on some systems but
// reads as nothing.
bool is_folder(const char *name);

// True when the name denotes a plain file, which reads the same when opened
// again (not a pipe, a terminal or a device).
bool is_plain(const char *name);
