#include "assess/report.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "assess/figures.h"

// Appends the text printed, all of it: a file's name has no bound.
static void add(std::string &s, const char *fmt, ...) __attribute__((format(printf, 2, 3)));
static void add(std::string &s, const char *fmt, ...)
{
    va_list ap, again;
    va_start(ap, fmt);
    va_copy(again, ap);
    int n = std::vsnprintf(nullptr, 0, fmt, ap);
    va_end(ap);
    if (n > 0) {
        std::size_t at = s.size();
        s.resize(at + std::size_t(n) + 1);
        std::vsnprintf(&s[at], std::size_t(n) + 1, fmt, again);
        s.resize(at + std::size_t(n));
    }
    va_end(again);
}

purpose range_of(long weighting)
{
    if (weighting == 3)
        return {0.1, 0.5, "motion sickness"};
    return {0.5, 80, "health and comfort"};
}

// "z", "x and z", "x, y and z"
static std::string axes(unsigned bits)
{
    std::string s;
    int n = 0, total = __builtin_popcount(bits);
    for (int a = 0; a < naxes; a++)
        if (bits >> a & 1) {
            n++;
            if (n > 1)
                s += n == total ? " and " : ", ";
            s += axis_names[a];
        }
    return s;
}

// Per-axis figures of the given axes: "1.15" when all alike, else
// "x 1.15, y 1.15, z 0.8".
static std::string per_axis(const double v[naxes], unsigned bits)
{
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
    if (s == below)
        return "not reached";
    return std::string(s == reached ? "reached, not exceeded" : "exceeded") + " (" + axes(bits) + ")";
}

static std::string reach_text(double h)
{
    if (std::isinf(h))
        return "never";
    char b[64];
    std::snprintf(b, sizeof b, "%.1f h%s", h, h > 24 ? ", more than a day" : "");
    return b;
}

static std::string reactions_text(unsigned bits)
{
    std::string s;
    for (int r = 0; r < nreactions; r++)
        if (bits >> r & 1)
            s += std::string(s.empty() ? "" : " or ") + reactions[r];
    return s;
}

// What a spectrum's frequencies cover of the range its assessment rests on.
static std::string coverage(const axis_in &x)
{
    purpose p = range_of(x.weighting);
    std::string s = x.file + ": ";
    if (x.npts == 0)
        return s + "no points, none of it";
    s += g4(x.flo) + " to " + g4(x.fhi) + " Hz, ";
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

std::string report(const day_in &d, const day_out &o)
{
    std::string s = "Whole-body vibration: daily exposure and comfort by the r.m.s. method\n";
    std::vector<std::string> notes;
    for (std::size_t i = 0; i < d.ops.size(); i++) {
        const operation &op = d.ops[i];
        add(s, "\nOperation %ld: %g h\n", long(i + 1), op.hours);
        add(s, "  axis  weighting        a_w      k      k a_w  source\n");
        unsigned given = 0;
        for (int a = 0; a < naxes; a++) {
            const axis_in &x = op.ax[a];
            if (!x.given) {
                if (o.axes >> a & 1)
                    notes.push_back(std::string(1, axis_names[a]) + " is not given in operation " +
                                    std::to_string(i + 1) + ": it counts 0 there.");
                continue;
            }
            given |= 1u << a;
            std::string src = x.file.empty() ? "level given" : x.file + ", " + units_names[x.units - 1];
            add(s, "  %c     %-9s %10s %6s %10s  %s\n", axis_names[a], weighting_names[x.weighting - 1],
                g4(x.a_w).c_str(), g4(health_k(a)).c_str(), g4(health_k(a) * x.a_w).c_str(), src.c_str());
            if (x.weighting != posture_weighting(a))
                notes.push_back(std::string(1, axis_names[a]) + " is weighted " +
                                weighting_names[x.weighting - 1] + " in operation " + std::to_string(i + 1) +
                                ", not " + weighting_names[posture_weighting(a) - 1] +
                                " as for the daily exposure.");
        }
        double av = total_value(op, d.comfort_k);
        add(s, "  vibration total value a_v = %s m/s^2 (k = %s)\n", g4(av).c_str(),
            per_axis(d.comfort_k, given).c_str());
        add(s, "  likely reaction: %s\n", reactions_text(comfort(av)).c_str());
    }

    add(s, "\nDaily exposure A(8), T0 = %g h\n", t0);
    for (int a = 0; a < naxes; a++)
        if (o.axes >> a & 1)
            add(s, "  %c %10s\n", axis_names[a], g4(o.a8[a]).c_str());
    add(s, "  A(8) = %s m/s^2 (%s %s)\n", g4(o.top).c_str(), axes(o.top_axes).c_str(),
        o.top_axes & (o.top_axes - 1) ? "axes" : "axis");
    add(s, "  exposure action value %s m/s^2: %s\n", per_axis(d.action, o.axes).c_str(),
        standing_text(o.action, o.action_axes).c_str());
    add(s, "  exposure limit value %s m/s^2: %s\n", per_axis(d.limit, o.axes).c_str(),
        standing_text(o.limit, o.limit_axes).c_str());
    if (d.ops.size() == 1) {
        add(s, "  time to reach the exposure action value: %s\n", reach_text(o.to_action).c_str());
        add(s, "  time to reach the exposure limit value: %s\n", reach_text(o.to_limit).c_str());
    }

    s += "\nNotes\n"
         "  r.m.s. (basic) method only: a PSD carries no crest factor, so shocks\n"
         "  are not assessed; above a crest factor of 9 ISO 2631-1 asks for VDV\n"
         "  or MTVV.\n";
    for (const std::string &n : notes)
        s += "  " + n + "\n";
    // The files by the range their weighting rests on, each file once.
    for (long w : {1L, 3L}) {
        purpose p = range_of(w);
        std::vector<std::string> seen;
        for (const operation &op : d.ops)
            for (const axis_in &x : op.ax)
                if (x.given && !x.file.empty() && range_of(x.weighting).lo == p.lo) {
                    std::string c = coverage(x);
                    if (std::find(seen.begin(), seen.end(), c) == seen.end())
                        seen.push_back(c);
                }
        if (!seen.empty())
            add(s, "  Frequencies of the files against %s to %s Hz (%s):\n", g4(p.lo).c_str(),
                g4(p.hi).c_str(), p.what);
        for (const std::string &c : seen)
            s += "    " + c + "\n";
    }
    s += "  Levels in m/s^2 to 4 significant digits, times to 0.1 h; standings\n"
         "  and times come from the unrounded values.\n";
    return s;
}
