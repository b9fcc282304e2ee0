#include "assess/sources.h"

#include <cctype>
#include <cstdio>
#include <memory>

#include "base/input.h"
#include "base/io.h"
#include "base/numtext.h"
#include "base/say.h"
#include "base/units.h"
#include "base/say_at.h"
#include "pipeline/spine_feed.h"
#include "pipeline/weigh.h"

// Calls take with the axis a's record that the argument group gives: the
// axis itself, or one of the records joined on it, and the axis too where
// that record is the first joined; whether there is one.
template <class F>
static bool of_group(axis_in &a, int group, F take)
{
    if (!a.given || a.kind != src_record)
        return false;
    bool found = false;
    for (axis_in &p : a.joined)
        if (p.group == group) {
            take(p);
            found = true;
        }
    if (a.group == group) {
        take(a);
        found = true;
    }
    return found;
}

// The axes of op that the record of x's argument gives, weighted in one
// pass, their figures put in place. A column named goes to its one axis;
// otherwise the record's columns are time,x,y,z, or the time and the axes
// named when it has as many.
static bool read_record(const day_in &d, operation &op, const axis_in &x, std::size_t trace, bool split)
{
    reading r;
    r.trace = trace;
    r.bands = split;
    r.header = d.header;
    r.tau = d.tau;
    r.exponential = d.exponential;
    r.keep_offset = d.keep_offset;
    unsigned bits = 0;
    for (int a = 0; a < naxes; a++)
        if (of_group(op.ax[a], x.group, [](axis_in &) {}))
            bits |= 1u << a;
    r.gravity = x.record_in == record_units::g ? g_si : 1;
    r.columns_hint = "a column for each axis, as z:rec:c4=RECORD";
    r.asked_by = x.arg;
    r.rate = x.rate;
    r.from = x.from;
    r.to = x.to;
    std::string axes;
    for (int a = 0; a < naxes; a++)
        if (bits >> a & 1)
            axes += axis_names[a];
    r.rate_hint = axes + ":rec:rate=HZ=RECORD";
    r.unread_hint = "z:rec:c4:rate=HZ=RECORD, a column for each axis";
    if (x.column) {
        r.columns.resize(std::size_t(x.column));
        r.columns[0].axis = x.rate > 0 ? col_skip : col_time;
        r.columns.back() = {__builtin_ctz(bits), x.weighting};
    } else {
        r.only = bits;
        // The letters as written: the order of the axes' columns.
        for (char c : x.arg.substr(0, x.arg.find_first_of(":=")))
            r.order += char(std::tolower((unsigned char)c));
        // The axes of one argument name one weighting, or each its posture's.
        bool one = true;
        for (int a = 0; a < naxes; a++)
            one = one && (!(bits >> a & 1) || op.ax[a].weighting == x.weighting);
        r.weighting = one ? std::optional(x.weighting) : std::nullopt;
    }

    const char *name = x.file.c_str();
    int e;
    std::unique_ptr<std::FILE, int (*)(std::FILE *)> in(open_input(name, e), io_close);
    if (!in) {
        say_failed(name, e);
        return false;
    }
    // The spine's dose of z, beside its weighting, as corvane-record takes it.
    spine_feed feed(d.keep_offset, {});
    const bool spine = d.spine.asked && bits >> ax_z & 1;
    if (spine)
        r.stages.push_back({ax_z, &feed, stage_input::raw});
    record_out o;
    record_fault f;
    if (!weigh_record(in.get(), r, nullptr, o, f)) {
        say_fault(x.file, f.err, f.line, f.why, f.text);
        return false;
    }
    if (spine) {
        const spine_feed::outcome got = feed.finish();
        axis_in &z = op.ax[ax_z];
        z.spine = true;
        z.dose = got.dose;
        if (!got.fed)
            z.spine_fault = "no spine dose: the record gives no z";
        else if (got.fault)
            z.spine_fault = "no spine dose: " + num(got.fs) + " Hz: " + got.fault;
        else if (!got.dose.finite)
            z.spine_fault = "no spine dose: z or its response to the spine is not a finite number";
    }
    for (const axis_out &ao : o.axes)
        of_group(op.ax[ao.axis], x.group, [&](axis_in &y) {
        y.a_w = ao.fig.a_w;
        y.fig = ao.fig;
        y.still = ao.still;
        y.faults = ao.faults;
        y.fs = o.fs;
        y.fs_lead = o.timed ? o.fs_lead : o.fs;
        y.samples = o.samples;
        y.column = long(ao.column + 1);
        y.column_name = ao.name;
        y.record_in = ao.units == g_si ? record_units::g : ao.units == 1 ? record_units::si : record_units::mg;
        y.trace = ao.trace;
        y.bands = ao.bands;
        });
    return true;
}

bool read_sources(day_in &d, spectrum_room &room, std::size_t trace)
{
    for (operation &op : d.ops)
        for (axis_in &x : op.ax) {
            if (!x.given || x.kind == src_level)
                continue;
            if (x.kind == src_record) {
                if (x.joined.empty() && x.fs == 0 && !read_record(d, op, x, trace, false))
                    return false;
                for (std::size_t i = 0; i < x.joined.size(); i++)
                    if (x.joined[i].fs == 0 && !read_record(d, op, x.joined[i], trace, false))
                        return false;
                continue;
            }
            psd_levels l;
            if (x.kind == src_table ? !psd_table_levels(x.file.c_str(), x.psd_in, x.weighting, x.column, room, l)
                                    : !psd_file_levels(x.file.c_str(), x.psd_in, x.weighting, room, l))
                return false;
            x.a_w = l.weighted;
            x.flo = l.flo;
            x.fhi = l.fhi;
            x.npts = l.npts;
        }
    for (operation &op : d.ops)
        for (axis_in &x : op.ax)
            join_records(x);
    return true;
}

bool read_record_bands(day_in &d)
{
    for (operation &op : d.ops)
        for (axis_in &x : op.ax)
            if (x.given && x.kind == src_record && x.fs == 0 && !read_record(d, op, x, 0, true))
                return false;
    return true;
}
