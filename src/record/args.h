// The command line of corvane-record.
#pragma once

#include <string>
#include <vector>

#include "base/cmdline.h"
#include "pipeline/weigh.h"
#include "spine/options.h"

// How the record is read and weighed, and what it is asked for beside.
struct request : reading {
    std::string input;                 // the record weighed
    std::vector<std::string> inputs;   // the records, in the order given
    double comfort_k[naxes] = {1, 1, 1};
    std::string psd;                   // the PSD files' common start; empty: none
    std::string weighted;              // the weighted record's file; empty: none
    bool csv = false;                  // the CSV form instead of the report
    bool wide = false;                 // the wide CSV, a row per record and axis, instead
    int threads = 2;                   // records weighed at once (or a record's two halves)
    spine_options spine_args;          // the spine's dose, asked for by --spine
    double hours = 0;                  // the daily exposure to the record's shocks, h; 0: not given
    std::string floor;                 // the floor's record of the same run, RECORD being the seat's; empty: none
    std::string transmissibility;      // the seat's transmissibility table's file; empty: none
    std::string transmissibility_plot; // its picture's file, a PNG; empty: none
};

// Reads the arguments, the program's name left out, into r. For args_bad
// err is the line to print, "corvane-record: " first, no line end.
int parse_args(const std::vector<std::string> &args, request &r, std::string &err);

extern const char usage[];
