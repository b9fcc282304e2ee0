// A PSD as corvane reads it: frequency and amplitude, one pair a line.
#pragma once

#include <string>
#include <vector>
#include "weighting/weighting_id.h"

// The smallest amplitude written. corvane refuses an amplitude below 1e-60,
// before weighting and after, and no weighting's factor in its pass band is
// below 1e-9: a bin below this (a record that is exactly still there) is
// written as this, which adds no power worth a digit.
constexpr double psd_floor = 1e-50;

// The bins 1 .. psd.size() - 1 of a PSD with bin spacing df, in Hz and
// (m/s^2)^2/Hz, as the shortest texts that read back as the same doubles:
// the 0 Hz bin is no frequency corvane takes.
std::string psd_text(const std::vector<double> &psd, double df);

// The PSD file of an axis: NAME-x.psd, NAME-y.psd or NAME-z.psd.
std::string psd_name(const std::string &name, int axis);

// The a_w that corvane gives the PSD as written, in (m/s^2)^2/Hz and
// weighted by weighting w: the bins 1 .. with the floor, weighted
// and integrated by its power laws over its pass band; NAN where corvane
// would find no sound level.
double psd_level(const std::vector<double> &psd, double df, weighting_id w);

// Where the PSD's a_w strays from the record's by more than this share, the
// report says so: Welch's window and segments blur a record's shocks.
constexpr double psd_stray = 0.02;
