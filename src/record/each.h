// One record of a run weighed and put in the form asked for: what it adds
// to standard output and its lines for standard error, held until the
// records before it have theirs said, so that several records weighed at
// once come out in the order given.
#pragma once

#include <string>
#include <vector>

#include "record/args.h"

struct record_result {
    std::string out;                 // the report, or the CSV's rows without their header
    std::vector<std::string> lines;  // for standard error, without line ends
    std::string fault;               // its line without the program's and record's names
    bool failed = false;             // no figures, or a fault beside them
    bool has_figures = false;        // out holds the record's figures
};

// Weighs the record named name as r asks. With r's output files (one
// record a run), they are written, and their faults said at once. With
// thread, the record's two halves in two threads (weigh_record).
record_result weigh_each(const request &r, const std::string &name, bool thread);

// The CSV's header of the form r asks for, line end included; "" for a
// report.
std::string csv_header(const request &r);
