// Where each spectrum's weighted level lies: its one-third-octave bands and
// its build-up over frequency, as tables a person reads and as CSV.
#pragma once

#include <string>
#include <vector>

#include "assess/assess.h"
#include "assess/psd.h"
#include "integration/spread.h"

// One axis of the day that a file gives, with its levels and their spread.
struct axis_spread {
    std::size_t op;      // its operation, from 0
    int axis;            // ax_x, ax_y or ax_z
    const axis_in *in;   // as the command line gives it
    psd_levels levels;
    level_spread spread;
};

// Every spectrum of the day read as corvane reads it, in corvane's form or
// as a table, in the order of the command line, each into room in turn.
// False at the first that gives no sound level, having said why on
// standard error.
bool read_spreads(const day_in &d, spectrum_room &room, std::vector<axis_spread> &out);

// The band tables, one a spectrum's axis, the dominant band named; levels
// given as numbers and records have no spectrum and are noted.
std::string bands_report(const day_in &d, const std::vector<axis_spread> &s);

// One band a line: the axis and its file and levels repeated on each, so
// that a spreadsheet filters or charts it as it stands.
std::string bands_csv(const std::vector<axis_spread> &s);

// The build-up: one point a line, the r.m.s. reached at each frequency.
std::string curve_csv(const std::vector<axis_spread> &s);
