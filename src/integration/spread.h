// Where a weighted level lies along the frequency axis: its one-third-octave
// bands, and the level reached at each frequency. Both come from the very
// power laws the weighted sum integrates, so that the bands' mean squares
// add up to the sum and the curve ends at its square root.
#pragma once

#include <span>
#include <string>
#include <vector>

// One-third-octave band n spans 10^((n - 0.5)/10) to 10^((n + 0.5)/10) Hz;
// its centre is 10^(n/10), nominally the preferred number (4 Hz for n 6).
double band_edge(int n, bool upper);

// The band's nominal centre, the preferred number ("0.315", "4", "12.5").
std::string band_name(int n);

// The band that holds f, above 0 and finite: its lower edge belongs to it,
// its upper does not.
int band_of(double f);

struct band_part {
    int n;        // the band
    double sq;    // the mean square it holds, (m/s^2)^2 for a PSD in (m/s^2)^2/Hz
};

// A point of the build-up: the r.m.s. of everything integrated below f.
struct rms_point {
    double f;     // Hz
    double rms;   // m/s^2
};

struct level_spread {
    // Every band from the lowest to the highest that a counted segment
    // touches, in order; one without a part of any counted segment holds 0.
    std::vector<band_part> bands;
    // From the start of the first counted segment (rms 0), at every band
    // edge inside a segment and at every segment's end. The last rms is
    // sqrt(sum) itself, computed as the weighted level is.
    std::vector<rms_point> curve;
    double sum;   // the weighted sum's own, to the bit
    // A record's spread holds what lies outside its bands too, below the
    // first and above the last, in sum and in the curve; a spectrum's
    // counts only the pass band.
    bool outside = false;
    double below = 0, above = 0;
};

// The spread of the weighted points over the segments that lie wholly in
// the pass band [fmin, fmax], counted as weighted_sum counts them. A
// segment that crosses band edges is cut there, and each piece integrated
// by the segment's own power law. The pass band lies above 0 and below
// infinity; the spread means something only where the frequencies rise.
level_spread spread(std::span<const double> freq, std::span<const double> amp, double fmin, double fmax);
