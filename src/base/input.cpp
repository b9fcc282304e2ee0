/*
 * Opens a named input file for binary reading, refusing folders before any open.
 */
#include "base/input.h"

#include <cerrno>

#include "base/fileid.h"
#include "base/io.h"

FILE *open_input(const char *name, int &err)
{
    if (is_folder(name)) {
        err = EISDIR;
        return nullptr;
    }
    FILE *f = io_open(name, "rb");
    err = f ? 0 : errno;
    return f;
}
