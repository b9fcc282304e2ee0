// The weightings' frequency responses, exactly as their transfer functions
// define them (weighting/filters.h).
#pragma once

#include <complex>
#include "weighting/weighting_id.h"

// H(j 2 pi f) of weighting w, f in Hz, any f >= 0.
std::complex<double> weighting_response(weighting_id w, double f);
