/*
 * Computes a working day's whole-body vibration figures from the per-operation axis levels that
 * day_in carries. assess first adds each exposure axis's points and A(8) over the operations. It
 * then ranks the axes against the action and limit values with highest and worst, and gives times
 * to reach those values only for a one-operation day. Last it calls dose, which repeats the
 * ranking over VDV figures taken from records alone and marks axes that other sources give as
 * partial. Every figure reads x.a_w and x.fig as they stand, so an axis with joined records counts
 * at its joined figures only once join_records has run on it.
 */
#include "assess/assess.h"

#include <cmath>

#include "base/say.h"
#include "weighting/total.h"

const char *psd_units_name(psd_units u)
{
    return u == psd_units::g2_per_hz ? "G^2/Hz" : "(m/s^2)^2/Hz";
}

bool exposure_axis(const axis_in &x)
{
    return x.given && !for_motion_sickness(x.weighting);
}

double health_k(int a)
{
    // Axis z takes 1.0; x, y and any other index take 1.4.
    return a == ax_z ? 1.0 : 1.4;
}

double a8(const std::vector<operation> &ops, int a)
{
    double sum = 0;
    for (const operation &op : ops)
        if (exposure_axis(op.ax[a])) {
            // Example: one operation of 4 h at a_w 0.5 on x gives ka 0.7, sum 0.49 * 4 = 1.96, and
            // A(8) = sqrt(1.96 / 8) = 0.495.
            double ka = health_k(a) * op.ax[a].a_w;
            sum += ka * ka * op.hours;
        }
    return std::sqrt(sum / t0);
}

double points(double ka, double hours)
{
    // Example: ka 0.5 for 8 h gives 100; ka 1.15 for 8 h gives 2.3^2 * 100 = 529.
    double r = ka / 0.5;
    return 100 * r * r * hours / t0;
}

double vdv_exposure(const axis_in &x, double hours)
{
    // Example: VDV 2 over a 600 s record with 4 h of exposure gives 14400 / 600 = 24, 24^0.25 =
    // 2.213, so 4.43.
    return x.fig.vdv * std::pow(hours * 3600 / x.fig.duration, 0.25);
}

double record_multiple(const axis_in &x, double hours)
{
    const double m = hours * 3600 / x.fig.duration;
    // Example: a 60 s record for 1 h gives 60 and is returned; a 120 s record for 1 h gives 30 and
    // so 0.
    return m >= short_record ? m : 0;
}

void group_faults(const operation &op, int group, const instrument_faults *f[naxes])
{
    for (int a = 0; a < naxes; a++) {
        const axis_in &x = op.ax[a];
        // Cleared first, so each axis that is not a record of this group stays null.
        f[a] = nullptr;
        if (!x.given || x.kind != src_record)
            continue;
        // A lone record counts by its own group. Once joined, only the parts' groups count, and
        // the last matching part wins.
        if (x.joined.empty() && x.group == group)
            f[a] = &x.faults;
        for (const axis_in &p : x.joined)
            if (p.group == group)
                f[a] = &p.faults;
    }
}

std::string operation_label(const std::vector<operation> &ops, std::size_t i)
{
    return ops[i].name.empty() ? "operation " + std::to_string(i + 1) : shown(ops[i].name);
}

void join_records(axis_in &x)
{
    // A single record keeps the figures it was read with.
    if (x.joined.empty())
        return;
    record_figures f{};
    double energy = 0, fourth = 0, sick = 0;
    long long samples = 0;
    bool still = true;
    for (std::size_t i = 0; i < x.joined.size(); i++) {
        const axis_in &p = x.joined[i];
        const record_figures &g = p.fig;
        f.samples += g.samples;
        f.duration += g.duration;
        // Energy weights each a_w^2 by its duration. Example: 0.4 over 100 s and 0.8 over 300 s
        // give 16 + 192 = 208, over 400 s that is 0.52, so a_w = 0.721.
        energy += g.a_w * g.a_w * g.duration;
        // Fourth powers add. Example: VDV 2 and 3 give 16 + 81 = 97, whose fourth root is 3.138.
        fourth += g.vdv * g.vdv * g.vdv * g.vdv;
        sick += g.msdv * g.msdv;
        samples += p.samples;
        still = still && p.still;
        // i == 0 seeds the maximum; the strict > keeps the earliest of equal peaks, and peak_of
        // indexes joined.
        if (i == 0 || g.peak > f.peak) {
            f.peak = g.peak;
            f.peak_time = g.peak_time;
            x.peak_of = i;
        }
        if (i == 0 || g.mtvv > f.mtvv) {
            f.mtvv = g.mtvv;
            f.mtvv_time = g.mtvv_time;
            x.mtvv_of = i;
        }
    }
    f.a_w = std::sqrt(energy / f.duration);
    f.vdv = std::sqrt(std::sqrt(fourth));
    f.msdv = std::sqrt(sick);
    // t4 is the whole duration's fourth root: vdv_ratio compares VDV with a_w T^1/4, and evdv
    // estimates it as 1.4 a_w T^1/4.
    const double t4 = std::sqrt(std::sqrt(f.duration));
    // Ratios are NAN where the joined a_w is 0.
    f.crest = f.a_w > 0 ? f.peak / f.a_w : NAN;
    f.mtvv_ratio = f.a_w > 0 ? f.mtvv / f.a_w : NAN;
    f.vdv_ratio = f.a_w > 0 ? f.vdv / (f.a_w * t4) : NAN;
    f.evdv = 1.4 * f.a_w * t4;
    x.fig = f;
    x.a_w = f.a_w;
    x.samples = samples;
    x.still = still;
    // The day's picture shows the running r.m.s. of the record that holds the largest MTVV.
    x.trace = x.joined[x.mtvv_of].trace;
    // Each record's instrument is its own, said of it.
    x.faults = instrument_faults{};
}

double reach_vdv_hours(double value, double kvdv, double seconds)
{
    if (kvdv == 0)
        return HUGE_VAL;
    double r = value / kvdv;
    // Example: value 9.1, kvdv 4.55 and 600 s give r = 2, r^4 = 16, so 9600 s = 2.667 h.
    return seconds * (r * r) * (r * r) / 3600;
}

double reach_hours(double value, double ka)
{
    if (ka == 0)
        return HUGE_VAL;
    double r = value / ka;
    // Example: value 0.5 and ka 0.25 give r = 2, so 8 * 4 = 32 h.
    return t0 * r * r;
}

double total_value(const operation &op, const double k[naxes])
{
    double a_w[naxes];
    weighting_id weighting[naxes];
    unsigned given = 0;
    for (int a = 0; a < naxes; a++) {
        a_w[a] = op.ax[a].a_w;
        weighting[a] = op.ax[a].weighting;
        given |= unsigned(op.ax[a].given) << a;
    }
    return total_value(k, a_w, given, weighting);
}

standing stand(double level, double value)
{
    // The enum's order below < reached < exceeded lets worst rank standings with >.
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
        // The first range excludes 0.315 and the last excludes 2; the others hold both ends.
        // Example: 0.9 sets bits 2 and 3, 0.315 sets bit 1 alone, and 2 sets bit 4 alone.
        bool in = r == 0               ? av < ranges[r].hi
                  : r == nreactions - 1 ? av > ranges[r].lo
                                        : ranges[r].lo <= av && av <= ranges[r].hi;
        if (in)
            bits |= 1u << r;
    }
    return bits;
}

// The worst standing of the given axes' levels against per-axis values,
// and the axes that stand so.
static standing worst(unsigned given, const double level[naxes], const double value[naxes], unsigned &axes)
{
    standing w = below;
    axes = 0;
    for (int a = 0; a < naxes; a++) {
        if (!(given >> a & 1))
            continue;
        standing s = stand(level[a], value[a]);
        // A worse standing restarts the axis set; below never adds bits, so a day all below has
        // axes 0.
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
        if (exposure_axis(op.ax[a]))
            t = std::fmin(t, reach_hours(value[a], health_k(a) * op.ax[a].a_w));
    return t;
}

// The highest of the given axes' levels, and the axes that have it.
static double highest(unsigned given, const double level[naxes], unsigned &axes)
{
    double top = 0;
    axes = 0;
    for (int a = 0; a < naxes; a++) {
        if (!(given >> a & 1))
            continue;
        // The first given axis seeds top whatever its level, so equal levels, zeros included, each
        // set their bit.
        if (axes == 0 || level[a] > top) {
            top = level[a];
            axes = 0;
        }
        if (level[a] == top)
            axes |= 1u << a;
    }
    return top;
}

static dose_out dose(const day_in &d, unsigned day_axes)
{
    dose_out o;
    double sum[naxes] = {};
    for (const operation &op : d.ops)
        for (int a = 0; a < naxes; a++) {
            const axis_in &x = op.ax[a];
            if (!exposure_axis(x))
                continue;
            // A level or spectrum gives no VDV, so that axis is partial for the day.
            if (x.kind != src_record) {
                o.partial |= 1u << a;
                continue;
            }
            o.axes |= 1u << a;
            double v = health_k(a) * vdv_exposure(x, op.hours);
            sum[a] += (v * v) * (v * v);
        }
    // Partial also covers day axes that no record gives at all. Example: z by record in one
    // operation and by level in another is partial, and y given only by levels is partial too.
    o.partial = day_axes & (o.partial | ~o.axes);
    for (int a = 0; a < naxes; a++)
        o.vdv[a] = std::pow(sum[a], 0.25);
    o.top = highest(o.axes, o.vdv, o.top_axes);
    // Partial figures below a value leave the day's standing open; above
    // it, the day is above it all the more.
    o.action = o.records_action = worst(o.axes, o.vdv, d.vdv_action, o.action_axes);
    o.limit = o.records_limit = worst(o.axes, o.vdv, d.vdv_limit, o.limit_axes);
    if (o.partial && o.action != exceeded)
        o.action = unknown;
    if (o.partial && o.limit != exceeded)
        o.limit = unknown;
    // Times come only for one operation whose exposure axes are all records.
    if (d.ops.size() == 1 && !o.partial) {
        o.to_action = o.to_limit = HUGE_VAL;
        for (int a = 0; a < naxes; a++)
            if (o.axes >> a & 1) {
                const axis_in &x = d.ops[0].ax[a];
                double kv = health_k(a) * x.fig.vdv;
                o.to_action = std::fmin(o.to_action, reach_vdv_hours(d.vdv_action[a], kv, x.fig.duration));
                o.to_limit = std::fmin(o.to_limit, reach_vdv_hours(d.vdv_limit[a], kv, x.fig.duration));
            }
    }
    return o;
}

day_out assess(const day_in &d)
{
    day_out o;
    for (const operation &op : d.ops)
        for (int a = 0; a < naxes; a++) {
            const axis_in &x = op.ax[a];
            // Any given record axis counts, Wf-weighted ones included.
            o.records = o.records || (x.given && x.kind == src_record);
            if (exposure_axis(x)) {
                o.axes |= 1u << a;
                o.points[a] += points(health_k(a) * x.a_w, op.hours);
            }
        }
    for (int a = 0; a < naxes; a++)
        if (o.axes >> a & 1)
            o.a8[a] = a8(d.ops, a);
    o.top = highest(o.axes, o.a8, o.top_axes);
    // The axes of the top points are not kept.
    unsigned top_points;
    o.top_points = highest(o.axes, o.points, top_points);
    o.action = worst(o.axes, o.a8, d.action, o.action_axes);
    o.limit = worst(o.axes, o.a8, d.limit, o.limit_axes);
    // With several operations the times stay 0.
    if (d.ops.size() == 1) {
        o.to_action = first_reach(d.ops[0], d.action);
        o.to_limit = first_reach(d.ops[0], d.limit);
    }
    // dose takes the day's axes so that axes lacking a record can be marked partial.
    o.dose = dose(d, o.axes);
    return o;
}

bool beyond_range(const day_in &d, const day_out &o)
{
    bool moves = false;
    for (const operation &op : d.ops) {
        for (int a = 0; a < naxes; a++)
            if (exposure_axis(op.ax[a])) {
                if (!std::isfinite(health_k(a) * op.ax[a].a_w))
                    return true;
                // moves is true where some exposure axis has a positive a_w.
                moves = moves || op.ax[a].a_w > 0;
            }
        if (!std::isfinite(total_value(op, d.comfort_k)))
            return true;
    }
    // A time is infinite only where no axis moves: the value is never reached.
    bool times = d.ops.size() == 1 && moves;
    // With movement a single operation's time is finite, so an infinite time means the squared
    // ratio overflowed.
    if (!std::isfinite(o.top) || (times && (std::isinf(o.to_action) || std::isinf(o.to_limit))))
        return true;
    for (int a = 0; a < naxes; a++)
        if (!std::isfinite(o.points[a]))
            return true;
    // Without records the dose figures stay zero and need no check.
    if (!o.records)
        return false;
    for (int a = 0; a < naxes; a++)
        if (!std::isfinite(o.dose.vdv[a]))
            return true;
    // A record that moves on an axis of the day has a finite time to each value.
    bool doses = d.ops.size() == 1 && !o.dose.partial && o.dose.top > 0;
    return doses && (std::isinf(o.dose.to_action) || std::isinf(o.dose.to_limit));
}
