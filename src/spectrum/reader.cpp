#include "spectrum/reader.h"

#include <cmath>
#include <cstdio>

#include "run/run_state.h"
#include "spectrum/explain.h"
#include "spectrum/scan.h"

// Reads fp[slot_in] and units; writes freq, amp and npts; closes fp[slot_in].
void read_input_data()
{
    FILE *f = rs.fp[slot_in];
    // inbuf does the buffering: no second copy, and no stream buffer to allocate
    if (f)
        std::setvbuf(f, nullptr, _IONBF, 0);
    scan_src s{inbuf, inbuf, f};
    // A scan that stores one value or none still counts a point, its entries
    // left at 0; text that stops every scan so runs the count up to maxpts.
    rs.npts = scan_pairs(s, rs.freq, rs.amp, maxpts);
    if (rs.units == 1) {
        const double g2 = std::pow(9.81, 2.0);
        for (long i = 0; i < rs.npts; i++)
            rs.amp[i] *= g2;
    }
    // Input left after the last pair taken, and whether reading was stuck on
    // text there: looked at once, at the end, for the line on standard error.
    long long at = -1;
    bool stuck = false;
    if (rs.npts == maxpts && scan_space(s) >= 0) {
        at = s.end - (s.e - s.p);
        double x, y;
        stuck = scan_pair(s, x, y) == 0 && s.end - (s.e - s.p) == at;
    }
    input_left(at, stuck);
    if (f)
        std::fclose(f);
    rs.fp[slot_in] = nullptr;
}
