// The bytes are corvane-assess's command line and the contents of its
// files: the arguments one a line up to the first empty line, then the
// contents. Every file argument that exists reads them, from memory (a.psd,
// an empty file in the scratch folder, or a folder, which is refused), as
// a spectrum, a table or a record as its argument says; any other name
// fails as the system fails it. The run goes as the program's:
// the arguments, the files, the assessment, both its forms and the day's
// picture as gnuplot would be given it (records' running r.m.s. kept), and its
// lines on standard error (which begin "corvane: ", the name the fuzz
// targets share, scratch.cpp).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fuzz.h"
#include "assess/args.h"
#include "assess/bands.h"
#include "assess/dayplot.h"
#include "assess/report.h"
#include "assess/sources.h"

static bool printable(const std::string &s)
{
    for (unsigned char c : s)
        if (c < 0x20 || c > 0x7e)
            return false;
    return true;
}

// The CSV's fields of one line, unquoted; false when its quoting is broken.
static bool fields(const std::string &line, std::vector<std::string> &f)
{
    f.assign(1, "");
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); i++) {
        char c = line[i];
        if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"')
            f.back() += line[++i];
        else if (c == '"' && (quoted || f.back().empty()))
            quoted = !quoted;
        else if (c == ',' && !quoted)
            f.emplace_back();
        else
            f.back() += c;
    }
    return !quoted;
}

// Both forms of an assessed day: each file named whole in the report, and
// in the CSV four fields a line, no number -0 or not a number, and an
// infinite one only for a time never reached.
static void check(const day_in &d, const std::string &report_text, const std::string &csv_text)
{
    for (const operation &op : d.ops)
        for (const axis_in &x : op.ax) {
            if (x.given && !(std::isfinite(x.a_w) && x.a_w >= 0))
                broken("an axis's level is not a finite number of 0 or more");
            if (x.given && x.kind != src_level && report_text.find("  " + x.file + ", ") == std::string::npos)
                broken("the report does not name a file whole");
        }
    std::vector<std::string> f;
    for (std::size_t at = 0, end; at < csv_text.size(); at = end + 1) {
        end = csv_text.find('\n', at);
        if (end == std::string::npos || !fields(csv_text.substr(at, end - at), f) || f.size() != 4)
            broken("a CSV line that is not four fields");
        const std::string &v = f[3];
        bool time = f[2].rfind("hours_to_", 0) == 0;
        if (v == "-0" || v == "nan" || v == "-nan" || (v == "inf" && !time) || v == "-inf")
            broken("a CSV figure of -0, infinite or not a number");
    }
}

// The day's picture: every number of its data finite, and each record's
// running r.m.s. in at most trace_points points.
static void picture_check(const std::string &script)
{
    for (std::size_t at = 0; (at = script.find(" << EOD\n", at)) != std::string::npos;) {
        const bool record = script.compare(script.rfind('\n', at) + 1, 8, "$record_") == 0;
        at += 8;
        std::size_t end = script.find("EOD\n", at);
        const std::string data = script.substr(at, end - at);
        if (data.find("nan") != std::string::npos || data.find("inf") != std::string::npos)
            broken("a number of the day's picture that is not finite");
        if (record && std::size_t(std::count(data.begin(), data.end(), '\n')) > trace_points)
            broken("a record's running r.m.s. in more points than the picture takes");
        at = end;
    }
}

// The spread of a sound level: its bands add up to it, and its build-up
// ends at it.
static void spread_check(const std::vector<axis_spread> &s)
{
    for (const axis_spread &a : s) {
        // A record's spread holds what lies below and above its bands too,
        // split from its weighted samples, whose a_w its figures sum apart.
        const level_spread &p = a.spread;
        double sum = p.below + p.above;
        for (const band_part &b : p.bands)
            sum += b.sq;
        double w2 = a.levels.weighted * a.levels.weighted;
        if (!(std::fabs(sum - w2) <= 1e-9 * w2))
            broken("the bands' mean squares do not add up to a_w^2");
        if (p.curve.empty() && !(p.outside && w2 == 0))
            broken("the build-up does not end at a_w");
        else if (!p.curve.empty() && (p.outside ? !(std::fabs(p.curve.back().rms - a.levels.weighted) <=
                                                    1e-9 * a.levels.weighted)
                                                : p.curve.back().rms != a.levels.weighted))
            broken("the build-up does not end at a_w");
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t n)
{
    const char *b = reinterpret_cast<const char *>(data), *e = b + n;
    const char *blank = static_cast<const char *>(memmem(b, n, "\n\n", 2));
    const char *end = blank ? blank : e;
    // An argument holds no NUL, as none of argv can.
    if (std::memchr(b, 0, std::size_t(end - b)))
        return 0;
    std::vector<std::string> args;
    for (const char *p = b; p < end;) {
        const char *q = static_cast<const char *>(std::memchr(p, '\n', std::size_t(end - p)));
        q = q ? q : end;
        args.emplace_back(p, q);
        p = q + 1;
    }
    const char *spectrum = blank ? blank + 2 : e;

    enter();
    static bool made = (put_file("a.psd", "", 0), true);
    (void)made;
    serve(nullptr, spectrum, std::size_t(e - spectrum));
    request r;
    std::string err;
    switch (parse_args(args, r, err)) {
    case args_bad:
        if (err.rfind("corvane-assess: ", 0) != 0 || !printable(err))
            broken("a refused argument's line: not \"corvane-assess: \" and printable text");
        break;
    case args_run:
        // One room for all inputs: the sanitizer's allocator maps a new one
        // afresh, and its page faults would cost several times the run.
        static auto room = std::make_unique_for_overwrite<spectrum_room>();
        if (r.bands || r.curve) {
            std::vector<axis_spread> s;
            // As the program does: the records first, each split over its bands.
            if (read_record_bands(r.day) && read_spreads(r.day, *room, s)) {
                if (err_said().lines != 0)
                    broken("a line on standard error for files that were read");
                spread_check(s);
                (void)(bands_report(r.day, s) + bands_csv(s) + curve_csv(s)).size();
            } else if (err_said().lines != 1) {
                broken("a file refused without one line on standard error");
            }
        } else if (read_sources(r.day, *room, trace_points)) {
            if (err_said().lines != 0)
                broken("a line on standard error for files that were read");
            day_out o = assess(r.day);
            if (!beyond_range(r.day, o)) {
                check(r.day, report(r.day, o), csv(r.day, o));
                (void)wide(r.day).size();
                picture_check(day_script(r.day, o, record_traces(r.day), "day.png", false));
            }
        } else if (err_said().lines != 1) {
            broken("a file refused without one line on standard error");
        }
        break;
    }
    if (!err_said().clean)
        broken("standard error: a line that is not printable text ending in a line feed");
    leave();
    return 0;
}
