// One figure a line, "operation,axis,quantity,value": a spreadsheet opens
// it as it is, and a script finds a figure by its first three fields.
// Numbers are the shortest text that reads back as the same double.
#include "assess/report.h"

#include <cmath>

#include "base/numtext.h"
#include "assess/axisfig.h"
#include "assess/spineday.h"

// Appends one CSV line to s. An axis index below 0, as the day-wide and per-operation rows use,
// leaves the axis field empty; otherwise that field is the axis's one-letter name from axis_names.
// Only the value passes through field(); op and quantity are written as they are given.
static void row(std::string &s, const std::string &op, int a, const char *quantity, const std::string &value)
{
    s += op + "," + (a < 0 ? "" : std::string(1, axis_names[a])) + "," + quantity + "," + field(value) + "\n";
}

// One row of the day a named axis, for each axis of bits.
static void axis_rows(std::string &s, const char *quantity, unsigned bits)
{
    // Bit a of bits stands for axis a. For example, bits 0b101 gives two rows, for axes 0 and 2,
    // each with the axis letter as the value and the axis field left empty.
    for (int a = 0; a < naxes; a++)
        if (bits >> a & 1)
            row(s, "day", -1, quantity, std::string(1, axis_names[a]));
}

// The day's action and limit values of each axis of bits.
static void value_rows(std::string &s, unsigned bits, const char *action, const double *av, const char *limit,
                       const double *lv)
{
    // av and lv are indexed by axis, so each needs naxes entries. Each selected axis gets its
    // action row first and then its limit row.
    for (int a = 0; a < naxes; a++)
        if (bits >> a & 1) {
            row(s, "day", a, action, num(av[a]));
            row(s, "day", a, limit, num(lv[a]));
        }
}

// Indexed directly by a standing value, so this order must follow that enumeration's order.
static const char *const standings[] = {"below", "reached", "exceeded", "unknown"};

// What a record gives of an axis beyond a_w.
static void record_rows(std::string &s, const std::string &n, int a, const operation &op, double hours,
                        const day_in &d)
{
    const axis_in &x = op.ax[a];
    const record_figures &f = x.fig;
    row(s, n, a, "rate", num(x.fs));
    // Written only where fs_lead differs from fs, so a record with one rate gives a single rate
    // row.
    if (x.fs_lead != x.fs)
        row(s, n, a, "rate_first_10s", num(x.fs_lead));
    row(s, n, a, "duration", num(f.duration));
    row(s, n, a, "running_rms", d.exponential ? "exponential" : "linear");
    row(s, n, a, "tau", num(d.tau));
    row(s, n, a, "offset", d.keep_offset ? "kept" : "taken off");
    // A multiple of 0 gives no row.
    if (double m = record_multiple(x, hours); m != 0)
        row(s, n, a, "exposure_multiple", num(m));
    const axis_figures fa = assess_axis(op, a, x, d, NAN);
    for (const auto &[quantity, value] : figure_rows(fa, "pad_turned", "sensor_rate", false))
        row(s, n, a, quantity.c_str(), value);
    // The crest factor and the ratios of an a_w of 0 are not defined: no row.
    auto put = [&](const char *quantity, bool nan) {
        // An empty text from figure_value means the figure has no row. The nan flag is passed on
        // as it is.
        if (const std::string v = figure_value(fa, quantity, nan); !v.empty())
            row(s, n, a, quantity, v);
    };
    put("crest", false);
    put("mtvv", true);
    put("mtvv_ratio", false);
    put("vdv_ratio", false);
    put("vdv", true);
    // An axis outside the daily exposure gets an msdv row instead of the exposure rows below, and
    // nothing more.
    if (!exposure_axis(x)) {
        put("msdv", true);
        return;
    }
    row(s, n, a, "k_vdv_exp", num(health_k(a) * vdv_exposure(x, hours)));
    // A NaN figure compares false, so a crest of NaN on its own never makes this yes.
    bool over = f.crest > crest_limit || f.mtvv_ratio > mtvv_ratio_limit || f.vdv_ratio > vdv_ratio_limit;
    row(s, n, a, "rms_may_understate", over ? "yes" : "no");
}

// Where several records give the axis: the records its peak and MTVV come
// from, then each record's own figures as operation "N/J", its J-th.
static void joined_rows(std::string &s, const std::string &n, int a, const operation &op, const axis_in &x,
                        const day_in &d)
{
    // With no joined records the axis has only the rows record_rows gave it.
    if (x.joined.empty())
        return;
    row(s, n, a, "records", std::to_string(x.joined.size()));
    row(s, n, a, "peak", num(x.fig.peak));
    // peak_of and mtvv_of index joined, so they must lie below joined.size().
    row(s, n, a, "peak_record", x.joined[x.peak_of].file);
    row(s, n, a, "mtvv_record", x.joined[x.mtvv_of].file);
    for (std::size_t j = 0; j < x.joined.size(); j++) {
        const axis_in &p = x.joined[j];
        // For example, the third record of operation 2 is written as operation "2/3".
        const std::string pn = n + "/" + std::to_string(j + 1);
        row(s, pn, a, "record", p.file);
        // from is written whenever either bound is set, so a record with only a to still shows its
        // from, even when it is 0; to is written only when positive.
        if (p.from > 0 || p.to > 0)
            row(s, pn, a, "from", num(p.from));
        if (p.to > 0)
            row(s, pn, a, "to", num(p.to));
        row(s, pn, a, "rate", num(p.fs));
        row(s, pn, a, "duration", num(p.fig.duration));
        row(s, pn, a, "a_w", num(p.fig.a_w));
        row(s, pn, a, "peak", num(p.fig.peak));
        // A NaN crest gives no row.
        if (!std::isnan(p.fig.crest))
            row(s, pn, a, "crest", num(p.fig.crest));
        row(s, pn, a, "mtvv", num(p.fig.mtvv));
        row(s, pn, a, "vdv", num(p.fig.vdv));
        for (const auto &[quantity, value] :
             figure_rows(assess_axis(op, a, p, d, NAN), "pad_turned", "sensor_rate", false))
            row(s, pn, a, quantity.c_str(), value);
    }
}

static std::string day_csv(const day_in &d, const day_out &o)
{
    // The header row comes first, so a spreadsheet takes it as the column names.
    std::string s = "operation,axis,quantity,value\n";
    for (std::size_t i = 0; i < d.ops.size(); i++) {
        const operation &op = d.ops[i];
        // Operations are numbered from 1 in the order of d.ops.
        std::string n = std::to_string(i + 1);
        if (!op.name.empty())
            row(s, n, -1, "name", op.name);
        row(s, n, -1, "hours", num(op.hours));
        bool comfort_axes = false;
        for (int a = 0; a < naxes; a++) {
            const axis_in &x = op.ax[a];
            if (!x.given)
                continue;
            // Only file, table and record sources get these source rows; any other kind goes
            // straight to the weighting and a_w rows.
            if (x.kind == src_file || x.kind == src_table) {
                row(s, n, a, "file", x.file);
                if (x.kind == src_table)
                    row(s, n, a, "table_column", std::to_string(x.column ? x.column : 2));
                row(s, n, a, "units", psd_units_name(x.psd_in));
                row(s, n, a, "f_first", num(x.flo));
                row(s, n, a, "f_last", num(x.fhi));
            } else if (x.kind == src_record) {
                row(s, n, a, "record", x.file);
                if (x.from > 0 || x.to > 0)
                    row(s, n, a, "from", num(x.from));
                if (x.to > 0)
                    row(s, n, a, "to", num(x.to));
                row(s, n, a, "column", std::to_string(x.column));
                if (!x.column_name.empty())
                    row(s, n, a, "column_name", x.column_name);
                // Any record unit other than g or mg is written as m/s^2.
                row(s, n, a, "units", x.record_in == record_units::g ? "g" : x.record_in == record_units::mg ? "mg" : "m/s^2");
            }
            row(s, n, a, "weighting", name_of(x.weighting));
            row(s, n, a, "a_w", num(x.a_w));
            // Only axes counted in the daily exposure get the k, comfort_k and points rows, and
            // they alone make a_v worth writing.
            if (exposure_axis(x)) {
                comfort_axes = true;
                row(s, n, a, "k", num(health_k(a)));
                row(s, n, a, "k_a_w", num(health_k(a) * x.a_w));
                row(s, n, a, "comfort_k", num(d.comfort_k[a]));
                row(s, n, a, "points", num(points(health_k(a) * x.a_w, op.hours)));
            }
            if (x.kind == src_record) {
                record_rows(s, n, a, op, op.hours, d);
                joined_rows(s, n, a, op, x, d);
            }
        }
        // An operation with no such axis gets neither a_v nor comfort rows.
        if (!comfort_axes)
            continue;
        double av = total_value(op, d.comfort_k);
        row(s, n, -1, "a_v", num(av));
        // comfort returns one bit per reaction, so one a_v can give several comfort rows, one for
        // each bit set.
        unsigned c = comfort(av);
        for (int r = 0; r < nreactions; r++)
            if (c >> r & 1)
                row(s, n, -1, "comfort", reactions[r]);
    }
    // With no axis assessed for the day, only the operation rows are written.
    if (!o.axes)
        return s;
    for (int a = 0; a < naxes; a++)
        if (o.axes >> a & 1)
            row(s, "day", a, "A8", num(o.a8[a]));
    row(s, "day", -1, "A8", num(o.top));
    axis_rows(s, "A8_axis", o.top_axes);
    value_rows(s, o.axes, "action_value", d.action, "limit_value", d.limit);
    row(s, "day", -1, "action", standings[o.action]);
    axis_rows(s, "action_axis", o.action_axes);
    row(s, "day", -1, "limit", standings[o.limit]);
    axis_rows(s, "limit_axis", o.limit_axes);
    // The hours to each value are written only for a day of a single operation.
    if (d.ops.size() == 1) {
        row(s, "day", -1, "hours_to_action", num(o.to_action));
        row(s, "day", -1, "hours_to_limit", num(o.to_limit));
    }
    for (int a = 0; a < naxes; a++)
        if (o.axes >> a & 1)
            row(s, "day", a, "points", num(o.points[a]));
    row(s, "day", -1, "points", num(o.top_points));
    // The dose-value rows need records, and at least one axis that some record gives.
    if (!o.records)
        return s;
    const dose_out &v = o.dose;
    if (!v.axes)
        return s;
    for (int a = 0; a < naxes; a++)
        if (v.axes >> a & 1) {
            row(s, "day", a, "VDV", num(v.vdv[a]));
            // A set bit of partial means that axis's VDV does not cover the whole day.
            row(s, "day", a, "VDV_complete", v.partial >> a & 1 ? "no" : "yes");
        }
    row(s, "day", -1, "VDV", num(v.top));
    row(s, "day", -1, "VDV_complete", v.partial ? "no" : "yes");
    axis_rows(s, "VDV_axis", v.top_axes);
    value_rows(s, o.axes, "vdv_action_value", d.vdv_action, "vdv_limit_value", d.vdv_limit);
    row(s, "day", -1, "vdv_action", standings[v.action]);
    // Where the standing is unknown, the axis bits are replaced by 0, so no axis rows follow.
    axis_rows(s, "vdv_action_axis", v.action != unknown ? v.action_axes : 0);
    row(s, "day", -1, "vdv_limit", standings[v.limit]);
    axis_rows(s, "vdv_limit_axis", v.limit != unknown ? v.limit_axes : 0);
    // These hours are left out for a partial dose value as well as for a day of several
    // operations.
    if (d.ops.size() == 1 && !v.partial) {
        row(s, "day", -1, "hours_to_vdv_action", num(v.to_action));
        row(s, "day", -1, "hours_to_vdv_limit", num(v.to_limit));
    }
    return s;
}

// spine may be null; the day's rows are then the whole text. Otherwise spine_rows appends its rows
// after them.
std::string csv(const day_in &d, const day_out &o, const spine_day *spine)
{
    std::string s = day_csv(d, o);
    if (spine)
        spine_rows(s, d, *spine);
    return s;
}
