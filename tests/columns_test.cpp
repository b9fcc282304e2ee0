// The wide CSV's columns: one fixed header, and each axis's cells as the
// long CSV prints its numbers, empty where a figure does not apply.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "pipeline/columns.h"

namespace {

const char header[] =
    "weighting,samples,rate_hz,duration_s,offset_m/s2,a_w_m/s2,peak_m/s2,peak_time_s,crest,mtvv_m/s2,"
    "mtvv_time_s,mtvv_ratio,vdv_m/s1.75,vdv_ratio,evdv_m/s1.75,msdv_m/s1.5,comfort_k,a_v_m/s2,flags,"
    "pad_turned_m/s2,clipped_high_m/s2,clipped_high_percent,clipped_low_m/s2,clipped_low_percent,dropouts,"
    "dropout_longest_s,dropout_at_s,dropout_time_s,sensor_rate_hz,spine_peaks,spine_largest_peak_m/s2,"
    "spine_dz_m/s2,spine_contact_s,spine_dzd_m/s2";

record_figures figures()
{
    record_figures f{};
    f.samples = 1000;
    f.duration = 5;
    f.a_w = 0.5;
    f.peak = 2.25;
    f.peak_time = 1.5;
    f.crest = 4.5;
    f.mtvv = 0.8;
    f.mtvv_time = 2;
    f.vdv = 1.25;
    f.mtvv_ratio = 1.6;
    f.vdv_ratio = 1.0 / 3;
    f.evdv = 1.0467;
    f.msdv = 0.1;
    return f;
}

} // namespace

TEST(columns, header_is_fixed_and_spreadsheet_safe)
{
    EXPECT_EQ(figure_header(), header);
    std::set<std::string> names;
    for (int c = 0; c < nfigure_columns; c++) {
        if (!figure_columns[c].name)
            continue;
        const std::string n = figure_columns[c].name;
        EXPECT_TRUE(names.insert(n).second) << n << " twice";
        for (char ch : n)
            EXPECT_TRUE((ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '_' || ch == '/' || ch == '.')
                << n;
    }
}

// A record's axis in full; a spectrum's or a level's a_w alone, every other
// cell empty; a ratio to an a_w of 0 empty; the MSDV only on Wf.
TEST(columns, cells_of_a_record_a_spectrum_and_a_still_axis)
{
    const record_figures f = figures();
    instrument_faults faults{};
    faults.samples = 1000;
    faults.lead_mean = 9.5;
    faults.high = 3;
    faults.high_n = 25;
    faults.dropouts = 2;
    faults.dropout_longest = 1.5;
    faults.dropout_at = 0.25;
    faults.dropout_time = 2.75;
    axis_figures a;
    a.axis = 0;
    a.weighting = weighting_id::wd;
    a.a_w = f.a_w;
    a.samples = 1000;
    a.rate = 200;
    a.offset = -0.125;
    a.fig = &f;
    a.faults = &faults;
    a.turned = true;
    a.comfort_k = 1.4;
    a.a_v = 0.75;
    EXPECT_EQ(figure_cells(a), "Wd,1000,200,5,-0.125,0.5,2.25,1.5,4.5,0.8,2,1.6,1.25,0.3333333333333333,1.0467,,1.4,"
                               "0.75,mtvv_ratio pad_turned clipped dropout,9.5,3,2.5,,,2,1.5,0.25,2.75,,,,,,");

    axis_figures s;
    s.axis = 2;
    s.weighting = weighting_id::wk;
    s.a_w = 0.3;
    EXPECT_EQ(figure_cells(s), "Wk,,,,,0.3" + std::string(28, ','));

    // Wf: the MSDV; an a_w of 0: no crest factor or ratios; a still axis:
    // no faults looked for, its turn still said.
    record_figures z = f;
    z.a_w = 0;
    z.crest = z.mtvv_ratio = z.vdv_ratio = NAN;
    instrument_faults still = faults;
    still.still = true;
    spine_result dose{};
    dose.dz = 0.875;
    dose.largest = 12.5;
    dose.peaks = 7;
    axis_figures w;
    w.axis = 2;
    w.weighting = weighting_id::wf;
    w.a_w = 0;
    w.fig = &z;
    w.faults = &still;
    w.turned = true;
    w.dose = &dose;
    w.contact = 5;
    EXPECT_EQ(figure_cells(w), "Wf,,,5,,0,2.25,1.5,,0.8,2,,1.25,,1.0467,0.1,,,still pad_turned,9.5,,,,,,,,,,"
                               "7,12.5,0.875,5,");
}

// Each flag by itself, in the documented order, the crest factor's two
// levels together above 9.
TEST(columns, flags)
{
    struct {
        double crest, mtvv_ratio, vdv_ratio;
        long long low_n;
        double sensor_rate;
        const char *flags;
    } cases[] = {
        {6, 1.5, 1.75, 0, 0, ""},
        {6.5, 1.5, 1.75, 0, 0, "crest_6"},
        {9.5, 1.5, 1.75, 0, 0, "crest_9 crest_6"},
        {3, 1.51, 1.76, 0, 0, "mtvv_ratio vdv_ratio"},
        {3, 1, 1, 4, 0, "clipped"},
        {3, 1, 1, 0, 50, "held"},
    };
    for (const auto &c : cases) {
        record_figures f = figures();
        f.crest = c.crest;
        f.mtvv_ratio = c.mtvv_ratio;
        f.vdv_ratio = c.vdv_ratio;
        instrument_faults i{};
        i.samples = 100;
        i.low_n = c.low_n;
        i.sensor_rate = c.sensor_rate;
        axis_figures a;
        a.fig = &f;
        a.faults = &i;
        EXPECT_EQ(figure_flags(a), c.flags) << c.crest;
    }
}
