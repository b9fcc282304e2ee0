// The spine response realised at one sample rate, as a design that the
// house's streaming filter (filter/filter.h) runs: docs/spine.md says how and
// how close it comes to the exact response.
#pragma once

#include "filter/design.h"

// The least rate at which the response is realised, samples a second: below
// it the response's band reaches the Nyquist frequency.
constexpr double spine_min_rate = 256;

// Why the response cannot be realised at fs, or null when it can.
const char *spine_rate_fault(double fs);

// The design at fs (spine_rate_fault(fs) null): one biquad for the slow
// zero and pole, an FIR for the rest. Its output is the response at the
// sample instants, delay samples after the input.
filter_design design_spine(double fs);
