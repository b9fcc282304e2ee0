// corvane-assess: a working day of whole-body vibration assessed from its
// acceleration records, spectra or levels known already, and on request the
// spine's daily dose of its records' z.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "assess/args.h"
#include "assess/bands.h"
#include "assess/dayplot.h"
#include "gnuplot/draw.h"
#include "assess/report.h"
#include "assess/sources.h"
#include "assess/spineday.h"
#include "base/emit.h"
#include "base/fileid.h"
#include "base/say.h"

const char progname[] = "corvane-assess";

int main(int argc, char **argv)
{
    request r;
    std::string err;
    switch (parse_args(std::vector<std::string>(argv + 1, argv + argc), r, err)) {
    case args_help:
        return emit(usage, false);
    case args_version:
        return emit("corvane-assess " CORVANE_VERSION "\n", false);
    case args_bad:
        std::fprintf(stderr, "%s\n", err.c_str());
        return 1;
    }

    // The picture: said at once when it cannot be drawn, and never in the
    // place of a file of the day; its draft made beside it before anything
    // is read, so that a folder that takes no file is said first.
    // A picture's name refused, or its draft opened: the first before
    // anything is read, those a long day takes more once it is assessed.
    auto open_picture = [&r](const std::string &pic, safe_file &draft) {
        std::string why = "corvane-assess: --plot ";
        show(why, reinterpret_cast<const unsigned char *>(pic.data()), pic.size());
        // gnuplot takes a name on one line of its script.
        for (char c : pic)
            if ((unsigned char)c < 0x20) {
                say(why + ": a name with a control character; name another picture");
                return false;
            }
        for (const operation &op : r.day.ops)
            for (const axis_in &x : op.ax) {
                std::error_code ec;
                if (!x.file.empty() && std::filesystem::equivalent(pic, x.file, ec)) {
                    say(why + ": a file of the day; name another picture");
                    return false;
                }
            }
        if (is_folder(pic.c_str())) {
            say_failed(pic.c_str(), EISDIR);
            return false;
        }
        if (known(key_of(pic.c_str())) && !is_plain(pic.c_str())) {
            say(why + ": not a plain file: a picture replaces only a plain file");
            return false;
        }
        if (!draft.open(pic)) {
            say_failed(pic.c_str(), errno);
            return false;
        }
        return true;
    };
    std::vector<std::unique_ptr<safe_file>> drafts;
    if (!r.plot.empty()) {
        if (!have_gnuplot()) {
            say("corvane-assess: gnuplot is not installed (on Debian: apt-get install gnuplot-nox)");
            return 1;
        }
        drafts.push_back(std::make_unique<safe_file>());
        if (!open_picture(r.plot, *drafts[0]))
            return 1;
    }

    // Each file read as corvane reads it; the first bad one ends the run,
    // having said why.
    auto room = std::make_unique_for_overwrite<spectrum_room>();
    if (r.bands || r.curve) {
        std::vector<axis_spread> s;
        if (!read_record_bands(r.day) || !read_spreads(r.day, *room, s))
            return 1;
        return emit(r.curve ? curve_csv(s) : r.csv ? bands_csv(s) : bands_report(r.day, s), true);
    }
    if (!read_sources(r.day, *room, r.plot.empty() ? 0 : trace_points))
        return 1;
    day_out o = assess(r.day);
    if (beyond_range(r.day, o)) {
        say("corvane-assess: the day's figures exceed the range of numbers: a level, factor or value is too large");
        return 1;
    }
    // The pictures first, all drawn before any is put in place: the report
    // stands only for a day drawn as asked.
    if (!r.plot.empty()) {
        const std::string &pic = r.plot;
        bool svg = pic.size() > 4 && (pic.compare(pic.size() - 4, 4, ".svg") == 0 ||
                                      pic.compare(pic.size() - 4, 4, ".SVG") == 0);
        const std::vector<record_trace> traces = record_traces(r.day);
        const std::size_t pages = day_pictures(o, traces.size());
        for (std::size_t k = 1; k < pages; k++) {
            drafts.push_back(std::make_unique<safe_file>());
            if (!open_picture(picture_name(pic, k), *drafts[k]))
                return 1;
        }
        std::string why;
        for (std::size_t k = 0; k < pages; k++)
            if (!render(day_script(r.day, o, traces, drafts[k]->hand_over(), svg, k), *drafts[k], why)) {
                say(lead(picture_name(pic, k).c_str()) + ": " + (why.empty() ? "gnuplot could not draw it" : why));
                return 1;
            }
        for (std::size_t k = 0; k < pages; k++)
            if (!drafts[k]->commit()) {
                say(lead(picture_name(pic, k).c_str()) + ": cannot put the picture in place: " + std::strerror(errno));
                return 1;
            }
    }
    if (!r.day.spine.asked)
        return emit(r.wide ? wide(r.day) : r.csv ? csv(r.day, o) : report(r.day, o), true);
    // A record of z without a dose still leaves the day's other figures,
    // then the line that says why.
    const spine_day sp = spine_of_day(r.day);
    int status = emit(r.wide ? wide(r.day) : r.csv ? csv(r.day, o, &sp) : report(r.day, o, &sp), true);
    if (!sp.fault.empty()) {
        say("corvane-assess: " + sp.fault);
        return 1;
    }
    return status;
}
