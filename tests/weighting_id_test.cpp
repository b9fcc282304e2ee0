// The weighting type: each weighting's name, nominal range and purpose as
// the assessment's facts give them, its menu number, and the weighting a
// seated or standing posture gives each axis.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "base/axes.h"
#include "weighting/total.h"
#include "weighting/weighting_id.h"

namespace {

TEST(weighting_id, every_weighting_its_name_range_and_menu_number)
{
    // Health, comfort and perception 0.5 Hz to 80 Hz; motion sickness (Wf)
    // 0.1 Hz to 0.5 Hz. The menu lists them 1 Wk to 7 Wb.
    struct {
        weighting_id w;
        const char *name;
        double lo, hi;
        const char *purpose;
        bool in_a_v;
        int menu;
    } rows[] = {
        {weighting_id::wk, "Wk", 0.5, 80, "health and comfort", true, 1},
        {weighting_id::wd, "Wd", 0.5, 80, "health and comfort", true, 2},
        {weighting_id::wf, "Wf", 0.1, 0.5, "motion sickness", false, 3},
        {weighting_id::wc, "Wc", 0.5, 80, "health and comfort", true, 4},
        {weighting_id::we, "We", 0.5, 80, "health and comfort", true, 5},
        {weighting_id::wj, "Wj", 0.5, 80, "health and comfort", true, 6},
        {weighting_id::wb, "Wb", 0.5, 80, "health and comfort", true, 7},
    };
    ASSERT_EQ(std::size(rows), std::size_t(nweights));
    for (std::size_t i = 0; i < std::size(rows); i++) {
        const auto &r = rows[i];
        SCOPED_TRACE(r.name);
        EXPECT_EQ(all_weightings[i], r.w);
        EXPECT_STREQ(name_of(r.w), r.name);
        EXPECT_EQ(nominal_range(r.w).lo, r.lo);
        EXPECT_EQ(nominal_range(r.w).hi, r.hi);
        EXPECT_STREQ(purpose_of(r.w), r.purpose);
        EXPECT_EQ(in_total_value(r.w), r.in_a_v);
        EXPECT_EQ(for_motion_sickness(r.w), !r.in_a_v);
        EXPECT_EQ(menu_number(r.w), r.menu);
        weighting_id back = weighting_id::wb == r.w ? weighting_id::wk : weighting_id::wb;
        ASSERT_TRUE(from_menu(r.menu, back));
        EXPECT_EQ(back, r.w);
    }
}

TEST(weighting_id, numbers_off_the_menu_leave_the_weighting_alone)
{
    for (long n : {0L, 8L, -1L, 100L, std::numeric_limits<long>::min()}) {
        SCOPED_TRACE(n);
        weighting_id w = weighting_id::wj;
        EXPECT_FALSE(from_menu(n, w));
        EXPECT_EQ(w, weighting_id::wj);
    }
}

// Seated on the seat surface or standing on the floor: Wd on x and y, Wk on z.
TEST(weighting_id, posture_weighting_by_axis)
{
    EXPECT_EQ(posture_weighting(ax_x), weighting_id::wd);
    EXPECT_EQ(posture_weighting(ax_y), weighting_id::wd);
    EXPECT_EQ(posture_weighting(ax_z), weighting_id::wk);
}

// a_v over the axes given, a Wf axis left out: 1.4 * 0.3 and 0.4 make
// sqrt(0.1764 + 0.16); the Wf axis's 5 and the axis not given count nothing.
TEST(weighting_id, total_value_leaves_out_wf_and_axes_not_given)
{
    const double k[naxes] = {1.4, 1.4, 1};
    const double a_w[naxes] = {0.3, 7, 0.4};
    weighting_id w[naxes] = {weighting_id::wd, weighting_id::wd, weighting_id::wk};
    EXPECT_DOUBLE_EQ(total_value(k, a_w, 1u << ax_x | 1u << ax_z, w), std::sqrt(0.1764 + 0.16));
    w[ax_z] = weighting_id::wf;
    EXPECT_DOUBLE_EQ(total_value(k, a_w, 1u << ax_x | 1u << ax_z, w), 0.42);
    w[ax_x] = weighting_id::wf;
    EXPECT_EQ(total_value(k, a_w, 1u << ax_x | 1u << ax_z, w), 0);
}

} // namespace
