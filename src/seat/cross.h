// Welch's auto and cross spectra of two axes sampled together (the floor's
// and the seat's), as welch/welch.h takes one axis's PSD: periodic Hann
// window, segments of nseg samples (even, at least 2) overlapping by half,
// each less its own mean before the window; one-sided, in unit^2/Hz.
#pragma once

#include <complex>
#include <cstddef>
#include <vector>

struct cross_spectra {
    double df = 0;                          // Hz, fs / nseg
    std::size_t segments = 0;               // averaged
    std::vector<double> gff, gss;           // bins 0 .. nseg/2: the floor's and the seat's
    std::vector<std::complex<double>> gfs;  // the same bins: conj(floor) * seat
};

// Over n samples of each; no segment where n < nseg (all bins 0).
cross_spectra cross_welch(const double *floor, const double *seat, std::size_t n, double fs, std::size_t nseg);
