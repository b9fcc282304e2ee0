// The seat against the floor as the report, the CSV and the table give it.
#include <cmath>

#include "base/appendf.h"
#include "base/axes.h"
#include "base/numtext.h"
#include "base/say.h"
#include "record/seatfig.h"
#include "weighting/weighting_id.h"

namespace {

// Samples [first, first + n) as s from the record's first sample, and as
// times of its time column where it has one.
std::string stretch(long long first, long long n, double fs, bool timed, double t0)
{
    std::string s;
    // Example: first 250, n 1000 and fs 100 give "from 2.5 s to 12.5 s", the end being one step
    // past the last sample; with t0 10 they add "(time 12.5 to 22.5)".
    appendf(s, "from %s s to %s s", g4(double(first) / fs).c_str(), g4(double(first + n) / fs).c_str());
    if (timed)
        appendf(s, " (time %s to %s)", num(t0 + double(first) / fs).c_str(), num(t0 + double(first + n) / fs).c_str());
    return s;
}

std::string pct(double v)
{
    // In the report, a NaN percentage shows as a dash.
    return std::isnan(v) ? "-" : g4(v);
}

void line(std::string &s, int axis, const char *quantity, const std::string &value)
{
    // One CSV row of axis letter, quantity and value; an axis below 0 leaves the first cell empty
    // for figures of the record as a whole.
    s += (axis < 0 ? std::string() : std::string(1, axis_names[axis])) + "," + quantity + "," + field(value) + "\n";
}

} // namespace

std::string seat_section(const request &r, const record_seat &s)
{
    const common_span &sp = s.span;
    std::string t = "\nSeat against floor: " + shown(r.floor) + "\n";
    appendf(t, "  %s samples in common, %s s, aligned by %s\n", std::to_string(sp.samples).c_str(),
        g4(double(sp.samples) / s.fs).c_str(), sp.by_time ? "their time columns" : "their first samples");
    // stretch is passed sp.by_time, so the times in brackets appear only when the span was aligned
    // by time columns.
    appendf(t, "  floor %s\n", stretch(sp.first[0], sp.samples, s.fs, sp.by_time, s.t0[0]).c_str());
    appendf(t, "  seat  %s\n", stretch(sp.first[1], sp.samples, s.fs, sp.by_time, s.t0[1]).c_str());
    // Columns line up as a 22-wide label followed by a 10-wide cell for each shared axis.
    appendf(t, "\n%-22s", "axis");
    for (const seat_axis &x : s.axes)
        appendf(t, " %10c", axis_names[x.axis]);
    appendf(t, "\n%-22s", "  weighting, both");
    for (const seat_axis &x : s.axes)
        appendf(t, " %10s", name_of(x.weighting));
    struct row {
        const char *label;
        std::string (*text)(const seat_axis &);
    };
    // Captureless lambdas convert to row's plain function pointers, one per table line.
    const row rows[] = {
        {"a_w floor, m/s^2", [](const seat_axis &x) { return g4(x.aw[0]); }},
        {"a_w seat, m/s^2", [](const seat_axis &x) { return g4(x.aw[1]); }},
        {"SEAT % from a_w", [](const seat_axis &x) { return pct(x.aw_pct); }},
        {"VDV floor, m/s^1.75", [](const seat_axis &x) { return g4(x.vdv[0]); }},
        {"VDV seat, m/s^1.75", [](const seat_axis &x) { return g4(x.vdv[1]); }},
        {"SEAT % from VDV", [](const seat_axis &x) { return pct(x.vdv_pct); }},
    };
    for (const row &w : rows) {
        appendf(t, "\n  %-20s", w.label);
        for (const seat_axis &x : s.axes)
            appendf(t, " %10s", w.text(x).c_str());
    }
    t += "\n  SEAT % = 100 seat / floor, each over the span, weighted with the seat\n"
         "  axis's weighting; - where the floor does not move.\n";
    // nseg is nonzero only when seat_figures computed the cross spectra.
    if (s.nseg)
        appendf(t, "  %s: transmissibility |H| and coherence, %s segments of %s samples,\n"
                   "    %s Hz apart\n",
            shown(r.transmissibility).c_str(), std::to_string(s.segments).c_str(), std::to_string(s.nseg).c_str(),
            g4(s.df).c_str());
    return t;
}

std::string seat_rows(const request &r, const record_seat &s)
{
    const common_span &sp = s.span;
    std::string t;
    // Rows for the record as a whole come first with an empty axis cell, then six rows per shared
    // axis.
    line(t, -1, "floor", r.floor);
    line(t, -1, "span_samples", std::to_string(sp.samples));
    line(t, -1, "span_aligned_by", sp.by_time ? "time" : "start");
    line(t, -1, "floor_from", num(double(sp.first[0]) / s.fs));
    line(t, -1, "floor_to", num(double(sp.first[0] + sp.samples) / s.fs));
    line(t, -1, "seat_from", num(double(sp.first[1]) / s.fs));
    line(t, -1, "seat_to", num(double(sp.first[1] + sp.samples) / s.fs));
    for (const seat_axis &x : s.axes) {
        line(t, x.axis, "floor_a_w", num(x.aw[0]));
        line(t, x.axis, "seat_a_w", num(x.aw[1]));
        // In the CSV, a NaN percentage becomes an empty cell rather than text.
        line(t, x.axis, "seat_aw_pct", std::isnan(x.aw_pct) ? "" : num(x.aw_pct));
        line(t, x.axis, "floor_vdv", num(x.vdv[0]));
        line(t, x.axis, "seat_vdv", num(x.vdv[1]));
        line(t, x.axis, "seat_vdv_pct", std::isnan(x.vdv_pct) ? "" : num(x.vdv_pct));
    }
    if (s.nseg) {
        line(t, -1, "transmissibility", r.transmissibility);
        line(t, -1, "transmissibility_segment", std::to_string(s.nseg));
        line(t, -1, "transmissibility_segments", std::to_string(s.segments));
    }
    return t;
}

std::string seat_table(const record_seat &s)
{
    std::string t = "frequency";
    // The header names two columns per shared axis, in the same order as the rows fill them.
    for (const seat_axis &x : s.axes)
        appendf(t, ",%c_h,%c_coherence", axis_names[x.axis], axis_names[x.axis]);
    t += "\n";
    // One row per bin, from 1 to nseg/2 at k·df, so nseg 1024 gives 512 rows. A NaN is left empty
    // between its commas, which keeps the column count fixed.
    for (std::size_t k = 1; k <= s.nseg / 2; k++) {
        t += num(double(k) * s.df);
        for (const seat_axis &x : s.axes)
            for (double v : {x.t.h[k], x.t.coherence[k]}) {
                t += ',';
                if (!std::isnan(v))
                    t += num(v);
            }
        t += "\n";
    }
    return t;
}
