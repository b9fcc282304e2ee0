// Where a record's weighted level lies: each axis's one-third-octave bands
// from the whole weighted record, as a table a person reads and as CSV.
#pragma once

#include <string>

#include "pipeline/weigh.h"
#include "record/args.h"

std::string bands_report(const request &r, const record_out &o);
std::string bands_csv(const request &r, const record_out &o);
