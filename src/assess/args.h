// The command line of corvane-assess.
#pragma once

#include <string>
#include <vector>

#include "assess/assess.h"
#include "base/cmdline.h"

struct request {
    day_in day;
    bool csv = false;   // the CSV form instead of the report
    bool wide = false;  // the wide CSV, a row per operation and axis, instead
    bool bands = false; // each file's one-third-octave bands instead of the day
    bool curve = false; // each file's build-up over frequency, as CSV, instead of the day
    std::string plot;   // the picture of the day to draw, or ""
};

// Reads the arguments, the program's name left out, into r. For args_bad
// err is the line to print, as refused() gives it.
int parse_args(const std::vector<std::string> &args, request &r, std::string &err);

extern const char usage[];
