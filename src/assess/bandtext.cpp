// The spread of each file's weighted level as a table and as CSV.
#include <cmath>
#include <cstdio>

#include "assess/bands.h"
#include "assess/figures.h"
#include "base/say.h"
#include "weighting/tables.h"

std::string band_name(int n)
{
    // The weightings' own band centres are the preferred numbers.
    int j = n - band_of(bands[0][0]);
    if (j >= 0 && j < nbands)
        return num(bands[j][0]);
    char b[32];
    std::snprintf(b, sizeof b, "%.3g", std::pow(10.0, n / 10.0));
    return b;
}

// "Operation 1, z: seat-z.psd, G^2/Hz, Wk"
static std::string heading(const axis_spread &a)
{
    return "Operation " + std::to_string(a.op + 1) + ", " + axis_names[a.axis] + ": " + shown(a.in->file) + ", " +
           units_names[a.in->units - 1] + ", " + weighting_names[a.in->weighting - 1];
}

// The level reached at each band's upper edge, read off the curve, which
// holds every edge inside the integrated range: the last band's is a_w.
static std::vector<double> reached_at_edges(const level_spread &s)
{
    std::vector<double> r;
    std::size_t i = 0;
    for (const band_part &b : s.bands) {
        double edge = band_edge(b.n, true);
        while (i + 1 < s.curve.size() && s.curve[i].f < edge)
            i++;
        r.push_back(s.curve[i].rms);
    }
    return r;
}

// The band whose mean square is the largest, the first of equals.
static const band_part &dominant(const level_spread &s)
{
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
        std::snprintf(line, sizeof line, "  input level %s m/s^2, a_w = %s m/s^2 from %s to %s Hz\n",
                      g4(a.levels.input).c_str(), g4(a.levels.weighted).c_str(), g4(p.curve.front().f).c_str(),
                      g4(p.curve.back().f).c_str());
        r += line;
        r += "   band Hz     from Hz       to Hz   a_w m/s^2  of a_w^2  a_w reached\n";
        std::vector<double> up = reached_at_edges(p);
        for (std::size_t i = 0; i < p.bands.size(); i++) {
            const band_part &b = p.bands[i];
            std::snprintf(line, sizeof line, "  %8s  %10s  %10s  %10s  %6.1f %%  %11s\n", band_name(b.n).c_str(),
                          g4(band_edge(b.n, false)).c_str(), g4(band_edge(b.n, true)).c_str(),
                          g4(std::sqrt(b.sq)).c_str(), 100 * b.sq / p.sum, g4(up[i]).c_str());
            r += line;
        }
        const band_part &top = dominant(p);
        std::snprintf(line, sizeof line, "  dominant band: %s Hz, %s m/s^2, %.1f %% of a_w^2\n",
                      band_name(top.n).c_str(), g4(std::sqrt(top.sq)).c_str(), 100 * top.sq / p.sum);
        r += line;
    }
    std::string given;
    for (std::size_t i = 0; i < d.ops.size(); i++)
        for (int a = 0; a < naxes; a++)
            if (const axis_in &x = d.ops[i].ax[a]; x.given && (x.kind == src_level || x.kind == src_record))
                given += "  Operation " + std::to_string(i + 1) + ", " + axis_names[a] +
                         (x.kind == src_level ? ": a level given, no spectrum to spread.\n"
                                              : ": a record, no spectrum: corvane-record --psd writes one.\n");
    if (!given.empty())
        r += "\nNotes\n" + given;
    return r;
}

// "1,z,seat-z.psd,G^2/Hz,Wk,"
static std::string axis_fields(const axis_spread &a)
{
    return std::to_string(a.op + 1) + "," + axis_names[a.axis] + "," + field(a.in->file) + "," +
           units_names[a.in->units - 1] + "," + weighting_names[a.in->weighting - 1] + ",";
}

std::string bands_csv(const std::vector<axis_spread> &s)
{
    std::string r = "operation,axis,file,units,weighting,input_level,a_w,band_hz,lower_hz,upper_hz,"
                    "band_a_w,share,a_w_reached\n";
    for (const axis_spread &a : s) {
        std::string head = axis_fields(a) + num(a.levels.input) + "," + num(a.levels.weighted) + ",";
        std::vector<double> up = reached_at_edges(a.spread);
        for (std::size_t i = 0; i < a.spread.bands.size(); i++) {
            const band_part &b = a.spread.bands[i];
            r += head + band_name(b.n) + "," + num(band_edge(b.n, false)) + "," + num(band_edge(b.n, true)) + "," +
                 num(std::sqrt(b.sq)) + "," + num(b.sq / a.spread.sum) + "," + num(up[i]) + "\n";
        }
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
