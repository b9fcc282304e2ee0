// The weightings' frequency responses, exactly as their transfer functions
// define them (weighting/filters.h).
#pragma once

#include <complex>

// H(j 2 pi f) of weighting w (ORDER W), f in Hz, any f >= 0.
std::complex<double> weighting_response(int w, double f);
