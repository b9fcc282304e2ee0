#include "base/stop.h"

#include <cstdarg>
#include <cstdio>

#include "fuzz.h"

// The message is still formatted, so its conversions are fuzzed as well.
void stop(const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    std::vprintf(fmt, ap);
    va_end(ap);
    throw stopped{};
}
