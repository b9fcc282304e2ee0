/*
 * Builds one figure-table entry per axis of o, in its order. The axes' faults, indexed by axis,
 * give turned_axes a bitmask read bit by bit into turned; a_v stays NaN unless some axis's
 * weighting counts in the total value. fig and faults point into o, which must outlive the result.
 */
#include "record/axisfig.h"

#include "pipeline/faults.h"
#include "record/report.h"
#include "weighting/total.h"

std::vector<axis_figures> record_axes(const request &r, const record_out &o)
{
    record_faults faults = {};
    for (const axis_out &x : o.axes)
        faults[x.axis] = &x.faults;
    const unsigned turned = turned_axes(faults);
    double a_v = NAN;
    for (const axis_out &x : o.axes)
        if (in_total_value(x.weighting))
            a_v = total_value(r, o);
    std::vector<axis_figures> axes;
    for (const axis_out &x : o.axes) {
        axis_figures a;
        a.axis = x.axis;
        a.weighting = x.weighting;
        a.a_w = x.fig.a_w;
        a.samples = o.samples;
        a.rate = o.fs;
        a.offset = x.offset;
        a.fig = &x.fig;
        a.faults = &x.faults;
        a.turned = turned >> x.axis & 1;
        a.comfort_k = r.comfort_k[x.axis];
        a.a_v = a_v;
        axes.push_back(a);
    }
    return axes;
}
