// The band that weights a frequency: the first band, walking up, whose
// centre is within one per cent of f (tested first, so just above a centre
// the band's own factor is used) or whose gap to the next centre holds f
// (strictly: a point exactly at the next centre takes that band's factor).
#pragma once

#include "weighting/tables.h"

constexpr int ncuts = 4 * nbands;   // places where the band that weights f can change

// Where along the frequency axis the walk's answer changes: from cut[i]
// (included) to cut[i + 1] it is piece[i].
struct band_map {
    double cut[ncuts + 2];   // cut[0] is -infinity, cut[n + 1] infinity
    int piece[ncuts + 1];    // 2 j + 1 at band j's centre, 2 j between j and j + 1, -1 none
    int n;                   // cuts between the two infinities
};

// The map of the bands centred at fc: once, before any find_band.
band_map band_cuts(const double (&fc)[nbands]);

// The band that weights f: its index, with centre set when f is within one
// per cent of that band's centre, else cleared for f between it and the
// next centre; -1 when f matches no band. h carries the piece between two
// cuts where the last f lay: 0 before the first. Ascending input mostly
// stays in one piece from one point to the next.
inline int find_band(const band_map &m, double f, bool &centre, int &h)
{
    if (!(m.cut[h] <= f && f < m.cut[h + 1])) {
        int lo = 0, hi = m.n + 1;   // a NaN ends at 0, below every cut
        while (hi - lo > 1) {
            int mid = (lo + hi) / 2;
            if (m.cut[mid] <= f)
                lo = mid;
            else
                hi = mid;
        }
        h = lo;
    }
    centre = m.piece[h] & 1;
    return m.piece[h] >> 1;
}
