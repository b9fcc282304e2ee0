/*
 * Finds the peaks of a streamed response. `add` ends a run at each sample of 0 or less, or NaN,
 * and `close` ends the last run. Each peak goes into a sixth-power sum kept relative to the
 * largest peak.
 */
#include "spine/dose.h"

#include <cmath>

namespace {
double pow6(double x) {
    const double x2 = x * x;
    return x2 * x2 * x2;
}
}  // namespace

void spine_peaks::peak(double a) {
    ++count_;
    if (a > big_) {
        // A new largest peak rescales the old sum to itself: with big 2 and sum 1, a peak of 4
        // gives 1*(2/4)^6+1 = 1.015625.
        sum_ = sum_ * pow6(big_ / a) + 1;
        big_ = a;
    } else {
        sum_ += pow6(a / big_);
    }
}

void spine_peaks::add(const double *az, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        const double a = az[i];
        if (a > 0) {
            if (a > run_)
                run_ = a;
            if (std::isinf(a))
                finite_ = false;
        } else {
            if (!(a <= 0))
                finite_ = false;
            close();
        }
    }
}

void spine_peaks::close() {
    if (run_ > 0)
        peak(run_);
    run_ = 0;
}

double spine_peaks::dose() const {
    return 1.07 * big_ * std::pow(sum_, 1.0 / 6);
}
