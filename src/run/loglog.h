#pragma once

#include <cmath>

// Slope of the straight line through (x1, y1) and (x2, y2) on log-log axes:
// the exponent s of the power law y = y1 (x / x1)^s through both points.
inline double slope(double x1, double y1, double x2, double y2)
{
    return std::log(y2 / y1) / std::log(x2 / x1);
}
