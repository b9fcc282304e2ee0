/*
 * Builds the readable report of a day's assessment from day_in and day_out. For each operation it
 * writes a table of axes with the source of each, the total value a_v and the likely reaction, the
 * figures from records, and any per-record rows. It then writes the daily A(8) with its standings,
 * the dose section when records give an exposure axis, and the spine section when one is passed.
 * While the operations are walked, the notes and warn vectors collect text, and both are written
 * under Notes at the end. The small helpers turn figures, standings and sources into text.
 */
#include "assess/report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/numtext.h"
#include "assess/spineday.h"
#include "base/appendf.h"
#include "base/say.h"
#include "pipeline/faults.h"

// Per-axis figures of the given axes: "1.15" when all alike, else
// "x 1.15, y 1.15, z 0.8".
static std::string per_axis(const double v[naxes], unsigned bits)
{
    // Compares each selected axis with the first selected one. For example, bits 0b011 with v
    // {1.4, 1.4, 1.0} gives "1.4" because z is not selected.
    bool alike = true;
    int first = -1;
    for (int a = 0; a < naxes; a++)
        if (bits >> a & 1) {
            if (first < 0)
                first = a;
            alike = alike && v[a] == v[first];
        }
    if (alike)
        return g4(v[first]);
    std::string s;
    for (int a = 0; a < naxes; a++)
        if (bits >> a & 1)
            s += std::string(s.empty() ? "" : ", ") + axis_names[a] + " " + g4(v[a]);
    return s;
}

static std::string standing_text(standing s, unsigned bits)
{
    // A standing of below gives no axes; reached and exceeded name the axes in bits.
    if (s == below)
        return "not reached";
    return std::string(s == reached ? "reached, not exceeded" : "exceeded") + " (" + axes_text(bits) + ")";
}

// A dose value's standing: partial figures that stay below a value leave
// the day's open.
static std::string dose_standing_text(standing s, standing partial, unsigned bits)
{
    // A day's standing that is unknown falls back to what the records alone show: "not reached"
    // when partial is below, otherwise the axes in bits.
    if (s != unknown)
        return standing_text(s, bits);
    return std::string("not known (the records: ") +
           (partial == below ? "not reached)" : "reached on " + axes_text(bits) + ")");
}

static std::string reach_text(double h)
{
    // An infinite time reads "never". Otherwise one decimal is printed, so 30.26 gives "30.3 h,
    // more than a day", and exactly 24 gets no suffix.
    if (std::isinf(h))
        return "never";
    std::string s;
    appendf(s, "%.1f h%s", h, h > 24 ? ", more than a day" : "");
    return s;
}

static std::string reactions_text(unsigned bits)
{
    // The reactions whose bits are set are joined with " or ", in table order.
    std::string s;
    for (int r = 0; r < nreactions; r++)
        if (bits >> r & 1)
            s += std::string(s.empty() ? "" : " or ") + reactions[r];
    return s;
}

// What a spectrum's frequencies cover of the range its assessment rests on.
static std::string coverage(const axis_in &x)
{
    // The test is against the nominal range of the axis's weighting. For example, with a range of
    // 0.5 to 80 Hz and a file from 1 to 100 Hz, the text is "without 0.5 to 1 Hz".
    const nominal_band p = nominal_range(x.weighting);
    std::string s = shown(x.file) + ": ";
    if (x.npts == 0)
        return s + "no points, none of it";
    s += g4(x.flo) + " to " + g4(x.fhi) + " Hz, ";
    // A file that only touches the range at one end counts as covering none of it.
    if (x.fhi <= p.lo || x.flo >= p.hi)
        return s + "none of it";
    if (x.flo <= p.lo && x.fhi >= p.hi)
        return s + "all of it";
    std::string miss;
    if (x.flo > p.lo)
        miss = g4(p.lo) + " to " + g4(x.flo) + " Hz";
    if (x.fhi < p.hi)
        miss += (miss.empty() ? "" : " and ") + g4(x.fhi) + " to " + g4(p.hi) + " Hz";
    return s + "without " + miss;
}

// A record's stretch as the report names it, or "".
static std::string stretch_text(const axis_in &x)
{
    // Neither bound set gives ""; a from without a positive to runs to "its end".
    if (x.from <= 0 && x.to <= 0)
        return "";
    return " from " + num(x.from) + " s to " + (x.to > 0 ? num(x.to) + " s" : std::string("its end"));
}

// The records joined on an axis, named with " + " between.
static std::string joined_text(const axis_in &x)
{
    std::string t;
    for (const axis_in &p : x.joined)
        t += (t.empty() ? "" : " + ") + shown(p.file);
    return t;
}

// The source of an axis as the operation's table shows it.
static std::string source_text(const axis_in &x)
{
    switch (x.kind) {
    case src_level:
        return "level given";
    case src_file:
        // A table column of 0 is shown as 2, the second column, which is what 0 selects.
        return shown(x.file) + ", " + psd_units_name(x.psd_in);
    case src_table:
        return shown(x.file) + ", table column " + std::to_string(x.column ? x.column : 2) + ", " +
               psd_units_name(x.psd_in);
    case src_record:
        break;
    }
    // For a record the column is the one that reading filled in; SI units get no suffix, while g
    // and mg are named.
    return (x.joined.empty() ? shown(x.file) : joined_text(x)) + ", record column " + std::to_string(x.column) + (x.record_in == record_units::g ? ", g" : x.record_in == record_units::mg ? ", mg" : "");
}

// A figure of the record table, marked where it lies above its threshold;
// "-" for a ratio to an a_w of 0.
static std::string marked(double v, bool over)
{
    // Each cell is a space and a 9-wide figure, followed by '*' when over or a space otherwise, so
    // columns stay aligned.
    char b[32];
    std::snprintf(b, sizeof b, " %9s%c", std::isnan(v) ? "-" : g4(v).c_str(), over ? '*' : ' ');
    return b;
}

// An operation's records, one each: those joined on an axis, or the axis itself.
static std::vector<const axis_in *> records_of(const operation &op)
{
    // Keeps one axis_in per group, the first met in axis order, so a record that gives several
    // axes is listed once.
    std::vector<const axis_in *> r;
    auto add = [&](const axis_in &x) {
        if (std::none_of(r.begin(), r.end(), [&](const axis_in *y) { return y->group == x.group; }))
            r.push_back(&x);
    };
    for (const axis_in &x : op.ax) {
        if (!x.given || x.kind != src_record)
            continue;
        for (const axis_in &p : x.joined)
            add(p);
        if (x.joined.empty())
            add(x);
    }
    return r;
}

// Where several records give an axis of the operation, each record's own
// figures beneath the operation's, and which record holds its peak and MTVV.
static void joined_rows(std::string &s, const operation &op)
{
    // Nothing is written unless at least one axis is joined from several records.
    bool any = false;
    for (const axis_in &x : op.ax)
        any = any || !x.joined.empty();
    if (!any)
        return;
    for (int a = 0; a < naxes; a++) {
        const axis_in &x = op.ax[a];
        if (x.joined.empty())
            continue;
        // peak_of and mtvv_of index x.joined, naming the record and stretch that hold the axis's
        // peak and MTVV.
        appendf(s, "  %c from %s records: peak %s m/s^2 in %s, MTVV %s m/s^2 in %s\n", axis_names[a],
            std::to_string(x.joined.size()).c_str(), g4(x.fig.peak).c_str(),
            (shown(x.joined[x.peak_of].file) + stretch_text(x.joined[x.peak_of])).c_str(), g4(x.fig.mtvv).c_str(),
            (shown(x.joined[x.mtvv_of].file) + stretch_text(x.joined[x.mtvv_of])).c_str());
    }
    s += "  each record's own:\n  axis";
    for (const char *label : {"a_w", "peak", "crest", "MTVV", "VDV", "T, s"})
        appendf(s, " %9s ", label);
    s += " record\n";
    for (int a = 0; a < naxes; a++) {
        const axis_in &x = op.ax[a];
        for (const axis_in &p : x.joined) {
            const record_figures &f = p.fig;
            appendf(s, "  %c   ", axis_names[a]);
            for (double v : {f.a_w, f.peak, f.crest, f.mtvv, f.vdv, f.duration})
                s += marked(v, false);
            s += ' ';
            s += shown(p.file);
            s += stretch_text(p);
            s += '\n';
        }
    }
}

// What the record tells of an operation's axes beside a_w: the crest
// factor, MTVV and the two ratios, the measured VDV and the one over the
// operation's hours, k VDV_exp; Wf's MSDV. Each record's time once.
static void record_rows(std::string &s, const operation &op, std::vector<std::string> &warn, std::size_t i)
{
    // First writes one header line per distinct record; seen only records whether there was any.
    std::vector<int> seen;
    for (const axis_in *r : records_of(op)) {
            const axis_in &x = *r;
            seen.push_back(x.group);
            appendf(s, "  record %s%s: %s samples at %s Hz, T = %s s\n", shown(x.file).c_str(), stretch_text(x).c_str(),
                std::to_string(x.samples).c_str(),
                g4(x.fs).c_str(), g4(x.fig.duration).c_str());
            // A drift line appears only when the first 10 s give a different rate. For example, fs
            // 100 and fs_lead 100.5 give "0.5 % off".
            if (x.fs_lead != x.fs)
                appendf(s, "    its time column drifts: its first 10 s give %.6g Hz, %s %% off\n", x.fs_lead,
                    g4(100 * std::fabs(x.fs_lead / x.fs - 1)).c_str());
    }
    if (seen.empty())
        return;
    s += "  axis";
    for (const char *label : {"crest", "MTVV", "MTVV/a_w", "VDV ratio", "VDV", "k VDV_exp"})
        appendf(s, " %9s ", label);
    // Turns the trailing space of the last heading cell into the line end.
    s.back() = '\n';
    for (int a = 0; a < naxes; a++) {
        const axis_in &x = op.ax[a];
        if (!x.given || x.kind != src_record)
            continue;
        const record_figures &f = x.fig;
        bool crest = f.crest > crest_limit, mtvv = f.mtvv_ratio > mtvv_ratio_limit, vdv = f.vdv_ratio > vdv_ratio_limit;
        appendf(s, "  %c   ", axis_names[a]);
        s += marked(f.crest, crest) + marked(f.mtvv, false) + marked(f.mtvv_ratio, mtvv) + marked(f.vdv_ratio, vdv);
        s += marked(f.vdv, false);
        // Axes that take no part in the exposure, such as Wf, get "-" for k VDV_exp and a separate
        // MSDV line instead.
        if (exposure_axis(x))
            s += marked(health_k(a) * vdv_exposure(x, op.hours), false);
        else
            appendf(s, " %9s", "-");
        // Removes the padding of the last cell so that no row ends in spaces.
        while (s.back() == ' ')
            s.pop_back();
        s += "\n";
        if (!exposure_axis(x))
            appendf(s, "  %c: motion sickness dose value MSDV = %s m/s^1.5 over T\n", axis_names[a], g4(f.msdv).c_str());
        // Warnings are gathered only for exposure axes and are printed under Notes, each naming
        // every threshold the axis passes.
        if (exposure_axis(x) && (crest || mtvv || vdv)) {
            std::string why;
            if (crest)
                why = "crest factor > 9";
            if (mtvv)
                why += std::string(why.empty() ? "" : ", ") + "MTVV/a_w > " + g4(mtvv_ratio_limit);
            if (vdv)
                why += std::string(why.empty() ? "" : ", ") + "VDV ratio > " + g4(vdv_ratio_limit);
            warn.push_back(std::string(1, axis_names[a]) + " in operation " + std::to_string(i + 1) + ": " + why);
        }
    }
    joined_rows(s, op);
}

// What each record of an operation says of the instrument, and of how much
// of the operation it shows.
static void record_notes(const operation &op, std::size_t i, std::vector<std::string> &notes)
{
    for (const axis_in *r : records_of(op)) {
        const axis_in &x = *r;
        const std::string op_n = std::to_string(i + 1);
        // A record that adds to others on every axis it gives is said of with them.
        const bool adds = std::all_of(std::begin(op.ax), std::end(op.ax), [&](const axis_in &y) {
            const bool in_joined =
                std::any_of(y.joined.begin(), y.joined.end(), [&](const axis_in &p) { return p.group == x.group; });
            return in_joined || !y.given || y.kind != src_record || y.group != x.group;
        });
        // A multiple of 0 means no line is written.
        if (double m = adds ? 0 : record_multiple(x, op.hours); m != 0)
            notes.push_back("record " + shown(x.file) + ": " + g4(x.fig.duration) + " s stands for operation " + op_n +
                            "'s " + g4(op.hours) + " h, " + g4(m) + " times as long.");
        record_faults f;
        group_faults(op, x.group, f);
        std::vector<std::string> said = fault_notes(f);
        if (said.empty())
            continue;
        notes.push_back("record " + shown(x.file) + " in operation " + op_n + ":");
        for (const std::string &n : said)
            notes.push_back("  " + n);
    }
    // Records that add up are together what stands for the operation.
    std::vector<std::string> joined;
    // Joined sets are noted once per distinct list of names, so two axes joined from the same
    // records give one note.
    for (const axis_in &x : op.ax) {
        const std::string names = x.joined.empty() ? "" : joined_text(x);
        double m = names.empty() ? 0 : record_multiple(x, op.hours);
        if (m == 0 || std::find(joined.begin(), joined.end(), names) != joined.end())
            continue;
        joined.push_back(names);
        notes.push_back("records " + names + ": " + g4(x.fig.duration) + " s stand for operation " +
                        std::to_string(i + 1) + "'s " + g4(op.hours) + " h, " + g4(m) + " times as long.");
    }
}

// The day by the dose value.
static void dose_section(std::string &s, const day_in &d, const day_out &o)
{
    const dose_out &v = o.dose;
    s += "\nDaily vibration dose value VDV, m/s^1.75\n";
    // The section ends here when no exposure axis comes from a record.
    if (!v.axes) {
        s += "  no axis of the daily exposure comes from a record\n";
        return;
    }
    for (int a = 0; a < naxes; a++) {
        if (!(o.axes >> a & 1))
            continue;
        // An exposure axis of the day that no record gives gets "-", and the top VDV does not
        // include it.
        if (!(v.axes >> a & 1))
            appendf(s, "  %c %10s  no record gives it\n", axis_names[a], "-");
        else
            appendf(s, "  %c %10s%s\n", axis_names[a], g4(v.vdv[a]).c_str(),
                v.partial >> a & 1 ? "  at least (the records only)" : "");
    }
    // top_axes & (top_axes - 1) is nonzero only when more than one bit is set. For example, 0b101
    // gives 0b100, so "axes", while 0b100 gives 0, so "axis".
    appendf(s, "  VDV = %s%s m/s^1.75 (%s %s)\n", v.partial ? "at least " : "", g4(v.top).c_str(),
        axes_text(v.top_axes).c_str(), v.top_axes & (v.top_axes - 1) ? "axes" : "axis");
    appendf(s, "  exposure action value %s m/s^1.75: %s\n", per_axis(d.vdv_action, o.axes).c_str(),
        dose_standing_text(v.action, v.records_action, v.action_axes).c_str());
    appendf(s, "  exposure limit value %s m/s^1.75: %s\n", per_axis(d.vdv_limit, o.axes).c_str(),
        dose_standing_text(v.limit, v.records_limit, v.limit_axes).c_str());
    // Reach times are shown only for a single operation and only when every VDV is complete.
    if (d.ops.size() == 1 && !v.partial) {
        appendf(s, "  time to reach the exposure action value: %s\n", reach_text(v.to_action).c_str());
        appendf(s, "  time to reach the exposure limit value: %s\n", reach_text(v.to_limit).c_str());
    }
}

std::string report(const day_in &d, const day_out &o, const spine_day *spine)
{
    // The dose-value title line appears only when some figure comes from a record.
    std::string s = o.records ? "Whole-body vibration: daily exposure and comfort by the r.m.s. method\n"
                                "and by the vibration dose value\n"
                              : "Whole-body vibration: daily exposure and comfort by the r.m.s. method\n";
    std::vector<std::string> notes, warn;
    bool spectra = false;
    for (std::size_t i = 0; i < d.ops.size(); i++) {
        const operation &op = d.ops[i];
        appendf(s, "\nOperation %ld%s: %g h\n", long(i + 1), op.name.empty() ? "" : (", " + shown(op.name)).c_str(),
            op.hours);
        appendf(s, "  axis  weighting        a_w      k      k a_w  source\n");
        unsigned given = 0;
        for (int a = 0; a < naxes; a++) {
            const axis_in &x = op.ax[a];
            // An axis missing from an operation but counted in the day's exposure is noted as
            // counting 0.
            if (!x.given) {
                if (o.axes >> a & 1)
                    notes.push_back(std::string(1, axis_names[a]) + " is not given in operation " +
                                    std::to_string(i + 1) + ": it counts 0 there.");
                continue;
            }
            // Any given axis not from a record, a level included, brings in the note on spectra
            // further down.
            spectra = spectra || x.kind != src_record;
            // An axis outside the daily exposure gets "-" for k and k a_w and adds two note lines.
            if (!exposure_axis(x)) {
                appendf(s, "  %c     %-9s %10s %6s %10s  %s\n", axis_names[a], name_of(x.weighting),
                    g4(x.a_w).c_str(), "-", "-", source_text(x).c_str());
                notes.push_back(std::string(1, axis_names[a]) + " is weighted Wf in operation " +
                                std::to_string(i + 1) + ": motion sickness, not a daily exposure;");
                notes.push_back("  it has no A(8) and no part in a_v.");
                continue;
            }
            // Only exposure axes enter given, which selects the k figures shown beside a_v.
            given |= 1u << a;
            appendf(s, "  %c     %-9s %10s %6s %10s  %s\n", axis_names[a], name_of(x.weighting),
                g4(x.a_w).c_str(), g4(health_k(a)).c_str(), g4(health_k(a) * x.a_w).c_str(), source_text(x).c_str());
            // A weighting other than the posture's is still assessed, but it is noted.
            if (x.weighting != posture_weighting(a))
                notes.push_back(std::string(1, axis_names[a]) + " is weighted " +
                                name_of(x.weighting) + " in operation " + std::to_string(i + 1) +
                                ", not " + name_of(posture_weighting(a)) +
                                " as for the daily exposure.");
        }
        if (given) {
            double av = total_value(op, d.comfort_k);
            appendf(s, "  vibration total value a_v = %s m/s^2 (k = %s)\n", g4(av).c_str(),
                per_axis(d.comfort_k, given).c_str());
            appendf(s, "  likely reaction: %s\n", reactions_text(comfort(av)).c_str());
        }
        record_rows(s, op, warn, i);
        for (int a = 0; a < naxes; a++)
            if (op.ax[a].given && op.ax[a].still)
                notes.push_back(std::string(1, axis_names[a]) + " does not move in operation " + std::to_string(i + 1) +
                                ": its record holds one value, figures 0.");
        record_notes(op, i, notes);
    }

    // This section is written only when some axis is weighted for the daily exposure.
    if (o.axes) {
        appendf(s, "\nDaily exposure A(8), T0 = %g h\n", t0);
        for (int a = 0; a < naxes; a++)
            if (o.axes >> a & 1)
                appendf(s, "  %c %10s\n", axis_names[a], g4(o.a8[a]).c_str());
        appendf(s, "  A(8) = %s m/s^2 (%s %s)\n", g4(o.top).c_str(), axes_text(o.top_axes).c_str(),
            o.top_axes & (o.top_axes - 1) ? "axes" : "axis");
        appendf(s, "  exposure action value %s m/s^2: %s\n", per_axis(d.action, o.axes).c_str(),
            standing_text(o.action, o.action_axes).c_str());
        appendf(s, "  exposure limit value %s m/s^2: %s\n", per_axis(d.limit, o.axes).c_str(),
            standing_text(o.limit, o.limit_axes).c_str());
        if (d.ops.size() == 1) {
            appendf(s, "  time to reach the exposure action value: %s\n", reach_text(o.to_action).c_str());
            appendf(s, "  time to reach the exposure limit value: %s\n", reach_text(o.to_limit).c_str());
        }
        std::string p;
        for (int a = 0; a < naxes; a++)
            if (o.axes >> a & 1)
                p += std::string(p.empty() ? "" : ", ") + axis_names[a] + " " + g4(o.points[a]);
        appendf(s, "  exposure points: %s; the day %s\n", p.c_str(), g4(o.top_points).c_str());
    } else {
        s += "\nDaily exposure: none, no axis is weighted for it\n";
    }
    // The dose section needs both a record and an exposure axis.
    if (o.records && o.axes)
        dose_section(s, d, o);
    if (spine)
        s += spine_section(d, *spine);

    s += "\nNotes\n";
    if (!o.records)
        s += "  r.m.s. (basic) method only: a PSD carries no crest factor, so shocks\n"
             "  are not assessed; above a crest factor of 9 ISO 2631-1 asks for VDV\n"
             "  or MTVV.\n";
    else {
        for (const std::string &w : warn)
            s += "  * " + w + ":\n";
        if (!warn.empty())
            s += "    the r.m.s. assessment (A(8), points) may understate the exposure\n"
                 "    (ISO 2631-1, 6.2.2 and 6.3.3): go by the daily vibration dose value.\n";
        // The default of linear over 1 s has fixed wording; any other choice is printed, for
        // example "exponential, time constant 1 s".
        if (d.exponential || d.tau != 1)
            appendf(s, "  From a record: the crest factor, MTVV (%s, %s %g s), MTVV/a_w,\n",
                    d.exponential ? "exponential" : "linear", d.exponential ? "time constant" : "over", d.tau);
        else
            s += "  From a record: the crest factor, MTVV (linear, over 1 s), MTVV/a_w,\n";
        s += "  the VDV ratio VDV / (a_w T^1/4) and the VDV over its time T, as\n"
             "  corvane-record gives them; k VDV_exp = k VDV (T_exp / T)^1/4 for the\n"
             "  operation's hours. Operations add as (sum of (k VDV_exp)^4)^1/4.\n";
        if (d.keep_offset)
            s += "  Records weighed from rest with their offsets (--keep-offset).\n";
        if (spectra)
            s += "  A spectrum or a level carries no crest factor and no dose value: its\n"
                 "  axes are assessed by the r.m.s. method only, and shocks in them not.\n";
    }
    if (o.axes)
        s += "  Exposure points: 100 (k a_w / 0.5)^2 T_exp / 8 h, adding over the\n"
             "  operations: 100 is 0.5 m/s^2 A(8), 529 is 1.15 m/s^2 A(8).\n";
    for (const std::string &n : notes)
        s += "  " + n + "\n";
    // The spectra by the range their weighting rests on, each once.
    for (weighting_id w : {weighting_id::wk, weighting_id::wf}) {
        const nominal_band p = nominal_range(w);
        std::vector<std::string> seen;
        for (const operation &op : d.ops)
            for (const axis_in &x : op.ax)
                if (x.given && (x.kind == src_file || x.kind == src_table) && nominal_range(x.weighting).lo == p.lo) {
                    std::string c = coverage(x);
                    if (std::find(seen.begin(), seen.end(), c) == seen.end())
                        seen.push_back(c);
                }
        if (!seen.empty())
            appendf(s, "  Frequencies of the files against %s to %s Hz (%s):\n", g4(p.lo).c_str(),
                g4(p.hi).c_str(), purpose_of(w));
        for (const std::string &c : seen)
            s += "    " + c + "\n";
    }
    s += "  Levels in m/s^2 to 4 significant digits, times to 0.1 h; standings\n"
         "  and times come from the unrounded values.\n";
    return s;
}
