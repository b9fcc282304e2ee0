#include "assess/psd.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "base/fileid.h"
#include "base/input.h"
#include "base/io.h"
#include "base/say.h"
#include "integration/integrate.h"
#include "base/say_at.h"
#include "diagnosis/diagnosis.h"
#include "spectrum/reader.h"
#include "table/table.h"
#include "weighting/band.h"
#include "weighting/select.h"
#include "weighting/tables.h"
#include "weighting/weigh.h"

// The cores in the order corvane's stages take them, on the points in room:
// what corvane prints, to the bit, and where it would stop or end with
// status 2, the line it would give.
static bool levels(run_facts &r, long npts, spectrum_room &room, psd_levels &l)
{
    std::span<double> fs(room.freq, std::size_t(npts)), as(room.amp, std::size_t(npts));
    r.freq = fs;
    r.amp = as;
    l.npts = npts;
    l.flo = npts > 0 ? fs[0] : 0;
    l.fhi = npts > 0 ? fs[npts - 1] : 0;

    band_tables t;
    fill_tables(t);
    to_factors(t);
    const weighting w = select_weighting(t, r.weighting);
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

bool psd_file_levels(const char *name, psd_units units, weighting_id w, spectrum_room &room, psd_levels &l)
{
    // A command line's name has no bound of its own: the system says which it opens.
    int e;
    FILE *f = open_input(name, e);
    if (!f) {
        say_failed(name, e);
        return false;
    }
    // The reader writes every value it counts: the room needs no clearing.
    run_facts r{name, key_of(f), {}, {}, w, 0, 0, {}, nullptr};
    spectrum_read rd = read_spectrum(f, units, room.freq, room.amp);
    io_close(f);
    if (rd.err) {
        say_failed(name, rd.err);
        return false;
    }
    r.o.left = rd.left;
    r.o.stuck = rd.stuck;
    return levels(r, rd.npts, room, l);
}

bool psd_table_levels(const char *name, psd_units units, weighting_id w, long column, spectrum_room &room,
                      psd_levels &l)
{
    int e;
    std::unique_ptr<FILE, int (*)(FILE *)> f(open_input(name, e), io_close);
    if (!f) {
        say_failed(name, e);
        return false;
    }
    table_reader t(f.get());
    std::size_t cols[2] = {0, std::size_t(column > 0 ? column - 1 : 1)};
    std::vector<long long> lines(std::size_t(maxpts) + 1);
    auto refused = [&] {
        const table_error &te = t.error();
        say_fault(name, te.err, te.line, te.why, te.text);
        return false;
    };
    if (!t.start(-1, cols[1] + 1))
        return refused();
    // Rows of frequency and PSD, one more than a spectrum holds to tell
    // that the table has more.
    constexpr long block = 4096;
    double pair[2 * block];
    long n = 0;
    for (;;) {
        long want = std::min(block, maxpts + 1 - n), got = want > 0 ? t.read(cols, 2, pair, want, &lines[n]) : 0;
        if (got < 0)
            return refused();
        // The row past a spectrum's room is only counted, to refuse the table.
        for (long i = 0; i < got && n + i < maxpts; i++) {
            room.freq[n + i] = pair[2 * i];
            room.amp[n + i] = pair[2 * i + 1];
        }
        if (got == 0 || (n += got) > maxpts)
            break;
    }
    if (n > maxpts) {
        say_at(name, lines[maxpts], "more than " + std::to_string(maxpts) + " points: a spectrum holds no more",
               "");
        return false;
    }
    psd_to_si(std::span<double>(room.amp, std::size_t(n)), units);
    run_facts r{name, key_of(f.get()), {}, {}, w, 0, 0, {-1, false, 0, 0, 0, 0, 0}, lines.data()};
    return levels(r, n, room, l);
}
