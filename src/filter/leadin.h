// A lead-in for a record that starts mid-vibration: a stretch of the
// record's own first samples, played before them over and over until the
// filter has settled, so that the filter's switch-on is not counted as
// vibration. docs/time-weighting.md says how it is chosen and how close it
// comes.
#pragma once

#include <cstddef>
#include <span>

#include "filter/design.h"
#include "filter/filter.h"
#include "weighting/weighting_id.h"

// The first seconds of an axis of weighting w that its lead-in is chosen
// from: three periods of the lowest frequency of its range (6 s; Wf 30 s).
double lead_in_seconds(weighting_id w);

// first[0..period) played `repeats` times before first[0]; period 0: none,
// the record starts from rest.
struct lead_in {
    std::size_t period = 0;
    std::size_t repeats = 0;
};

// The lead-in for an axis of weighting w whose first samples, as
// the filter takes them, are `first`, at rate fs over design d. None when
// the axis starts at rest (its first samples hold one value) or has too few
// samples to choose from.
lead_in choose_lead_in(std::span<const double> first, double fs, weighting_id w, const filter_design &d);

// The samples a filter over d takes to forget where it started: its
// slowest pole decayed to 1e-7, and the FIR's length.
std::size_t settle_samples(const filter_design &d);

// Runs the lead-in through f, before any sample of the record.
void prime(weighting_filter &f, std::span<const double> first, const lead_in &l);

// The record's end, likewise: the FIR looks delay samples ahead, so the
// last weighted samples depend on what would have followed. The stretch of
// the last samples that leads most smoothly into them, last[size - period
// ..size) played after them `repeats` times; none where the record ends at
// rest, which is then followed by rest.
lead_in choose_lead_out(std::span<const double> last, double fs, weighting_id w, const filter_design &d);

// Runs the lead-out through f after the record's last sample; writes the
// record's weighted samples it completes to out (at most f.delay()) and
// returns how many. finish() gives the rest.
std::size_t follow(weighting_filter &f, std::span<const double> last, const lead_in &l, double *out);
