// The figures of one axis, one table for both companions and both CSV
// forms: the wide form prints a row per axis under the same columns, in
// the same order whatever the data, so that a script or a spreadsheet can
// rely on them, a figure that does not apply an empty cell; the long form
// prints a row per figure that applies, under its quantity's name.
#pragma once

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "figures/figures.h"
#include "figures/instrument.h"
#include "spine/stage.h"
#include "weighting/weighting_id.h"

// What an axis gives, as either companion has it. A figure not known is
// NAN, a part not there a null pointer.
struct axis_figures {
    int axis = 0;                              // ax_x..ax_z
    weighting_id weighting = weighting_id::wk;
    double a_w = NAN;                          // m/s^2, of a record, a spectrum or a level
    long long samples = -1;                    // a record's; -1: none
    double rate = NAN;                         // a record's, Hz
    double offset = NAN;                       // m/s^2 taken off before weighting
    const record_figures *fig = nullptr;       // a record's figures; null for a spectrum or a level
    const instrument_faults *faults = nullptr; // a record's instrument faults
    bool turned = false;                       // the pad's turn concerns the axis
    double comfort_k = NAN;                    // factor k of a_v
    double a_v = NAN;                          // m/s^2, the vibration total value of the axes beside it
    const spine_result *dose = nullptr;        // z's dose for the spine, where asked and taken
    double contact = NAN;                      // s of seat contact the dose is taken over
    double dzd = NAN;                          // m/s^2, the daily dose, with the daily exposure
};

struct figure_column {
    const char *name;     // the wide header's: lower case, no blank, no comma, the unit last;
                          // null for a figure of the long form alone
    const char *quantity; // the long form's, or null for a figure it gives once a record
    const char *unit;     // "" for a figure without one
    const char *meaning;  // as the manual pages say it
    // The figure's text, "" where it does not apply; one not defined or not
    // known (NAN) is "" too, or "nan" where nan holds.
    std::string (*value)(const axis_figures &, bool nan);
};

// The columns, in their order.
extern const figure_column figure_columns[];
extern const int nfigure_columns;
// Those with a name: the wide form's.
int wide_columns();

// The flags' short codes, blank-separated, in this order: mtvv_ratio and
// vdv_ratio (above their limits), crest_9 and crest_6 (a crest factor
// above 9, above 6), still (an axis that does not move), pad_turned,
// clipped, dropout, held (the instrument's faults).
std::string figure_flags(const axis_figures &a);

// The columns' names joined by commas, no line end.
std::string figure_header();
// An axis's cells joined by commas, each quoted where it must be, no line end.
std::string figure_cells(const axis_figures &a);

// The long form's rows of an axis, quantity and text, of the figures from
// quantity from to quantity to in the table's order, each that applies.
std::vector<std::pair<std::string, std::string>> figure_rows(const axis_figures &a, const char *from,
                                                             const char *to, bool nan);
// One figure's text by its quantity, as figure_rows gives it; "" where it
// does not apply.
std::string figure_value(const axis_figures &a, const char *quantity, bool nan);
