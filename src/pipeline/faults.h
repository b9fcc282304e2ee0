// The instrument's faults of a record's axes as the companions' reports
// and CSVs say them, alike in both.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "base/axes.h"
#include "figures/instrument.h"

// A record's axes, f[a] null for one not read.
using record_faults = const instrument_faults *[naxes];

// The axes the pad's turn concerns (gravity_faults), of those read.
unsigned turned_axes(const record_faults &f);

// One line each, without indent or line end: the turn, then by axis its
// clipping, dropouts and held values. An axis that does not move has none.
std::vector<std::string> fault_notes(const record_faults &f);

// An axis's rows, quantity and value: clipped_high, clipped_high_percent,
// clipped_low, clipped_low_percent, dropouts, dropout_longest,
// dropout_at, dropout_time, sensor_rate, and pad_turned, its mean over the
// first seconds, where turned holds it.
std::vector<std::pair<std::string, std::string>> fault_rows(const instrument_faults &f, int axis, unsigned turned);
