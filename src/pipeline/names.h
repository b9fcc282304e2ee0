// A record's header read for what its columns hold: the axes and the time
// by their names, and the units a name says.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "weighting/weighting_id.h"

// What one column of the record holds: an axis, the time, or nothing read.
constexpr int col_time = -1, col_skip = -2;
struct column_role {
    int axis = col_skip;   // ax_x..ax_z, col_time or col_skip
    std::optional<weighting_id> weighting;  // of an axis; none: the reading's
    double units = 0;      // m/s^2 (or s) per unit of the column, as its name says; 0: the record's
    bool named = false;    // taken by its name in the header
};


// What a header cell names: an axis (0..2 for x..z), the time (-1) or
// nothing known (-2); the units it says, as m/s^2 (or s) per unit of the
// column, 0 where it says none; bad where it says units not known, which
// the name's text then holds.
struct column_name {
    int role = -2;
    double units = 0;
    bool bad = false;
};

// "x", "X", "ax", "acc_x", "Accel Z (g)", "X [m/s²]", "time", "t",
// "Time [s]", "t (ms)": the letter of the axis, alone or after a, acc,
// accel or acceleration, or time or t; the units in brackets or
// parentheses, or as a last word: m/s^2 (m/s², m/s2, ms-2), g or mg; s or ms.
column_name read_column_name(const std::string &cell);

// The units of m/s^2 (or s) per unit u as the report and the CSV say them:
// m/s^2, g or mg.
const char *units_name(double u);

// What the user asked of a record's columns: the roles named (by position;
// empty for none), else the axes taken (bits 1 << axis; 0: all); a rate
// given (the time column then unread); the units asked, m/s^2 a unit; and
// how the columns were named, for the line ("": --columns).
struct columns_asked {
    const std::vector<column_role> &columns;
    unsigned only;
    double rate;
    double gravity;
    const std::string &by;
};

// The roles of a record's width columns where its header's names (names,
// one a column, or none) name an axis: they decide, and the columns asked
// for must agree with them. decided tells whether they did; roles is
// filled then. Why not, or "".
std::string roles_by_name(const std::vector<std::string> &names, const columns_asked &r, std::size_t width,
                          std::vector<column_role> &roles, bool &decided);
