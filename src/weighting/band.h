// The band that weights a frequency: the first band, walking up, whose
// centre is within one per cent of f (tested first, so just above a centre
// the band's own factor is used) or whose gap to the next centre holds f
// (strictly: a point exactly at the next centre takes that band's factor).
#pragma once

#include "base/run_state.h"

// Works out from fc where along the frequency axis the band's answer
// changes, into cut, piece and ncut: once, before any find_band.
void band_cuts();

// The band that weights f: its index, with centre set when f is within one
// per cent of that band's centre, else cleared for f between it and the
// next centre; -1 when f matches no band. h carries the piece between two
// cuts where the last f lay: 0 before the first. Ascending input mostly
// stays in one piece from one point to the next.
inline int find_band(double f, bool &centre, int &h)
{
    if (!(rs.cut[h] <= f && f < rs.cut[h + 1])) {
        int lo = 0, hi = rs.ncut + 1;   // a NaN ends at 0, below every cut
        while (hi - lo > 1) {
            int mid = (lo + hi) / 2;
            if (rs.cut[mid] <= f)
                lo = mid;
            else
                hi = mid;
        }
        h = lo;
    }
    centre = rs.piece[h] & 1;
    return rs.piece[h] >> 1;
}
