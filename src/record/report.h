// The two forms of a record's figures: the report a person reads, and CSV
// for scripts and spreadsheets.
#pragma once

#include <string>

#include "record/args.h"
#include "record/weigh.h"

std::string report(const request &r, const record_out &o);
std::string csv(const request &r, const record_out &o);

// The vibration total value, sqrt(sum (k a_w)^2) over the record's axes.
double total_value(const request &r, const record_out &o);
