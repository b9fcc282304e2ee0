// The spine's daily dose of a day: each operation's Dz from its record of
// z, over its hours, the operations combined as (sum Dz^6 td / tm)^1/6, and
// the occupant's health assessment from it.
#pragma once

#include <string>
#include <vector>

#include "assess/assess.h"
#include "spine/health.h"

struct spine_day {
    std::vector<std::size_t> with;     // the operations (from 0) whose record of z gave a dose
    std::vector<std::size_t> without;  // the others: the daily dose leaves them out, a lower bound
    double dzd = 0;                    // m/s^2; with no operation, 0
    spine_health health{};             // with the occupant's options
    std::string fault;                 // the first record's why it gave no dose, "NAME: why", or ""
};

spine_day spine_of_day(const day_in &d);

// The report's section, and the CSV's rows.
std::string spine_section(const day_in &d, const spine_day &s);
void spine_rows(std::string &csv, const day_in &d, const spine_day &s);
