#include "weighting/apply.h"

#include <algorithm>
#include <bit>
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

static_assert(2 * fmt_max + 5 <= recmax, "a record with two numbers fits a block's spare room");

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

// The band search as the weighting is defined: the first band, walking up,
// whose centre is within one per cent of f (tested first, so just above a
// centre the band's own factor is used) or whose gap to the next centre
// holds f (strictly: a point exactly at the next centre takes that band's
// factor). 2 j + 1 for band j by its centre, 2 j between j and j + 1, -1
// for none.
static int walk(double f)
{
    for (int j = 0; j < nbands; j++) {
        if (std::fabs((f - rs.fc[j]) / rs.fc[j]) < 0.01)
            return 2 * j + 1;
        if (j < nbands - 1 && rs.fc[j] < f && f < rs.fc[j + 1])
            return 2 * j;
    }
    return -1;
}

// The walk hoisted out of the point loop. Each of its tests holds on one
// interval of frequencies, the one-per-cent test too: its quotient
// (f - fc) / fc never falls as f grows, rounding included. So its answer
// changes only at the ends of those intervals: from cut[i] (included) to
// cut[i + 1] it is answer[i], the walk's answer at cut[i].
constexpr int ncuts = 4 * nbands;
static double cut[ncuts + 2];
static int answer[ncuts + 1];
static int ncut;   // cut[0] is -infinity, cut[ncut + 1] infinity

// The least positive double in (lo, hi] at which holds(f) is true, false at
// lo and true at hi and never false again above a true: found by halving
// the interval between their bit patterns, which order positive doubles.
template <class test> static double least(double lo, double hi, test holds)
{
    auto a = std::bit_cast<unsigned long long>(lo), b = std::bit_cast<unsigned long long>(hi);
    while (b - a > 1) {
        unsigned long long m = a + (b - a) / 2;
        if (holds(std::bit_cast<double>(m)))
            b = m;
        else
            a = m;
    }
    return std::bit_cast<double>(b);
}

void band_cuts()
{
    double at[ncuts];
    int n = 0;
    for (int j = 0; j < nbands; j++) {
        double c = rs.fc[j];
        at[n++] = least(c * 0.98, c, [c](double f) { return (f - c) / c > -0.01; });
        at[n++] = least(c, c * 1.02, [c](double f) { return !((f - c) / c < 0.01); });
        if (j < nbands - 1) {
            at[n++] = std::nextafter(c, HUGE_VAL);
            at[n++] = rs.fc[j + 1];
        }
    }
    std::sort(at, at + n);
    n = int(std::unique(at, at + n) - at);
    cut[0] = -HUGE_VAL;
    answer[0] = walk(-HUGE_VAL);
    for (int i = 0; i < n; i++) {
        cut[i + 1] = at[i];
        answer[i + 1] = walk(at[i]);
    }
    cut[n + 1] = HUGE_VAL;
    ncut = n;
}

// find_band from the cuts, inline in the loop of apply_weights. Ascending
// input mostly stays between the same two cuts from one point to the next.
static inline int band(double f, bool &centre, int &h)
{
    if (!(cut[h] <= f && f < cut[h + 1])) {
        int lo = 0, hi = ncut + 1;   // a NaN ends at 0, below every cut
        while (hi - lo > 1) {
            int mid = (lo + hi) / 2;
            if (cut[mid] <= f)
                lo = mid;
            else
                hi = mid;
        }
        h = lo;
    }
    centre = answer[h] & 1;
    return answer[h] >> 1;
}

int find_band(double f, bool &centre, int &h)
{
    return band(f, centre, h);
}

void apply_weights()
{
    band_cuts();
    // The slope between two bands depends on the bands alone: once each.
    double ss[nbands - 1];
    for (int j = 0; j + 1 < nbands; j++)
        ss[j] = slope(rs.fc[j], rs.wsel[j], rs.fc[j + 1], rs.wsel[j + 1]);
    // Locals, which the records written below cannot alias.
    const long n = rs.npts;
    const double fmin = rs.fmin, fmax = rs.fmax;
    int h = 0;   // the piece between two cuts of the last point
    for (long i = 0; i < n; i++) {
        double f = rs.freq[i];
        // Input is taken to be ascending: nothing past fmax is weighted.
        if (f > fmax)
            break;
        bool centre = false;
        int j = band(f, centre, h);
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
