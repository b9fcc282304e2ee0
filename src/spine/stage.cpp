#include "spine/stage.h"

#include <algorithm>
#include <cmath>

#include "spine/design.h"

namespace {
constexpr std::size_t block = 4096;
constexpr double head_time = 10;    // s, the time a segment's offset is taken from
constexpr double ring_time = 2;     // s of rest after a segment: the response's
                                 // slowest ringing falls by e^-13 in it

// Of the finite values alone: a NaN would break the ordering nth_element
// needs. The result of such a record is marked not finite anyway.
double median(std::vector<double> v) {
    v.erase(std::remove_if(v.begin(), v.end(), [](double a) { return !std::isfinite(a); }), v.end());
    if (v.empty())
        return 0;
    const std::size_t m = v.size() / 2;
    std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(m), v.end());
    const double hi = v[m];
    if (v.size() % 2)
        return hi;
    return (*std::max_element(v.begin(), v.begin() + std::ptrdiff_t(m)) + hi) / 2;
}
}  // namespace

spine_stage::spine_stage(double fs, bool keep_offset)
    : design_(design_spine(fs)),
      keep_offset_(keep_offset),
      head_n_(std::max<std::size_t>(1, std::size_t(std::lround(head_time * fs)))),
      in_(block) {
    filter_.emplace(design_);
    out_.resize(std::max(block, filter_->delay()));
    if (keep_offset_)
        offset_ = 0;
}

// Through the filter, the offset off, the response into the peaks.
void spine_stage::filter(const double *x, std::size_t n) {
    while (n > 0) {
        const std::size_t k = std::min(n, block);
        for (std::size_t i = 0; i < k; ++i) {
            in_[i] = x ? x[i] - *offset_ : 0;
            if (!std::isfinite(in_[i]))
                finite_ = false;
        }
        peaks_.add(out_.data(), filter_->run(in_.data(), k, out_.data()));
        if (x)
            x += k;
        n -= k;
    }
}

// The segment's offset from its first samples, and those through.
void spine_stage::settle() {
    offset_ = median(head_);
    if (!first_offset_)
        first_offset_ = offset_;
    filter(head_.data(), head_.size());
    head_.clear();
}

void spine_stage::add(const double *az, std::size_t n) {
    samples_ += (long long)n;
    seg_samples_ += (long long)n;
    if (!offset_) {
        const std::size_t k = std::min(n, head_n_ - head_.size());
        head_.insert(head_.end(), az, az + k);
        az += k;
        n -= k;
        if (head_.size() < head_n_)
            return;
        settle();
    }
    filter(az, n);
}

void spine_stage::split() {
    if (seg_samples_ == 0)
        return;
    if (!offset_)
        settle();
    filter(nullptr, std::size_t(std::ceil(ring_time * design_.fs)));
    peaks_.add(out_.data(), filter_->finish(out_.data()));
    peaks_.close();
    ++segments_;
    seg_samples_ = 0;
    filter_.emplace(design_);
    if (!keep_offset_)
        offset_.reset();
}

spine_result spine_stage::finish() {
    split();
    return {peaks_.dose(), peaks_.largest(), peaks_.count(),
            keep_offset_ ? 0 : first_offset_.value_or(0), samples_, segments_,
            finite_ && peaks_.finite()};
}
