// The weighting between two band centres: a straight line on log-log axes.
#pragma once

#include <cmath>

// Slope of the straight line through (x1, y1) and (x2, y2) on log-log axes:
// the exponent s of the power law y = y1 (x / x1)^s through both points.
inline double slope(double x1, double y1, double x2, double y2)
{
    return std::log(y2 / y1) / std::log(x2 / x1);
}

// The power factor at f on the line of slope ss through band (fc1, w1).
inline double interp(double f, double fc1, double w1, double ss)
{
    return std::pow(f / fc1, ss) * w1;
}
