/*
 * Compares a seat's record with its floor's. seat_figures reads the floor with the seat's reading
 * settings, keeping each axis's samples less their offset, and checks that both records share a
 * rate and that each shared axis shares a weighting. It then finds their common span and gets a_w
 * and VDV over it through span_figures, which reads a record again cut to that span. In every
 * two-element array the floor comes first and the seat second. Only when a transmissibility table
 * or plot is asked are cross spectra taken, from the kept samples offset to each record's span
 * start.
 */
#include "record/seatfig.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "base/input.h"
#include "base/io.h"
#include "base/numtext.h"
#include "base/say.h"
#include "base/say_at.h"
#include "seat/cross.h"
#include "seat/ratio.h"
#include "weighting/weighting_id.h"
#include "welch/welch.h"

namespace {

// name read as rd asks into o; false having said why.
bool read_record(const std::string &name, const reading &rd, record_out &o)
{
    int e;
    // The io_close deleter closes the stream on every return; e carries the reason when open_input
    // gives null.
    std::unique_ptr<std::FILE, int (*)(std::FILE *)> in(open_input(name.c_str(), e), io_close);
    if (!in) {
        say_failed(name.c_str(), e);
        return false;
    }
    record_fault f;
    if (!weigh_record(in.get(), rd, nullptr, o, f)) {
        say_fault(name, f.err, f.line, f.why, f.text);
        return false;
    }
    return true;
}

// The figures of a record over samples [first, first + n) of its whole:
// the record as read where that is all of it, else read again cut there,
// each cut half a step from a sample so that no time's rounding moves it.
bool span_figures(const std::string &name, const reading &base, const record_out &whole, long long first,
                  long long n, record_out &o)
{
    if (first == 0 && n == whole.samples) {
        o = whole;
        return true;
    }
    // The caller's reading, less its stages, Welch spectra, bands and trace, so that the second
    // read gives figures only and keeps no samples.
    reading rd = base;
    rd.stages.clear();
    rd.welch = false;
    rd.bands = false;
    rd.trace = 0;
    // Example: fs 100 Hz, first 200 and n 500 give from 1.995 s and to 6.995 s, which bracket
    // samples 200 to 699; a bound at the record's own start or end stays 0.
    rd.from = first > 0 ? (double(first) - 0.5) / whole.fs : 0;
    rd.to = first + n < whole.samples ? (double(first + n) - 0.5) / whole.fs : 0;
    if (!read_record(name, rd, o))
        return false;
    // A record that reads differently the second time gives another count, and the comparison
    // stops rather than pair unlike spans.
    if (o.samples != n) {
        say(lead(name.c_str()) + ": read again over the span in common, it gave " + std::to_string(o.samples) +
            " samples, not " + std::to_string(n) + ": is it a pipe?");
        return false;
    }
    return true;
}

const axis_out *find_axis(const record_out &o, int axis)
{
    for (const axis_out &x : o.axes)
        if (x.axis == axis)
            return &x;
    return nullptr;
}

} // namespace

bool seat_figures(const request &r, const record_out &seat, const seat_keeps &seat_keep, record_seat &out)
{
    const char *floor = r.floor.c_str();
    // The floor read as the seat is: the same columns, units and weightings.
    reading rd = r;
    rd.stages.clear();
    rd.trace = 0;
    rd.welch = false;
    rd.bands = false;
    // One keep per axis, local to this call; each floor stage fills it, and only the cross spectra
    // below read it.
    sample_keep floor_keep[naxes];
    for (int a = 0; a < naxes; a++)
        rd.stages.push_back({a, &floor_keep[a], stage_input::less_offset});
    record_out fo;
    if (!read_record(r.floor, rd, fo))
        return false;
    if (!same_rate(fo.fs, seat.fs)) {
        say(lead(floor) + ": " + g4(fo.fs) + " Hz, the seat's record " + g4(seat.fs) +
            " Hz: seat and floor are compared at one rate");
        return false;
    }
    out.fs = fo.fs;
    out.t0[0] = fo.t0;
    out.t0[1] = seat.t0;
    // Axes follow the seat's order. A seat axis the floor lacks is skipped, but a shared axis
    // weighted differently stops the run.
    for (const axis_out &s : seat.axes) {
        const axis_out *f = find_axis(fo, s.axis);
        if (!f)
            continue;
        if (f->weighting != s.weighting) {
            say(lead(floor) + ": " + axis_names[s.axis] + " weighted " + name_of(f->weighting) +
                ", the seat's " + name_of(s.weighting) + ": name one weighting for both");
            return false;
        }
        seat_axis x;
        x.axis = s.axis;
        x.weighting = s.weighting;
        out.axes.push_back(x);
    }
    if (out.axes.empty()) {
        say(lead(floor) + ": no axis the seat's record has");
        return false;
    }
    out.span = find_span({fo.timed, fo.t0, fo.fs, fo.samples}, {seat.timed, seat.t0, seat.fs, seat.samples});
    const common_span &sp = out.span;
    if (sp.samples < 2) {
        say(lead(floor) + ": no span in common with the seat's record (by " +
            (sp.by_time ? "their time columns" : "their first samples") + ")");
        return false;
    }
    record_out fspan, sspan;
    if (!span_figures(r.floor, r, fo, sp.first[0], sp.samples, fspan) ||
        !span_figures(r.input, r, seat, sp.first[1], sp.samples, sspan))
        return false;
    for (seat_axis &x : out.axes) {
        const record_figures *g[2] = {&find_axis(fspan, x.axis)->fig, &find_axis(sspan, x.axis)->fig};
        for (int k = 0; k < 2; k++) {
            x.aw[k] = g[k]->a_w;
            x.vdv[k] = g[k]->vdv;
        }
        // seat_percent takes the seat's figure first and the floor's second.
        x.aw_pct = seat_percent(x.aw[1], x.aw[0]);
        x.vdv_pct = seat_percent(x.vdv[1], x.vdv[0]);
    }
    // Without either output, nseg stays 0, which the text functions read as no transmissibility.
    if (r.transmissibility.empty() && r.transmissibility_plot.empty())
        return true;
    // One segment for every axis: the finest any axis's weighting asks.
    out.nseg = r.segment;
    // A nonzero --segment holds for every axis; otherwise the largest default of the shared axes
    // wins, so defaults of 512 and 1024 give 1024.
    for (const seat_axis &x : out.axes)
        out.nseg = r.segment ? out.nseg : std::max(out.nseg, default_segment(out.fs, x.weighting));
    if (std::size_t(sp.samples) < out.nseg) {
        say(lead(floor) + ": " + std::to_string(sp.samples) + " samples in common with the seat's record: " +
            "shorter than one segment of " + std::to_string(out.nseg) + " (--segment)");
        return false;
    }
    for (seat_axis &x : out.axes) {
        const double *f = floor_keep[x.axis].samples().data() + sp.first[0];
        const double *s = seat_keep[x.axis].samples().data() + sp.first[1];
        // Every axis uses the same length, rate and segment size; segments and df are kept from
        // the last axis.
        const cross_spectra c = cross_welch(f, s, std::size_t(sp.samples), out.fs, out.nseg);
        out.segments = c.segments;
        out.df = c.df;
        x.t = seat_transmissibility(c);
    }
    return true;
}
