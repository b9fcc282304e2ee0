#include "pipeline/columns.h"

#include "base/numtext.h"
#include "weighting/weighting_id.h"

namespace {

// A figure as the long CSV prints it; a figure not defined (a ratio to an
// a_w of 0) or not known is an empty cell.
std::string number(double v)
{
    return std::isnan(v) ? std::string() : num(v);
}

std::string count(long long n)
{
    return std::to_string(n);
}

// A record's figure: empty for a spectrum or a level.
template <double record_figures::*f>
std::string fig(const axis_figures &a)
{
    return a.fig ? number(a.fig->*f) : std::string();
}

// An instrument fault's figures, where the fault is there.
const instrument_faults *faulty(const axis_figures &a)
{
    return a.faults && !a.faults->still ? a.faults : nullptr;
}

std::string percent(long long n, long long of)
{
    return number(100 * double(n) / double(of));
}

} // namespace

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
    add(f && f->mtvv_ratio > mtvv_ratio_limit, "mtvv_ratio");
    add(f && f->vdv_ratio > vdv_ratio_limit, "vdv_ratio");
    add(f && f->crest > crest_limit, "crest_9");
    add(f && f->crest > 6, "crest_6");
    add(a.faults && a.faults->still, "still");
    add(a.turned, "pad_turned");
    add(i && (i->high_n || i->low_n), "clipped");
    add(i && i->dropouts, "dropout");
    add(i && i->sensor_rate > 0, "held");
    return s;
}

// ORDER of the manual pages' tables of the wide form.
const figure_column figure_columns[] = {
    {"weighting", "", "the frequency weighting, Wk Wd Wf Wc We Wj or Wb",
     [](const axis_figures &a) { return std::string(name_of(a.weighting)); }},
    {"samples", "", "the record's samples",
     [](const axis_figures &a) { return a.samples < 0 ? std::string() : count(a.samples); }},
    {"rate_hz", "Hz", "the record's sample rate", [](const axis_figures &a) { return number(a.rate); }},
    {"duration_s", "s", "the record's duration T",
     [](const axis_figures &a) { return a.fig ? number(a.fig->duration) : std::string(); }},
    {"offset_m/s2", "m/s^2", "the offset taken off before weighting",
     [](const axis_figures &a) { return number(a.offset); }},
    {"a_w_m/s2", "m/s^2", "the weighted r.m.s. acceleration", [](const axis_figures &a) { return number(a.a_w); }},
    {"peak_m/s2", "m/s^2", "the largest weighted |a_w(t)|", fig<&record_figures::peak>},
    {"peak_time_s", "s", "its time from the first sample", fig<&record_figures::peak_time>},
    {"crest", "", "the crest factor, peak / a_w", fig<&record_figures::crest>},
    {"mtvv_m/s2", "m/s^2", "the maximum transient vibration value", fig<&record_figures::mtvv>},
    {"mtvv_time_s", "s", "the end of its window", fig<&record_figures::mtvv_time>},
    {"mtvv_ratio", "", "MTVV / a_w", fig<&record_figures::mtvv_ratio>},
    {"vdv_m/s1.75", "m/s^1.75", "the vibration dose value", fig<&record_figures::vdv>},
    {"vdv_ratio", "", "VDV / (a_w T^1/4)", fig<&record_figures::vdv_ratio>},
    {"evdv_m/s1.75", "m/s^1.75", "the estimated VDV, 1.4 a_w T^1/4", fig<&record_figures::evdv>},
    {"msdv_m/s1.5", "m/s^1.5", "the motion sickness dose value, of a Wf axis",
     [](const axis_figures &a) { return a.fig && for_motion_sickness(a.weighting) ? number(a.fig->msdv) : std::string(); }},
    {"comfort_k", "", "the axis's factor k of a_v", [](const axis_figures &a) { return number(a.comfort_k); }},
    {"a_v_m/s2", "m/s^2", "the vibration total value of the axes beside it",
     [](const axis_figures &a) { return number(a.a_v); }},
    {"flags", "", "short codes, blank-separated", figure_flags},
    {"pad_turned_m/s2", "m/s^2", "its first seconds' mean, the pad turned",
     [](const axis_figures &a) { return a.turned && a.faults ? number(a.faults->lead_mean) : std::string(); }},
    {"clipped_high_m/s2", "m/s^2", "the value the axis is clipped at, above",
     [](const axis_figures &a) {
         const instrument_faults *i = faulty(a);
         return i && i->high_n ? number(i->high) : std::string();
     }},
    {"clipped_high_percent", "%", "the samples at it",
     [](const axis_figures &a) {
         const instrument_faults *i = faulty(a);
         return i && i->high_n ? percent(i->high_n, i->samples) : std::string();
     }},
    {"clipped_low_m/s2", "m/s^2", "the value the axis is clipped at, below",
     [](const axis_figures &a) {
         const instrument_faults *i = faulty(a);
         return i && i->low_n ? number(i->low) : std::string();
     }},
    {"clipped_low_percent", "%", "the samples at it",
     [](const axis_figures &a) {
         const instrument_faults *i = faulty(a);
         return i && i->low_n ? percent(i->low_n, i->samples) : std::string();
     }},
    {"dropouts", "", "the runs of one value for 1 s or more",
     [](const axis_figures &a) {
         const instrument_faults *i = faulty(a);
         return i && i->dropouts ? count(i->dropouts) : std::string();
     }},
    {"dropout_longest_s", "s", "the longest",
     [](const axis_figures &a) {
         const instrument_faults *i = faulty(a);
         return i && i->dropouts ? number(i->dropout_longest) : std::string();
     }},
    {"dropout_at_s", "s", "where it starts",
     [](const axis_figures &a) {
         const instrument_faults *i = faulty(a);
         return i && i->dropouts ? number(i->dropout_at) : std::string();
     }},
    {"dropout_time_s", "s", "their time in all",
     [](const axis_figures &a) {
         const instrument_faults *i = faulty(a);
         return i && i->dropouts ? number(i->dropout_time) : std::string();
     }},
    {"sensor_rate_hz", "Hz", "a slower sensor's rate, its values held",
     [](const axis_figures &a) {
         const instrument_faults *i = faulty(a);
         return i && i->sensor_rate > 0 ? number(i->sensor_rate) : std::string();
     }},
    {"spine_peaks", "", "z: the spine response's positive peaks",
     [](const axis_figures &a) { return a.dose ? count(a.dose->peaks) : std::string(); }},
    {"spine_largest_peak_m/s2", "m/s^2", "z: the largest of them",
     [](const axis_figures &a) { return a.dose ? number(a.dose->largest) : std::string(); }},
    {"spine_dz_m/s2", "m/s^2", "z: the spine's dose Dz",
     [](const axis_figures &a) { return a.dose ? number(a.dose->dz) : std::string(); }},
    {"spine_contact_s", "s", "z: the seat contact tm it is taken over",
     [](const axis_figures &a) { return a.dose ? number(a.contact) : std::string(); }},
    {"spine_dzd_m/s2", "m/s^2", "z: the daily dose Dzd",
     [](const axis_figures &a) { return a.dose ? number(a.dzd) : std::string(); }},
};

const int nfigure_columns = int(sizeof figure_columns / sizeof figure_columns[0]);

std::string figure_header()
{
    std::string s;
    for (int c = 0; c < nfigure_columns; c++)
    {
        if (c)
            s += ',';
        s += figure_columns[c].name;
    }
    return s;
}

std::string figure_cells(const axis_figures &a)
{
    std::string s;
    for (int c = 0; c < nfigure_columns; c++)
    {
        if (c)
            s += ',';
        s += field(figure_columns[c].value(a));
    }
    return s;
}
