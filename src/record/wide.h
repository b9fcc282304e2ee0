// The wide CSV of corvane-record: a row per record and axis, a column per
// figure (pipeline/columns.h), and a last column that says why a record
// gave no figures, or what went wrong beside them.
#pragma once

#include <string>

#include "pipeline/weigh.h"
#include "record/args.h"

struct record_spine;

// The header, its line end included.
std::string wide_header();
// The rows of a record's axes; fault, where not empty, in each.
std::string wide_rows(const request &r, const record_out &o, const record_spine *spine, const std::string &fault);
// The row of a record that gave no figures: its name and why.
std::string wide_fault_row(const std::string &record, const std::string &fault);
