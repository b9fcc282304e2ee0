#include "assess/dayplot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "base/numtext.h"
#include "base/appendf.h"
#include "gnuplot/quote.h"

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
                           a, {}, {}, {}, x.fig.mtvv, x.fig.mtvv_time};
            for (const trace_point &p : x.trace) {
                t.t.push_back(p.t);
                t.rms.push_back(p.rms);
                t.low.push_back(p.low);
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
    if (kvdv_of(op, a) == 0)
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
        return std::isinf(h) || kv == 0 ? -1 : h;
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

// A text as gnuplot strings in single quotes (gnuplot/quote.h).
static std::string quoted(const std::string &s)
{
    return gnuplot_quoted(s);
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

// The units as the enhanced texts typeset them, written into a text as one
// control byte each, so that nothing else in it becomes markup.
static const char u_ms2 = '\1', u_vdv = '\2';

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
    std::string t = "Daily exposure A(8) = " + g4(o.top) + " " + u_ms2 + " (" + axes_text(o.top_axes) +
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
             " " + u_vdv + " (" + axes_text(v.top_axes) + (v.top_axes & (v.top_axes - 1) ? " axes" : " axis") +
             "): exposure action value " + dose_text(v.action, v.records_action, v.action_axes) +
             ", limit value " + dose_text(v.limit, v.records_limit, v.limit_axes);
    }
    t += "\nthe operations one after another:";
    for (std::size_t i = 0; i < d.ops.size(); i++)
        t += (i ? ", " : " ") + std::to_string(i + 1) + ": " + num(d.ops[i].hours) + " h";
    return t;
}

// A text for gnuplot's enhanced mode: every byte that would be markup
// escaped, so that a name reads as it is, and the units' bytes typeset with
// their powers raised.
static std::string typeset(const std::string &s)
{
    std::string t;
    for (char c : s) {
        if (c == u_ms2)
            t += "m/s^2";
        else if (c == u_vdv)
            t += "m/s^{1.75}";
        else {
            if (std::string_view("^_@&~{}\\").find(c) != std::string_view::npos)
                t += '\\';
            t += c;
        }
    }
    return t;
}

// A name put into a typeset text: a control byte shown as a blank, as
// quoted() shows it, so that none stands for a unit.
static std::string named(const std::string &s)
{
    std::string t;
    for (char c : s)
        t += (unsigned char)c < 0x20 && c != '\n' ? ' ' : c;
    return t;
}

// A text of the picture as gnuplot takes it, typeset.
static std::string text(const std::string &s)
{
    return quoted(typeset(s)) + " enhanced";
}

// The measures of a text, as the picture's fonts draw it near enough: a
// character's width and a line's height, pixels.
constexpr double char_px = 7.5, line_px = 16;

// A text's length as drawn: the units' bytes stand for 5 characters.
static double chars_of(const std::string &s)
{
    double n = 0;
    for (char c : s)
        n += c == u_ms2 || c == u_vdv ? 5 : (unsigned char)c >= 0x80 && (unsigned char)c < 0xc0 ? 0 : 1;
    return n;
}

// What a panel holds, where texts must not go: the curves and lines drawn
// as segments, and the boxes of the key and the texts placed, in the data's
// units; with the plot's frame in pixels, to give a text's extent in them.
struct frame {
    double left, right, top, bottom;   // the plot's edges, pixels from the picture's left and top
    double x0, x1, y0, y1;             // its ranges
    struct box {
        double x0, x1, y0, y1;
    };
    std::vector<box> lines;   // segments, each from (x0, y0) to (x1, y1)
    std::vector<box> taken;

    double dx(double px) const { return px * (x1 - x0) / (right - left); }
    double dy(double px) const { return px * (y1 - y0) / (bottom - top); }
    void curve(const std::vector<double> &x, const std::vector<double> &y)
    {
        for (std::size_t i = 1; i < x.size() && i < y.size(); i++)
            lines.push_back({x[i - 1], x[i], y[i - 1], y[i]});
    }
    // A text's box, its line centred on y: align 'l' starts at x, 'r'
    // ends there, 'c' is centred on it.
    box text_box(double x, double y, double chars, char align) const
    {
        double w = dx(chars * char_px), h = dy(line_px) / 2;
        double a = align == 'l' ? x : align == 'r' ? x - w : x - w / 2;
        return {a, a + w, y - h, y + h};
    }
    // How bad a place is: outside the frame worst, over another text
    // next, then each line struck.
    double cost(const box &b) const
    {
        double c = b.x0 < x0 || b.x1 > x1 || b.y0 < y0 || b.y1 > y1 ? 1000 : 0;
        for (const box &t : taken)
            c += b.x0 < t.x1 && t.x0 < b.x1 && b.y0 < t.y1 && t.y0 < b.y1 ? 100 : 0;
        for (const box &l : lines) {
            double a = std::max(b.x0, std::min(l.x0, l.x1)), z = std::min(b.x1, std::max(l.x0, l.x1));
            if (a > z)
                continue;
            double ya = l.y0, yz = l.y1;
            if (l.x1 != l.x0) {
                ya = l.y0 + (l.y1 - l.y0) * (a - l.x0) / (l.x1 - l.x0);
                yz = l.y0 + (l.y1 - l.y0) * (z - l.x0) / (l.x1 - l.x0);
            }
            c += std::min(ya, yz) < b.y1 && b.y0 < std::max(ya, yz) ? 1 : 0;
        }
        return c;
    }
    // Of the places offered, the first of the least cost, taken.
    std::size_t place(const std::vector<box> &offers)
    {
        std::size_t best = 0;
        for (std::size_t i = 1; i < offers.size(); i++)
            if (cost(offers[i]) < cost(offers[best]))
                best = i;
        taken.push_back(offers[best]);
        return best;
    }
    // The key in the top left corner: its lines and their longest text.
    void key(int entries, double chars)
    {
        taken.push_back({x0, x0 + dx((chars + 8) * char_px + 8), y1 - dy(entries * line_px + 14), y1});
    }
    // The plot's place, in fractions of the picture as gnuplot takes it.
    void margins(std::string &s, double width, double height) const;
};

void frame::margins(std::string &s, double width, double height) const
{
    line(s, "set lmargin at screen %s\nset rmargin at screen %s\nset tmargin at screen %s\nset bmargin at screen %s",
         num(left / width).c_str(), num(right / width).c_str(), num(1 - top / height).c_str(),
         num(1 - bottom / height).c_str());
}

// One value against a build-up: where it is reached, t hours into the day
// (negative: never), said of who ("action", or "z: action" where axes share
// a panel); with its line and label where name is set (null: drawn already).
struct value_mark {
    double t, value;
    const char *name;
    char units;
    const char *colour;
    std::string who;
};

// The values' lines; the points where they are reached, each text on the
// side of its point with room, inside the frame; then the values' labels,
// each on the side of its line that the curves and texts leave free; then
// the times past the day, one under another below the key.
static void value_marks(std::string &s, frame &f, const std::vector<value_mark> &marks, int &tag)
{
    const double xmax = f.x1;
    for (const value_mark &m : marks)
        if (m.name)
            f.lines.push_back({f.x0, xmax, m.value, m.value});
    for (const value_mark &m : marks)
        if (m.t >= 0 && m.t <= xmax)
            f.taken.push_back({m.t - f.dx(6), m.t + f.dx(6), m.value - f.dy(6), m.value + f.dy(6)});
    auto put = [&](const std::string &label, const frame::box &b, const char *colour, const char *markup) {
        line(s, "set label %d %s at %s,%s left %s textcolor rgb '%s' front", ++tag,
             (*markup ? text(label) : quoted(label)).c_str(), num(b.x0).c_str(), num((b.y0 + b.y1) / 2).c_str(),
             *markup ? "" : "noenhanced", colour);
    };
    char h[64];
    for (const value_mark &m : marks) {
        if (m.t < 0 || m.t > xmax)
            continue;
        std::snprintf(h, sizeof h, "%.1f h", m.t);
        std::string label = m.who + " value reached at " + h;
        double n = chars_of(label), dx = f.dx(9), dy = f.dy(line_px / 2 + 4);
        std::vector<frame::box> offers;
        for (double k : {1.0, 2.5})
            for (frame::box b : {f.text_box(m.t - dx, m.value + k * dy, n, 'r'),
                                 f.text_box(m.t + dx, m.value - k * dy, n, 'l'),
                                 f.text_box(m.t + dx, m.value + k * dy, n, 'l'),
                                 f.text_box(m.t - dx, m.value - k * dy, n, 'r')})
                offers.push_back(b);
        line(s, "set label %d '' at %s,%s point pointtype 7 pointsize 1.2 linecolor rgb '%s' front", ++tag,
             num(m.t).c_str(), num(m.value).c_str(), m.colour);
        put(label, offers[f.place(offers)], m.colour, "");
    }
    for (const value_mark &m : marks) {
        if (!m.name)
            continue;
        std::string label = std::string("exposure ") + m.name + " value " + g4(m.value) + " " + m.units;
        double n = chars_of(label), gap = f.dy(line_px / 2 + 3);
        double right = xmax - f.dx(6), left = f.x0 + f.dx(6), mid = f.x0 + (xmax - f.x0) * 0.6;
        std::vector<frame::box> offers;
        for (double x : {right, mid})
            for (double y : {m.value + gap, m.value - gap})
                offers.push_back(f.text_box(x, y, n, 'r'));
        for (double y : {m.value + gap, m.value - gap})
            offers.push_back(f.text_box(left, y, n, 'l'));
        line(s, "set arrow %d from %s,%s to %s,%s nohead linecolor rgb '%s' dashtype 2 linewidth 1.5", ++tag,
             num(f.x0).c_str(), num(m.value).c_str(), num(xmax).c_str(), num(m.value).c_str(), m.colour);
        put(label, offers[f.place(offers)], m.colour, "typeset");
    }
    for (const value_mark &m : marks) {
        if (m.t <= xmax)
            continue;
        std::snprintf(h, sizeof h, "%.1f h", m.t);
        std::string label = m.who + " value reached after " + h + ", more than a day";
        double n = chars_of(label);
        std::vector<frame::box> offers;
        const frame::box &key = f.taken[0];
        for (double y = key.y0 - f.dy(line_px / 2 + 4); y > f.y0; y -= f.dy(line_px))
            offers.push_back(f.text_box(f.x0 + f.dx(8), y, n, 'l'));
        if (offers.empty())
            offers.push_back(f.text_box(f.x0 + f.dx(8), f.y0 + f.dy(line_px), n, 'l'));
        put(label, offers[f.place(offers)], m.colour, "");
    }
}

// A label of an operation, centred on it (within the frame where the
// operation is short): at the foot of the panel where the curves leave it
// free, else a line or more up, or just under or over top, the operation's
// level.
static void foot_label(std::string &s, frame &f, double x, const std::string &what, int &tag, double top = -1)
{
    std::vector<frame::box> offers;
    std::vector<double> ys;
    for (int k = 0; k < 3; k++)
        ys.push_back(f.y0 + f.dy(4 + line_px / 2 + k * line_px));
    if (top > 0)
        for (double y : {top - f.dy(line_px / 2 + 3), top + f.dy(line_px / 2 + 3)})
            ys.push_back(y);
    for (double y : ys) {
        frame::box b = f.text_box(x, y, chars_of(what), 'c');
        double shift = std::max(0.0, f.x0 + f.dx(4) - b.x0) - std::max(0.0, b.x1 - (f.x1 - f.dx(4)));
        b.x0 += shift;
        b.x1 += shift;
        offers.push_back(b);
    }
    const frame::box &b = offers[f.place(offers)];
    line(s, "set label %d %s at %s,%s center noenhanced textcolor rgb '#555555' front", ++tag, quoted(what).c_str(),
         num((b.x0 + b.x1) / 2).c_str(), num((b.y0 + b.y1) / 2).c_str());
}

// The pixels of the picture: its width, the full panels' height and the
// record rows', and the plot within each, its margins.
constexpr double pic_w = 1000, panel_h = 300, row_h = 270;
constexpr double panel_top = 42, panel_foot = 52, row_top = 58, row_foot = 50;

// The daily dose value of each axis that a record gives building up over
// the day, in one panel, against the action and limit values, from the
// operations that give it by a record.
static std::string dose_panel(const day_in &d, const day_out &o, const std::vector<int> &axes, double hours,
                              double xmax, frame f, double height)
{
    static const char *const colours[naxes] = {"#2c3e50", "#16a085", "#8e44ad"};
    static const int dashes[naxes] = {1, 4, 5};
    std::string s, title = "daily VDV building up: ";
    const bool more = d.ops.size() == 1 && xmax > hours;
    double top = 0;
    std::vector<std::pair<std::vector<double>, std::vector<double>>> curves;
    for (int a : axes) {
        const char ax = axis_names[a];
        std::vector<vdv_point> ends = vdv_build_up(d, a);
        // Within an operation the fourth powers grow with the time: points
        // close enough for a smooth line, the exact figure at its ends.
        std::vector<double> cx{0}, cy{0};
        line(s, "$vdv_%c << EOD", ax);
        line(s, "0 0");
        for (std::size_t i = 0; i < d.ops.size(); i++) {
            double e0 = std::pow(ends[i].vdv, 4);
            for (int k = 1; k < 40; k++) {
                double dt = d.ops[i].hours * k / 40;
                cx.push_back(ends[i].t + dt);
                cy.push_back(std::pow(e0 + vdv4_of(d.ops[i], a, dt), 0.25));
                line(s, "%s %s", num(cx.back()).c_str(), num(cy.back()).c_str());
            }
            cx.push_back(ends[i + 1].t);
            cy.push_back(ends[i + 1].vdv);
            line(s, "%s %s", num(ends[i + 1].t).c_str(), num(ends[i + 1].vdv).c_str());
        }
        line(s, "EOD");
        curves.push_back({cx, cy});
        if (more) {
            std::vector<double> mx, my;
            line(s, "$vdv_more_%c << EOD", ax);
            for (int k = 0; k <= 40; k++) {
                mx.push_back(hours + (xmax - hours) * k / 40);
                my.push_back(std::pow(vdv4_of(d.ops[0], a, mx.back()), 0.25));
                line(s, "%s %s", num(mx.back()).c_str(), num(my.back()).c_str());
            }
            line(s, "EOD");
            curves.push_back({mx, my});
        }
        top = std::max({top, d.vdv_limit[a], d.vdv_action[a], o.dose.vdv[a]});
        title += std::string(a == axes[0] ? "" : ", ") + ax + " " + (o.dose.partial >> a & 1 ? "at least " : "") +
                 g4(o.dose.vdv[a]);
    }
    f.x0 = 0;
    f.x1 = xmax * (1 + 12 / (f.right - f.left));   // room for a point at the day's end
    f.y0 = 0;
    f.y1 = top * 1.3;
    for (auto &c : curves)
        f.curve(c.first, c.second);
    f.margins(s, pic_w, height);
    line(s, "set title %s", text(title + " " + u_vdv + ", k VDV of the records over their operations' hours").c_str());
    line(s, "set xrange [0:%s]\nset yrange [0:%s]", num(f.x1).c_str(), num(f.y1).c_str());
    line(s, "set ylabel %s", text(std::string(1, u_vdv)).c_str());
    line(s, "set xlabel 'hours into the day'");
    f.key(int(axes.size()) + more, more ? 30 : 6);
    int tag = 0;
    double t = 0;
    for (std::size_t i = 0; i < d.ops.size(); i++) {
        std::string what = operation_label(d.ops, i);
        bool any = false;
        for (int a : axes)
            any = any || (exposure_axis(d.ops[i].ax[a]) && d.ops[i].ax[a].kind == src_record);
        foot_label(s, f, t + d.ops[i].hours / 2, what + (any ? ", from its record" : ", no record: not counted"), tag);
        t += d.ops[i].hours;
    }
    // Each value once, however many axes share it; where it is reached, per axis.
    // A time past the day only of the axis that governs.
    std::vector<value_mark> marks;
    std::vector<double> drawn;
    for (int a : axes)
        for (int lim = 0; lim < 2; lim++) {
            double v = lim ? d.vdv_limit[a] : d.vdv_action[a];
            double r = vdv_reached_at(d, a, v);
            if (r > xmax && axes.size() > 1 && !(o.dose.top_axes >> a & 1))
                r = -1;
            std::string who = (axes.size() > 1 ? std::string(1, axis_names[a]) + ": " : std::string()) +
                              (lim ? "limit" : "action");
            bool first = std::find(drawn.begin(), drawn.end(), v) == drawn.end();
            if (first)
                drawn.push_back(v);
            marks.push_back({r, v, first ? (lim ? "limit" : "action") : nullptr, u_vdv,
                             lim ? "#c0392b" : "#d35400", who});
        }
    value_marks(s, f, marks, tag);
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

// A record's running r.m.s. over its time, the MTVV marked where it is: a
// band from the lowest to the highest of each stretch, which a long record
// fills where a line would be a block of ink, with the highest as its edge.
static std::string record_panel(const record_trace &r, std::size_t i, frame f, double height)
{
    std::string s;
    std::vector<double> t, hi;
    line(s, "$record_%d << EOD", int(i + 1));
    for (std::size_t k = 0; k < r.t.size() && k < r.rms.size(); k++) {
        double low = k < r.low.size() ? r.low[k] : r.rms[k];
        line(s, "%s %s %s", num(r.t[k]).c_str(), num(r.rms[k]).c_str(), num(low).c_str());
        t.push_back(r.t[k]);
        hi.push_back(r.rms[k]);
    }
    line(s, "EOD");
    char at[64];
    std::snprintf(at, sizeof at, "%.1f s", r.t_mtvv);
    line(s, "set title %s",
         text(named(r.name) + "\n" + axis_names[r.axis] + " axis: running r.m.s., MTVV = " + g4(r.mtvv) + " " + u_ms2 +
              " at " + at)
             .c_str());
    // Room above the MTVV for its label; a record at rest gets a scale all
    // the same.
    double top = r.mtvv, end = r.t_mtvv;
    for (std::size_t k = 0; k < t.size(); k++) {
        top = std::max(top, hi[k]);
        end = std::max(end, t[k]);
    }
    f.x0 = 0;
    f.x1 = (end > 0 ? end : 1) * (1 + 12 / (f.right - f.left));   // room for a point at the record's end
    f.y0 = 0;
    f.y1 = top > 0 ? 1.3 * top : 1;
    f.curve(t, hi);
    f.margins(s, pic_w, height);
    line(s, "set xrange [0:%s]\nset yrange [0:%s]\nset ylabel %s", num(f.x1).c_str(), num(f.y1).c_str(),
         text(std::string(1, u_ms2)).c_str());
    line(s, "set xlabel 'seconds into the record'");
    f.key(1, 14);
    f.taken.push_back({r.t_mtvv - f.dx(6), r.t_mtvv + f.dx(6), r.mtvv - f.dy(6), r.mtvv + f.dy(6)});
    std::string label = "MTVV " + g4(r.mtvv) + " " + u_ms2;
    double n = chars_of(label), dx = f.dx(9), dy = f.dy(line_px / 2 + 4);
    std::vector<frame::box> offers{f.text_box(r.t_mtvv + dx, r.mtvv + dy, n, 'l'),
                                   f.text_box(r.t_mtvv - dx, r.mtvv + dy, n, 'r'),
                                   f.text_box(r.t_mtvv, r.mtvv + dy, n, 'c'),
                                   f.text_box(r.t_mtvv + 1.5 * dx, r.mtvv, n, 'l'),
                                   f.text_box(r.t_mtvv - 1.5 * dx, r.mtvv, n, 'r'),
                                   // clear of the key, beside it: above every point of the trace still
                                   f.text_box(std::max(r.t_mtvv, f.taken[0].x1) + dx, r.mtvv + dy, n, 'l')};
    const frame::box &b = offers[f.place(offers)];
    line(s, "set label 1 '' at %s,%s point pointtype 7 pointsize 1.2 linecolor rgb '#c0392b' front",
         num(r.t_mtvv).c_str(), num(r.mtvv).c_str());
    line(s, "set label 2 %s at %s,%s left front", text(label).c_str(), num(b.x0).c_str(),
         num((b.y0 + b.y1) / 2).c_str());
    line(s, "plot $record_%d using 1:3:2 with filledcurves fillstyle solid 1.0 noborder linecolor rgb '#9db4cc' "
            "title 'running r.m.s.', \\",
         int(i + 1));
    line(s, "    $record_%d using 1:2 with lines linewidth 1 linecolor rgb '#2c3e50' notitle", int(i + 1));
    line(s, "unset label\nunset xlabel");
    return s;
}

// The axes drawn, the dose value's panel, and the rows of records each
// picture holds: four rows of panels at most a page.
constexpr std::size_t page_rows = 4;
static std::size_t day_panels(const day_out &o)
{
    std::size_t n = 0;
    for (int a = 0; a < naxes; a++)
        n += o.axes >> a & 1;
    return n + (o.records && o.dose.axes);
}
static std::size_t record_rows(std::size_t records)
{
    return records == 1 ? 1 : (records + 1) / 2;
}
static std::size_t first_rows(const day_out &o, std::size_t records)
{
    std::size_t p = day_panels(o);
    return std::min(record_rows(records), p < page_rows ? page_rows - p : 0);
}

std::size_t day_pictures(const day_out &o, std::size_t records)
{
    std::size_t rest = record_rows(records) - first_rows(o, records);
    return 1 + (rest + page_rows - 1) / page_rows;
}

std::string picture_name(const std::string &first, std::size_t k)
{
    if (k == 0)
        return first;
    // The extension: after the last dot of the last part of the name, a
    // dot at its start not counted.
    std::size_t part = first.find_last_of("/\\");
    part = part == std::string::npos ? 0 : part + 1;
    std::size_t dot = first.rfind('.');
    if (dot == std::string::npos || dot <= part)
        dot = first.size();
    return first.substr(0, dot) + "-" + std::to_string(k + 1) + first.substr(dot);
}

std::string day_script(const day_in &d, const day_out &o, const std::vector<record_trace> &records,
                       const std::string &picture, bool svg, std::size_t page)
{
    const std::size_t pages = day_pictures(o, records.size());
    // The records of this page: those of its rows.
    std::size_t row0 = page ? first_rows(o, records.size()) + (page - 1) * page_rows : 0;
    std::size_t row1 = page ? row0 + page_rows : first_rows(o, records.size());
    std::size_t rec0 = records.size() == 1 ? row0 : 2 * row0;
    std::size_t rec1 = std::min(records.size(), records.size() == 1 ? row1 : 2 * row1);
    rec0 = std::min(rec0, rec1);

    std::vector<int> axes;
    for (int a = 0; a < naxes; a++)
        if (o.axes >> a & 1)
            axes.push_back(a);
    std::vector<int> doses;   // the axes some record gives for the dose value
    for (int a = 0; a < naxes; a++)
        if (o.records && o.dose.axes >> a & 1)
            doses.push_back(a);
    // Full-width panels for the day, then the records two to a row (one
    // alone takes the row), so that a day of three axes and a record of
    // each stays a page.
    if (page) {
        axes.clear();
        doses.clear();
    }
    const std::size_t panels = axes.size() + !doses.empty();
    const std::size_t rows = record_rows(rec1 - rec0) * (rec1 > rec0);
    std::string title = day_title(d, o);
    if (pages > 1)
        title += ", picture " + std::to_string(page + 1) + " of " + std::to_string(pages);
    const double head = 24 + line_px * double(1 + std::count(title.begin(), title.end(), '\n'));
    const double height = std::ceil(head + panel_h * double(panels) + row_h * double(rows) + 10);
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
        line(s, "set terminal svg size 1000,%d enhanced font 'sans,12' background '#ffffff'", int(height));
    else
        line(s, "if (strstrt(GPVAL_TERMINALS, 'pngcairo') > 0) { set terminal pngcairo size 1000,%d enhanced "
                "font ',10' } else { set terminal png size 1000,%d enhanced }",
             int(height), int(height));
    line(s, "set output %s", gnuplot_output(picture).c_str());
    line(s, "set multiplot title %s", text(title).c_str());
    // Enhanced text only where typeset() made it so: the key's and the
    // labels' texts are taken literally.
    line(s, "set grid\nset key top left box opaque noenhanced\nset xlabel noenhanced");

    double y = head;
    for (std::size_t n = 0; n < axes.size(); n++, y += panel_h) {
        int a = axes[n];
        char ax = axis_names[a];
        frame f{80, pic_w - 30, y + panel_top, y + panel_h - panel_foot, 0, 1, 0, 1, {}, {}};
        // The level of each operation, as a box from its start to its end.
        line(s, "$level_%c << EOD", ax);
        double t = 0, top = std::max({d.limit[a], d.action[a], o.a8[a]});
        for (const operation &op : d.ops) {
            double ka = ka_of(op, a);
            line(s, "%s %s %s", num(t).c_str(), num(t + op.hours).c_str(), num(ka).c_str());
            f.lines.push_back({t, t + op.hours, ka, ka});
            f.lines.push_back({t, t, 0, ka});
            f.lines.push_back({t + op.hours, t + op.hours, 0, ka});
            top = std::max(top, ka);
            t += op.hours;
        }
        line(s, "EOD");
        // The build-up: a square root within each operation, so points
        // close enough for a smooth line, and the exact figure at its ends.
        std::vector<a8_point> ends = a8_build_up(d, a);
        std::vector<double> cx{0}, cy{0};
        line(s, "$a8_%c << EOD", ax);
        line(s, "0 0");
        for (std::size_t i = 0; i < d.ops.size(); i++) {
            double ka = ka_of(d.ops[i], a);
            double e0 = t0 * ends[i].a8 * ends[i].a8;
            for (int k = 1; k < 40; k++) {
                double dt = d.ops[i].hours * k / 40;
                cx.push_back(ends[i].t + dt);
                cy.push_back(std::sqrt((e0 + ka * ka * dt) / t0));
                line(s, "%s %s", num(cx.back()).c_str(), num(cy.back()).c_str());
            }
            cx.push_back(ends[i + 1].t);
            cy.push_back(ends[i + 1].a8);
            line(s, "%s %s", num(ends[i + 1].t).c_str(), num(ends[i + 1].a8).c_str());
        }
        line(s, "EOD");
        f.curve(cx, cy);
        // A day of one operation: the build-up were it to go on.
        const bool more = d.ops.size() == 1 && xmax > hours;
        if (more) {
            std::vector<double> mx, my;
            line(s, "$more_%c << EOD", ax);
            double ka = ka_of(d.ops[0], a);
            for (int k = 0; k <= 40; k++) {
                mx.push_back(hours + (xmax - hours) * k / 40);
                my.push_back(ka * std::sqrt(mx.back() / t0));
                line(s, "%s %s", num(mx.back()).c_str(), num(my.back()).c_str());
            }
            line(s, "EOD");
            f.curve(mx, my);
        }
        f.x1 = xmax * (1 + 12 / (f.right - f.left));   // room for a point at the day's end
        f.y1 = top * 1.3;
        f.margins(s, pic_w, height);
        line(s, "set title %s",
             text(std::string(1, ax) + " axis, k = " + g4(health_k(a)) + ": A(8) = " + g4(o.a8[a]) + " " + u_ms2 +
                  ", exposure action value " + standing_word(stand(o.a8[a], d.action[a])) + ", limit value " +
                  standing_word(stand(o.a8[a], d.limit[a])))
                 .c_str());
        line(s, "set xrange [0:%s]\nset yrange [0:%s]", num(f.x1).c_str(), num(f.y1).c_str());
        line(s, "set ylabel %s", text(std::string(1, u_ms2)).c_str());
        line(s, "set xlabel 'hours into the day'");
        f.key(2 + more, more ? 35 : 30);
        int tag = 0;
        t = 0;
        for (std::size_t i = 0; i < d.ops.size(); i++) {
            const axis_in &x = d.ops[i].ax[a];
            std::string what = operation_label(d.ops, i) +
                               (!x.given                 ? std::string(", not given")
                                : std::string(", ") + name_of(x.weighting) +
                                      (exposure_axis(x) ? "" : ", not in A(8)"));
            foot_label(s, f, t + d.ops[i].hours / 2, what, tag, ka_of(d.ops[i], a));
            t += d.ops[i].hours;
        }
        value_marks(s, f,
                    {{reached_at(d, a, d.action[a]), d.action[a], "action", u_ms2, "#d35400", "action"},
                     {reached_at(d, a, d.limit[a]), d.limit[a], "limit", u_ms2, "#c0392b", "limit"}},
                    tag);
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
    if (!doses.empty()) {
        frame f{80, pic_w - 30, y + panel_top, y + panel_h - panel_foot, 0, 1, 0, 1, {}, {}};
        s += dose_panel(d, o, doses, hours, xmax, f, height);
        y += panel_h;
    }
    for (std::size_t r = rec0; r < rec1; r++) {
        // Two to a row: the left and right halves, each with its own margins.
        bool whole = records.size() == 1, right = (r - rec0) % 2 == 1;
        double l = whole ? 80 : right ? pic_w / 2 + 70 : 70, rr = whole || right ? pic_w - 30 : pic_w / 2 - 25;
        double top = y + double((r - rec0) / 2) * row_h;
        frame f{l, rr, top + row_top, top + row_h - row_foot, 0, 1, 0, 1, {}, {}};
        s += record_panel(records[r], r, f, height);
    }
    line(s, "unset multiplot");
    return s;
}
