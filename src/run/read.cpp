/*
 * Moves the spectrum from the input stream into the run state and the outcome, then closes the
 * stream; a read error becomes a file stop on the input slot.
 */
#include <cstdio>

#include "run/run_state.h"
#include "run/stages.h"
#include "spectrum/reader.h"

bool read_input_data(outcome &o, stop_fault &why)
{
    spectrum_read r = read_spectrum(rs.fp[slot_in], rs.units, rs.freq, rs.amp);
    // Closed unchecked: a read stream loses nothing at its close.
    if (rs.fp[slot_in])
        std::fclose(rs.fp[slot_in]);
    // Nulled so the slot reads as not open from here on.
    rs.fp[slot_in] = nullptr;
    rs.npts = r.npts;
    o.left = r.left;
    o.stuck = r.stuck;
    if (r.err) {
        // A file stop on the input slot carrying the reader's error, which stopped() reports
        // through say_failed.
        why = {stop_kind::file, 0, slot_in, r.err, 0};
        std::printf("\n Failed to read file: %s \n", rs.filename[slot_in]);
        return false;
    }
    return true;
}
