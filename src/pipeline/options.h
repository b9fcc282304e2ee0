// The options of how a record is weighed that both companions take, by the
// same names and with the same lines: --header, --tau, --exponential,
// --keep-offset, --from and --to.
#pragma once

#include <string>

#include "pipeline/weigh.h"

enum class record_option { none, flag, valued };

// Whether name is one of these options, and whether it takes a value.
record_option record_option_kind(const std::string &name);

// Sets what name asks in r, with value for an option that takes one; why
// not (the option and its value first), or "".
std::string set_record_option(const std::string &name, const std::string &value, reading &r);

// A time from a record's first sample, as seconds (90, 2.5) or h:mm:ss
// (1:30, 0:01:30.5), into v; false for any other text.
bool time_text(const std::string &text, double &v);

// Why the window from..to (to 0: the record's end) is none, or "":
// written is how it was asked, shown first.
std::string window_why(double from, double to, const std::string &written);

// The options' lines of a usage text, to be joined to the program's own.
#define RECORD_OPTIONS_USAGE                                                        \
    "  --header N        N header lines (by default, those before the first line\n" \
    "                    of numbers)\n"                                              \
    "  --tau S           the running r.m.s.'s time constant, s (1)\n"                \
    "  --exponential     the running r.m.s. by exponential averaging, not linear\n"  \
    "  --keep-offset     weigh the record from rest with its offset (by default\n"   \
    "                    the mean of its first 10 s is taken off first)\n"       \
    "  --from T, --to T  weigh only the stretch from T to T, times from the\n"    \
    "                    first sample in s or h:mm:ss, as --from 20:00; the\n"    \
    "                    stretch is weighed as a record cut out on its own\n"
