// The digital realisation of a weighting at one sample rate: built once,
// read by every axis's filter (filter/filter.h). docs/time-weighting.md says
// how it comes within 1e-4 or so of the exact response.
#pragma once

#include <cstddef>
#include <vector>

// y[n] = b0 x[n] + b1 x[n-1] + b2 x[n-2] - a1 y[n-1] - a2 y[n-2]
struct biquad {
  double b0, b1, b2, a1, a2;
};

struct filter_design {
  double fs = 0;                 // sample rate, Hz
  std::vector<biquad> stages;    // a cascade that carries the long, low-frequency dynamics
  std::vector<double> taps;      // a short FIR that corrects the cascade to the exact response
  std::size_t delay = 0;         // samples by which the FIR's output lags: its centre tap
};

// The design that realises weighting w (ORDER W) at sample rate fs (Hz,
// finite and positive).
filter_design design_weighting(int w, double fs);
