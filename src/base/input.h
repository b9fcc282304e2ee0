// A file named by the user, opened to be read.
#pragma once

#include <cstdio>

// Opens name to read (binary): the stream, closed by io_close, or null with
// err the errno why not (EISDIR for a folder, which opens on some systems
// but reads as nothing).
FILE *open_input(const char *name, int &err);
