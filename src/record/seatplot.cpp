/*
 * Builds a gnuplot script of the seat's transmissibility for each shared axis. The data sits
 * inline as a here-document, one row per frequency bin with an |H| and a coherence column per
 * axis. Two stacked plots, |H| on a log scale above and coherence below, pick their columns by the
 * axis's position in s.axes.
 */
#include "record/seatplot.h"

#include <algorithm>
#include <cmath>

#include "base/appendf.h"
#include "base/numtext.h"
#include "gnuplot/quote.h"
#include "weighting/weighting_id.h"

namespace {

const char *const colours[] = {"#1f77b4", "#d62728", "#2ca02c"};   // x, y, z

std::string value(double v)
{
    // NaN is written as a token, so a row keeps one entry per column.
    return std::isnan(v) ? "NaN" : num(v);
}

} // namespace

std::string seat_plot_script(const request &r, const record_seat &s, const std::string &output)
{
    // The frequencies the axes' weightings cover, within what was measured.
    double lo = 1e9, hi = 0;
    for (const seat_axis &x : s.axes) {
        lo = std::min(lo, nominal_range(x.weighting).lo);
        hi = std::max(hi, nominal_range(x.weighting).hi);
    }
    lo = std::max(lo, s.df);
    hi = std::min(hi, s.fs / 2);
    std::string t = "# The seat's transmissibility by corvane-record, drawn by gnuplot.\n"
                    "if (strstrt(GPVAL_TERMINALS, 'pngcairo') > 0) { set terminal pngcairo size 900,700 "
                    "font ',10' } else { set terminal png size 900,700 }\n";
    appendf(t, "set output %s\n", gnuplot_output(output).c_str());
    t += "$data << EOD\n";
    // Bin 0 is left out; row k is at k·df.
    for (std::size_t k = 1; k <= s.nseg / 2; k++) {
        t += num(double(k) * s.df);
        for (const seat_axis &x : s.axes) {
            t += ' ';
            t += value(x.t.h[k]);
            t += ' ';
            t += value(x.t.coherence[k]);
        }
        t += '\n';
    }
    t += "EOD\n";
    appendf(t, "set multiplot layout 2,1 title %s noenhanced\n",
            gnuplot_quoted("Seat " + r.input + " against floor " + r.floor).c_str());
    appendf(t, "set logscale x\nset xrange [%s:%s]\nset grid\nset key top right noenhanced\n", num(lo).c_str(),
            num(hi).c_str());
    t += "set logscale y\nset ylabel '|H|'\nset xlabel ''\n";
    auto plot = [&](int which) {
        t += "plot ";
        for (std::size_t a = 0; a < s.axes.size(); a++)
            appendf(t, "%s$data using 1:%d with lines lw 1.5 lc rgb '%s' title '%c'", a ? ", " : "",
                    int(2 + 2 * a + std::size_t(which)), colours[s.axes[a].axis], axis_names[s.axes[a].axis]);
        t += "\n";
    };
    plot(0);
    t += "unset logscale y\nset yrange [0:1.05]\nset ylabel 'coherence'\nset xlabel 'frequency, Hz'\nset key bottom right\n";
    plot(1);
    t += "unset multiplot\n";
    return t;
}
