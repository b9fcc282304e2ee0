// The one acceleration of gravity every program converts by.
#pragma once

constexpr double g_si = 9.81;   // m/s^2 per g (G)
