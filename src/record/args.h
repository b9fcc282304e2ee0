// The command line of corvane-record.
#pragma once

#include <string>
#include <vector>

enum { ax_x, ax_y, ax_z, naxes };
extern const char axis_names[naxes + 1];   // "xyz"

// What one column of the record holds: an axis, the time, or nothing read.
constexpr int col_time = -1, col_skip = -2;
struct column_role {
    int axis = col_skip;   // ax_x..ax_z, col_time or col_skip
    int weighting = -1;    // of an axis, ORDER W
};

struct request {
    std::string input;                 // the record
    std::vector<column_role> columns;  // by position; empty: the default for the width
    double rate = 0;                   // samples a second, for a record without time; 0: from time
    double gravity = 1;                // m/s^2 per unit of the record: 1, or 9.81 for g
    long header = -1;                  // header lines; -1: found
    double tau = 1;                    // s, of the running r.m.s.
    bool exponential = false;          // the running r.m.s. averaged exponentially
    bool keep_offset = false;          // weigh the record from rest, its offset in
    double comfort_k[naxes] = {1, 1, 1};
    std::string psd;                   // the PSD files' common start; empty: none
    std::size_t segment = 0;           // samples per PSD segment; 0: the default
    std::string weighted;              // the weighted record's file; empty: none
    bool csv = false;                  // the CSV form instead of the report
};

enum { args_run, args_help, args_version, args_bad };

// Reads the arguments, the program's name left out, into r. For args_bad
// err is the line to print, "corvane-record: " first, no line end.
int parse_args(const std::vector<std::string> &args, request &r, std::string &err);

extern const char usage[];

// The weighting an axis takes when none is named: Wd on x and y, Wk on z,
// the seated or standing posture's.
int default_weighting(int axis);
