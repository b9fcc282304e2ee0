#include "assess/assess.h"

#include <cmath>

const char axis_names[naxes + 1] = "xyz";
const char *const units_names[2] = {"G^2/Hz", "(m/s^2)^2/Hz"};

long posture_weighting(int a)
{
    return a == ax_z ? 1 : 2;
}

double health_k(int a)
{
    return a == ax_z ? 1.0 : 1.4;
}

double a8(const std::vector<operation> &ops, int a)
{
    double sum = 0;
    for (const operation &op : ops)
        if (op.ax[a].given) {
            double ka = health_k(a) * op.ax[a].a_w;
            sum += ka * ka * op.hours;
        }
    return std::sqrt(sum / t0);
}

double reach_hours(double value, double ka)
{
    if (ka == 0)
        return HUGE_VAL;
    double r = value / ka;
    return t0 * r * r;
}

double total_value(const operation &op, const double k[naxes])
{
    double sum = 0;
    for (int a = 0; a < naxes; a++)
        if (op.ax[a].given) {
            double v = k[a] * op.ax[a].a_w;
            sum += v * v;
        }
    return std::sqrt(sum);
}

standing stand(double level, double value)
{
    return level > value ? exceeded : level == value ? reached : below;
}

// Likely reactions in public transport, m/s^2. The ranges overlap on
// purpose; each holds both its ends, but "below" and "above" neither.
static const struct {
    double lo, hi;
} ranges[nreactions] = {
    {0, 0.315},          // below 0.315
    {0.315, 0.63},
    {0.5, 1},
    {0.8, 1.6},
    {1.25, 2.5},
    {2, HUGE_VAL},       // above 2
};
const char *const reactions[nreactions] = {
    "not uncomfortable",   "a little uncomfortable", "fairly uncomfortable",
    "uncomfortable",       "very uncomfortable",     "extremely uncomfortable",
};

unsigned comfort(double av)
{
    unsigned bits = 0;
    for (int r = 0; r < nreactions; r++) {
        bool in = r == 0               ? av < ranges[r].hi
                  : r == nreactions - 1 ? av > ranges[r].lo
                                        : ranges[r].lo <= av && av <= ranges[r].hi;
        if (in)
            bits |= 1u << r;
    }
    return bits;
}

// The worst standing of the day's axes against per-axis values, and the
// axes that stand so.
static standing worst(const day_out &o, const double value[naxes], unsigned &axes)
{
    standing w = below;
    axes = 0;
    for (int a = 0; a < naxes; a++) {
        if (!(o.axes >> a & 1))
            continue;
        standing s = stand(o.a8[a], value[a]);
        if (s > w) {
            w = s;
            axes = 0;
        }
        if (s == w && s != below)
            axes |= 1u << a;
    }
    return w;
}

// The first time one of the operation's axes reaches its value.
static double first_reach(const operation &op, const double value[naxes])
{
    double t = HUGE_VAL;
    for (int a = 0; a < naxes; a++)
        if (op.ax[a].given)
            t = std::fmin(t, reach_hours(value[a], health_k(a) * op.ax[a].a_w));
    return t;
}

day_out assess(const day_in &d)
{
    day_out o;
    for (const operation &op : d.ops)
        for (int a = 0; a < naxes; a++)
            if (op.ax[a].given)
                o.axes |= 1u << a;
    for (int a = 0; a < naxes; a++) {
        if (!(o.axes >> a & 1))
            continue;
        o.a8[a] = a8(d.ops, a);
        if (o.top_axes == 0 || o.a8[a] > o.top) {
            o.top = o.a8[a];
            o.top_axes = 0;
        }
        if (o.a8[a] == o.top)
            o.top_axes |= 1u << a;
    }
    o.action = worst(o, d.action, o.action_axes);
    o.limit = worst(o, d.limit, o.limit_axes);
    if (d.ops.size() == 1) {
        o.to_action = first_reach(d.ops[0], d.action);
        o.to_limit = first_reach(d.ops[0], d.limit);
    }
    return o;
}

bool beyond_range(const day_in &d, const day_out &o)
{
    bool moves = false;
    for (const operation &op : d.ops) {
        for (int a = 0; a < naxes; a++)
            if (op.ax[a].given) {
                if (!std::isfinite(health_k(a) * op.ax[a].a_w))
                    return true;
                moves = moves || op.ax[a].a_w > 0;
            }
        if (!std::isfinite(total_value(op, d.comfort_k)))
            return true;
    }
    // A time is infinite only where no axis moves: the value is never reached.
    bool times = d.ops.size() == 1 && moves;
    return !std::isfinite(o.top) || (times && (std::isinf(o.to_action) || std::isinf(o.to_limit)));
}
