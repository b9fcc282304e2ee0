// The CSV form: one figure a line, "axis,quantity,value", an empty axis for
// the record's own; numbers as the shortest text that reads back as the
// same double.
#include "record/report.h"

#include <cmath>

#include "base/numtext.h"
#include "pipeline/names.h"
#include "record/axisfig.h"
#include "record/psdfile.h"
#include "record/spinefig.h"
#include "weighting/tables.h"
#include "weighting/total.h"

namespace {

// Writes one line; an axis below 0 leaves the axis field empty, for the record's own figures, and
// only the value goes through field.
void line(std::string &s, int axis, const char *quantity, const std::string &value)
{
    s += (axis < 0 ? std::string() : std::string(1, axis_names[axis])) + "," + quantity + "," + field(value) + "\n";
}

} // namespace

std::string csv(const request &r, const record_out &o, const record_spine *spine)
{
    static const char *const seps[] = {"semicolon", "tab", "comma", "blank"};
    std::string s = "axis,quantity,value\n";
    line(s, -1, "record", r.input);
    if (r.from > 0 || r.to > 0) {
        line(s, -1, "from", num(r.from));
        if (r.to > 0)
            line(s, -1, "to", num(r.to));
    }
    line(s, -1, "header_lines", std::to_string(o.header));
    // The separator maps to a word: ';' to semicolon, tab to tab, ',' to comma, and anything else
    // to blank.
    line(s, -1, "separator", seps[o.separator == ';' ? 0 : o.separator == '\t' ? 1 : o.separator == ',' ? 2 : 3]);
    line(s, -1, "samples", std::to_string(o.samples));
    line(s, -1, "rate", num(o.fs));
    line(s, -1, "rate_from", o.timed ? "time" : "option");
    // The first-10-s rate is written only for a timed record whose lead rate differs from the
    // whole record's.
    if (o.timed && o.fs_lead != o.fs)
        line(s, -1, "rate_first_10s", num(o.fs_lead));
    line(s, -1, "duration", num(double(o.samples) / o.fs));
    // Where the axes' units differ, the record line says per column and each axis gets its own
    // units line.
    bool mixed = false;
    for (const axis_out &x : o.axes)
        mixed = mixed || x.units != o.axes[0].units;
    line(s, -1, "units", mixed ? "per column" : units_name(o.axes.empty() ? r.gravity : o.axes[0].units));
    line(s, -1, "running_rms", r.exponential ? "exponential" : "linear");
    line(s, -1, "tau", num(r.tau));
    line(s, -1, "offset", r.keep_offset ? "kept" : "taken off");
    // record_axes keeps o.axes's order, so axes[k] holds the figures of o.axes[k].
    const std::vector<axis_figures> axes = record_axes(r, o);
    for (std::size_t k = 0; k < o.axes.size(); k++) {
        const axis_out &x = o.axes[k];
        int a = x.axis;
        line(s, a, "column", std::to_string(x.column + 1));
        if (!x.name.empty())
            line(s, a, "column_name", x.name);
        if (mixed)
            line(s, a, "units", units_name(x.units));
        for (const auto &[quantity, value] : figure_rows(axes[k], "weighting", "sensor_rate", true))
            line(s, a, quantity.c_str(), value);
        // nseg is 0 without a PSD, so these lines come only when one was made; psd_a_w is left out
        // when psd_level gives NaN.
        if (x.nseg) {
            line(s, a, "psd_file", psd_name(r.psd, a));
            line(s, a, "psd_segment", std::to_string(x.nseg));
            line(s, a, "psd_segments", std::to_string(x.segments));
            line(s, a, "psd_df", num(x.df));
            if (double p = psd_level(x.psd, x.df, x.weighting); !std::isnan(p))
                line(s, a, "psd_a_w", num(p));
        }
    }
    // No a_v where every axis weighs for motion sickness.
    for (const axis_out &x : o.axes)
        if (in_total_value(x.weighting)) {
            line(s, -1, "a_v", num(total_value(r, o)));
            // a_v is a single record line, however many axes qualify.
            break;
        }
    // With a null spine, no dose lines are written.
    if (spine)
        spine_rows(s, r, *spine);
    if (!r.weighted.empty())
        line(s, -1, "weighted_file", r.weighted);
    return s;
}
