// The calls through which the run's files are opened, read, written, flushed
// and closed, each as the C library call of the same shape. The program links
// them to the C library; a test build links a variant that fails any one of
// them, to show that every failure is caught.
#pragma once

#include <cstddef>
#include <cstdio>

FILE *io_open(const char *name, const char *mode);
std::size_t io_read(void *p, std::size_t size, std::size_t n, FILE *f);
std::size_t io_write(const void *p, std::size_t size, std::size_t n, FILE *f);
int io_flush(FILE *f);
int io_close(FILE *f);

// The bytes a reader asks of a file at one time, for a buffer that takes n:
// n in the program. A build for fuzzing asks a few, so that small inputs
// meet every end of a read.
std::size_t io_chunk(std::size_t n);
