#include "welch/welch.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

#include "weighting/filters.h"

// The periodic Hann window, whose copies half a segment apart add up to a
// constant, so that every sample counts alike.
welch_acc::welch_acc(double fs, std::size_t nseg)
    : fs_(fs), nseg_(nseg), fft_(nseg / 2, false), window_(nseg), buf_(nseg), work_(nseg), spec_(nseg / 2),
      sum_(nseg / 2 + 1) {
    for (std::size_t i = 0; i < nseg; ++i)
        window_[i] = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * double(i) / double(nseg));
}

void welch_acc::add(const double *x, std::size_t n) {
    while (n > 0) {
        const std::size_t k = std::min(n, nseg_ - fill_);
        std::copy(x, x + k, buf_.begin() + std::ptrdiff_t(fill_));
        fill_ += k;
        x += k;
        n -= k;
        if (fill_ == nseg_) {
            segment();
            std::copy(buf_.begin() + std::ptrdiff_t(nseg_ / 2), buf_.end(), buf_.begin());
            fill_ = nseg_ / 2;
        }
    }
}

void welch_acc::segment() {
    double mean = 0;
    for (double v : buf_)
        mean += v;
    mean /= double(nseg_);
    for (std::size_t i = 0; i < nseg_; ++i)
        work_[i] = (buf_[i] - mean) * window_[i];
    // nseg real points as nseg/2 complex ones: bin 0 and bin nseg/2, both
    // real, come packed in spec_[0].
    fft_.transform_real(work_.data(), spec_.data());
    sum_[0] += spec_[0].real() * spec_[0].real();
    sum_[nseg_ / 2] += spec_[0].imag() * spec_[0].imag();
    for (std::size_t k = 1; k < nseg_ / 2; ++k)
        sum_[k] += std::norm(spec_[k]);
    ++count_;
}

std::size_t welch_acc::segments() const { return count_; }

double welch_acc::df() const { return fs_ / double(nseg_); }

std::vector<double> welch_acc::psd() const {
    std::vector<double> p(sum_.size());
    if (count_ == 0)
        return p;
    double w2 = 0;
    for (double v : window_)
        w2 += v * v;
    // One-sided: every bin but 0 and nseg/2 stands for its mirror too.
    const double scale = 1 / (fs_ * w2 * double(count_));
    for (std::size_t k = 0; k < p.size(); ++k)
        p[k] = sum_[k] * scale * (k == 0 || k == nseg_ / 2 ? 1 : 2);
    return p;
}

std::size_t default_segment(double fs, weighting_id w) {
    return std::bit_ceil(std::size_t(std::ceil(4 * fs / nominal_range(w).lo)));
}
