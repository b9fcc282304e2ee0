/*
 * Ends a run that a stage stopped: streams flushed, gathered blocks written, then one line on
 * standard error chosen by the stop's kind. facts() packs the input's name, key, spectrum, chosen
 * weighting and pass band with the outcome for the explain routines.
 */
#include "run/stop.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "base/say.h"
#include "run/outfile.h"
#include "run/run_state.h"

run_facts facts(const outcome &o)
{
    // The spans cover only the npts points read, never the whole of freq and amp.
    return {rs.filename[slot_in], rs.key[slot_in], {rs.freq, std::size_t(rs.npts)}, {rs.amp, std::size_t(rs.npts)},
            rs.chosen, rs.sel.fmin, rs.sel.fmax, o};
}

// "progname: NAME: the same file as OTHER": a run's own file that another
// name of the run reached.
static void say_clash(int slot, int other)
{
    std::string m = lead(rs.filename[slot]) + ": the same file as ";
    // The input slot is named by a fixed phrase, not by its file name.
    const char *o = other == slot_in ? "the input file" : rs.filename[other];
    show(m, reinterpret_cast<const unsigned char *>(o), std::strlen(o));
    say(m);
}

int stopped(const stop_fault &why, const outcome &o)
{
    // Flushing every output stream first puts the messages already on standard output before the
    // line on standard error.
    std::fflush(nullptr);
    drain_all();
    switch (why.kind) {
    case stop_kind::low_amp:
        explain_at(facts(o), why.point, low_text(low::amp, false));
        break;
    case stop_kind::low_freq:
        explain_at(facts(o), why.point, low_text(low::freq, false));
        break;
    case stop_kind::low_weighted:
        explain_at(facts(o), why.point, low_text(low::amp, true));
        break;
    case stop_kind::file:
        say_failed(rs.filename[why.slot], why.err);
        break;
    case stop_kind::clash:
        say_clash(why.slot, why.other);
        break;
    case stop_kind::no_answer:
    case stop_kind::interp:
        // the message on standard output says it all
        break;
    }
    // Every kind of stop gives exit status 1.
    return 1;
}
