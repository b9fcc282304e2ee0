/*
 * Finds where floor and seat overlap, aligned by start times when both are timed and by first
 * samples otherwise. same_rate compares rates relative to the larger one.
 */
#include "seat/span.h"

#include <algorithm>
#include <cmath>

common_span find_span(const record_extent &floor, const record_extent &seat)
{
    common_span s;
    s.by_time = floor.timed && seat.timed;
    const double fs = floor.fs;
    // The seat's first sample counted in floor samples from the floor's.
    const double lag = s.by_time ? std::round((seat.t0 - floor.t0) * fs) : 0;
    if (lag >= 0) {
        // Clamped to the record's length, so a lag past the end gives 0 samples instead of a wrong
        // start.
        s.first[0] = lag < double(floor.samples) ? (long long)lag : floor.samples;
    } else {
        s.first[1] = -lag < double(seat.samples) ? (long long)-lag : seat.samples;
    }
    s.samples = std::max(0LL, std::min(floor.samples - s.first[0], seat.samples - s.first[1]));
    return s;
}

bool same_rate(double a, double b)
{
    return std::fabs(a - b) <= 1e-5 * std::max(std::fabs(a), std::fabs(b));
}
