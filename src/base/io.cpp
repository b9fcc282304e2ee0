/*
 * Each call passes straight to the C library call of the same shape, and io_chunk returns the
 * buffer size unchanged.
 */
#include "base/io.h"

FILE *io_open(const char *name, const char *mode)
{
    return std::fopen(name, mode);
}

std::size_t io_read(void *p, std::size_t size, std::size_t n, FILE *f)
{
    return std::fread(p, size, n, f);
}

std::size_t io_write(const void *p, std::size_t size, std::size_t n, FILE *f)
{
    return std::fwrite(p, size, n, f);
}

int io_flush(FILE *f)
{
    return std::fflush(f);
}

int io_close(FILE *f)
{
    return std::fclose(f);
}

std::size_t io_chunk(std::size_t n)
{
    return n;
}
