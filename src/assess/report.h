// The two forms of an assessment: the report a person reads, and CSV for
// scripts and spreadsheets.
#pragma once

#include <string>

#include "assess/assess.h"

std::string report(const day_in &d, const day_out &o);
std::string csv(const day_in &d, const day_out &o);

// The frequency range a weighting's assessment rests on, Hz, and its name.
struct purpose {
    double lo, hi;
    const char *what;
};
purpose range_of(long weighting);
