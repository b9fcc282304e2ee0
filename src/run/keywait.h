// The console: whether a stream is one, and the final key wait.
#pragma once

#include <cstdio>

// True when the stream is a console (terminal), not a pipe or file.
bool is_console(FILE *f);

// Waits for one key press on the console itself, not on standard input:
// no echo, no Enter. Returns at once where standard output is no console,
// so that no one sees the prompt (redirected to a file or a pipe), where no
// console can be opened, and in a background job, which cannot take a key.
void waitkey();
