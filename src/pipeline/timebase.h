// The time column of a record: the sample rate it gives, and whether each
// step keeps to it.
#pragma once

#include <cstddef>
#include <string>

// The highest sample rate taken, Hz.
constexpr double max_rate = 50000;

// A step may differ from the record's step, 1 / rate, by this share of it.
constexpr double step_tolerance = 0.01;

// The rate of n >= 2 rising times: the inverse of their mean step, rounded
// to 6 significant digits, which a time column printed to a few decimals
// gives only to about that many anyway.
double rate_of(const double *t, std::size_t n);

// The same for steps >= 1 steps from time first to time last.
double rate_of_span(double first, double last, long long steps);

enum step_check { step_ok, step_not_rising, step_uneven };

// The step from time before to time t against the rate fs.
step_check check_step(double before, double t, double fs);

// The rate of a record without time as a user gives it, value as typed:
// why it is not taken, or "" with v set. Both programs say it alike.
std::string rate_why(const std::string &value, double &v);
