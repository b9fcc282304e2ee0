/*
 * Turns each axis's band split into rows: what lies below the first band, each band, and what lies
 * above the last. Those rows are printed as a table with shares and a running level, or as CSV
 * with one row per axis and band. Both walk rows_of in the same order, adding each row's mean
 * square, so the last level reached is the square root of all rows together.
 */
#include "record/bands.h"

#include <cmath>

#include "base/appendf.h"
#include "base/numtext.h"
#include "base/say.h"
#include "integration/spread.h"
#include "weighting/tables.h"

namespace {

// One row of an axis's table: what lies below the bands, a band, or what
// lies above them.
struct band_row {
    std::string name;
    double lo, hi, sq;
};

// No bands give no rows. Below runs from 0 Hz to the first band's lower edge, above from the last
// band's upper edge to fs/2: at 200 Hz, up to 100 Hz.
std::vector<band_row> rows_of(const axis_out &x, double fs)
{
    const record_bands &b = x.bands;
    std::vector<band_row> r;
    if (b.bands.empty())
        return r;
    r.push_back({"below", 0, band_edge(b.bands.front().n, false), b.below});
    for (const band_power &p : b.bands)
        r.push_back({band_name(p.n), band_edge(p.n, false), band_edge(p.n, true), p.sq});
    r.push_back({"above", band_edge(b.bands.back().n, true), fs / 2, b.above});
    return r;
}

} // namespace

std::string bands_report(const request &r, const record_out &o)
{
    std::string s = "Where the weighted level lies: one-third-octave bands of the record\n\n";
    appendf(s, "Record: %s\n", shown(r.input).c_str());
    appendf(s, "  %s samples at %s Hz: %s s\n", std::to_string(o.samples).c_str(), g4(o.fs).c_str(),
            g4(double(o.samples) / o.fs).c_str());
    for (const axis_out &x : o.axes) {
        appendf(s, "\n%c: %s, a_w = %s m/s^2\n", axis_names[x.axis], name_of(x.weighting),
                g4(x.fig.a_w).c_str());
        s += "   band Hz     from Hz       to Hz   a_w m/s^2  of a_w^2  a_w reached\n";
        // Shares are of the bands' sum, and 0 when that sum is 0 rather than divided by it.
        const double all = x.bands.sum;
        double reached = 0;
        const band_row *top = nullptr;
        for (const band_row &b : rows_of(x, o.fs)) {
            // reached adds mean squares and prints their root: rows of 0.04 and 0.05 (m/s^2)^2
            // show 0.2 then 0.3 m/s^2.
            reached += b.sq;
            appendf(s, "  %8s  %10s  %10s  %10s  %6.1f %%  %11s\n", b.name.c_str(), g4(b.lo).c_str(), g4(b.hi).c_str(),
                    g4(std::sqrt(b.sq)).c_str(), all > 0 ? 100 * b.sq / all : 0.0, g4(std::sqrt(reached)).c_str());
        }
        std::vector<band_row> rows = rows_of(x, o.fs);
        // Indexes 1 to size-2 skip the below and above rows, so the dominant row is a band; a tie
        // keeps the earlier band, and without bands top stays null and no line is printed.
        for (std::size_t i = 1; i + 1 < rows.size(); i++)
            if (!top || rows[i].sq > top->sq)
                top = &rows[i];
        if (top && all > 0)
            appendf(s, "  dominant band: %s Hz, %s m/s^2, %.1f %% of a_w^2\n", top->name.c_str(),
                    g4(std::sqrt(top->sq)).c_str(), 100 * top->sq / all);
    }
    s += "\nNotes\n"
         "  Each axis's weighted record split over frequency whole: its spectrum in\n"
         "  blocks without a window, each bin's power in the band that holds its\n"
         "  frequency, so that the rows add up to a_w^2 (below and above: the\n"
         "  power outside the weighting's nominal range). A band is resolved to\n"
         "  the bins, fs / block apart:";
    // One figure where every axis's block is the same.
    std::string each;
    // Each axis's bin spacing is fs over its split block; where every block equals the first
    // axis's, the list is replaced by that one spacing, as 200 Hz over 1024 giving about 0.195 Hz.
    bool alike = true;
    for (const axis_out &x : o.axes) {
        const std::size_t n = split_block(o.fs, x.weighting);
        alike = alike && n == split_block(o.fs, o.axes[0].weighting);
        appendf(each, "%s%c %s Hz", each.empty() ? " " : ", ", axis_names[x.axis], g4(o.fs / double(n)).c_str());
    }
    if (alike && !o.axes.empty()) {
        each.clear();
        appendf(each, " %s Hz", g4(o.fs / double(split_block(o.fs, o.axes[0].weighting))).c_str());
    }
    s += each;
    s += ".\n";
    return s;
}

std::string bands_csv(const request &r, const record_out &o)
{
    // share is a fraction here, where the report prints a percentage.
    std::string s = "record,axis,weighting,a_w,band_hz,lower_hz,upper_hz,band_a_w,share,a_w_reached\n";
    for (const axis_out &x : o.axes) {
        // The record's name goes through field, and the per-axis columns are built once, then
        // repeated on each band row.
        const std::string head = field(r.input) + "," + axis_names[x.axis] + "," + name_of(x.weighting) +
                                 "," + num(x.fig.a_w) + ",";
        double reached = 0;
        for (const band_row &b : rows_of(x, o.fs)) {
            reached += b.sq;
            s += head + b.name + "," + num(b.lo) + "," + num(b.hi) + "," + num(std::sqrt(b.sq)) + "," +
                 num(x.bands.sum > 0 ? b.sq / x.bands.sum : 0) + "," + num(std::sqrt(reached)) + "\n";
        }
    }
    return s;
}
