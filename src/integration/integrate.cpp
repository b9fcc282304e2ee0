#include "integration/integrate.h"

#include <cmath>
#include <cstdio>

#include "run/run_state.h"
#include "run/stop.h"
#include "spectrum/explain.h"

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

// What a low amplitude means in the stage at work, for standard error.
static const char *low;

// The stops, out of line, so that the checks cost no more than their tests.
[[noreturn]] __attribute__((cold, noinline)) static void amp_error(long i)
{
    explain_point(i, low);
    stop("\n input amplitude error \n");
}

[[noreturn]] __attribute__((cold, noinline)) static void freq_error(long i)
{
    explain_point(i, "frequency below 1e-60");
    stop("\n input frequency error \n");
}

double area(double f1, double a1, double f2, double a2)
{
    return seg(f1, a1, f2, a2);
}

// The checks of segment k, amplitudes first, written so that a value that
// is not a number fails. Point k passed them as the end of segment k - 1,
// or for k 0 before the loop (its frequency is at least 0.0001 by then): only
// point k + 1 is tested. The output stage tests no frequency: the input
// stage passed the same ones.
static inline void check(long k, bool freqs)
{
    if (!(rs.amp[k + 1] >= tiny))
        amp_error(k + 1);
    if (freqs && !(rs.freq[k + 1] >= tiny))
        freq_error(k + 1);
}

static inline void check_first(long n)
{
    if (n > 1 && !(rs.amp[0] >= tiny))
        amp_error(0);
}

void integrate_input_psd()
{
    std::printf("\n number of input points = %ld \n", rs.npts);
    // A first frequency of 0 or below is integrated from 0.0001 Hz.
    if (!(rs.freq[0] >= 0.0001))
        rs.freq[0] = 0.0001;
    low = "amplitude below 1e-60";
    const long n = rs.npts;
    double sum = 0;
    check_first(n);
    for (long k = 0; k + 1 < n; k++) {
        check(k, true);
        sum += seg(rs.freq[k], rs.amp[k], rs.freq[k + 1], rs.amp[k + 1]);
    }
    double level = std::sqrt(sum);
    std::printf("\n Overall Input Level = %12.4g (m/sec^2)RMS ", level);
    std::printf("\n                     = %12.4g GRMS\n\n", level / g);
    if (std::isnan(level))
        explain_level();
}

void integrate_output_psd()
{
    low = "weighted amplitude below 1e-60";
    const long n = rs.npts;
    const double fmin = rs.fmin, fmax = rs.fmax;
    double sum = 0;
    check_first(n);
    for (long k = 0; k + 1 < n; k++) {
        check(k, false);
        // Only segments wholly inside the pass band count.
        if (rs.freq[k] >= fmin && rs.freq[k + 1] <= fmax)
            sum += seg(rs.freq[k], rs.amp[k], rs.freq[k + 1], rs.amp[k + 1]);
    }
    double level = std::sqrt(sum);
    std::printf("\n Overall Weighted Output Level = %12.4g (m/sec^2)RMS \n", level);
    if (std::isnan(level))
        explain_level();
}
