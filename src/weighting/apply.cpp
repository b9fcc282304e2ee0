#include "weighting/apply.h"

#include <cmath>

#include "run/fmt.h"
#include "run/loglog.h"
#include "run/outfile.h"
#include "run/run_state.h"
#include "run/stop.h"

static inline double weight(double f, double fc1, double w1, double ss)
{
    return std::pow(f / fc1, ss) * w1;
}

double interp(double f, double fc1, double w1, double ss)
{
    return weight(f, fc1, w1, ss);
}

// " %12.4g  %12.4g \n", formatted in place in the block of wint.out
static void put_wint(double f, double w)
{
    char *p = room(slot_wint, 2 * fmt_max + 5);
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
    char *p = room(slot_out, 2 * fmt_max + 5);
    *p++ = '\n';
    *p++ = ' ';
    p += fmt_f(p, f, 10, 2);
    *p++ = ' ';
    *p++ = '\t';
    *p++ = ' ';
    p += fmt_e(p, a, 12, 4);
    commit(slot_out, p);
}

// find_band, inline in the loop of apply_weights
static inline int band(double f, bool &centre, int &lo)
{
    // lo: the first band whose centre is not below f. Ascending input keeps
    // it from one point to the next; the test is that of the binary search.
    if (!((lo == nbands || !(rs.fc[lo] < f)) && (lo == 0 || rs.fc[lo - 1] < f))) {
        int hi = nbands;
        lo = 0;
        while (lo < hi) {
            int mid = (lo + hi) / 2;
            if (rs.fc[mid] < f)
                lo = mid + 1;
            else
                hi = mid;
        }
    }
    // Bands below lo - 1 can match neither test: f is past their upper
    // neighbour, fc[lo - 1], and so over 25 per cent above their own centre
    // (neighbouring centres are at least 1.25 times apart). Start after them.
    for (int j = lo > 0 ? lo - 1 : 0; j < nbands; j++) {
        // Within one per cent of a centre; tested first, so just above
        // a centre the band's own factor is used.
        if (std::fabs((f - rs.fc[j]) / rs.fc[j]) < 0.01) {
            centre = true;
            return j;
        }
        // Strict: a point exactly at the next centre takes that band's factor.
        if (j < nbands - 1 && rs.fc[j] < f && f < rs.fc[j + 1]) {
            centre = false;
            return j;
        }
    }
    return -1;
}

int find_band(double f, bool &centre, int &lo)
{
    return band(f, centre, lo);
}

void apply_weights()
{
    // The slope between two bands depends on the bands alone: once each.
    double ss[nbands - 1];
    for (int j = 0; j + 1 < nbands; j++)
        ss[j] = slope(rs.fc[j], rs.wsel[j], rs.fc[j + 1], rs.wsel[j + 1]);
    // Locals, which the records written below cannot alias.
    const long n = rs.npts;
    const double fmin = rs.fmin, fmax = rs.fmax;
    int lo = 0;
    for (long i = 0; i < n; i++) {
        double f = rs.freq[i];
        // Input is taken to be ascending: nothing past fmax is weighted.
        if (f > fmax)
            break;
        bool centre = false;
        int j = band(f, centre, lo);
        if (j < 0)
            continue;
        double wint = centre ? rs.wsel[j] : weight(f, rs.fc[j], rs.wsel[j], ss[j]);
        put_wint(f, wint);
        // Only rounding can carry the factor past both neighbours.
        if (!centre && wint > rs.wsel[j] && wint > rs.wsel[j + 1])
            stop("\n error:\n f=%8.4g  fc=%8.4g  ss=%12.4g  wint=%12.4g \n",
                 f, rs.fc[j], ss[j], wint);
        double a = rs.amp[i] * wint;
        rs.amp[i] = a;
        if (fmin <= f && f <= fmax)
            put_out(f, a);
    }
}
