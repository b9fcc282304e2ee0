// SEAT %: how much of the floor's vibration the seat passes on, from one
// figure of each weighted alike.
#pragma once

// 100 * seat / floor; NaN where the floor does not move (floor 0).
double seat_percent(double seat, double floor);
