// The overall level of a PSD: the areas under the power laws through its
// points, added.
#pragma once

#include <span>

// Area under the power law through (f1, a1) and (f2, a2): the integral of
// a PSD between two points, assuming a straight line on log-log axes.
double area(double f1, double a1, double f2, double a2);

// The check a sum stopped at: an amplitude or frequency below 1e-60 or not
// a number.
enum class low { none, amp, freq };

// What a sum over the points found.
struct psd_sum {
    double sum;   // the areas added
    long nseg;    // segments added
    long falls;   // segments whose frequency falls: their area is negative
    low bad;      // the check that failed, none when every point passed
    long point;   // the point it failed at
};

// The sum of the areas of the input spectrum's segments, its first
// frequency raised to 0.0001 Hz first where it is below (so later stages see
// it raised). Stops at the first point whose amplitude or frequency is
// below 1e-60 or not a number.
psd_sum input_sum(std::span<double> freq, std::span<const double> amp);

// The same of the weighted spectrum, over the segments that lie wholly in
// the pass band [fmin, fmax]; every point's amplitude is checked, and no
// frequency: the input's check passed the same ones.
psd_sum weighted_sum(std::span<const double> freq, std::span<const double> amp, double fmin, double fmax);
