/*
 * Turns the run state's PSD points into the two overall RMS levels: the input sum over every
 * point, then the weighted sum limited to rs.sel.fmin to rs.sel.fmax. Each level is the square
 * root of its sum, printed and kept in the outcome. A point that fails its check stops the run
 * through check_failed, which sets why with that point.
 */
#include <cmath>
#include <cstdio>
#include <span>

#include "base/units.h"
#include "integration/integrate.h"
#include "run/run_state.h"
#include "run/stages.h"

// The stop for a point that failed its check.
static bool check_failed(const psd_sum &s, bool weighted, stop_fault &why)
{
    // A frequency fault is named as such in either stage; any other bad point is an amplitude
    // fault, low_weighted in the output stage.
    if (s.bad == low::freq) {
        std::printf("\n input frequency error \n");
        why = {stop_kind::low_freq, s.point, 0, 0, 0};
    } else {
        std::printf("\n input amplitude error \n");
        why = {weighted ? stop_kind::low_weighted : stop_kind::low_amp, s.point, 0, 0, 0};
    }
    return false;
}

bool integrate_input_psd(outcome &o, stop_fault &why)
{
    std::printf("\n number of input points = %ld \n", rs.npts);
    psd_sum s = input_sum(std::span<double>(rs.freq, rs.npts), std::span<const double>(rs.amp, rs.npts));
    if (s.bad != low::none)
        return check_failed(s, false, why);
    o.falls = s.falls;
    o.lin = std::sqrt(s.sum);
    std::printf("\n Overall Input Level = %12.4g (m/sec^2)RMS ", o.lin);
    std::printf("\n                     = %12.4g GRMS\n\n", o.lin / g_si);
    return true;
}

bool integrate_output_psd(outcome &o, stop_fault &why)
{
    psd_sum s = weighted_sum(std::span<const double>(rs.freq, rs.npts), std::span<const double>(rs.amp, rs.npts),
                             rs.sel.fmin, rs.sel.fmax);
    if (s.bad != low::none)
        return check_failed(s, true, why);
    o.nseg = s.nseg;
    o.lout = std::sqrt(s.sum);
    std::printf("\n Overall Weighted Output Level = %12.4g (m/sec^2)RMS \n", o.lout);
    return true;
}
