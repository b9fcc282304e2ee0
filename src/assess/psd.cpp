#include "assess/psd.h"

#include <cmath>
#include <cstdio>
#include <span>

#include "base/fileid.h"
#include "base/say.h"
#include "integration/integrate.h"
#include "run/diagnosis.h"
#include "spectrum/reader.h"
#include "weighting/band.h"
#include "weighting/select.h"
#include "weighting/tables.h"
#include "weighting/weigh.h"

// The cores in the order corvane's stages take them, on this file's own
// points: what corvane prints, to the bit, and where it would stop or end
// with status 2, the line it would give.
bool psd_file_levels(const char *name, long units, long choice, spectrum_room &room, psd_levels &l)
{
    // A command line's name has no bound of its own: the system says which it opens.
    int e;
    FILE *f = open_spectrum(name, e);
    if (!f) {
        say_failed(name, e);
        return false;
    }
    // The reader writes every value it counts: the room needs no clearing.
    run_facts r{name, key_of(f), {}, {}, choice, 0, 0, {}};
    spectrum_read rd = read_spectrum(f, units, room.freq, room.amp);
    std::fclose(f);
    if (rd.err) {
        say_failed(name, rd.err);
        return false;
    }
    std::span<double> fs(room.freq, std::size_t(rd.npts)), as(room.amp, std::size_t(rd.npts));
    r.freq = fs;
    r.amp = as;
    r.o.left = rd.left;
    r.o.stuck = rd.stuck;
    l.npts = rd.npts;
    l.flo = rd.npts > 0 ? fs[0] : 0;
    l.fhi = rd.npts > 0 ? fs[rd.npts - 1] : 0;

    band_tables t;
    fill_tables(t);
    to_factors(t);
    const weighting w = select_weighting(t, choice);
    r.fmin = l.fmin = w.fmin;
    r.fmax = l.fmax = w.fmax;
    psd_sum in = input_sum(fs, as);
    if (in.bad != low::none) {
        explain_at(r, in.point, low_text(in.bad, false));
        return false;
    }
    r.o.lin = std::sqrt(in.sum);
    r.o.falls = in.falls;
    weighed wd = weigh_points(w, band_cuts(w.fc), fs, as);
    r.o.nout = wd.nout;
    if (wd.bad >= 0) {
        explain_at(r, wd.bad, "the interpolated factor exceeds both neighbouring band factors");
        return false;
    }
    psd_sum out = weighted_sum(fs, as, w.fmin, w.fmax);
    if (out.bad != low::none) {
        explain_at(r, out.point, low_text(out.bad, true));
        return false;
    }
    r.o.lout = std::sqrt(out.sum);
    r.o.nseg = out.nseg;
    if (unsound(r)) {
        explain_run(r);
        return false;
    }
    l.input = r.o.lin;
    l.weighted = r.o.lout;
    return true;
}
