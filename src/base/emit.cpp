/*
 * Writes the whole text to standard output; a short write, a failed flush or a stream error counts
 * as failure and returns 1.
 */
#include "base/emit.h"

#include <cstdio>

#include "base/say.h"

int emit(const std::string &text, bool say_fault)
{
    if (std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0 &&
        !std::ferror(stdout))
        return 0;
    if (say_fault)
        say(std::string(progname) + ": cannot write standard output");
    return 1;
}
