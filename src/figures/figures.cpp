#include "figures/figures.h"

#include <algorithm>
#include <cmath>
#include <numeric>

void figures_acc::sum::add(double v) {
    const double t = s + v;
    c += std::abs(s) >= std::abs(v) ? (s - t) + v : (v - t) + s;
    s = t;
}

figures_acc::figures_acc(double fs, double tau, bool exponential) : fs_(fs), exponential_(exponential) {
    if (exponential) {
        // 1 - decay_ rather than 1/(fs tau): a steady mean square comes out as it is.
        gain_ = -std::expm1(-1 / (fs * tau));
        decay_ = 1 - gain_;
      }
      else
        len_ = window_samples(fs, tau);
}

std::size_t window_samples(double fs, double tau) {
    const double n = std::round(tau * fs);
    return n < 1 ? 1 : n > double(max_window) ? max_window + 1 : std::size_t(n);
}

// The window grows with the samples that have come, up to its length: the
// part before the record is rest, and a record shorter than the window
// takes no more room than its own samples.
void figures_acc::grow(std::size_t n) {
    const std::size_t want = std::size_t(std::min<long long>(n_ + (long long)n, (long long)len_));
    if (want <= window_.size())
        return;
    if (want > window_.capacity())
        window_.reserve(std::min(len_, std::max(want, 2 * window_.capacity())));
    window_.resize(want, 0.0);
}

void figures_acc::add(const double *aw, std::size_t n) {
    // Plain sums over blocks short enough to keep their rounding small, each
    // block's added with compensation.
    constexpr std::size_t block = 1024;
    // The state in locals while the samples go by: the window's stores could
    // otherwise alias the members, and each sample would wait on them.
    double run = run_, peak = peak_, mtvv2 = mtvv2_;
    long long k = n_, peak_at = peak_at_, mtvv_at = mtvv_at_;
    std::size_t at = at_;
    if (!exponential_)
        grow(n);
    double *const window = window_.data();
    const std::size_t len = len_;
    for (std::size_t b = 0; b < n; b += block) {
        const std::size_t e = std::min(n, b + block);
        double s2 = 0, s4 = 0;
        for (std::size_t i = b; i < e; ++i, ++k) {
            const double x = aw[i], x2 = x * x;
            s2 += x2;
            s4 += x2 * x2;
            if (std::abs(x) > peak) {
                peak = std::abs(x);
                peak_at = k;
            }
            double ms;
            if (exponential_) {
                run = decay_ * run + gain_ * x2;
                ms = run;
            } else {
                run += x2 - window[at];
                window[at] = x2;
                if (++at == len) {
                    // The sliding sum, recomputed once a window, drifts no further.
                    at = 0;
                    run = std::accumulate(window, window + len, 0.0);
                }
                ms = run / double(len);
            }
            if (ms > mtvv2) {
                mtvv2 = ms;
                mtvv_at = k;
            }
            if (most_)
                keep(ms, k);
        }
        sum2_.add(s2);
        sum4_.add(s4);
    }
    run_ = run;
    peak_ = peak;
    mtvv2_ = mtvv2;
    n_ = k;
    peak_at_ = peak_at;
    mtvv_at_ = mtvv_at;
    at_ = at;
}

void figures_acc::keep_trace(std::size_t most) {
    most_ = std::max<std::size_t>(2, most & ~std::size_t(1));
    kept_.reserve(most_);
}

void figures_acc::keep(double ms, long long at) {
    // The first of equals, as the MTVV is taken.
    if (now_.at < 0)
        now_ = {at, ms, ms};
    else if (ms > now_.ms)
        now_ = {at, ms, std::min(ms, now_.low)};
    else
        now_.low = std::min(ms, now_.low);
    if (--left_ > 0)
        return;
    kept_.push_back(now_);
    now_.at = -1;
    if (kept_.size() == most_) {
        for (std::size_t i = 0; i < most_ / 2; ++i) {
            const kept a = kept_[2 * i], b = kept_[2 * i + 1];   // copies: kept_[i] may be a
            kept_[i] = b.ms > a.ms ? b : a;
            kept_[i].low = std::min(a.low, b.low);
        }
        kept_.resize(most_ / 2);
        stretch_ *= 2;
    }
    left_ = stretch_;
}

std::vector<trace_point> figures_acc::trace() const {
    std::vector<trace_point> t;
    t.reserve(kept_.size() + 1);
    for (const kept &k : kept_)
        t.push_back({double(k.at) / fs_, std::sqrt(k.ms), std::sqrt(k.low)});
    if (now_.at >= 0)
        t.push_back({double(now_.at) / fs_, std::sqrt(now_.ms), std::sqrt(now_.low)});
    return t;
}

record_figures figures_acc::result() const {
    record_figures r{};
    r.samples = n_;
    r.duration = double(n_) / fs_;
    r.a_w = n_ > 0 ? std::sqrt(sum2_.value() / double(n_)) : 0;
    r.peak = peak_;
    r.peak_time = double(peak_at_) / fs_;
    r.crest = r.a_w > 0 ? r.peak / r.a_w : NAN;
    r.mtvv = std::sqrt(mtvv2_);
    r.mtvv_time = double(mtvv_at_) / fs_;
    r.vdv = std::sqrt(std::sqrt(sum4_.value() / fs_));
    const double t4 = std::sqrt(std::sqrt(r.duration));
    r.mtvv_ratio = r.a_w > 0 ? r.mtvv / r.a_w : NAN;
    r.vdv_ratio = r.a_w > 0 ? r.vdv / (r.a_w * t4) : NAN;
    r.evdv = 1.4 * r.a_w * t4;
    r.msdv = std::sqrt(sum2_.value() / fs_);
    return r;
}
