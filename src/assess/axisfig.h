// An axis of an operation as the figure table takes it (pipeline/columns.h),
// for both CSV forms of corvane-assess.
#pragma once

#include "assess/assess.h"
#include "pipeline/columns.h"

// Axis a of op as x gives it (x the operation's own or one of its joined
// records): a record's figures in full, a spectrum's or a level's a_w
// alone; comfort_k, and a_v where not NAN, for an axis of the exposure.
// The result points into x.
axis_figures assess_axis(const operation &op, int a, const axis_in &x, const day_in &d, double a_v);
