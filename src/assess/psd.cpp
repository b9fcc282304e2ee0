#include "assess/psd.h"

#include <cmath>
#include <cstring>

#include "base/run_state.h"
#include "base/say.h"
#include "integration/integrate.h"
#include "run/diagnosis.h"
#include "spectrum/reader.h"
#include "weighting/apply.h"
#include "weighting/band.h"
#include "weighting/calculate.h"
#include "weighting/select.h"

// The stages' cores in the order the run takes them, on the one record:
// what corvane prints, to the bit, and where it would stop or end with
// status 2, the line it would give.
bool psd_file_levels(const char *name, long units, long choice, psd_levels &l)
{
    std::memset(&rs, 0, sizeof rs);
    // A command line's name has no slot's bound: the system says which it opens.
    rs.inname = name;
    rs.units = units;
    rs.choice = choice;
    if (int e = open_spectrum()) {
        say_failed(name, e);
        return false;
    }
    if (!read_spectrum()) {
        explain_stop();
        return false;
    }
    l.npts = rs.npts;
    l.flo = rs.freq[0];
    l.fhi = rs.npts > 0 ? rs.freq[rs.npts - 1] : 0;

    fill_tables();
    to_factors();
    select_weighting();
    band_cuts();
    double sum;
    if (!input_sum(sum)) {
        explain_stop();
        return false;
    }
    rs.lin = std::sqrt(sum);
    if (long i = weigh_points(); i >= 0) {
        explain_at(i, "the interpolated factor exceeds both neighbouring band factors");
        return false;
    }
    if (!weighted_sum(sum)) {
        explain_stop();
        return false;
    }
    rs.lout = std::sqrt(sum);
    if (unsound()) {
        explain_run();
        return false;
    }
    l.input = rs.lin;
    l.weighted = rs.lout;
    return true;
}
