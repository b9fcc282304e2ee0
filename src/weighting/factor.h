#pragma once

// The power factor of a level in dB, 10^(db/10), correctly rounded: the same
// bits on every build, whatever the C library's pow gives.
double factor(double db);
