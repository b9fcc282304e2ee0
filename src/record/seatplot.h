// The seat's transmissibility as a picture (--transmissibility-plot): the
// gnuplot script, its data inline, every figure a number and every name a
// quoted string.
#pragma once

#include <string>

#include "record/args.h"
#include "record/seatfig.h"

// The script that draws s into output (a PNG): |H| over frequency on
// logarithmic axes above, the coherence below, one curve an axis, over the
// shared axes' nominal ranges.
std::string seat_plot_script(const request &r, const record_seat &s, const std::string &output);
