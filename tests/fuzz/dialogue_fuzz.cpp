// The bytes are standard input: the answers of the dialogue, in a folder
// holding a good spectrum (in.psd) and one that stops the run (bad.psd).
// The whole run follows, as the program runs it, up to the key wait.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fuzz.h"
#include "run/dialogue.h"
#include "base/run_state.h"
#include "spectrum/reader.h"

static const char good[] = "0.5 0.01\n1 0.02\n3.15 0.01\n10 0.01\n80 0.005\n";
static const char bad[] = "10 1\n20 0\n";

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t n)
{
    // A name with a folder part could reach files outside the scratch folder.
    if (std::memchr(data, '/', n))
        return 0;
    enter();
    put_file("in.psd", good, sizeof good - 1);
    put_file("bad.psd", bad, sizeof bad - 1);
    put_file("answers", data, n);
    if (!std::freopen("answers", "rb", stdin))
        std::abort();
    std::memset(&rs, 0, sizeof rs);
    try {
        get_inputs();
        read_input_data();
        finish();
    } catch (stopped &) {
    }
    leave();
    return 0;
}
