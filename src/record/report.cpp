/*
 * Builds the readable report of one record's figures and computes its vibration total value.
 * report writes the record's description, then a table with one column per axis and one row per
 * entry of rows. The total value, the spine section when one is given, the files written and the
 * notes follow, and trailing blanks are stripped from every line. total_value gathers per-axis a_w
 * and weightings into axis-indexed arrays for the weighting/total.h overload, and report calls it
 * again for its a_v line.
 */
#include "record/report.h"

#include <cmath>
#include <cstdio>

#include "base/appendf.h"
#include "base/axes.h"
#include "base/numtext.h"
#include "base/say.h"
#include "base/units.h"
#include "pipeline/faults.h"
#include "record/psdfile.h"
#include "record/spinefig.h"
#include "weighting/tables.h"
#include "weighting/total.h"

double total_value(const request &r, const record_out &o)
{
    // Arrays are indexed by axis, not by position in o.axes; given has one bit per axis present,
    // so axes x and z give 0b101 and a missing axis's zero a_w is left out.
    double a_w[naxes] = {};
    weighting_id weighting[naxes] = {};
    unsigned given = 0;
    for (const axis_out &x : o.axes) {
        a_w[x.axis] = x.fig.a_w;
        weighting[x.axis] = x.weighting;
        given |= 1u << x.axis;
    }
    return total_value(r.comfort_k, a_w, given, weighting);
}

namespace {

const char *separator_text(const record_out &o)
{
    // Semicolon and tab are named with decimal commas; any separator other than these three is
    // reported as blanks.
    switch (o.separator) {
    case ';':
        return "semicolons, decimal commas";
    case '\t':
        return "tabs, decimal commas";
    case ',':
        return "commas";
    }
    return "blanks";
}

struct row_def {
    const char *label;
    // A pointer to member, so one loop reads each row's figure from every axis's record_figures.
    double record_figures::*field;
    double limit;   // above it the figure is flagged; 0: never
};

// Rows print in this order; each indented "at, s" row is the time of the peak or MTVV above it,
// and only the two ratio rows carry a limit.
const row_def rows[] = {
    {"a_w, m/s^2", &record_figures::a_w, 0},
    {"peak, m/s^2", &record_figures::peak, 0},
    {"  at, s", &record_figures::peak_time, 0},
    {"crest factor", &record_figures::crest, 0},
    {"MTVV, m/s^2", &record_figures::mtvv, 0},
    {"  at, s", &record_figures::mtvv_time, 0},
    {"MTVV / a_w", &record_figures::mtvv_ratio, mtvv_ratio_limit},
    {"VDV, m/s^1.75", &record_figures::vdv, 0},
    {"VDV / (a_w T^1/4)", &record_figures::vdv_ratio, vdv_ratio_limit},
    {"eVDV, m/s^1.75", &record_figures::evdv, 0},
    {"MSDV, m/s^1.5", &record_figures::msdv, 0},
};

bool flagged(const record_figures &f)
{
    // The same tests as the ratio rows' " *" marks, so the note on them lists the axes whose
    // columns are marked.
    return f.mtvv_ratio > mtvv_ratio_limit || f.vdv_ratio > vdv_ratio_limit;
}

} // namespace

std::string report(const request &r, const record_out &o, const record_spine *spine)
{
    std::string s = "Whole-body vibration: the figures of an acceleration record\n\n";
    appendf(s, "Record: %s\n", shown(r.input).c_str());
    if (r.from > 0 || r.to > 0)
        appendf(s, "  the stretch from %s s to %s from its first sample, weighed as a record of its own\n",
            num(r.from).c_str(), r.to > 0 ? (num(r.to) + " s").c_str() : "its end");
    // Whole numbers by to_string: the Windows C runtime's printf knows no
    // %lld or %zu.
    appendf(s, "  %s header line%s skipped; columns split by %s\n", std::to_string(o.header).c_str(),
        o.header == 1 ? "" : "s",
        separator_text(o));
    // The rate drifts when the time column's first lead_seconds give another rate than its whole
    // span: 101 Hz against 100 Hz is noted as 1 % off.
    const bool drifts = o.timed && o.fs_lead != o.fs;
    appendf(s, "  %s samples at %s Hz (%s): %s s\n", std::to_string(o.samples).c_str(), g4(o.fs).c_str(),
        drifts ? "from the time column's whole span" : o.timed ? "from the time column" : "as given",
        g4(double(o.samples) / o.fs).c_str());
    if (drifts)
        appendf(s, "  the time column drifts: its first %g s give %.6g Hz, %s %% off\n", lead_seconds, o.fs_lead,
            g4(100 * std::fabs(o.fs_lead / o.fs - 1)).c_str());
    // Where the header's names chose the columns, which went where.
    std::string named;
    bool mixed = false;
    for (const axis_out &x : o.axes) {
        mixed = mixed || x.units != o.axes[0].units;
        if (x.name.empty())
            continue;
        named += named.empty() ? "  columns by their names in the header: " : "; ";
        named += std::string(1, axis_names[x.axis]) + " column " + std::to_string(x.column + 1) + " \"";
        show(named, reinterpret_cast<const unsigned char *>(x.name.data()), x.name.size());
        named += '"';
    }
    if (!named.empty())
        s += named + "\n";
    // With no axes the request's gravity decides the units; 1 means m/s^2, g_si means g, and any
    // other value is printed as mg.
    const double u = o.axes.empty() ? r.gravity : o.axes[0].units;
    appendf(s, "  acceleration in %s\n", mixed      ? "the units each column's name says"
                                         : u == 1    ? "m/s^2"
                                         : u == g_si ? "g, taken as 9.81 m/s^2"
                                                     : "mg, taken as 0.00981 m/s^2");

    bool wf = false;
    appendf(s, "\n%-22s", "axis");
    for (const axis_out &x : o.axes) {
        appendf(s, " %10c  ", axis_names[x.axis]);
        // One Wf axis is enough to show the MSDV row; axes with another weighting then print "-"
        // in it.
        wf = wf || for_motion_sickness(x.weighting);
    }
    appendf(s, "\n%-22s", "  weighting");
    for (const axis_out &x : o.axes)
        appendf(s, " %10s  ", name_of(x.weighting));
    if (!r.keep_offset) {
        appendf(s, "\n%-22s", "  offset, m/s^2");
        for (const axis_out &x : o.axes)
            appendf(s, " %10s  ", g4(x.offset).c_str());
    }
    s += "\n";
    for (const row_def &d : rows) {
        if (d.field == &record_figures::msdv && !wf)
            continue;
        appendf(s, "  %-20s", d.label);
        for (const axis_out &x : o.axes) {
            // A value above a nonzero limit gets " *" and any other two blanks, so the columns
            // line up either way.
            double v = x.fig.*d.field;
            if (d.field == &record_figures::msdv && !for_motion_sickness(x.weighting))
                appendf(s, " %10s  ", "-");
            else
                appendf(s, " %10s%s", g4(v).c_str(), d.limit > 0 && v > d.limit ? " *" : "  ");
        }
        s += "\n";
    }
    std::string ks;
    bool alike = true;
    int first = -1;
    for (const axis_out &x : o.axes)
        if (in_total_value(x.weighting)) {
            first = first < 0 ? x.axis : first;
            // alike stays true while every axis counted in a_v has the first one's k; then a
            // single k is printed, otherwise each such axis with its own.
            alike = alike && r.comfort_k[x.axis] == r.comfort_k[first];
            ks += (ks.empty() ? "" : ", ") + std::string(1, axis_names[x.axis]) + " " + g4(r.comfort_k[x.axis]);
        }
    // first stays -1 when no axis counts toward the total value, as with only Wf axes, and then no
    // a_v line is written.
    if (first >= 0)
        appendf(s, "\n  vibration total value a_v = %s m/s^2 (k = %s)\n", g4(total_value(r, o)).c_str(),
            alike ? g4(r.comfort_k[first]).c_str() : ks.c_str());

    if (spine)
        s += spine_section(r, *spine);

    if (!r.psd.empty() || !r.weighted.empty()) {
        s += "\nFiles written\n";
        for (const axis_out &x : o.axes)
            if (x.nseg)
                appendf(s, "  %s: PSD of %c, %s segments of %s samples, %s Hz apart\n", shown(psd_name(r.psd, x.axis)).c_str(),
                    axis_names[x.axis], std::to_string(x.segments).c_str(), std::to_string(x.nseg).c_str(),
                    g4(x.df).c_str());
        if (!r.weighted.empty())
            appendf(s, "  %s: the weighted record\n", shown(r.weighted).c_str());
    }

    s += "\nNotes\n";
    // Axes marked still are split by their a_w: 0 for samples all the same, above 0 when, with the
    // offset kept, stepping from rest to the constant level gave figures.
    unsigned still = 0, stepped = 0;
    for (const axis_out &x : o.axes)
        (x.fig.a_w > 0 ? stepped : still) |= x.still ? 1u << x.axis : 0;
    // still & (still - 1) is nonzero only with two or more bits set: 0b100 gives "does", 0b101
    // gives "do".
    if (still)
        appendf(s, "  %s %s not move: every sample the same, no vibration; figures 0.\n",
            axes_text(still).c_str(), still & (still - 1) ? "do" : "does");
    if (stepped)
        appendf(s, "  %s %s not move: the figures are the level's stepping in from rest\n"
                   "    (--keep-offset).\n",
            axes_text(stepped).c_str(), stepped & (stepped - 1) ? "do" : "does");
    // Axes absent from the record keep the entry as initialised here; each present axis points at
    // its own faults.
    record_faults faults = {};
    for (const axis_out &x : o.axes)
        faults[x.axis] = &x.faults;
    for (const std::string &n : fault_notes(faults))
        s += "  " + n + "\n";
    for (const axis_out &x : o.axes) {
        if (!x.nseg || !(x.fig.a_w > 0))
            continue;
        // The PSD's level is compared as a ratio: p 1.03 against a_w 1.00 is 3 % off, above
        // psd_stray's 2 %, so the note is added.
        double p = psd_level(x.psd, x.df, x.weighting);
        if (std::isnan(p))
            appendf(s, "  %c: corvane finds no sound level in the PSD written: go by the record's\n"
                       "    own figures and bands (--bands).\n",
                    axis_names[x.axis]);
        else if (std::fabs(p / x.fig.a_w - 1) > psd_stray)
            appendf(s,
                "  %c: the PSD's a_w as corvane weighs it, %s m/s^2, is %s the\n"
                "    record's %s (Welch's segments and window, corvane's pass band): go\n"
                "    by the record's own figures and bands (--bands).\n",
                axis_names[x.axis], g4(p).c_str(),
                (g4(100 * std::fabs(p / x.fig.a_w - 1)) + " % off").c_str(),
                g4(x.fig.a_w).c_str());
    }
    unsigned over = 0, crest9 = 0, crest6 = 0;
    for (const axis_out &x : o.axes) {
        unsigned bit = 1u << x.axis;
        over |= flagged(x.fig) ? bit : 0;
        crest9 |= x.fig.crest > crest_limit ? bit : 0;
        // Two crest tests with separate thresholds, each as a bit mask over axes: crest_limit for
        // the 6.2.2 note and a fixed 6 for the eVDV note.
        crest6 |= x.fig.crest > 6 ? bit : 0;
    }
    if (over)
        appendf(s,
            "  * above %g (MTVV / a_w) or %g (VDV / (a_w T^1/4)): on %s\n"
            "    ISO 2631-1 (6.3.3) asks for the MTVV or the VDV beside a_w.\n",
            mtvv_ratio_limit, vdv_ratio_limit, axes_text(over).c_str());
    if (crest9)
        appendf(s, "  Crest factor above 9 on %s: the basic r.m.s. method alone is not\n    enough (6.2.2).\n",
            axes_text(crest9).c_str());
    if (crest6)
        appendf(s, "  eVDV is not to be used above a crest factor of about 6 (%s).\n", axes_text(crest6).c_str());
    if (wf) {
        // sick collects the axes left out of the total value; these are the axes the Wf note
        // names.
        unsigned sick = 0;
        for (const axis_out &x : o.axes)
            sick |= in_total_value(x.weighting) ? 0 : 1u << x.axis;
        if (first >= 0)
            appendf(s, "  Wf weighs for motion sickness: %s %s no part in a_v.\n", axes_text(sick).c_str(),
                sick & (sick - 1) ? "take" : "takes");
        else
            s += "  Wf weighs for motion sickness: no a_v without an axis for comfort.\n";
    }
    if (r.exponential)
        appendf(s, "  MTVV: exponential running r.m.s., time constant %g s, from rest.\n", r.tau);
    else
        appendf(s, "  MTVV: linear running r.m.s. over %g s, the record preceded by rest.\n", r.tau);
    if (r.keep_offset)
        s += "  Offsets kept: each axis weighted as it is, from rest.\n";
    else
        appendf(s, "  Offsets: each axis's mean over its first %g s, taken off before weighting.\n", lead_seconds);
    s += "  Figures to 4 significant digits; times in s from the first sample.\n";

    // The table's columns leave blanks at the ends of lines.
    std::string t;
    // Each line is copied without its trailing blanks; text after the last newline would be
    // dropped, but s always ends with one here.
    for (std::size_t at = 0, end; (end = s.find('\n', at)) != std::string::npos; at = end + 1) {
        std::size_t e = end;
        while (e > at && s[e - 1] == ' ')
            e--;
        t.append(s, at, e - at);
        t += '\n';
    }
    return t;
}
