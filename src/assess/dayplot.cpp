#include "assess/dayplot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/numtext.h"
#include "base/appendf.h"

// k a_w of an axis in an operation, 0 where it is not given or weighted for
// motion sickness, which adds nothing to A(8).
static double ka_of(const operation &op, int a)
{
    return exposure_axis(op.ax[a]) ? health_k(a) * op.ax[a].a_w : 0;
}

std::vector<record_trace> record_traces(const day_in &d)
{
    std::vector<record_trace> r;
    for (std::size_t i = 0; i < d.ops.size(); i++)
        for (int a = 0; a < naxes; a++) {
            const axis_in &x = d.ops[i].ax[a];
            if (!x.given || x.kind != src_record)
                continue;
            // Of several records, the one with the MTVV, whose trace is kept.
            const std::string &file = x.joined.empty() ? x.file : x.joined[x.mtvv_of].file;
            record_trace t{(d.ops.size() > 1 || !d.ops[i].name.empty() ? operation_label(d.ops, i) + ": " : "") + file,
                           a, {}, {}, x.fig.mtvv, x.fig.mtvv_time};
            for (const trace_point &p : x.trace) {
                t.t.push_back(p.t);
                t.rms.push_back(p.rms);
            }
            r.push_back(std::move(t));
        }
    return r;
}

std::vector<a8_point> a8_build_up(const day_in &d, int a)
{
    // Summed as a8() sums, so that the last point is its figure.
    std::vector<a8_point> p{{0, 0}};
    double sum = 0, t = 0;
    for (const operation &op : d.ops) {
        double ka = ka_of(op, a);
        sum += ka * ka * op.hours;
        t += op.hours;
        p.push_back({t, std::sqrt(sum / t0)});
    }
    return p;
}

double reached_at(const day_in &d, int a, double value)
{
    if (d.ops.size() == 1) {
        double h = reach_hours(value, ka_of(d.ops[0], a));
        return std::isinf(h) ? -1 : h;
    }
    double sum = 0, t = 0;
    for (const operation &op : d.ops) {
        double ka = ka_of(op, a);
        double end = sum + ka * ka * op.hours;
        // Decided as the standing is, on the figure at the operation's end.
        if (ka > 0 && std::sqrt(end / t0) >= value)
            return t + std::clamp((t0 * value * value - sum) / (ka * ka), 0.0, op.hours);
        sum = end;
        t += op.hours;
    }
    return -1;
}

// k VDV of an operation's record of axis a, over the record's own time T;
// 0 where the operation gives a otherwise, or not for the daily exposure.
static double kvdv_of(const operation &op, int a)
{
    const axis_in &x = op.ax[a];
    return exposure_axis(x) && x.kind == src_record ? health_k(a) * x.fig.vdv : 0;
}

// (k VDV_exp)^4 of an operation's record of axis a over h hours, as the
// day's dose value sums it.
static double vdv4_of(const operation &op, int a, double h)
{
    const axis_in &x = op.ax[a];
    if (!kvdv_of(op, a))
        return 0;
    double v = health_k(a) * vdv_exposure(x, h);
    return (v * v) * (v * v);
}

std::vector<vdv_point> vdv_build_up(const day_in &d, int a)
{
    std::vector<vdv_point> p{{0, 0}};
    double sum = 0, t = 0;
    for (const operation &op : d.ops) {
        sum += vdv4_of(op, a, op.hours);
        t += op.hours;
        p.push_back({t, std::pow(sum, 0.25)});
    }
    return p;
}

double vdv_reached_at(const day_in &d, int a, double value)
{
    if (d.ops.size() == 1) {
        double kv = kvdv_of(d.ops[0], a);
        double h = reach_vdv_hours(value, kv, d.ops[0].ax[a].fig.duration);
        return std::isinf(h) || !kv ? -1 : h;
    }
    double sum = 0, t = 0, v4 = (value * value) * (value * value);
    for (const operation &op : d.ops) {
        double end = sum + vdv4_of(op, a, op.hours);
        // Decided as the standing is, on the figure at the operation's end:
        // within it, the fourth powers grow with the time.
        if (end > sum && std::pow(end, 0.25) >= value)
            return t + std::clamp((v4 - sum) / (end - sum) * op.hours, 0.0, op.hours);
        sum = end;
        t += op.hours;
    }
    return -1;
}

// A text as gnuplot strings in single quotes, where only a doubled quote
// means anything; a line feed starts a new line of the text, any other
// control byte is shown as a blank.
static std::string quoted(const std::string &s)
{
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("''")
             : c == '\n' ? std::string("'.\"\\n\".'")
                         : std::string(1, (unsigned char)c < 0x20 ? ' ' : c);
    return q + "'";
}


// Appends a printed line of the script, all of it: a name has no bound.
static void line(std::string &s, const char *fmt, ...) __attribute__((format(printf, 2, 3)));
static void line(std::string &s, const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    vappendf(s, fmt, ap);
    va_end(ap);
    s += '\n';
}

static const char *standing_word(standing s)
{
    return s == exceeded ? "exceeded" : s == reached ? "reached, not exceeded" : "not reached";
}

// A dose value's standing as the report says it: partial figures that stay
// below a value leave the day's open.
static std::string dose_text(standing s, standing records, unsigned bits)
{
    if (s == unknown)
        return std::string("not known (the records: ") +
               (records == below ? "not reached)" : "reached on " + axes_text(bits) + ")");
    return standing_word(s) + (s == below ? std::string() : " (" + axes_text(bits) + ")");
}

static std::string day_title(const day_in &d, const day_out &o)
{
    std::string t = "Daily exposure A(8) = " + g4(o.top) + " m/s^2 (" + axes_text(o.top_axes) +
                    (o.top_axes & (o.top_axes - 1) ? " axes" : " axis") + "): exposure action value " +
                    standing_word(o.action);
    if (o.action != below)
        t += " (" + axes_text(o.action_axes) + ")";
    t += std::string(", limit value ") + standing_word(o.limit);
    if (o.limit != below)
        t += " (" + axes_text(o.limit_axes) + ")";
    // The dose value's standing beside it, as the report gives it: a day
    // with records is assessed by both methods.
    const dose_out &v = o.dose;
    if (o.records && v.axes) {
        t += std::string("\nDaily vibration dose value VDV = ") + (v.partial ? "at least " : "") + g4(v.top) +
             " m/s^1.75 (" + axes_text(v.top_axes) + (v.top_axes & (v.top_axes - 1) ? " axes" : " axis") +
             "): exposure action value " + dose_text(v.action, v.records_action, v.action_axes) +
             ", limit value " + dose_text(v.limit, v.records_limit, v.limit_axes);
    }
    t += "\nthe operations one after another:";
    for (std::size_t i = 0; i < d.ops.size(); i++)
        t += (i ? ", " : " ") + std::to_string(i + 1) + ": " + num(d.ops[i].hours) + " h";
    return t;
}

// One value against a build-up: its line and label (name null: drawn
// already), and where it is reached, t hours into the day (negative:
// never), said of who ("action", or "z: action" where axes share a panel);
// a time past the day in the row-th line of such texts.
static void value_marks(std::string &s, double t, double value, const char *name, const char *units,
                        const char *colour, double xmax, int &tag, const std::string &who, int row)
{
    if (name) {
        line(s, "set arrow %d from 0,%s to %s,%s nohead linecolor rgb '%s' dashtype 2 linewidth 1.5", ++tag,
             num(value).c_str(), num(xmax).c_str(), num(value).c_str(), colour);
        line(s, "set label %d %s at %s,%s right offset -0.5,0.6 textcolor rgb '%s' front", tag,
             quoted(std::string("exposure ") + name + " value " + g4(value) + " " + units).c_str(),
             num(xmax).c_str(), num(value).c_str(), colour);
    }
    char h[64];
    std::snprintf(h, sizeof h, "%.1f h", t);
    // Written on the side of the point that has room.
    bool left = t > 0.6 * xmax;
    if (t >= 0 && t <= xmax)
        line(s, "set label %d %s at %s,%s %s point pointtype 7 pointsize 1.2 linecolor rgb '%s' offset %s,-0.9 front",
             ++tag, quoted(who + " value reached at " + h).c_str(), num(t).c_str(), num(value).c_str(),
             left ? "right" : "left", colour, left ? "-0.8" : "0.8");
    else if (t > xmax)
        line(s, "set label %d %s at graph 0.02, graph %s left textcolor rgb '%s' front", ++tag,
             quoted(who + " value reached after " + h + ", more than a day").c_str(), num(0.72 - 0.08 * row).c_str(),
             colour);
}

// The daily dose value of each axis that a record gives building up over
// the day, in one panel, against the action and limit values, from the
// operations that give it by a record.
static std::string dose_panel(const day_in &d, const day_out &o, const std::vector<int> &axes, double hours,
                              double xmax, bool last)
{
    static const char *const colours[naxes] = {"#2c3e50", "#16a085", "#8e44ad"};
    static const int dashes[naxes] = {1, 4, 5};
    std::string s, title = "daily VDV building up: ";
    const bool more = d.ops.size() == 1 && xmax > hours;
    double top = 0;
    for (int a : axes) {
        const char ax = axis_names[a];
        std::vector<vdv_point> ends = vdv_build_up(d, a);
        // Within an operation the fourth powers grow with the time: points
        // close enough for a smooth line, the exact figure at its ends.
        line(s, "$vdv_%c << EOD", ax);
        line(s, "0 0");
        for (std::size_t i = 0; i < d.ops.size(); i++) {
            double e0 = std::pow(ends[i].vdv, 4);
            for (int k = 1; k < 40; k++) {
                double dt = d.ops[i].hours * k / 40;
                line(s, "%s %s", num(ends[i].t + dt).c_str(),
                     num(std::pow(e0 + vdv4_of(d.ops[i], a, dt), 0.25)).c_str());
            }
            line(s, "%s %s", num(ends[i + 1].t).c_str(), num(ends[i + 1].vdv).c_str());
        }
        line(s, "EOD");
        if (more) {
            line(s, "$vdv_more_%c << EOD", ax);
            for (int k = 0; k <= 40; k++) {
                double h = hours + (xmax - hours) * k / 40;
                line(s, "%s %s", num(h).c_str(), num(std::pow(vdv4_of(d.ops[0], a, h), 0.25)).c_str());
            }
            line(s, "EOD");
        }
        top = std::max({top, d.vdv_limit[a], d.vdv_action[a], o.dose.vdv[a]});
        title += std::string(a == axes[0] ? "" : ", ") + ax + " " + (o.dose.partial >> a & 1 ? "at least " : "") +
                 g4(o.dose.vdv[a]);
    }
    line(s, "set title %s", quoted(title + " m/s^1.75, k VDV of the records over their operations' hours").c_str());
    line(s, "set xrange [0:%s]\nset yrange [0:%s]", num(xmax).c_str(), num(top * 1.3).c_str());
    line(s, "set ylabel 'm/s^1.75'");
    if (last)
        line(s, "set xlabel 'hours into the day'");
    // Each value once, however many axes share it; where it is reached, per axis.
    // A time past the day only of the axis that governs, below the key.
    int tag = 0, row = 1;
    std::vector<double> drawn;
    for (int a : axes)
        for (int lim = 0; lim < 2; lim++) {
            double v = lim ? d.vdv_limit[a] : d.vdv_action[a];
            double t = vdv_reached_at(d, a, v);
            if (t > xmax && axes.size() > 1 && !(o.dose.top_axes >> a & 1))
                t = -1;
            std::string who = (axes.size() > 1 ? std::string(1, axis_names[a]) + ": " : std::string()) +
                              (lim ? "limit" : "action");
            bool first = std::find(drawn.begin(), drawn.end(), v) == drawn.end();
            if (first)
                drawn.push_back(v);
            value_marks(s, t, v, first ? (lim ? "limit" : "action") : nullptr, "m/s^1.75",
                        lim ? "#c0392b" : "#d35400", xmax, tag, who, t > xmax ? row++ : row);
        }
    double t = 0;
    for (std::size_t i = 0; i < d.ops.size(); i++) {
        std::string what = operation_label(d.ops, i);
        bool any = false;
        for (int a : axes)
            any = any || (exposure_axis(d.ops[i].ax[a]) && d.ops[i].ax[a].kind == src_record);
        line(s, "set label %d %s at %s, graph 0.04 center textcolor rgb '#555555' front", ++tag,
             quoted(what + (any ? ", from its record" : ", no record: not counted")).c_str(),
             num(t + d.ops[i].hours / 2).c_str());
        t += d.ops[i].hours;
    }
    std::string plot = "plot ";
    for (int a : axes) {
        const char ax = axis_names[a];
        appendf(plot, "%s$vdv_%c using 1:2 with lines linewidth 2.5 dashtype %d linecolor rgb '%s' title 'VDV, %c'",
                a == axes[0] ? "" : ", \\\n     ", ax, dashes[a], colours[a], ax);
        if (more)
            appendf(plot, ", \\\n     $vdv_more_%c using 1:2 with lines linewidth 1.5 dashtype 3 linecolor rgb '%s' %s",
                    ax, colours[a], a == axes.back() ? "title 'were the operation to go on'" : "notitle");
    }
    line(s, "%s", plot.c_str());
    line(s, "unset arrow\nunset label\nunset xlabel");
    return s;
}

// A record's running r.m.s. over its time, the MTVV marked where it is.
static std::string record_panel(const record_trace &r, std::size_t i, bool last)
{
    std::string s;
    line(s, "$record_%d << EOD", int(i + 1));
    for (std::size_t k = 0; k < r.t.size() && k < r.rms.size(); k++)
        line(s, "%s %s", num(r.t[k]).c_str(), num(r.rms[k]).c_str());
    line(s, "EOD");
    char at[64];
    std::snprintf(at, sizeof at, "%.1f s", r.t_mtvv);
    line(s, "set title %s",
         quoted(r.name + ", " + axis_names[r.axis] + " axis: running r.m.s., MTVV = " + g4(r.mtvv) + " m/s^2 at " +
                at)
             .c_str());
    // Room above the MTVV for its label; a record at rest gets a scale all
    // the same.
    double top = r.mtvv, end = 0;
    for (std::size_t k = 0; k < r.t.size() && k < r.rms.size(); k++) {
        top = std::max(top, r.rms[k]);
        end = r.t[k];
    }
    line(s, "set xrange [*:*]\nset yrange [0:%s]\nset ylabel 'm/s^2'", top > 0 ? num(1.25 * top).c_str() : "1");
    if (last)
        line(s, "set xlabel 'seconds into the record'");
    // Written on the side of the point that has room.
    bool left = r.t_mtvv > 0.6 * end;
    line(s, "set label 1 %s at %s,%s point pointtype 7 pointsize 1.2 linecolor rgb '#c0392b' offset %s,0.6 %s",
         quoted("MTVV " + g4(r.mtvv) + " m/s^2").c_str(), num(r.t_mtvv).c_str(), num(r.mtvv).c_str(),
         left ? "-0.8" : "0.8", left ? "right" : "left");
    line(s, "plot $record_%d using 1:2 with lines linewidth 1.5 linecolor rgb '#2c3e50' title 'running r.m.s.'",
         int(i + 1));
    line(s, "unset label\nunset xlabel");
    return s;
}

std::string day_script(const day_in &d, const day_out &o, const std::vector<record_trace> &records,
                       const std::string &picture, bool svg)
{
    std::vector<int> axes;
    for (int a = 0; a < naxes; a++)
        if (o.axes >> a & 1)
            axes.push_back(a);
    std::vector<int> doses;   // the axes some record gives for the dose value
    for (int a = 0; a < naxes; a++)
        if (o.records && o.dose.axes >> a & 1)
            doses.push_back(a);
    const std::size_t panels = axes.size() + !doses.empty() + records.size();
    const int height = 150 + 290 * int(panels);
    double hours = 0;
    for (const operation &op : d.ops)
        hours += op.hours;
    // A day of one operation goes on to the times its values are reached,
    // within a day.
    double xmax = hours;
    if (d.ops.size() == 1)
        for (int a : axes)
            for (double v : {d.action[a], d.limit[a]}) {
                double t = reached_at(d, a, v);
                if (t <= 24)
                    xmax = std::max(xmax, t);
            }
    if (d.ops.size() == 1)
        for (int a : doses)
            for (double v : {d.vdv_action[a], d.vdv_limit[a]}) {
                double t = vdv_reached_at(d, a, v);
                if (t <= 24)
                    xmax = std::max(xmax, t);
            }

    std::string s = "# The day assessed by corvane-assess, drawn by gnuplot.\n";
    if (svg)
        line(s, "set terminal svg size 1000,%d noenhanced font 'sans,12' background '#ffffff'", height);
    else
        line(s, "if (strstrt(GPVAL_TERMINALS, 'pngcairo') > 0) { set terminal pngcairo size 1000,%d noenhanced "
                "font ',10' } else { set terminal png size 1000,%d noenhanced }",
             height, height);
    bool literal = picture.empty() || (picture[0] != '~' && picture[0] != '|');
    line(s, "set output %s", quoted(literal ? picture : "./" + picture).c_str());
    line(s, "set multiplot layout %d,1 title %s", int(panels), quoted(day_title(d, o)).c_str());
    line(s, "set lmargin 10\nset rmargin 4\nset grid\nset key top left box opaque");

    for (std::size_t n = 0; n < axes.size(); n++) {
        int a = axes[n];
        char ax = axis_names[a];
        // The level of each operation, as a box from its start to its end.
        line(s, "$level_%c << EOD", ax);
        double t = 0, top = std::max({d.limit[a], d.action[a], o.a8[a]});
        for (const operation &op : d.ops) {
            double ka = ka_of(op, a);
            line(s, "%s %s %s", num(t).c_str(), num(t + op.hours).c_str(), num(ka).c_str());
            top = std::max(top, ka);
            t += op.hours;
        }
        line(s, "EOD");
        // The build-up: a square root within each operation, so points
        // close enough for a smooth line, and the exact figure at its ends.
        std::vector<a8_point> ends = a8_build_up(d, a);
        line(s, "$a8_%c << EOD", ax);
        line(s, "0 0");
        for (std::size_t i = 0; i < d.ops.size(); i++) {
            double ka = ka_of(d.ops[i], a);
            double e0 = t0 * ends[i].a8 * ends[i].a8;
            for (int k = 1; k < 40; k++) {
                double dt = d.ops[i].hours * k / 40;
                line(s, "%s %s", num(ends[i].t + dt).c_str(), num(std::sqrt((e0 + ka * ka * dt) / t0)).c_str());
            }
            line(s, "%s %s", num(ends[i + 1].t).c_str(), num(ends[i + 1].a8).c_str());
        }
        line(s, "EOD");
        // A day of one operation: the build-up were it to go on.
        const bool more = d.ops.size() == 1 && xmax > hours;
        if (more) {
            line(s, "$more_%c << EOD", ax);
            double ka = ka_of(d.ops[0], a);
            for (int k = 0; k <= 40; k++) {
                double h = hours + (xmax - hours) * k / 40;
                line(s, "%s %s", num(h).c_str(), num(ka * std::sqrt(h / t0)).c_str());
            }
            line(s, "EOD");
        }

        line(s, "set title %s",
             quoted(std::string(1, ax) + " axis, k = " + g4(health_k(a)) + ": A(8) = " + g4(o.a8[a]) +
                    " m/s^2, exposure action value " + standing_word(stand(o.a8[a], d.action[a])) +
                    ", limit value " + standing_word(stand(o.a8[a], d.limit[a])))
                 .c_str());
        line(s, "set xrange [0:%s]\nset yrange [0:%s]", num(xmax).c_str(), num(top * 1.3).c_str());
        line(s, "set ylabel 'm/s^2'");
        if (n + 1 == axes.size() && doses.empty())
            line(s, "set xlabel 'hours into the day'");
        int tag = 0;
        value_marks(s, reached_at(d, a, d.action[a]), d.action[a], "action", "m/s^2", "#d35400", xmax, tag, "action", 0);
        value_marks(s, reached_at(d, a, d.limit[a]), d.limit[a], "limit", "m/s^2", "#c0392b", xmax, tag, "limit", 1);
        t = 0;
        for (std::size_t i = 0; i < d.ops.size(); i++) {
            const axis_in &x = d.ops[i].ax[a];
            std::string what = operation_label(d.ops, i) +
                               (!x.given                 ? std::string(", not given")
                                : std::string(", ") + weighting_names[x.weighting - 1] +
                                      (exposure_axis(x) ? "" : ", not in A(8)"));
            line(s, "set label %d %s at %s, graph 0.04 center textcolor rgb '#555555' front", ++tag, quoted(what).c_str(),
                 num(t + d.ops[i].hours / 2).c_str());
            t += d.ops[i].hours;
        }
        line(s, "plot $level_%c using (($1+$2)/2):($3/2):1:2:(0):3 with boxxyerror fillstyle solid 0.35 "
                "linecolor rgb '#6a8fc7' title 'k a_w of each operation', \\",
             ax);
        line(s, "    $a8_%c using 1:2 with lines linewidth 2.5 linecolor rgb '#2c3e50' "
                "title 'A(8) building up over the day'%s",
             ax, more ? ", \\" : "");
        if (more)
            line(s, "    $more_%c using 1:2 with lines linewidth 2 dashtype 3 linecolor rgb '#2c3e50' "
                    "title 'A(8) were the operation to go on'",
                 ax);
        line(s, "unset arrow\nunset label\nunset xlabel");
    }
    if (!doses.empty())
        s += dose_panel(d, o, doses, hours, xmax, true);
    for (std::size_t r = 0; r < records.size(); r++)
        s += record_panel(records[r], r, r + 1 == records.size());
    line(s, "unset multiplot");
    return s;
}
