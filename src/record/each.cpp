#include "record/each.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <memory>

#include "base/fileid.h"
#include "base/input.h"
#include "base/io.h"
#include "base/say.h"
#include "base/say_at.h"
#include "record/bands.h"
#include "record/outputs.h"
#include "record/report.h"
#include "record/seatfig.h"
#include "record/seatplot.h"
#include "record/spinefig.h"
#include "record/wide.h"
#include "gnuplot/draw.h"
#include "pipeline/weigh.h"

namespace {

// The CSV forms' rows, their header left to the caller: one header over
// all the records.
std::string body(const request &r, const std::string &csv)
{
    if (!r.csv && !r.wide)
        return csv;
    std::size_t end = csv.find('\n');
    return end == std::string::npos ? std::string() : csv.substr(end + 1);
}

// A line for standard error as the wide form's fault cell says it: without
// the program's and the record's names, which the row has; a line of the
// record as "line N".
std::string reason(const std::string &name, const std::string &line)
{
    const std::string head = lead(name.c_str());
    if (line.compare(0, head.size(), head) != 0)
        return line;
    std::size_t at = head.size(), digits = at + 1;
    while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9')
        digits++;
    if (digits > at + 1 && line[at] == ':')
        return "line " + line.substr(at + 1, digits - at - 1) + line.substr(digits);
    return line.compare(at, 2, ": ") == 0 ? line.substr(at + 2) : line.substr(at);
}

record_result failed(const request &r, const std::string &name, const std::string &line, bool said)
{
    record_result res;
    res.failed = true;
    if (said)
        return res;   // an output file's fault, said at once
    res.lines.push_back(line);
    res.fault = reason(name, line);
    if (r.wide)
        res.out = wide_fault_row(name, res.fault);
    return res;
}

} // namespace

std::string csv_header(const request &r)
{
    if (r.wide)
        return wide_header();
    if (!r.csv)
        return "";
    const std::string s = r.bands ? bands_csv(r, record_out{}) : csv(r, record_out{});
    return s.substr(0, s.find('\n') + 1);
}

record_result weigh_each(const request &asked, const std::string &name, bool thread)
{
    request r = asked;
    r.input = name;
    int e;
    std::unique_ptr<std::FILE, int (*)(std::FILE *)> in(open_input(name.c_str(), e), io_close);
    if (!in)
        return failed(r, name, fault_line(name, e, 0, "", ""), false);

    outputs out(r);
    file_key floor_key{};
    if (!r.floor.empty()) {
        // The floor's record must be there to be read, and no output of the
        // run may replace it.
        std::unique_ptr<std::FILE, int (*)(std::FILE *)> floor(open_input(r.floor.c_str(), e), io_close);
        if (!floor)
            return failed(r, name, fault_line(r.floor, e, 0, "", ""), false);
        floor_key = key_of(floor.get());
    }
    if (!r.transmissibility_plot.empty() && !have_gnuplot())
        return failed(r, name, "corvane-record: gnuplot is not installed (on Debian: apt-get install gnuplot-nox)",
                      false);
    if (!out.open(key_of(in.get()), r.floor.empty() ? nullptr : &floor_key))
        return failed(r, name, "", true);
    // Against the floor, each seat axis's samples kept as weighed, offset off.
    seat_keeps seat_keep;
    for (int a = 0; !r.floor.empty() && a < naxes; a++)
        r.stages.push_back({a, &seat_keep[a], stage_input::less_offset});
    // The spine's dose takes z beside the weighting, only when asked for.
    spine_feed feed(r.keep_offset, r.spine_args.no_contact);
    if (r.spine_args.asked)
        r.stages.push_back({ax_z, &feed, stage_input::raw});
    record_out o;
    record_fault f;
    if (!weigh_record(in.get(), r, out.weighted(), o, f, thread)) {
        if (f.writing)
            return failed(r, name, fault_line(r.weighted, f.err, 0, "", ""), false);
        return failed(r, name, fault_line(name, f.err, f.line, f.why, f.text), false);
    }
    // Every figure is finite (weigh_record sees to it); the factors of a_v
    // can still take it past the largest number.
    if (!std::isfinite(total_value(r, o)))
        return failed(r, name, lead(name.c_str()) + ": a_v is beyond the range of numbers with these --comfort-k factors",
                      false);
    record_seat seat;
    if (!r.floor.empty() && !seat_figures(r, o, seat_keep, seat))
        return failed(r, name, "", true);
    if (safe_file *t = out.transmissibility(); t && !t->write(seat_table(seat)))
        return failed(r, name, fault_line(r.transmissibility, errno, 0, "", ""), false);
    if (safe_file *p = out.transmissibility_plot()) {
        std::string why;
        if (!render(seat_plot_script(r, seat, p->hand_over()), *p, why))
            return failed(r, name,
                          lead(r.transmissibility_plot.c_str()) + ": " +
                              (why.empty() ? "gnuplot could not draw it" : why),
                          false);
    }
    if (!out.finish(o))
        return failed(r, name, "", true);
    // Against the floor, its section after the report, its rows after the
    // record's own.
    const std::string seat_text = r.floor.empty() ? "" : r.csv ? seat_rows(r, seat) : seat_section(r, seat);
    record_result res;
    res.has_figures = true;
    if (r.bands) {
        res.out = body(r, r.csv ? bands_csv(r, o) : bands_report(r, o));
        return res;
    }
    if (!r.spine_args.asked) {
        res.out = r.wide ? wide_rows(r, o, nullptr, "") : body(r, (r.csv ? csv(r, o) : report(r, o)) + seat_text);
        return res;
    }
    // A record without a dose still gets its other figures, then the line
    // that says why.
    const record_spine sp = spine_figures(r, feed.finish());
    const record_spine *with = sp.fault.empty() ? &sp : nullptr;
    if (r.wide)
        res.out = wide_rows(r, o, with, sp.fault);
    else
        res.out = body(r, (r.csv ? csv(r, o, with) : report(r, o, with)) + seat_text);
    if (!sp.fault.empty()) {
        res.failed = true;
        res.fault = sp.fault;
        res.lines.push_back(lead(name.c_str()) + ": " + sp.fault);
    }
    return res;
}
