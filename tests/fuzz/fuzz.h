// What the fuzz targets share: the error stop as an exception, and a scratch
// folder that each input runs in.
#pragma once

// Thrown by the error stop in place of exit(1), so one input's stop does not
// end the fuzzing.
struct stopped {};

// Enters the scratch folder, emptied of what the last input left there.
void enter();

// Closes every stream the run left open and goes back to the folder the
// fuzzer started in, where it keeps its corpus.
void leave();

// Writes n bytes to the file name in the current folder.
void put_file(const char *name, const void *data, unsigned long n);

// The run from the weighting tables on, as the program runs it after reading,
// with the closing of its files.
void finish();
