// The spine's figures of a record: its dose from the shocks in z, the
// daily dose over the hours given and the health assessment of the
// occupant given, or why there are none; as the report and the CSV give
// them.
#pragma once

#include <string>

#include "pipeline/spine_feed.h"
#include "record/args.h"

struct record_spine {
    spine_feed::outcome got;
    std::string fault;          // why there is no dose, for the line on standard error; "" when there is
    double dzd = 0;             // m/s^2, with --hours
    spine_health health{};      // with the occupant's options
};

// The figures from what the feed took over the record named in r.
record_spine spine_figures(const request &r, const spine_feed::outcome &got);

// The report's section, and the CSV's rows, of a record with a dose.
std::string spine_section(const request &r, const record_spine &s);
void spine_rows(std::string &csv, const request &r, const record_spine &s);
