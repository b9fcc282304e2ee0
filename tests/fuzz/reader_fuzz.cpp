// The bytes are an input spectrum file. It is read, and the run goes on
// through the weighting and both integrations, with the units and weighting
// taken from the length so that all of them are met.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz.h"
#include "base/outfile.h"
#include "base/run_state.h"
#include "spectrum/reader.h"

static void open_in(const char *name)
{
    std::strcpy(rs.filename[slot_in], name);
    rs.fp[slot_in] = std::fopen(name, "rb");
    if (!rs.fp[slot_in])
        std::abort();
}

static void create(int slot, const char *name)
{
    std::strcpy(rs.filename[slot], name);
    if (open_out(slot) != opened)
        std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t n)
{
    enter();
    put_file("in.psd", data, n);
    std::memset(&rs, 0, sizeof rs);
    rs.units = 1 + (long)(n % 2);
    rs.choice = 1 + (long)(n % nweights);
    open_in("in.psd");
    create(slot_out, "out.psd");
    create(slot_wint, "wint.out");
    try {
        read_input_data();
        if (rs.npts < 0 || rs.npts > maxpts || rs.fp[slot_in])
            std::abort();
        finish();
    } catch (stopped &) {
    }
    leave();
    return 0;
}
