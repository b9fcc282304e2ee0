// The two forms of an assessment: the report a person reads, and CSV for
// scripts and spreadsheets.
#pragma once

#include <string>

#include "assess/assess.h"

struct spine_day;

// With spine, its section or rows too (assess/spineday.h).
std::string report(const day_in &d, const day_out &o, const spine_day *spine = nullptr);
std::string csv(const day_in &d, const day_out &o, const spine_day *spine = nullptr);
