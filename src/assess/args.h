// The command line of corvane-assess.
#pragma once

#include <string>
#include <vector>

#include "assess/assess.h"

struct request {
    day_in day;
    bool csv = false;   // the CSV form instead of the report
};

enum { args_run, args_help, args_version, args_bad };

// Reads the arguments, the program's name left out, into r. For args_bad
// err is the line to print, "corvane-assess: " first, no line end, its
// bytes outside printable ASCII shown as \xNN.
int parse_args(const std::vector<std::string> &args, request &r, std::string &err);

extern const char usage[];
