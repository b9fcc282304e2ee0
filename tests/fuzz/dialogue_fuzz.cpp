// The bytes are standard input: the answers of the dialogue, in a folder
// holding a good spectrum (in.psd) and one that stops the run (bad.psd).
// The whole run follows, as the program runs it, up to the key wait, and
// the line on standard error after it. Standard input is read from memory;
// the two files are written once, and again only after an input whose run
// emptied one as its output.
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fuzz.h"
#include "base/fileid.h"
#include "base/io.h"
#include "run/dialogue.h"
#include "run/run_state.h"
#include "run/stages.h"

static const char good[] = "0.5 0.01\n1 0.02\n3.15 0.01\n10 0.01\n80 0.005\n";
static const char bad[] = "10 1\n20 0\n";

static const struct {
    const char *name, *text;
    unsigned long n;
} files[] = {{"in.psd", good, sizeof good - 1}, {"bad.psd", bad, sizeof bad - 1}};

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t n)
{
    // A name with a folder part could reach files outside the scratch folder.
    if (std::memchr(data, '/', n))
        return 0;
    enter();
    static bool made = [] {
        for (const auto &f : files)
            put_file(f.name, f.text, f.n);
        return true;
    }();
    (void)made;
    // glibc's standard input is a variable, like its output (scratch.cpp).
    FILE *keep = stdin;
    stdin = memory_file(data, n);
    if (!stdin)
        std::abort();
    outcome o{};
    stop_fault why{};
    bool completed = get_inputs(why) && read_input_data(o, why) && finish(o, why);
    end(completed, why, o);
    std::fclose(stdin);
    stdin = keep;
    if (!err_said().clean)
        broken("standard error: a line that is not printable text ending in a line feed");
    // Only an output may be emptied, never the input the run read.
    bool input = known(rs.key[slot_in]);
    for (const auto &f : files) {
        struct stat st;
        if (stat(f.name, &st) == 0 && (unsigned long)st.st_size == f.n)
            continue;
        if (input && std::strcmp(rs.filename[slot_in], f.name) == 0)
            broken("the run emptied its input file");
        put_file(f.name, f.text, f.n);
    }
    leave();
    return 0;
}
