#include <cstdio>
#include <span>

#include "base/fmt.h"
#include "run/outfile.h"
#include "run/run_state.h"
#include "run/stages.h"
#include "weighting/band.h"
#include "weighting/weigh.h"

static_assert(2 * fmt_max + 5 <= entrymax, "an entry with two numbers fits a block's spare room");

namespace {

// The entries of wint.out and the output file, formatted in place in their
// blocks; a block that cannot be written ends the weighing.
struct entries {
    stop_fault &why;

    // " %12.4g  %12.4g \n"
    bool factor(double f, double w)
    {
        char *p = room(slot_wint);
        *p++ = ' ';
        p += fmt_g(p, f, 12, 4);
        *p++ = ' ';
        *p++ = ' ';
        p += fmt_g(p, w, 12, 4);
        *p++ = ' ';
        *p++ = '\n';
        return commit(slot_wint, p, why);
    }

    // "\n %10.2lf \t %12.4e": the line feed comes first, so the file starts
    // with an empty line and its last entry has no line end.
    bool point(double f, double a)
    {
        char *p = room(slot_out);
        *p++ = '\n';
        *p++ = ' ';
        p += fmt_f(p, f, 10, 2);
        *p++ = ' ';
        *p++ = '\t';
        *p++ = ' ';
        p += fmt_e(p, a, 12, 4);
        return commit(slot_out, p, why);
    }
};

} // namespace

bool apply_weights(outcome &o, stop_fault &why)
{
    const band_map m = band_cuts(rs.sel.fc);
    entries to{why};
    weighed r = weigh_spectrum(rs.sel, m, std::span<const double>(rs.freq, rs.npts), std::span<double>(rs.amp, rs.npts), to);
    o.nout = r.nout;
    if (r.halted)
        return false;
    if (r.bad >= 0) {
        std::printf("\n error:\n f=%8.4g  fc=%8.4g  ss=%12.4g  wint=%12.4g \n", r.f, r.fc, r.ss, r.wint);
        why = {stop_kind::interp, r.bad, 0, 0, 0};
        return false;
    }
    return true;
}
