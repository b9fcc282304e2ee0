// The daily dose of the spine: one condition's dose scaled from the time
// measured to the time exposed a day, several conditions combined.
#pragma once

#include <span>

struct spine_condition {
    double dz;    // the dose measured, m/s^2
    double td;    // the time exposed to it a day
    double tm;    // the time measured, in td's unit
};

struct daily_dose {
    double dzd;           // m/s^2
    const char *fault;    // why it could not be formed, or null
};

// Dzd = (sum over the conditions of Dz^6 td / tm)^(1/6); one condition
// gives Dz (td / tm)^(1/6).
daily_dose spine_daily_dose(std::span<const spine_condition> c);
