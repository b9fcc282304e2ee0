// The digital realisation of a weighting at one sample rate: built once,
// read by every axis's filter (filter/filter.h). docs/time-weighting.md says
// how it comes so close to the exact response, and how close.
#pragma once

#include <complex>
#include <cstddef>
#include <vector>
#include "weighting/weighting_id.h"

// y[n] = b0 x[n] + b1 x[n-1] + b2 x[n-2] - a1 y[n-1] - a2 y[n-2]
struct biquad {
    double b0, b1, b2, a1, a2;
};

// H(s) has at most four second-order terms, so the cascade as many stages.
constexpr std::size_t max_stages = 4;

struct filter_design {
    double fs = 0;                 // sample rate, Hz
    // A cascade that carries the long, low-frequency dynamics: each
    // second-order term of H(s), made biproper, by the bilinear transform
    // pre-warped at its own corner.
    std::vector<biquad> stages;
    // An FIR that corrects the cascade to the exact response up to near the
    // Nyquist frequency: an odd number of taps, centred on delay.
    std::vector<double> taps;
    std::size_t delay = 0;         // the FIR's centre tap, samples
    // The FIR as filters run it, by fast convolution: nfft-point transforms
    // (a power of two), each filtering two blocks of nfft - taps.size() + 1
    // samples; spectrum is the taps' transform over nfft, scaled by 1/nfft.
    std::size_t nfft = 0;
    std::vector<std::complex<double>> spectrum;
};

// The design that realises weighting w at sample rate fs (Hz,
// finite, lowest_rate(w) or more).
filter_design design_weighting(weighting_id w, double fs);

// Fills in nfft and spectrum, the transform that filters run the taps by,
// for a design whose taps are set.
void set_transform(filter_design &d);

// The lowest rate taken for weighting w, Hz: 1 % above twice the top of its
// nominal range (161.6 Hz; Wf 1.01 Hz), to 6 significant digits. A sinusoid
// at the top of the range needs a rate above twice its frequency; from this
// rate up a steady one comes out within 1e-5 of the exact gain.
double lowest_rate(weighting_id w);
