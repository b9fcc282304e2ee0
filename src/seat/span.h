// The stretch two records of one run have in common: aligned by their time
// columns where both have one, by their first samples where not.
#pragma once

struct record_extent {
    bool timed = false;      // t0 is the time column's
    double t0 = 0;           // s, the first sample's time
    double fs = 0;           // Hz
    long long samples = 0;
};

struct common_span {
    bool by_time = false;    // aligned by the time columns
    long long first[2] = {}; // the first sample of the span in each record (floor, seat)
    long long samples = 0;   // in each; 0: none in common
};

// The span of floor and seat, both at one rate (floor's taken).
common_span find_span(const record_extent &floor, const record_extent &seat);

// Whether two rates are one: within a part in 10^5, less than a sample in
// a minute at the loggers' rates.
bool same_rate(double a, double b);
