/*
 * Fills one axis_figures row from x: a_w for every source, the record's figures and faults, its
 * spine dose by pointer into x, and comfort_k with a_v only for exposure axes.
 */
#include "assess/axisfig.h"

#include "pipeline/faults.h"

axis_figures assess_axis(const operation &op, int a, const axis_in &x, const day_in &d, double a_v)
{
    axis_figures f;
    f.axis = a;
    f.weighting = x.weighting;
    f.a_w = x.a_w;
    const instrument_faults *faults[naxes];
    if (x.kind == src_record) {
        f.samples = x.samples;
        f.rate = x.fs;
        f.fig = &x.fig;
        f.faults = &x.faults;
        group_faults(op, x.group, faults);
        // The faults are gathered over the whole argument's group; bit a picks this axis.
        f.turned = turned_axes(faults) >> a & 1;
        if (x.spine && x.spine_fault.empty())
            f.dose = &x.dose;
    }
    if (exposure_axis(x)) {
        f.comfort_k = d.comfort_k[a];
        f.a_v = a_v;
    }
    return f;
}
