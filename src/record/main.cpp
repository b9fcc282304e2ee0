// corvane-record: a measured acceleration record weighted in time, with
// every figure of ISO 2631-1 per axis.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "base/emit.h"
#include "base/fileid.h"
#include "base/input.h"
#include "base/io.h"
#include "base/say.h"
#include "record/args.h"
#include "record/bands.h"
#include "base/say_at.h"
#include "record/outputs.h"
#include "record/report.h"
#include "record/seatfig.h"
#include "record/seatplot.h"
#include "gnuplot/draw.h"
#include "record/spinefig.h"
#include "pipeline/weigh.h"

const char progname[] = "corvane-record";

int main(int argc, char **argv)
{
    request r;
    std::string err;
    switch (parse_args(std::vector<std::string>(argv + 1, argv + argc), r, err)) {
    case args_help:
        return emit(usage, false);
    case args_version:
        return emit("corvane-record " CORVANE_VERSION "\n", false);
    case args_bad:
        std::fprintf(stderr, "%s\n", err.c_str());
        return 1;
    }

    const char *name = r.input.c_str();
    int e;
    std::unique_ptr<std::FILE, int (*)(std::FILE *)> in(open_input(name, e), io_close);
    if (!in) {
        say_failed(name, e);
        return 1;
    }

    outputs out(r);
    file_key floor_key{};
    if (!r.floor.empty()) {
        // The floor's record must be there to be read, and no output of the
        // run may replace it.
        std::unique_ptr<std::FILE, int (*)(std::FILE *)> floor(open_input(r.floor.c_str(), e), io_close);
        if (!floor) {
            say_failed(r.floor.c_str(), e);
            return 1;
        }
        floor_key = key_of(floor.get());
    }
    if (!r.transmissibility_plot.empty() && !have_gnuplot()) {
        say("corvane-record: gnuplot is not installed (on Debian: apt-get install gnuplot-nox)");
        return 1;
    }
    if (!out.open(key_of(in.get()), r.floor.empty() ? nullptr : &floor_key))
        return 1;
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
    if (!weigh_record(in.get(), r, out.weighted(), o, f)) {
        if (f.writing)
            say_failed(r.weighted.c_str(), f.err);
        else
            say_fault(r.input, f.err, f.line, f.why, f.text);
        return 1;
    }
    // Every figure is finite (weigh_record sees to it); the factors of a_v
    // can still take it past the largest number.
    if (!std::isfinite(total_value(r, o))) {
        say(lead(name) + ": a_v is beyond the range of numbers with these --comfort-k factors");
        return 1;
    }
    record_seat seat;
    if (!r.floor.empty() && !seat_figures(r, o, seat_keep, seat))
        return 1;
    if (safe_file *t = out.transmissibility(); t && !t->write(seat_table(seat))) {
        say_failed(r.transmissibility.c_str(), errno);
        return 1;
    }
    if (safe_file *p = out.transmissibility_plot()) {
        std::string why;
        if (!render(seat_plot_script(r, seat, p->hand_over()), *p, why)) {
            say(lead(r.transmissibility_plot.c_str()) + ": " + (why.empty() ? "gnuplot could not draw it" : why));
            return 1;
        }
    }
    if (!out.finish(o))
        return 1;
    const std::string seat_text =
        r.floor.empty() ? "" : r.csv ? seat_rows(r, seat) : seat_section(r, seat);
    if (r.bands)
        return emit(r.csv ? bands_csv(r, o) : bands_report(r, o), true);
    if (!r.spine_args.asked)
        return emit((r.csv ? csv(r, o) : report(r, o)) + seat_text, true);
    // A record without a dose still gets its other figures, then the line
    // that says why.
    const record_spine sp = spine_figures(r, feed.finish());
    const record_spine *with = sp.fault.empty() ? &sp : nullptr;
    int status = emit((r.csv ? csv(r, o, with) : report(r, o, with)) + seat_text, true);
    if (!sp.fault.empty()) {
        say(lead(name) + ": " + sp.fault);
        return 1;
    }
    return status;
}
