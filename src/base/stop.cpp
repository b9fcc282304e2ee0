/*
 * Ends through std::exit, so atexit handlers still run after the flush.
 */
#include "base/stop.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

void stop(const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    std::vprintf(fmt, ap);
    va_end(ap);
    std::fflush(nullptr);
    std::exit(1);
}
