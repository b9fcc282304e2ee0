// The vibration total value a_v of one measurement's axes, as both
// companions compute it.
#pragma once

#include "base/axes.h"
#include "weighting/weighting_id.h"

// Whether an axis weighted w takes part in a_v: every weighting but Wf,
// which weighs for motion sickness, a reaction not combined with the axes'
// health and comfort.
constexpr bool in_total_value(weighting_id w) { return !for_motion_sickness(w); }

// sqrt(sum (k a_w)^2) over the axes given (given >> a & 1) whose weighting
// takes part; 0 where none does. Summed scaled by the largest term, so that
// it is finite wherever the result itself is.
double total_value(const double k[naxes], const double a_w[naxes], unsigned given,
                   const weighting_id weighting[naxes]);
