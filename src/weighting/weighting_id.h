// Which of the seven frequency weightings, and what each one is: its name,
// its row in the tables and filters, its nominal frequency range and
// purpose, and the weighting a seated or standing posture gives an axis.
#pragma once

constexpr int nweights = 7;

// In the order of the rows of the tables (weighting/tables.h), the filters
// (weighting/filters.h) and corvane's menu.
enum class weighting_id { wk, wd, wf, wc, we, wj, wb };

inline constexpr weighting_id all_weightings[nweights] = {
    weighting_id::wk, weighting_id::wd, weighting_id::wf, weighting_id::wc,
    weighting_id::we, weighting_id::wj, weighting_id::wb,
};

// Its row in every per-weighting table.
constexpr int row_of(weighting_id w)
{
    return int(w);
}

// "Wk" .. "Wb", as the menu, the reports and the command lines name them.
const char *name_of(weighting_id w);

// The nominal frequency range, Hz: 0.5 to 80 for health, comfort and
// perception; Wf's 0.1 to 0.5 for motion sickness.
struct nominal_band {
    double lo, hi;
};
nominal_band nominal_range(weighting_id w);

// Wf weighs for motion sickness, a reaction of its own: an axis so weighted
// has no daily exposure and no part in the vibration total value a_v, and
// its range is another.
constexpr bool for_motion_sickness(weighting_id w)
{
    return w == weighting_id::wf;
}

// "motion sickness" or "health and comfort", what the nominal range is for.
const char *purpose_of(weighting_id w);

// The weighting of axis a (base/axes.h) seated or standing: Wk on z, Wd on
// x and y.
weighting_id posture_weighting(int a);

// corvane's menu numbers them 1 Wk to 7 Wb. The weighting of menu number n,
// false for a number off the menu.
constexpr int menu_number(weighting_id w)
{
    return int(w) + 1;
}
constexpr bool from_menu(long n, weighting_id &w)
{
    if (n < 1 || n > nweights)
        return false;
    w = weighting_id(n - 1);
    return true;
}
