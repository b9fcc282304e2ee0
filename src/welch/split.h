// A weighted record's mean square split over one-third-octave bands, as its
// samples stream by: the record cut into blocks of nblock samples, half a
// block apart, each under a sine window and transformed, and every bin's
// power added to the band its frequency falls in. The windows of two
// neighbouring blocks square to 1 where they overlap, and the record is
// led in and out by half a block of zeros, so every sample counts exactly
// once: by Parseval the bands, with what lies below and above them, add up
// to the record's mean square. The window's side lobes fall fast, so a
// steady tone stays in its band; a band is resolved to the bins, fs /
// nblock apart.
#pragma once

#include <complex>
#include <cstddef>
#include <vector>

#include <kissfft.hh>

#include "weighting/weighting_id.h"

struct band_power {
    int n;        // band n spans 10^((n - 0.5)/10) to 10^((n + 0.5)/10) Hz
    double sq;    // the mean square it holds
};

struct record_bands {
    std::vector<band_power> bands;   // lo to hi, every band between
    double below = 0;                // below the lowest band's lower edge, 0 Hz included
    double above = 0;                // above the highest band's upper edge
    double sum = 0;                  // all of it: the record's mean square
};

class band_split {
public:
    // Bands lo to hi; nblock a power of two, 2 or more.
    band_split(double fs, std::size_t nblock, int lo, int hi);
    void add(const double *x, std::size_t n);
    // The split of every sample added; add nothing after it.
    record_bands finish();

private:
    void block();

    std::size_t nblock_;
    int lo_, hi_;
    kissfft<double> fft_;                  // a real transform of nblock points
    std::vector<double> window_;
    std::vector<double> buf_, work_;       // the block under way, from half a block of zeros
    std::size_t fill_ = 0;
    long long samples_ = 0;
    bool open_ = false;                    // the block under way holds samples not yet in two blocks
    std::vector<std::complex<double>> spec_;
    std::vector<int> slot_;                // per bin: 0 below, 1 + band - lo, or hi - lo + 2 above
    std::vector<double> sums_;             // per slot, the blocks' squared spectra added
};

// The block length for sample rate fs and weighting w: the power
// of two that resolves a thirty-second of the bottom of its nominal range,
// at most 2^20 samples.
std::size_t split_block(double fs, weighting_id w);

// The bands of weighting w's nominal range: the band that holds its bottom
// to the band that holds its top.
void split_bands(weighting_id w, int &lo, int &hi);
