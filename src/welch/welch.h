// Welch's PSD of one axis, accumulated as its samples stream by.
#pragma once

#include <complex>
#include <cstddef>
#include <vector>

#include <kissfft.hh>

#include "weighting/weighting_id.h"

// Hann window, segments of nseg samples (even, at least 2) overlapping by half, each less
// its own mean before the window (so that a constant offset, such as gravity
// on a vertical axis, leaks into no bin); one-sided, scaled so that the sum
// of psd * df is the mean square of the record about its segments' means.
// The transform of a segment costs in proportion to nseg times the largest
// prime factor of nseg/2: a power of two is best, and a large prime factor
// (nseg = 2 * 8388593, say) makes it take hours.
class welch_acc {
public:
    welch_acc(double fs, std::size_t nseg);
    void add(const double *x, std::size_t n);
    std::size_t segments() const;          // complete segments averaged so far
    double df() const;                     // fs / nseg
    std::vector<double> psd() const;       // bins 0 .. nseg/2, (unit^2)/Hz; zeros before the first segment

private:
    void segment();

    double fs_;
    std::size_t nseg_;
    kissfft<double> fft_;                  // a real transform of nseg points
    std::vector<double> window_;
    std::vector<double> buf_;              // the current segment's samples
    std::size_t fill_ = 0;
    std::vector<double> work_;
    std::vector<std::complex<double>> spec_;
    std::vector<double> sum_;              // the segments' squared spectra, added
    std::size_t count_ = 0;
};

// The default segment length for sample rate fs and weighting w:
// the power of two that gives a resolution of at most a quarter of the
// bottom of the weighting's nominal range (0.5 Hz, Wf 0.1 Hz), so that the
// bins resolve the band-limiting corner below it.
std::size_t default_segment(double fs, weighting_id w);
