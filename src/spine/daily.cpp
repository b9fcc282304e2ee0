/*
 * Combines the doses of several conditions into one daily dose. Every condition is checked before
 * any is summed. Each dose is divided by the largest one, raised to the sixth power and weighted
 * by exposure time over measured time. The sixth root of the sum is then scaled back by the
 * largest dose.
 */
#include "spine/daily.h"

#include <cmath>

daily_dose spine_daily_dose(std::span<const spine_condition> c) {
    if (c.empty())
        return {NAN, "no condition to take a daily dose from"};
    double big = 0;
    for (const spine_condition &k : c) {
        if (!(k.dz >= 0) || std::isinf(k.dz))
            return {NAN, "a dose is not a finite number of 0 or more"};
        if (!(k.td > 0) || std::isinf(k.td))
            return {NAN, "a daily exposure time is not a finite time above 0"};
        if (!(k.tm > 0) || std::isinf(k.tm))
            return {NAN, "a measured time is not a finite time above 0"};
        big = std::fmax(big, k.dz);
    }
    // When every dose is 0 the result is 0, and the sum below never divides by a zero largest
    // dose.
    if (big == 0)
        return {0, nullptr};
    // Relative to the largest dose, so that the sixth powers stay in range.
    double sum = 0;
    for (const spine_condition &k : c)
        sum += std::pow(k.dz / big, 6) * (k.td / k.tm);
    const double dzd = big * std::pow(sum, 1.0 / 6);
    if (!std::isfinite(dzd))
        return {NAN, "the daily dose is beyond the numbers' range"};
    return {dzd, nullptr};
}
