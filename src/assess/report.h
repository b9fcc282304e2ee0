// The two forms of an assessment: the report a person reads, and CSV for
// scripts and spreadsheets.
#pragma once

#include <string>

#include "assess/assess.h"

struct spine_day;

// With spine, its section or rows too (assess/spineday.h).
std::string report(const day_in &d, const day_out &o, const spine_day *spine = nullptr);
std::string csv(const day_in &d, const day_out &o, const spine_day *spine = nullptr);
// The wide CSV: a row per operation and axis, and per record of an axis
// that several records give; the day's own figures stay in the CSV form.
std::string wide(const day_in &d);
