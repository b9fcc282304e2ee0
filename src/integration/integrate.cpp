#include "integration/integrate.h"

#include <cmath>
#include <cstdio>

#include "base/run_state.h"
#include "base/stop.h"

static const double g = 9.81;          // m/s^2 per G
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
[[gnu::cold, gnu::noinline]] static bool failed(int fault, long i)
{
    rs.fault = fault;
    rs.bad = i;
    return false;
}

// One loop for both stages, written so that a value that is not a number
// fails a check. Point k + 1 is checked as the end of segment k, amplitude
// first; point 0 before the loop, its frequency being 0.0001 Hz at least by
// then. The output stage tests no frequency: the input stage passed the
// same ones.
template <bool input> static bool sum_psd(double &sum)
{
    const long n = rs.npts;
    const double fmin = rs.fmin, fmax = rs.fmax;
    const int low = input ? fault_amp : fault_weighted;
    long nseg = 0, falls = 0;
    sum = 0;
    if (n > 1 && !(rs.amp[0] >= tiny))
        return failed(low, 0);
    for (long k = 0; k + 1 < n; k++) {
        if (!(rs.amp[k + 1] >= tiny))
            return failed(low, k + 1);
        if (input && !(rs.freq[k + 1] >= tiny))
            return failed(fault_freq, k + 1);
        // A falling frequency adds a negative area: the level is no sound one.
        if (input)
            falls += rs.freq[k + 1] < rs.freq[k];
        // Only segments wholly inside the pass band count for the weighted level.
        if (input || (rs.freq[k] >= fmin && rs.freq[k + 1] <= fmax)) {
            sum += seg(rs.freq[k], rs.amp[k], rs.freq[k + 1], rs.amp[k + 1]);
            nseg++;
        }
    }
    if (input)
        rs.falls = falls;
    else
        rs.nseg = nseg;
    return true;
}

bool input_sum(double &sum)
{
    // A first frequency of 0 or below is integrated from 0.0001 Hz.
    if (!(rs.freq[0] >= 0.0001))
        rs.freq[0] = 0.0001;
    return sum_psd<true>(sum);
}

bool weighted_sum(double &sum)
{
    return sum_psd<false>(sum);
}

[[noreturn]] static void check_failed()
{
    if (rs.fault == fault_freq)
        stop("\n input frequency error \n");
    stop("\n input amplitude error \n");
}

void integrate_input_psd()
{
    std::printf("\n number of input points = %ld \n", rs.npts);
    double sum;
    if (!input_sum(sum))
        check_failed();
    rs.lin = std::sqrt(sum);
    std::printf("\n Overall Input Level = %12.4g (m/sec^2)RMS ", rs.lin);
    std::printf("\n                     = %12.4g GRMS\n\n", rs.lin / g);
}

void integrate_output_psd()
{
    double sum;
    if (!weighted_sum(sum))
        check_failed();
    rs.lout = std::sqrt(sum);
    std::printf("\n Overall Weighted Output Level = %12.4g (m/sec^2)RMS \n", rs.lout);
}

