// What the whole-run fuzz targets share: a scratch folder made once that
// each input runs in, file calls that write nothing (io.cpp), and standard
// output and standard error kept out of the fuzzer's log.
#pragma once

#include <cstddef>
#include <cstdio>

#include "diagnosis/diagnosis.h"
#include "run/fault.h"

// Enters the scratch folder, made at the first call, with the record as the
// start of a process finds it; what the program writes to standard error
// from here on is checked, not shown.
void enter();

// Closes every stream the run left open and goes back to the folder the
// fuzzer started in, where it keeps its corpus.
void leave();

// What the run wrote to standard error since enter(): its lines, and whether
// each is printable text ending in a line feed.
struct said {
    long lines;
    bool clean;
};
said err_said();

// Writes n bytes to the file name in the scratch folder, once: the files an
// input reads that stay as they are.
void put_file(const char *name, const void *data, unsigned long n);

// The run from the weighting tables on, as the program runs it after reading,
// with the closing of its files; false when a stage stopped it.
bool finish(outcome &o, stop_fault &why);

// The program's end, up to its key wait: after a stop the blocks drained
// and its line, after a complete run the line of an unsound one.
void end(bool completed, const stop_fault &why, const outcome &o);

// Says what went wrong on the fuzzer's own standard error and aborts, so
// the fuzzer keeps the input.
[[noreturn]] void broken(const char *what);

// io.cpp: a stream that reads the n bytes at data; the pipes the outputs'
// streams stand on, made once; the start of an input (every stream closed,
// no name taken); and the bytes the file name reads as, from memory, or
// with name null every name that exists (no file outside the scratch
// folder is read, nor a device that could block).
FILE *memory_file(const void *data, std::size_t n);
void pool_make();
void pool_reset();
void serve(const char *name, const void *data, std::size_t n);
