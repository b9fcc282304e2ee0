// The spread of each file's weighted level as a table and as CSV.
#include <cmath>
#include <cstdio>

#include "assess/bands.h"
#include "base/numtext.h"
#include "base/say.h"
#include "weighting/tables.h"

// The level reached at each band's upper edge, read off the curve, which
// holds every edge inside the integrated range: the last band's is a_w.
static std::vector<double> reached_at_edges(const level_spread &s)
{
    std::vector<double> r;
    std::size_t i = 0;
    for (const band_part &b : s.bands) {
        double edge = band_edge(b.n, true);
        // i never moves back, so each band's search starts where the last one stopped; it halts at
        // the first point at or past the edge, or at the last point.
        while (i + 1 < s.curve.size() && s.curve[i].f < edge)
            i++;
        r.push_back(s.curve[i].rms);
    }
    return r;
}

// A file's units as the tables say them: a spectrum's, or a record's.
static const char *units_of(const axis_in &x)
{
    if (x.kind == src_record)
        return x.record_in == record_units::g ? "record in g" : x.record_in == record_units::mg ? "record in mg" : "record in m/s^2";
    return psd_units_name(x.psd_in);
}

// "Operation 1, z: seat-z.psd, G^2/Hz, Wk"
static std::string heading(const axis_spread &a)
{
    return "Operation " + std::to_string(a.op + 1) + ", " + axis_names[a.axis] + ": " + shown(a.in->file) + ", " +
           units_of(*a.in) + ", " + name_of(a.in->weighting);
}

// The rows of a table: a record's what lies below its bands first and
// above them last, each band between.
struct table_row {
    std::string name;
    double lo, hi, sq, reached;
};

static std::vector<table_row> table_rows(const axis_spread &a)
{
    const level_spread &p = a.spread;
    std::vector<table_row> rows;
    std::vector<double> up = reached_at_edges(p);
    // The below and above rows appear only for records that have bands; below reaches sqrt(below).
    if (p.outside && !p.bands.empty())
        rows.push_back({"below", 0, band_edge(p.bands.front().n, false), p.below, std::sqrt(p.below)});
    for (std::size_t i = 0; i < p.bands.size(); i++) {
        const band_part &b = p.bands[i];
        rows.push_back({band_name(b.n), band_edge(b.n, false), band_edge(b.n, true), b.sq, up[i]});
    }
    if (p.outside && !p.bands.empty())
        rows.push_back({"above", band_edge(p.bands.back().n, true), p.curve.back().f, p.above, p.curve.back().rms});
    return rows;
}

// The band whose mean square is the largest, the first of equals.
static const band_part &dominant(const level_spread &s)
{
    // Callers must pass at least one band; bands_report checks this before calling.
    const band_part *top = &s.bands.front();
    for (const band_part &b : s.bands)
        if (b.sq > top->sq)
            top = &b;
    return *top;
}

std::string bands_report(const day_in &d, const std::vector<axis_spread> &s)
{
    std::string r = "Where the weighted level lies: one-third-octave bands\n";
    char line[160];
    for (const axis_spread &a : s) {
        const level_spread &p = a.spread;
        r += '\n';
        r += heading(a) + '\n';
        // A record's spread covers its whole weighted record from 0 Hz; a spectrum's covers the
        // integrated range and also gives the input level.
        if (p.outside)
            std::snprintf(line, sizeof line, "  a_w = %s m/s^2 from the whole weighted record, 0 to %s Hz\n",
                          g4(a.levels.weighted).c_str(), g4(p.curve.back().f).c_str());
        else
            std::snprintf(line, sizeof line, "  input level %s m/s^2, a_w = %s m/s^2 from %s to %s Hz\n",
                          g4(a.levels.input).c_str(), g4(a.levels.weighted).c_str(), g4(p.curve.front().f).c_str(),
                          g4(p.curve.back().f).c_str());
        r += line;
        r += "   band Hz     from Hz       to Hz   a_w m/s^2  of a_w^2  a_w reached\n";
        for (const table_row &b : table_rows(a)) {
            std::snprintf(line, sizeof line, "  %8s  %10s  %10s  %10s  %6.1f %%  %11s\n", b.name.c_str(),
                          g4(b.lo).c_str(), g4(b.hi).c_str(), g4(std::sqrt(b.sq)).c_str(),
                          p.sum > 0 ? 100 * b.sq / p.sum : 0.0, g4(b.reached).c_str());
            r += line;
        }
        // Without bands there is no dominant band to name.
        if (p.bands.empty())
            continue;
        const band_part &top = dominant(p);
        std::snprintf(line, sizeof line, "  dominant band: %s Hz, %s m/s^2, %.1f %% of a_w^2\n",
                      band_name(top.n).c_str(), g4(std::sqrt(top.sq)).c_str(), 100 * top.sq / p.sum);
        r += line;
    }
    std::string given;
    for (std::size_t i = 0; i < d.ops.size(); i++)
        for (int a = 0; a < naxes; a++)
            if (const axis_in &x = d.ops[i].ax[a]; x.given && x.kind == src_level)
                given += "  Operation " + std::to_string(i + 1) + ", " + axis_names[a] +
                         ": a level given, no spectrum to spread.\n";
    // The note is added once, for the first record found.
    for (const axis_spread &a : s)
        if (a.spread.outside) {
            given += "  A record's bands split its whole weighted record over frequency, so\n"
                     "  that the rows add up to a_w^2: below and above hold what lies outside\n"
                     "  the weighting's nominal range (corvane-record --bands says how).\n";
            break;
        }
    if (!given.empty())
        r += "\nNotes\n" + given;
    return r;
}

// "1,z,seat-z.psd,G^2/Hz,Wk,"
static std::string axis_fields(const axis_spread &a)
{
    return std::to_string(a.op + 1) + "," + axis_names[a.axis] + "," + field(a.in->file) + "," +
           units_of(*a.in) + "," + name_of(a.in->weighting) + ",";
}

std::string bands_csv(const std::vector<axis_spread> &s)
{
    std::string r = "operation,axis,file,units,weighting,input_level,a_w,band_hz,lower_hz,upper_hz,"
                    "band_a_w,share,a_w_reached\n";
    for (const axis_spread &a : s) {
        // The input_level field is left empty for records.
        std::string head = axis_fields(a) + (a.spread.outside ? "" : num(a.levels.input)) + "," +
                           num(a.levels.weighted) + ",";
        for (const table_row &b : table_rows(a))
            r += head + b.name + "," + num(b.lo) + "," + num(b.hi) + "," + num(std::sqrt(b.sq)) + "," +
                 num(a.spread.sum > 0 ? b.sq / a.spread.sum : 0) + "," + num(b.reached) + "\n";
    }
    return r;
}

std::string curve_csv(const std::vector<axis_spread> &s)
{
    std::string r = "operation,axis,file,units,weighting,frequency_hz,a_w_reached\n";
    for (const axis_spread &a : s)
        for (const rms_point &p : a.spread.curve)
            r += axis_fields(a) + num(p.f) + "," + num(p.rms) + "\n";
    return r;
}
