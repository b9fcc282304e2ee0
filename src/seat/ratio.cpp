/*
 * Seat as a percentage of floor: seat 0.4, floor 0.5 gives 80.
 */
#include "seat/ratio.h"

#include <limits>

double seat_percent(double seat, double floor)
{
    return floor > 0 ? 100 * seat / floor : std::numeric_limits<double>::quiet_NaN();
}
