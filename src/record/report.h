// The two forms of a record's figures: the report a person reads, and CSV
// for scripts and spreadsheets.
#pragma once

#include <string>

#include "record/args.h"
#include "pipeline/weigh.h"

struct record_spine;

// With spine, its section or rows too (record/spinefig.h).
std::string report(const request &r, const record_out &o, const record_spine *spine = nullptr);
std::string csv(const request &r, const record_out &o, const record_spine *spine = nullptr);

// The vibration total value over the record's axes, as weighting/total.h
// computes it: a Wf axis takes no part.
double total_value(const request &r, const record_out &o);
