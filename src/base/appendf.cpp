/*
 * Formats printf-style text onto a string's end: it measures the text first, then prints into room
 * grown by that length.
 */
#include "base/appendf.h"

#include <cstdio>

void vappendf(std::string &s, const char *fmt, va_list ap)
{
    va_list again;
    // One vsnprintf uses up a va_list, so the copy feeds the second call.
    va_copy(again, ap);
    int n = std::vsnprintf(nullptr, 0, fmt, ap);
    if (n > 0) {
        std::size_t at = s.size();
        s.resize(at + std::size_t(n) + 1);
        std::vsnprintf(&s[at], std::size_t(n) + 1, fmt, again);
        s.resize(at + std::size_t(n));
    }
    va_end(again);
}

void appendf(std::string &s, const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    vappendf(s, fmt, ap);
    va_end(ap);
}
