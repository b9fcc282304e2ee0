// The error stop.
#pragma once

// The message on standard output, every open stream flushed, exit status 1.
// The only way the program ends early.
[[noreturn]] void stop(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
