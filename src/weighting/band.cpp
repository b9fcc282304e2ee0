#include "weighting/band.h"

#include <algorithm>
#include <bit>
#include <cmath>


// The walk over the bands as the weighting is defined: 2 j + 1 for band j
// by its centre, 2 j between j and j + 1, -1 for none.
static int walk(const double (&fc)[nbands], double f)
{
    for (int j = 0; j < nbands; j++) {
        if (std::fabs((f - fc[j]) / fc[j]) < 0.01)
            return 2 * j + 1;
        if (j < nbands - 1 && fc[j] < f && f < fc[j + 1])
            return 2 * j;
    }
    return -1;
}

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

// The walk hoisted out of the point loop. Each of its tests holds on one
// interval of frequencies, the one-per-cent test too: its quotient
// (f - fc) / fc never falls as f grows, rounding included. So its answer
// changes only at the ends of those intervals: from cut[i] (included) to
// cut[i + 1] it is piece[i], the walk's answer at cut[i].
band_map band_cuts(const double (&fc)[nbands])
{
    double at[ncuts];
    int n = 0;
    for (int j = 0; j < nbands; j++) {
        double c = fc[j];
        at[n++] = least(c * 0.98, c, [c](double f) { return (f - c) / c > -0.01; });
        at[n++] = least(c, c * 1.02, [c](double f) { return !((f - c) / c < 0.01); });
        if (j < nbands - 1) {
            at[n++] = std::nextafter(c, HUGE_VAL);
            at[n++] = fc[j + 1];
        }
    }
    std::sort(at, at + n);
    n = int(std::unique(at, at + n) - at);
    band_map m;
    m.cut[0] = -HUGE_VAL;
    m.piece[0] = walk(fc, -HUGE_VAL);
    for (int i = 0; i < n; i++) {
        m.cut[i + 1] = at[i];
        m.piece[i + 1] = walk(fc, at[i]);
    }
    m.cut[n + 1] = HUGE_VAL;
    m.n = n;
    return m;
}
