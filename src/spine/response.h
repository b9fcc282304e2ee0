// The seat-to-spine response of the vertical seat acceleration, exactly as
// its transfer function defines it: one second-order zero over six
// second-order poles, each 1 + 2 zeta s/w + (s/w)^2.
#pragma once

#include <complex>

struct spine_term {
    double w;       // natural frequency, rad/s
    double zeta;    // damping ratio
};

extern const spine_term spine_zero;
extern const spine_term spine_poles[6];

// H(j 2 pi f), f in Hz, any f >= 0; H(0) = 1.
std::complex<double> spine_response(double f);
