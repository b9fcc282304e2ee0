/*
 * Defines one table of figure columns, each with its wide-CSV header name, its long-form quantity
 * name, unit, description and a function that formats one axis's figure as text. The wide header
 * and rows, lookups by quantity and ranges of long-form rows are all read from this table, in its
 * order. A cell is empty where the figure does not apply: there are no record figures for a
 * spectrum or a level, and no fault figures for a still axis or for a fault that is absent.
 * figure_flags gathers the short codes for the flags column.
 */
#include "pipeline/columns.h"

#include <cstring>

#include "base/numtext.h"
#include "weighting/weighting_id.h"

namespace {

// A figure as the CSVs print it; one not defined (a ratio to an a_w of 0)
// or not known is an empty cell, or "nan" where asked.
std::string number(bool nan, double v)
{
    // NaN becomes an empty cell unless nan asks for its text; num formats every other value.
    return std::isnan(v) && !nan ? std::string() : num(v);
}

std::string count(long long n)
{
    return std::to_string(n);
}

// A record's figure: empty for a spectrum or a level.
template <double record_figures::*f>
std::string fig(const axis_figures &a, bool nan)
{
    // Taking the record_figures member as a template argument lets one function fill every plain
    // record column. A null a.fig means there are no record figures.
    return a.fig ? number(nan, a.fig->*f) : std::string();
}

// Whether a record's ratio is above its limit, as the long CSV says it.
std::string flagged(const axis_figures &a, double record_figures::*ratio, double limit)
{
    // Empty without record figures. A NaN ratio compares false and reads "no".
    return a.fig ? a.fig->*ratio > limit ? "yes" : "no" : "";
}

// An instrument fault's figures, where the fault is there.
const instrument_faults *faulty(const axis_figures &a)
{
    // A still axis keeps its faults, but none of its fault figures are shown; it gets only the
    // still flag.
    return a.faults && !a.faults->still ? a.faults : nullptr;
}

std::string percent(long long n, long long of, bool nan)
{
    // Both counts become double before dividing, so the share keeps its fraction: 3 of 8 gives
    // 37.5.
    return number(nan, 100 * double(n) / double(of));
}

} // namespace

// Codes come in a fixed order, joined by single blanks, and the result is empty when none holds.
// The two crest codes are tested separately, so a crest above both thresholds sets both.
std::string figure_flags(const axis_figures &a)
{
    std::string s;
    auto add = [&s](bool on, const char *code) {
        if (!on)
            return;
        if (!s.empty())
            s += ' ';
        s += code;
    };
    const record_figures *f = a.fig;
    const instrument_faults *i = faulty(a);
    // A NaN ratio or crest compares false, so it sets no flag.
    add(f && f->mtvv_ratio > mtvv_ratio_limit, "mtvv_ratio");
    add(f && f->vdv_ratio > vdv_ratio_limit, "vdv_ratio");
    add(f && f->crest > crest_limit, "crest_9");
    add(f && f->crest > 6, "crest_6");
    // still is read from a.faults directly, because faulty() hides a still axis's faults; the
    // later fault codes use faulty().
    add(a.faults && a.faults->still, "still");
    add(a.turned, "pad_turned");
    add(i && (i->high_n || i->low_n), "clipped");
    add(i && i->dropouts, "dropout");
    add(i && i->sensor_rate > 0, "held");
    return s;
}

// ORDER of the manual pages' tables of the wide form.
const figure_column figure_columns[] = {
    {"weighting", "weighting", "", "the frequency weighting, Wk Wd Wf Wc We Wj or Wb",
     [](const axis_figures &a, bool) { return std::string(name_of(a.weighting)); }},
    {"samples", nullptr, "", "the record's samples",
     [](const axis_figures &a, bool) { return a.samples < 0 ? std::string() : count(a.samples); }},
    {"rate_hz", nullptr, "Hz", "the record's sample rate",
     [](const axis_figures &a, bool nan) { return number(nan, a.rate); }},
    {"duration_s", nullptr, "s", "the record's duration T",
     [](const axis_figures &a, bool nan) { return a.fig ? number(nan, a.fig->duration) : std::string(); }},
    {"offset_m/s2", "offset", "m/s^2", "the offset taken off before weighting",
     [](const axis_figures &a, bool nan) { return number(nan, a.offset); }},
    {"a_w_m/s2", "a_w", "m/s^2", "the weighted r.m.s. acceleration",
     [](const axis_figures &a, bool nan) { return number(nan, a.a_w); }},
    {"peak_m/s2", "peak", "m/s^2", "the largest weighted |a_w(t)|", fig<&record_figures::peak>},
    {"peak_time_s", "peak_time", "s", "its time from the first sample", fig<&record_figures::peak_time>},
    {"crest", "crest", "", "the crest factor, peak / a_w", fig<&record_figures::crest>},
    {"mtvv_m/s2", "mtvv", "m/s^2", "the maximum transient vibration value", fig<&record_figures::mtvv>},
    {"mtvv_time_s", "mtvv_time", "s", "the end of its window", fig<&record_figures::mtvv_time>},
    {"mtvv_ratio", "mtvv_ratio", "", "MTVV / a_w", fig<&record_figures::mtvv_ratio>},
    {nullptr, "mtvv_ratio_flagged", "", "",
     [](const axis_figures &a, bool) { return flagged(a, &record_figures::mtvv_ratio, mtvv_ratio_limit); }},
    {"vdv_m/s1.75", "vdv", "m/s^1.75", "the vibration dose value", fig<&record_figures::vdv>},
    {"vdv_ratio", "vdv_ratio", "", "VDV / (a_w T^1/4)", fig<&record_figures::vdv_ratio>},
    {nullptr, "vdv_ratio_flagged", "", "",
     [](const axis_figures &a, bool) { return flagged(a, &record_figures::vdv_ratio, vdv_ratio_limit); }},
    {"evdv_m/s1.75", "evdv", "m/s^1.75", "the estimated VDV, 1.4 a_w T^1/4", fig<&record_figures::evdv>},
    {"msdv_m/s1.5", "msdv", "m/s^1.5", "the motion sickness dose value, of a Wf axis",
     [](const axis_figures &a, bool nan) {
         // MSDV is shown only for a weighting that for_motion_sickness accepts, even when record
         // figures exist.
         return a.fig && for_motion_sickness(a.weighting) ? number(nan, a.fig->msdv) : std::string();
     }},
    {"comfort_k", "comfort_k", "", "the axis's factor k of a_v",
     [](const axis_figures &a, bool nan) { return number(nan, a.comfort_k); }},
    {"a_v_m/s2", nullptr, "m/s^2", "the vibration total value of the axes beside it",
     [](const axis_figures &a, bool nan) { return number(nan, a.a_v); }},
    {"flags", nullptr, "", "short codes, blank-separated", [](const axis_figures &a, bool) { return figure_flags(a); }},
    {"pad_turned_m/s2", "pad_turned", "m/s^2", "its first seconds' mean, the pad turned",
     [](const axis_figures &a, bool nan) {
         // Needs both the turned mark and the faults that hold lead_mean; unlike the fault
         // columns, it is read even for a still axis.
         return a.turned && a.faults ? number(nan, a.faults->lead_mean) : std::string();
     }},
    {"clipped_high_m/s2", "clipped_high", "m/s^2", "the value the axis is clipped at, above",
     [](const axis_figures &a, bool nan) {
         const instrument_faults *i = faulty(a);
         // The clip value and its percentage appear only when some samples sit at that clip; the
         // low clip columns follow the same rule.
         return i && i->high_n ? number(nan, i->high) : std::string();
     }},
    {"clipped_high_percent", "clipped_high_percent", "%", "the samples at it",
     [](const axis_figures &a, bool nan) {
         const instrument_faults *i = faulty(a);
         return i && i->high_n ? percent(i->high_n, i->samples, nan) : std::string();
     }},
    {"clipped_low_m/s2", "clipped_low", "m/s^2", "the value the axis is clipped at, below",
     [](const axis_figures &a, bool nan) {
         const instrument_faults *i = faulty(a);
         return i && i->low_n ? number(nan, i->low) : std::string();
     }},
    {"clipped_low_percent", "clipped_low_percent", "%", "the samples at it",
     [](const axis_figures &a, bool nan) {
         const instrument_faults *i = faulty(a);
         return i && i->low_n ? percent(i->low_n, i->samples, nan) : std::string();
     }},
    {"dropouts", "dropouts", "", "the runs of one value for 1 s or more",
     [](const axis_figures &a, bool) {
         const instrument_faults *i = faulty(a);
         // All four dropout columns hang on a non-zero count, so the longest, its start and the
         // total are blank together.
         return i && i->dropouts ? count(i->dropouts) : std::string();
     }},
    {"dropout_longest_s", "dropout_longest", "s", "the longest",
     [](const axis_figures &a, bool nan) {
         const instrument_faults *i = faulty(a);
         return i && i->dropouts ? number(nan, i->dropout_longest) : std::string();
     }},
    {"dropout_at_s", "dropout_at", "s", "where it starts",
     [](const axis_figures &a, bool nan) {
         const instrument_faults *i = faulty(a);
         return i && i->dropouts ? number(nan, i->dropout_at) : std::string();
     }},
    {"dropout_time_s", "dropout_time", "s", "their time in all",
     [](const axis_figures &a, bool nan) {
         const instrument_faults *i = faulty(a);
         return i && i->dropouts ? number(nan, i->dropout_time) : std::string();
     }},
    {"sensor_rate_hz", "sensor_rate", "Hz", "a slower sensor's rate, its values held",
     [](const axis_figures &a, bool nan) {
         const instrument_faults *i = faulty(a);
         // A sensor_rate of 0 or below leaves the cell blank and sets no held flag.
         return i && i->sensor_rate > 0 ? number(nan, i->sensor_rate) : std::string();
     }},
    {"spine_peaks", nullptr, "", "z: the spine response's positive peaks",
     [](const axis_figures &a, bool) { return a.dose ? count(a.dose->peaks) : std::string(); }},
    {"spine_largest_peak_m/s2", nullptr, "m/s^2", "z: the largest of them",
     [](const axis_figures &a, bool nan) { return a.dose ? number(nan, a.dose->largest) : std::string(); }},
    {"spine_dz_m/s2", nullptr, "m/s^2", "z: the spine's dose Dz",
     [](const axis_figures &a, bool nan) { return a.dose ? number(nan, a.dose->dz) : std::string(); }},
    {"spine_contact_s", nullptr, "s", "z: the seat contact tm it is taken over",
     [](const axis_figures &a, bool nan) { return a.dose ? number(nan, a.contact) : std::string(); }},
    {"spine_dzd_m/s2", nullptr, "m/s^2", "z: the daily dose Dzd",
     [](const axis_figures &a, bool nan) { return a.dose ? number(nan, a.dzd) : std::string(); }},
};

// Counted from the array itself, so it follows any column added or removed.
const int nfigure_columns = int(sizeof figure_columns / sizeof figure_columns[0]);

// Only entries with a wide name count. This is the number of fields in figure_header and in each
// figure_cells row; entries with a null name, such as the _flagged ones, exist only in the long
// form.
int wide_columns()
{
    int n = 0;
    for (int c = 0; c < nfigure_columns; c++)
        n += figure_columns[c].name != nullptr;
    return n;
}

std::string figure_header()
{
    std::string s;
    for (int c = 0; c < nfigure_columns; c++)
        if (figure_columns[c].name) {
            if (!s.empty())
                s += ',';
            s += figure_columns[c].name;
        }
    return s;
}

std::string figure_cells(const axis_figures &a)
{
    std::string s;
    bool first = true;
    for (int c = 0; c < nfigure_columns; c++)
        if (figure_columns[c].name) {
            if (!first)
                s += ',';
            first = false;
            // field() is applied to each cell but not to the header names. Cells are built with
            // nan false, so a NaN is an empty cell here.
            s += field(figure_columns[c].value(a, false));
        }
    return s;
}

namespace {

// Linear search that returns the first match, or -1 when there is none. Entries with a null
// quantity (samples, rate_hz, a_v, flags, the spine columns) can never be found.
int column_of(const char *quantity)
{
    for (int c = 0; c < nfigure_columns; c++)
        if (figure_columns[c].quantity && std::strcmp(figure_columns[c].quantity, quantity) == 0)
            return c;
    return -1;
}

} // namespace

std::string figure_value(const axis_figures &a, const char *quantity, bool nan)
{
    const int c = column_of(quantity);
    // An unknown quantity gives an empty string, the same as a blank figure.
    return c < 0 ? std::string() : figure_columns[c].value(a, nan);
}

std::vector<std::pair<std::string, std::string>> figure_rows(const axis_figures &a, const char *from,
                                                             const char *to, bool nan)
{
    std::vector<std::pair<std::string, std::string>> rows;
    // If from is unknown, no rows come. If to is unknown (-1) or lies before from, c <= last fails
    // at once and the result is empty too.
    const int first = column_of(from), last = column_of(to);
    for (int c = first; first >= 0 && c <= last; c++)
        if (figure_columns[c].quantity)
            if (std::string v = figure_columns[c].value(a, nan); !v.empty())
                rows.emplace_back(figure_columns[c].quantity, v);
    return rows;
}
