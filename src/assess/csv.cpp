// One figure a line, "operation,axis,quantity,value": a spreadsheet opens
// it as it is, and a script finds a figure by its first three fields.
// Numbers are the shortest text that reads back as the same double.
#include "assess/report.h"

#include "assess/figures.h"

static void row(std::string &s, const std::string &op, int a, const char *quantity, const std::string &value)
{
    s += op + "," + (a < 0 ? "" : std::string(1, axis_names[a])) + "," + quantity + "," + field(value) + "\n";
}

// One row of the day a named axis, for each axis of bits.
static void axis_rows(std::string &s, const char *quantity, unsigned bits)
{
    for (int a = 0; a < naxes; a++)
        if (bits >> a & 1)
            row(s, "day", -1, quantity, std::string(1, axis_names[a]));
}

static const char *const standings[] = {"below", "reached", "exceeded"};

std::string csv(const day_in &d, const day_out &o)
{
    std::string s = "operation,axis,quantity,value\n";
    for (std::size_t i = 0; i < d.ops.size(); i++) {
        const operation &op = d.ops[i];
        std::string n = std::to_string(i + 1);
        row(s, n, -1, "hours", num(op.hours));
        for (int a = 0; a < naxes; a++) {
            const axis_in &x = op.ax[a];
            if (!x.given)
                continue;
            if (!x.file.empty()) {
                row(s, n, a, "file", x.file);
                row(s, n, a, "units", units_names[x.units - 1]);
                row(s, n, a, "f_first", num(x.flo));
                row(s, n, a, "f_last", num(x.fhi));
            }
            row(s, n, a, "weighting", weighting_names[x.weighting - 1]);
            row(s, n, a, "a_w", num(x.a_w));
            row(s, n, a, "k", num(health_k(a)));
            row(s, n, a, "k_a_w", num(health_k(a) * x.a_w));
            row(s, n, a, "comfort_k", num(d.comfort_k[a]));
        }
        double av = total_value(op, d.comfort_k);
        row(s, n, -1, "a_v", num(av));
        unsigned c = comfort(av);
        for (int r = 0; r < nreactions; r++)
            if (c >> r & 1)
                row(s, n, -1, "comfort", reactions[r]);
    }
    for (int a = 0; a < naxes; a++)
        if (o.axes >> a & 1)
            row(s, "day", a, "A8", num(o.a8[a]));
    row(s, "day", -1, "A8", num(o.top));
    axis_rows(s, "A8_axis", o.top_axes);
    for (int a = 0; a < naxes; a++)
        if (o.axes >> a & 1) {
            row(s, "day", a, "action_value", num(d.action[a]));
            row(s, "day", a, "limit_value", num(d.limit[a]));
        }
    row(s, "day", -1, "action", standings[o.action]);
    axis_rows(s, "action_axis", o.action_axes);
    row(s, "day", -1, "limit", standings[o.limit]);
    axis_rows(s, "limit_axis", o.limit_axes);
    if (d.ops.size() == 1) {
        row(s, "day", -1, "hours_to_action", num(o.to_action));
        row(s, "day", -1, "hours_to_limit", num(o.to_limit));
    }
    return s;
}
