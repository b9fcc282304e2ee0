#include "integration/integrate.h"

#include <cmath>

static const double tiny = 1e-60;      // smallest amplitude or frequency taken

// The area, inline in the loops below: log(f2 / f1), the denominator of the
// slope, is the logarithm the singular case takes too.
static inline double seg(double f1, double a1, double f2, double a2)
{
    double lf = std::log(f2 / f1);
    double s = std::log(a2 / a1) / lf;
    // The power-law integral is singular at s = -1; there it is logarithmic.
    if (s >= -1.0001 && s <= -0.9999)
        return a1 * f1 * lf;
    return (a2 * f2 - a1 * f1) / (s + 1);
}

double area(double f1, double a1, double f2, double a2)
{
    return seg(f1, a1, f2, a2);
}

// Out of line, so that the checks cost no more than their tests.
[[gnu::cold, gnu::noinline]] static psd_sum failed(low what, long i)
{
    return {0, 0, 0, what, i};
}

// One loop for both sums, written so that a value that is not a number
// fails a check. Point k + 1 is checked as the end of segment k, amplitude
// first; point 0 before the loop, its frequency being 0.0001 Hz at least by
// then.
template <bool input>
static psd_sum sum_psd(const double *freq, const double *amp, long n, double fmin, double fmax)
{
    long nseg = 0, falls = 0;
    double sum = 0;
    if (n > 1 && !(amp[0] >= tiny))
        return failed(low::amp, 0);
    for (long k = 0; k + 1 < n; k++) {
        if (!(amp[k + 1] >= tiny))
            return failed(low::amp, k + 1);
        if (input && !(freq[k + 1] >= tiny))
            return failed(low::freq, k + 1);
        // A falling frequency adds a negative area: the level is no sound one.
        if (input)
            falls += freq[k + 1] < freq[k];
        // Only segments wholly inside the pass band count for the weighted level.
        if (input || (freq[k] >= fmin && freq[k + 1] <= fmax)) {
            sum += seg(freq[k], amp[k], freq[k + 1], amp[k + 1]);
            nseg++;
        }
    }
    return {sum, nseg, falls, low::none, -1};
}

psd_sum input_sum(std::span<double> freq, std::span<const double> amp)
{
    // A first frequency of 0 or below is integrated from 0.0001 Hz.
    if (!freq.empty() && !(freq[0] >= 0.0001))
        freq[0] = 0.0001;
    return sum_psd<true>(freq.data(), amp.data(), long(freq.size()), 0, 0);
}

psd_sum weighted_sum(std::span<const double> freq, std::span<const double> amp, double fmin, double fmax)
{
    return sum_psd<false>(freq.data(), amp.data(), long(freq.size()), fmin, fmax);
}
