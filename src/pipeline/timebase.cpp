/*
 * Derives a sample rate from a time column, checks each time step against it, and vets a typed
 * rate.
 */
#include "pipeline/timebase.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "base/words.h"

double rate_of(const double *t, std::size_t n)
{
    return rate_of_span(t[0], t[n - 1], (long long)(n - 1));
}

double rate_of_span(double first, double last, long long steps)
{
    double fs = double(steps) / (last - first);
    char b[32];
    // Printing with %.6g and reading back rounds fs: 3 steps over 0.0029997 s give 1000.1.
    std::snprintf(b, sizeof b, "%.6g", fs);
    return std::strtod(b, nullptr);
}

step_check check_step(double before, double t, double fs)
{
    if (!(t > before))
        return step_not_rising;
    // Step times fs must lie within step_tolerance of 1; a NaN time fails the rise test.
    return std::fabs((t - before) * fs - 1) <= step_tolerance ? step_ok : step_uneven;
}

std::string rate_why(const std::string &value, double &v)
{
    if (!finite_number(value, v) || v <= 0)
        return "the rate is a positive number of samples a second";
    if (v > max_rate)
        return "the highest rate taken is 50000 Hz";
    return "";
}
