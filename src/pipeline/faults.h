// The instrument's faults of a record's axes as the companions' reports
// say them, alike in both (their CSVs' figures: pipeline/columns.h).
#pragma once

#include <string>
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
