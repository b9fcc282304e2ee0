// The bytes are an input spectrum file. It is read, and the run goes on
// through the weighting and both integrations to the line on standard
// error, with the units and weighting taken from the length so that all of
// them are met. The file is served from memory under the name of an empty
// one in the scratch folder, which the line's second reading finds too.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz.h"
#include "base/io.h"
#include "diagnosis/diagnosis.h"
#include "run/outfile.h"
#include "run/run_state.h"
#include "run/stages.h"
#include "run/stop.h"

static void opened(int slot, const char *name)
{
    std::strcpy(rs.filename[slot], name);
    if (open_out(slot).how != opening::opened)
        std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t n)
{
    enter();
    static bool made = (put_file("in.psd", "", 0), true);
    (void)made;
    serve("in.psd", data, n);
    rs.units = n % 2 ? psd_units::si : psd_units::g2_per_hz;
    rs.chosen = weighting_id(n % nweights);
    std::strcpy(rs.filename[slot_in], "in.psd");
    rs.fp[slot_in] = io_open("in.psd", "rb");
    opened(slot_out, "out.psd");
    opened(slot_wint, "wint.out");
    outcome o{};
    stop_fault why{};
    bool completed = read_input_data(o, why);
    if (rs.npts < 0 || rs.npts > maxpts || rs.fp[slot_in])
        std::abort();
    completed = completed && finish(o, why);
    end(completed, why, o);
    // One line at most, printable, and none for a sound complete run.
    said s = err_said();
    if (s.lines > 1 || !s.clean || (completed && !unsound(facts(o)) && s.lines))
        broken("standard error: not one printable line, or a line for a sound run");
    leave();
    return 0;
}
