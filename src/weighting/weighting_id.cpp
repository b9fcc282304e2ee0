/*
 * Gives each weighting its name, nominal range and purpose, setting Wf apart for motion sickness,
 * and picks the posture weighting for each axis.
 */
#include "weighting/weighting_id.h"

#include "base/axes.h"

namespace {
const char *const names[nweights] = {"Wk", "Wd", "Wf", "Wc", "We", "Wj", "Wb"};
}

const char *name_of(weighting_id w)
{
    return names[row_of(w)];
}

nominal_band nominal_range(weighting_id w)
{
    if (for_motion_sickness(w))
        return {0.1, 0.5};
    return {0.5, 80};
}

const char *purpose_of(weighting_id w)
{
    return for_motion_sickness(w) ? "motion sickness" : "health and comfort";
}

weighting_id posture_weighting(int a)
{
    // Any axis but ax_z gets Wd.
    return a == ax_z ? weighting_id::wk : weighting_id::wd;
}
