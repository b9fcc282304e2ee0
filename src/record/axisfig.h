// A record's axes as the figure table takes them (pipeline/columns.h), for
// both CSV forms of corvane-record.
#pragma once

#include <vector>

#include "pipeline/columns.h"
#include "pipeline/weigh.h"
#include "record/args.h"

// Each axis read, in the record's order: its figures, faults and a_v;
// the spine's dose left to the caller.
std::vector<axis_figures> record_axes(const request &r, const record_out &o);
