#include "weighting/apply.h"

#include "base/fmt.h"
#include "base/outfile.h"
#include "base/run_state.h"
#include "base/stop.h"
#include "weighting/band.h"
#include "weighting/interp.h"

static_assert(2 * fmt_max + 5 <= recmax, "a record with two numbers fits a block's spare room");

// " %12.4g  %12.4g \n", formatted in place in the block of wint.out
static void put_wint(double f, double w)
{
    char *p = room(slot_wint);
    *p++ = ' ';
    p += fmt_g(p, f, 12, 4);
    *p++ = ' ';
    *p++ = ' ';
    p += fmt_g(p, w, 12, 4);
    *p++ = ' ';
    *p++ = '\n';
    commit(slot_wint, p);
}

// "\n %10.2lf \t %12.4e": the line feed comes first, so the file starts
// with an empty line and its last record has no line end.
static void put_out(double f, double a)
{
    char *p = room(slot_out);
    *p++ = '\n';
    *p++ = ' ';
    p += fmt_f(p, f, 10, 2);
    *p++ = ' ';
    *p++ = '\t';
    *p++ = ' ';
    p += fmt_e(p, a, 12, 4);
    commit(slot_out, p);
}

// One loop for both: with files, the records and the stop; without, only
// the weighting.
template <bool files> static long weigh()
{
    // The slope between two bands depends on the bands alone: once each.
    double ss[nbands - 1];
    for (int j = 0; j + 1 < nbands; j++)
        ss[j] = slope(rs.fc[j], rs.wsel[j], rs.fc[j + 1], rs.wsel[j + 1]);
    // Locals, which the records written below cannot alias.
    const long n = rs.npts;
    const double fmin = rs.fmin, fmax = rs.fmax;
    long nout = 0;
    int h = 0;
    for (long i = 0; i < n; i++) {
        double f = rs.freq[i];
        // Input is taken to be ascending: nothing past fmax is weighted.
        if (f > fmax)
            break;
        bool centre = false;
        int j = find_band(f, centre, h);
        if (j < 0)
            continue;
        double wint = centre ? rs.wsel[j] : interp(f, rs.fc[j], rs.wsel[j], ss[j]);
        if constexpr (files)
            put_wint(f, wint);
        // Only rounding can carry the factor past both neighbours.
        if (!centre && wint > rs.wsel[j] && wint > rs.wsel[j + 1]) {
            rs.nout = nout;
            if constexpr (files)
                stop("\n error:\n f=%8.4g  fc=%8.4g  ss=%12.4g  wint=%12.4g \n",
                     f, rs.fc[j], ss[j], wint);
            return i;
        }
        double a = rs.amp[i] * wint;
        rs.amp[i] = a;
        if (fmin <= f && f <= fmax) {
            if constexpr (files)
                put_out(f, a);
            nout++;
        }
    }
    rs.nout = nout;
    return -1;
}

long weigh_points()
{
    return weigh<false>();
}

void apply_weights()
{
    weigh<true>();
}
