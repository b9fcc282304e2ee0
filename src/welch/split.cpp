#include "welch/split.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

#include "integration/spread.h"
#include "weighting/filters.h"

band_split::band_split(double fs, std::size_t nblock, int lo, int hi)
    : nblock_(nblock), lo_(lo), hi_(hi), fft_(nblock / 2, false), window_(nblock), buf_(nblock),
      work_(nblock), fill_(nblock / 2), spec_(nblock / 2), slot_(nblock / 2 + 1), sums_(std::size_t(hi - lo + 3))
{
    // sin^2 at i and at i + nblock/2 add up to 1.
    for (std::size_t i = 0; i < nblock; i++)
        window_[i] = std::sin(std::numbers::pi * (double(i) + 0.5) / double(nblock));
    for (std::size_t k = 0; k < slot_.size(); k++) {
        const double f = double(k) * fs / double(nblock);
        const int n = f > 0 ? band_of(f) : lo - 1;
        slot_[k] = n < lo ? 0 : n > hi ? hi - lo + 2 : n - lo + 1;
    }
}

void band_split::add(const double *x, std::size_t n)
{
    samples_ += (long long)n;
    open_ = open_ || n > 0;
    while (n > 0) {
        const std::size_t k = std::min(n, nblock_ - fill_);
        std::copy(x, x + k, buf_.begin() + std::ptrdiff_t(fill_));
        fill_ += k;
        x += k;
        n -= k;
        if (fill_ == nblock_)
            block();
    }
}

void band_split::block()
{
    for (std::size_t i = 0; i < nblock_; i++)
        work_[i] = buf_[i] * window_[i];
    // nblock real points as nblock/2 complex ones: bin 0 and bin nblock/2,
    // both real, come packed in spec_[0]. Every other bin stands for its
    // mirror too.
    fft_.transform_real(work_.data(), spec_.data());
    sums_[std::size_t(slot_[0])] += spec_[0].real() * spec_[0].real();
    sums_[std::size_t(slot_[nblock_ / 2])] += spec_[0].imag() * spec_[0].imag();
    for (std::size_t k = 1; k < nblock_ / 2; k++)
        sums_[std::size_t(slot_[k])] += 2 * std::norm(spec_[k]);
    // The second half starts the next block.
    std::copy(buf_.begin() + std::ptrdiff_t(nblock_ / 2), buf_.end(), buf_.begin());
    fill_ = nblock_ / 2;
}

record_bands band_split::finish()
{
    // The samples in hand go through two blocks each, led out by zeros:
    // those of the second half of the block under way, once more after it.
    if (open_) {
        const bool twice = fill_ > nblock_ / 2;
        for (int b = 0; b < (twice ? 2 : 1); b++) {
            std::fill(buf_.begin() + std::ptrdiff_t(fill_), buf_.end(), 0.0);
            block();
        }
        open_ = false;
    }
    record_bands r;
    // Parseval: a block's windowed sum of squares is its bins' power over
    // nblock, and the windows' squares count each sample once.
    const double scale = samples_ > 0 ? 1 / (double(nblock_) * double(samples_)) : 0;
    r.below = sums_.front() * scale;
    r.above = sums_.back() * scale;
    r.sum = r.below + r.above;
    for (int n = lo_; n <= hi_; n++) {
        double sq = sums_[std::size_t(n - lo_ + 1)] * scale;
        r.bands.push_back({n, sq});
        r.sum += sq;
    }
    return r;
}

std::size_t split_block(double fs, weighting_id w)
{
    const double want = 32 * fs / nominal_range(w).lo;
    return std::min(std::bit_ceil(std::size_t(std::ceil(want))), std::size_t(1) << 20);
}

void split_bands(weighting_id w, int &lo, int &hi)
{
    lo = band_of(nominal_range(w).lo);
    hi = band_of(nominal_range(w).hi);
}
