#include "filter/filter.h"

#include <algorithm>
#include <array>

// The FIR runs by overlap-save: a transform of nfft points holds two
// overlapping windows of its input, the first in the real part and the
// second, one block later, in the imaginary part; both are real, so after
// the product with the taps' spectrum the real and imaginary parts of the
// inverse are the two windows' circular convolutions, each of whose last
// block outputs is the linear one. A weighted sample k is the FIR's output
// delay samples later; it goes out once the sample 2 blocks after that has
// come in, which the last transform then always covers.

weighting_filter::weighting_filter(const filter_design &d)
    : d_(&d),
      block_(d.nfft - d.taps.size() + 1),
      fwd_(d.nfft, false),
      inv_(d.nfft, true),
      state_(2 * d.stages.size()),
      fir_in_(d.nfft + block_),
      fill_(d.taps.size() - 1),
      work_(d.nfft),
      spec_(d.nfft),
      ready_(2 * block_) {}

std::size_t weighting_filter::delay() const { return d_->delay + 2 * block_; }

namespace {

// ns stages in transposed direct form II over n samples (rest where in is
// null) into out. Their coefficients and states in locals, so that they
// stay in registers: a store to out could otherwise alias them, and each
// sample would wait on a reload.
template <std::size_t ns>
void cascade(const biquad *stages, double *state, const double *in, std::size_t n, double *out) {
    std::array<biquad, ns> c;
    std::array<double, ns> z0, z1;
    for (std::size_t s = 0; s < ns; ++s) {
        c[s] = stages[s];
        z0[s] = state[2 * s];
        z1[s] = state[2 * s + 1];
    }
    for (std::size_t i = 0; i < n; ++i) {
        double x = in ? in[i] : 0;
        for (std::size_t s = 0; s < ns; ++s) {
            const double y = c[s].b0 * x + z0[s];
            z0[s] = c[s].b1 * x - c[s].a1 * y + z1[s];
            z1[s] = c[s].b2 * x - c[s].a2 * y;
            x = y;
        }
        out[i] = x;
    }
    for (std::size_t s = 0; s < ns; ++s) {
        state[2 * s] = z0[s];
        state[2 * s + 1] = z1[s];
    }
}

}  // namespace

// The cascade into fir_in_ up to the end of the two blocks.
std::size_t weighting_filter::take(const double *in, std::size_t n) {
    n = std::min(n, fir_in_.size() - fill_);
    const biquad *st = d_->stages.data();
    double *out = fir_in_.data() + fill_;
    static_assert(max_stages == 4);
    switch (d_->stages.size()) {
    case 0: cascade<0>(st, state_.data(), in, n, out); break;
    case 1: cascade<1>(st, state_.data(), in, n, out); break;
    case 2: cascade<2>(st, state_.data(), in, n, out); break;
    case 3: cascade<3>(st, state_.data(), in, n, out); break;
    default: cascade<4>(st, state_.data(), in, n, out); break;
    }
    fill_ += n;
    return n;
}

void weighting_filter::convolve() {
    const std::size_t nfft = d_->nfft, hist = d_->taps.size() - 1;
    for (std::size_t i = 0; i < nfft; ++i)
        work_[i] = {fir_in_[i], fir_in_[i + block_]};
    fwd_.transform(work_.data(), spec_.data());
    for (std::size_t i = 0; i < nfft; ++i)
        spec_[i] *= d_->spectrum[i];
    inv_.transform(spec_.data(), work_.data());
    for (std::size_t i = 0; i < block_; ++i) {
        ready_[i] = work_[hist + i].real();
        ready_[block_ + i] = work_[hist + i].imag();
    }
    std::copy(fir_in_.end() - std::ptrdiff_t(hist), fir_in_.end(), fir_in_.begin());
    fill_ = hist;
    done_ += 2 * block_;
}

// Weighted samples up to (not including) upto, as far as computed.
std::size_t weighting_filter::emit(std::uint64_t upto, double *out) {
    if (done_ < d_->delay)
        return 0;
    const std::uint64_t end = std::min<std::uint64_t>({upto, done_ - d_->delay, end_});
    if (out_ < skip_)
        out_ = std::min(skip_, end);
    // ready_[0] holds the FIR output done_ - 2 block_, that is the weighted
    // sample done_ - 2 block_ - delay.
    std::size_t n = 0;
    for (; out_ < end; ++out_)
        out[n++] = ready_[std::size_t(out_ + 2 * block_ + d_->delay - done_)];
    return n;
}

std::size_t weighting_filter::run(const double *in, std::size_t n, double *out) {
    std::size_t written = 0;
    while (n > 0) {
        const std::size_t k = take(in, n);
        in += k;
        n -= k;
        in_ += k;
        if (in_ > delay())
            written += emit(in_ - delay(), out + written);
        if (fill_ == fir_in_.size())
            convolve();
    }
    return written;
}

void weighting_filter::lead(const double *in, std::size_t n) {
    skip_ += n;
    double none[1];   // nothing of the lead-in is written
    run(in, n, none);
}

std::size_t weighting_filter::follow(const double *in, std::size_t n, double *out) {
    end_ = std::min(end_, in_);
    return run(in, n, out);
}

std::size_t weighting_filter::finish(double *out) {
    std::size_t written = 0;
    const std::uint64_t last = std::min(in_, end_);
    for (;;) {
        written += emit(last, out + written);
        if (out_ == last)
            return written;
        take(nullptr, fir_in_.size() - fill_);
        convolve();
    }
}
