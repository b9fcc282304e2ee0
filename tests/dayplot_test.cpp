// The picture of the day: what gnuplot is given (the build-up, the times
// the values are reached, the texts), and corvane-assess --plot as a user
// runs it.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "assess/args.h"
#include "assess/dayplot.h"
#include "base/numtext.h"
#include "harness.h"

// A day from a command line, its levels given.
static day_in day_of(std::vector<std::string> args)
{
    request r;
    std::string err;
    EXPECT_EQ(parse_args(args, r, err), args_run) << err;
    return r.day;
}

static bool has(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

// The build-up ends at the day's A(8) to the bit, and the value is reached
// where the square sum reaches 8 h times its square.
TEST(dayplot, build_up_and_times)
{
    day_in d = day_of({"--hours", "2", "z=0.5", "x=0.1", "--hours", "3", "z=1"});
    std::vector<a8_point> p = a8_build_up(d, ax_z);
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[1].t, 2);
    EXPECT_EQ(p[2].t, 5);
    EXPECT_EQ(p[2].a8, a8(d.ops, ax_z));
    EXPECT_EQ(a8_build_up(d, ax_x).back().a8, a8(d.ops, ax_x));
    // 0.25 * 2 h = 0.5 h m^2/s^4; 0.5^2 * 8 h = 2: reached 1.5 h into the second
    EXPECT_NEAR(reached_at(d, ax_z, 0.5), 3.5, 1e-12);
    EXPECT_LT(reached_at(d, ax_z, 1.15), 0);   // A(8) 0.6614
    EXPECT_LT(reached_at(d, ax_x, 0.1), 0);    // the second operation gives no x
    // reached at the very end: A(8) equal to the value stands as reached
    double top = a8(d.ops, ax_z);
    EXPECT_EQ(reached_at(d, ax_z, top), 5);

    // one operation: the time it would take, past the day too
    day_in one = day_of({"--hours", "6", "x=0.30", "y=0.25", "z=0.50"});
    EXPECT_EQ(reached_at(one, ax_z, 1.15), reach_hours(1.15, 0.5));
    EXPECT_EQ(reached_at(one, ax_z, 0.5), 8);
    day_in still = day_of({"--hours", "6", "z=0"});
    EXPECT_LT(reached_at(still, ax_z, 0.5), 0);
}

// The script of the worked example: its data, the times and texts, and a
// name that gnuplot would take for a command kept a name.
TEST(dayplot, script_of_a_day)
{
    day_in d = day_of({"--hours", "6", "x=0.30", "y=0.25", "z=0.50"});
    day_out o = assess(d);
    std::string s = day_script(d, o, {}, "|day'.png", false);
    EXPECT_TRUE(has(s, "set output './|day''.png'\n"));
    EXPECT_TRUE(has(day_script(d, o, {}, "~/day.png", false), "set output './~/day.png'\n"));
    EXPECT_TRUE(has(s, "set multiplot title 'Daily exposure A(8) = 0.433 m/s^2 (z axis): exposure action "
                       "value not reached, limit value not reached'.\"\\n\".'the operations one after another: "
                       "1: 6 h' enhanced\n"));
    // z: k a_w 0.5 from 0 to 6 h, A(8) to 0.433, the action value at 8 h,
    // the limit value after 42.3 h; the day drawn on to y's action value
    EXPECT_TRUE(has(s, "$level_z << EOD\n0 6 0.5\nEOD\n"));
    std::string a8z = s.substr(s.find("$a8_z << EOD"));
    a8z = a8z.substr(0, a8z.find("EOD\n", 12) + 4);
    EXPECT_TRUE(has(a8z, "\n6 0.4330127018922193\nEOD\n")) << a8z;
    EXPECT_TRUE(has(s, "set xrange [0:" + num(16.3265306122449 * (1 + 12.0 / 890)) + "]\n"));
    EXPECT_TRUE(has(s, "'' at 8,0.5 point"));
    EXPECT_TRUE(has(s, "'' at 16.3265306122449,0.5 point"));
    EXPECT_TRUE(has(s, "'action value reached at 8.0 h' at "));
    EXPECT_TRUE(has(s, "'limit value reached after 42.3 h, more than a day'"));
    EXPECT_TRUE(has(s, "set title 'z axis, k = 1: A(8) = 0.433 m/s^2, exposure action value not reached, "
                       "limit value not reached' enhanced\n"));
    EXPECT_TRUE(has(s, "'exposure action value 0.5 m/s^2'"));
    EXPECT_TRUE(has(s, "title 'A(8) were the operation to go on'"));
    EXPECT_TRUE(has(s, "set terminal pngcairo size 1000,966"));   // 24 + 2 lines of 16, 3 panels of 300, 10
    EXPECT_TRUE(has(day_script(d, o, {}, "/tmp/d.svg", true), "set terminal svg size 1000,966"));
    EXPECT_TRUE(has(day_script(d, o, {}, "/tmp/d.svg", true), "set output '/tmp/d.svg'\n"));
    const std::string longer(3000, 'n');
    EXPECT_TRUE(has(day_script(d, o, {}, longer, true), "set output '" + longer + "'\n"));

    // two operations: no going on, the crossing within the day
    day_in two = day_of({"--hours", "2", "z=0.5", "--hours", "3", "z=1"});
    std::string t = day_script(two, assess(two), {}, "d.png", false);
    EXPECT_FALSE(has(t, "go on"));
    EXPECT_TRUE(has(t, "$level_z << EOD\n0 2 0.5\n2 5 1\nEOD\n"));
    EXPECT_TRUE(has(t, "'' at 3.5,0.5 point"));
    EXPECT_TRUE(has(t, "'action value reached at 3.5 h' at "));
    EXPECT_TRUE(has(t, "set xrange [0:" + num(5 * (1 + 12.0 / 890)) + "]\n"));
}

// A curve of the script's inline data, x and y.
static std::vector<std::pair<double, double>> curve_of(const std::string &s, const std::string &name)
{
    std::vector<std::pair<double, double>> p;
    std::size_t from = s.find(name + " << EOD\n");
    if (from == std::string::npos)
        return p;
    from = s.find('\n', from) + 1;
    for (std::size_t i = from, to = s.find("EOD\n", from); i < to; i = s.find('\n', i) + 1) {
        char *end;
        double x = std::strtod(s.c_str() + i, &end);
        p.push_back({x, std::strtod(end, nullptr)});
    }
    return p;
}

// The labels a script sets: text, x, y, and whether a point (an empty text).
namespace {
struct label_at {
    std::string text;
    double x, y;
};
} // namespace
static std::vector<label_at> labels_of(const std::string &s, const std::string &part)
{
    std::vector<label_at> l;
    for (std::size_t at = s.find("set label "); at != std::string::npos; at = s.find("set label ", at + 1)) {
        std::string ln = s.substr(at, s.find('\n', at) - at);
        std::size_t q = ln.find('\''), e = ln.find("' ", q + 1), a = ln.find(" at ", e);
        // the operations' names at the foot, centred, stand apart
        if (q == std::string::npos || e == std::string::npos || a == std::string::npos ||
            ln.find(part) == std::string::npos || ln.find(" center ") != std::string::npos)
            continue;
        char *end;
        double x = std::strtod(ln.c_str() + a + 4, &end);
        l.push_back({ln.substr(q + 1, e - q - 1), x, std::strtod(end + 1, nullptr)});
    }
    return l;
}

static double range_top(const std::string &s, const std::string &which, std::size_t after)
{
    std::size_t at = s.find("set " + which + " [0:", after);
    return at == std::string::npos ? NAN : std::strtod(s.c_str() + at + which.size() + 8, nullptr);
}

// Nothing drawn over anything: each value's label where the curves leave
// its side of the line free, over the text's own width (about 7.5 px a
// character of 890 px) and half a line's height (8 px of 208); the points
// where a value is reached, and their texts, inside the frame.
TEST(dayplot, texts_clear_of_the_curves)
{
    struct day_case {
        std::vector<std::string> args;
        const char *curves[2];
    };
    // A(8) ending just above the limit, where a label above its line would
    // be struck; a day of one operation drawn on to its values; one that
    // reaches the action value near its end.
    const day_case cases[] = {
        {{"--hours", "8", "z=1.2"}, {"$a8_z", "$more_z"}},
        {{"--hours", "2", "z=0.9"}, {"$a8_z", "$more_z"}},
        {{"--hours", "7", "z=0.2", "--hours", "1", "z=1.5"}, {"$a8_z", ""}},
        {{"--hours", "6", "x=0.30", "y=0.25", "z=0.50"}, {"$a8_z", "$more_z"}},
    };
    for (const day_case &c : cases) {
        day_in d = day_of(c.args);
        std::string s = day_script(d, assess(d), {}, "d.png", false);
        std::size_t panel = s.find("$a8_z");
        std::string z = s.substr(s.rfind("$level_z", panel));
        SCOPED_TRACE(c.args[1] + " " + c.args[2]);
        double xr = range_top(z, "xrange", 0), yr = range_top(z, "yrange", 0);
        std::vector<std::pair<double, double>> pts;
        for (const char *name : c.curves)
            for (auto p : curve_of(z, name))
                pts.push_back(p);
        std::vector<label_at> values = labels_of(z.substr(0, z.find("plot ")), "exposure ");
        ASSERT_EQ(values.size(), 2u);
        for (const label_at &v : values) {
            double w = double(v.text.size()) * 7.5 / 890 * xr, h = 8.0 / 208 * yr;
            for (auto [x, y] : pts) {
                if (x >= v.x && x <= v.x + w) {
                    EXPECT_GT(std::abs(y - v.y), h) << v.text << " at " << v.x << "," << v.y << " struck at " << x << "," << y;
                }
            }
        }
        for (const label_at &p : labels_of(z.substr(0, z.find("plot ")), "")) {
            EXPECT_GE(p.x, 0) << p.text;
            EXPECT_GE(p.y, 0) << p.text;
            EXPECT_LE(p.y, yr) << p.text;
            EXPECT_LE(p.x + double(p.text.size()) * 7.5 / 890 * xr, xr) << p.text;
        }
    }
}

// The daily dose value of the records builds up over the day to the
// report's figure, to the bit; an operation that gives the axis otherwise
// adds nothing, and the title says both methods' standings.
TEST(dayplot, dose_build_up_and_panel)
{
    day_in d = day_of({"--hours", "2", "z=0.5", "--hours", "3", "z=0.4", "--hours", "1", "z=0.3"});
    auto by_record = [](axis_in &x, double vdv, double seconds) {
        x.kind = src_record;
        x.fig.vdv = vdv;
        x.fig.duration = seconds;
    };
    by_record(d.ops[0].ax[ax_z], 2, 20);
    by_record(d.ops[2].ax[ax_z], 3, 10);
    day_out o = assess(d);
    std::vector<vdv_point> p = vdv_build_up(d, ax_z);
    ASSERT_EQ(p.size(), 4u);
    EXPECT_EQ(p.back().vdv, o.dose.vdv[ax_z]);
    // (k VDV)^4 T_exp / T: 16 * 7200 / 20 = 5760, then nothing, then 81 * 3600 / 10 = 29160
    EXPECT_NEAR(std::pow(p[1].vdv, 4), 5760, 1e-9);
    EXPECT_EQ(p[2].vdv, p[1].vdv);
    EXPECT_NEAR(std::pow(p[3].vdv, 4), 34920, 1e-8);
    EXPECT_NEAR(vdv_reached_at(d, ax_z, 9.1), 5 + (std::pow(9.1, 4) - 5760) / 29160, 1e-12);
    EXPECT_LT(vdv_reached_at(d, ax_z, 21), 0);
    std::string s = day_script(d, o, {}, "d.png", false);
    EXPECT_TRUE(has(s, "'.\"\\n\".'Daily vibration dose value VDV = at least 13.67 m/s^{1.75} (z axis): exposure "
                       "action value exceeded (z), limit value not known (the records: not reached)'.\"\\n\".'the "
                       "operations one after another"))
        << s;
    EXPECT_TRUE(has(s, "set title 'daily VDV building up: z at least 13.67 m/s^{1.75}, k VDV of the records over "
                       "their operations'' hours' enhanced\n"));
    EXPECT_TRUE(has(s, "'operation 2, no record: not counted'"));
    EXPECT_TRUE(has(s, "'exposure action value 9.1 m/s^{1.75}' enhanced"));
    EXPECT_TRUE(has(s, "'' at 5.03763"));
    EXPECT_TRUE(has(s, "'action value reached at 5.0 h' at "));
    std::string vz = s.substr(s.find("$vdv_z << EOD"));
    vz = vz.substr(0, vz.find("EOD\n", 12) + 4);
    EXPECT_TRUE(has(vz, "\n6 " + num(o.dose.vdv[ax_z]) + "\nEOD\n")) << vz;

    // One operation: reached when that operation going on would reach it.
    day_in one = day_of({"--hours", "2", "z=0.1"});   // A(8) reaches no value within the day
    by_record(one.ops[0].ax[ax_z], 2, 20);
    EXPECT_EQ(vdv_reached_at(one, ax_z, 9.1), reach_vdv_hours(9.1, 2, 20));
    std::string t = day_script(one, assess(one), {}, "d.png", false);
    EXPECT_TRUE(has(t, "set xrange [0:" + num(reach_vdv_hours(9.1, 2, 20) * (1 + 12.0 / 890)) + "]\n"));
    EXPECT_TRUE(has(t, "title 'were the operation to go on'"));
    // A day of levels has no dose panel.
    day_in levels = day_of({"--hours", "2", "z=0.5"});
    EXPECT_FALSE(has(day_script(levels, assess(levels), {}, "d.png", false), "VDV"));
}

// A record's running r.m.s. gets a panel of its own, the MTVV marked.
TEST(dayplot, record_panel)
{
    day_in d = day_of({"--hours", "6", "z=0.5"});
    // A name read literally in a typeset title: its markup escaped, a
    // control byte a blank.
    record_trace r{"seat\n'z'_{x}^2\\@&~\1.rec", ax_z, {0, 1, 2, 3}, {0.2, 0.9, 1.25, 0.7}, {0.1, 0.8, 1, 0.7}, 1.25, 2};
    std::string s = day_script(d, assess(d), {r}, "d.png", false);
    EXPECT_TRUE(has(s, "$record_1 << EOD\n0 0.2 0.1\n1 0.9 0.8\n2 1.25 1\n3 0.7 0.7\nEOD\n"));
    EXPECT_TRUE(has(s, "set title 'seat'.\"\\n\".'''z''\\_\\{x\\}\\^2\\\\\\@\\&\\~ .rec'.\"\\n\".'z axis: running r.m.s., "
                       "MTVV = 1.25 m/s^2 at 2.0 s' enhanced\n")) << s;
    EXPECT_TRUE(has(s, "set label 1 '' at 2,1.25 point"));
    EXPECT_TRUE(has(s, "set label 2 'MTVV 1.25 m/s^2' enhanced at "));
    EXPECT_TRUE(has(s, "using 1:3:2 with filledcurves"));
    EXPECT_TRUE(has(s, "set xlabel 'seconds into the record'"));
    // One record takes a row of its own; two share it, the second on the right.
    EXPECT_TRUE(has(s, "set terminal pngcairo size 1000,636"));   // 24 + 2 lines, a panel, a row, 10
    std::string two = day_script(d, assess(d), {r, r}, "d.png", false);
    EXPECT_TRUE(has(two, "set terminal pngcairo size 1000,636"));
    EXPECT_TRUE(has(two, "set lmargin at screen 0.57\n"));
}

static bool have_gnuplot()
{
    return std::system("command -v gnuplot >/dev/null 2>&1") == 0;
}

// corvane-assess --plot: the picture written, the report the same as
// without it, and nothing else left in the folder.
TEST(dayplot_run, draws_the_day)
{
    if (!have_gnuplot())
        GTEST_SKIP() << "gnuplot is not installed";
    tmpdir d;
    for (const char *f : {"seat-x.psd", "seat-y.psd", "seat-z.psd"})
        spit(d / f, slurp(std::string(EXAMPLES_DIR) + "/" + f));
    std::vector<std::string> day{"--hours", "6", "x=seat-x.psd", "y=seat-y.psd", "z=seat-z.psd"};
    std::vector<std::string> plain{ASSESS_EXE};
    plain.insert(plain.end(), day.begin(), day.end());
    run_result want = launch(plain, d.path, "");
    struct { const char *name, *magic; } rows[] = {{"day.png", "\x89PNG\r\n\x1a\n"}, {"day.svg", "<?xml"}};
    for (auto &r : rows) {
        SCOPED_TRACE(r.name);
        std::vector<std::string> a{ASSESS_EXE, "--plot", r.name};
        a.insert(a.end(), day.begin(), day.end());
        run_result got = launch(a, d.path, "");
        EXPECT_EQ(got.status, 0);
        EXPECT_EQ(got.err, "");
        EXPECT_EQ(got.out, want.out);
        std::string pic = slurp(d / r.name);
        EXPECT_EQ(pic.substr(0, std::string(r.magic).size()), r.magic);
        std::filesystem::remove(d / r.name);
        std::vector<std::string> left;
        for (auto &e : std::filesystem::directory_iterator(d.path))
            left.push_back(e.path().filename().string());
        EXPECT_EQ(left.size(), 3u);
    }
}

// Without gnuplot, with a gnuplot that fails, and for a picture that would
// take a file's place: status 1, one line, no report, and no file changed.
TEST(dayplot_run, refused)
{
    tmpdir d, bin;
    spit(d / "seat-z.psd", slurp(std::string(EXAMPLES_DIR) + "/seat-z.psd"));
    spit(d / "day.png", "an older picture");
    spit(bin / "gnuplot", "#!/bin/sh\nwhile read -r l; do :; done\necho 'gnuplot: broken' >&2\nexit 1\n");
    chmod((bin / "gnuplot").c_str(), 0755);
    struct { std::vector<std::string> env; std::string plot, err; } rows[] = {
        {{"PATH=/nonexistent"}, "day.png",
         "corvane-assess: gnuplot is not installed (on Debian: apt-get install gnuplot-nox)\n"},
        {{"PATH=" + bin.path}, "day.png", "gnuplot: broken\ncorvane-assess: day.png: gnuplot could not draw it\n"},
        {{}, "./seat-z.psd", "corvane-assess: --plot ./seat-z.psd: a file of the day; name another picture\n"},
        {{}, "day\n.png", "corvane-assess: --plot day\\x0A.png: a name with a control character; "
                          "name another picture\n"},
    };
    for (auto &r : rows) {
        SCOPED_TRACE(r.err);
        run_result got = launch({ASSESS_EXE, "--plot", r.plot, "--hours", "6", "z=seat-z.psd"}, d.path, "", r.env);
        EXPECT_EQ(got.status, 1);
        EXPECT_EQ(got.out, "");
        EXPECT_EQ(got.err, r.err);
        EXPECT_EQ(slurp(d / "day.png"), "an older picture");
        EXPECT_EQ(slurp(d / "seat-z.psd"), slurp(std::string(EXAMPLES_DIR) + "/seat-z.psd"));
        std::size_t n = 0;
        for (auto &e : std::filesystem::directory_iterator(d.path))
            n += !e.path().empty();
        EXPECT_EQ(n, 2u);
    }
    // A further picture's name that is a file of the day: refused once the
    // day is assessed, before anything is drawn; the first left as it was.
    spit(d / "seat-record.csv", slurp(std::string(EXAMPLES_DIR) + "/seat-record.csv"));
    spit(d / "day-2.png", slurp(std::string(EXAMPLES_DIR) + "/seat-x.psd"));
    {
        run_result got = launch({ASSESS_EXE, "--plot", "day.png", "--hours", "6", "xyz:rec=seat-record.csv", "--hours", "1",
                                 "x=day-2.png"},
                                d.path, "", {"PATH=" + bin.path});
        EXPECT_EQ(got.status, 1);
        EXPECT_EQ(got.out, "");
        EXPECT_EQ(got.err, "corvane-assess: --plot day-2.png: a file of the day; name another picture\n");
        EXPECT_EQ(slurp(d / "day.png"), "an older picture");
        EXPECT_EQ(slurp(d / "day-2.png"), slurp(std::string(EXAMPLES_DIR) + "/seat-x.psd"));
        std::size_t n = 0;
        for (auto &e : std::filesystem::directory_iterator(d.path))
            n += !e.path().empty();
        EXPECT_EQ(n, 4u);
    }
}

// A day with a record, drawn by a gnuplot that keeps its script: a panel
// for each record axis, named by the record and its operation, its running
// r.m.s. kept in at most trace_points points whose highest is the MTVV
// where corvane-record puts it; the report the same as without --plot.
TEST(dayplot_run, record_panels)
{
    tmpdir d, bin;
    for (const char *f : {"seat-record.csv", "seat-z.psd"})
        spit(d / f, slurp(std::string(EXAMPLES_DIR) + "/" + f));
    // Each picture's script kept, one after another.
    spit(bin / "gnuplot", "#!/bin/sh\ncat > \"$KEEP.now\"\ncat \"$KEEP.now\" >> \"$KEEP\"\n"
                          "echo drawn > \"$(sed -n \"s/^set output '\\(.*\\)'$/\\1/p\" \"$KEEP.now\")\"\n");
    chmod((bin / "gnuplot").c_str(), 0755);
    std::vector<std::string> day{"--hours", "4", "xyz:rec=seat-record.csv", "--hours", "2", "z=seat-z.psd"};
    std::vector<std::string> a{ASSESS_EXE, "--plot", "day.png"};
    a.insert(a.end(), day.begin(), day.end());
    run_result got = launch(a, d.path, "", {"PATH=" + bin.path + ":/usr/bin:/bin", "KEEP=" + (d / "day.gp")});
    ASSERT_EQ(got.status, 0) << got.err;
    EXPECT_EQ(got.err, "");
    std::vector<std::string> plain{ASSESS_EXE};
    plain.insert(plain.end(), day.begin(), day.end());
    EXPECT_EQ(got.out, launch(plain, d.path, "").out);
    // The axes and the dose value fill the first page; the records go on
    // the second, two rows.
    EXPECT_EQ(slurp(d / "day.png"), "drawn\n");
    EXPECT_EQ(slurp(d / "day-2.png"), "drawn\n");
    std::string s = slurp(d / "day.gp");
    EXPECT_TRUE(has(s, "set terminal pngcairo size 1000,1282"));   // 24 + 3 lines, 4 panels, 10
    EXPECT_TRUE(has(s, "set terminal pngcairo size 1000,622"));    // 24 + 3 lines, 2 rows, 10
    EXPECT_TRUE(has(s, "picture 2 of 2' enhanced\n"));

    run_result rec = launch({RECORD_EXE, "--csv", "seat-record.csv"}, d.path, "");
    ASSERT_EQ(rec.status, 0);
    auto figure = [&](const std::string &key) {
        std::size_t at = rec.out.find("\n" + key + ",");
        EXPECT_NE(at, std::string::npos) << key;
        return rec.out.substr(at + key.size() + 2, rec.out.find('\n', at + 1) - at - key.size() - 2);
    };
    for (int k = 0; k < 3; k++) {
        const std::string axis(1, "xyz"[k]), n = std::to_string(k + 1);
        SCOPED_TRACE(axis);
        const std::string mtvv = figure(axis + ",mtvv"), at = figure(axis + ",mtvv_time");
        char title[160];
        std::snprintf(title, sizeof title,
                      "set title 'operation 1: seat-record.csv'.\"\\n\".'%s axis: running r.m.s., MTVV = %.4g m/s^2 at %.1f s' enhanced\n",
                      axis.c_str(), std::stod(mtvv), std::stod(at));
        EXPECT_TRUE(has(s, title)) << title;
        EXPECT_TRUE(has(s, "'' at " + at + "," + mtvv + " point"));
        std::size_t from = s.find("$record_" + n + " << EOD\n");
        ASSERT_NE(from, std::string::npos);
        from = s.find('\n', from) + 1;
        std::size_t to = s.find("EOD\n", from);
        std::vector<std::pair<double, double>> p;
        for (std::size_t i = from; i < to; i = s.find('\n', i) + 1) {
            char *end;
            double t = std::strtod(s.c_str() + i, &end);
            p.push_back({t, std::strtod(end, nullptr)});
        }
        // 5120 samples: stretches of 2, one point each.
        EXPECT_EQ(p.size(), 2560u);
        for (std::size_t i = 1; i < p.size(); i++)
            EXPECT_LT(p[i - 1].first, p[i].first);
        auto top = std::max_element(p.begin(), p.end(), [](auto &x, auto &y) { return x.second < y.second; });
        EXPECT_EQ(top->first, std::stod(at));
        EXPECT_EQ(top->second, std::stod(mtvv));
    }
    EXPECT_FALSE(has(s, "$record_4"));
}

// A record at rest draws with real gnuplot as any other: a scale of its
// own, nothing on standard error.
TEST(dayplot_run, record_at_rest)
{
    if (!have_gnuplot())
        GTEST_SKIP() << "gnuplot is not installed";
    tmpdir d;
    std::string rest = "t,z\n";
    for (int i = 0; i < 400; i++)
        rest += std::to_string(i / 200.0) + ",0\n";
    spit(d / "rest.csv", rest);
    run_result got = launch({ASSESS_EXE, "--plot", "rest.png", "--hours", "8", "z:rec=rest.csv"}, d.path, "");
    EXPECT_EQ(got.status, 0);
    EXPECT_EQ(got.err, "");
    EXPECT_EQ(slurp(d / "rest.png").substr(0, 4), "\x89PNG");
}

static std::vector<std::string> listing(const std::string &dir)
{
    std::vector<std::string> names;
    for (auto &e : std::filesystem::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A day of many records takes more pictures, each at most four rows: the
// first the axes and the dose value with what rows are left; their names
// from the first's, before its extension.
TEST(dayplot, pictures_of_a_long_day)
{
    day_in d = day_of({"--hours", "6", "x=0.3", "z=0.5"});
    day_out o = assess(d);   // two panels: two rows of records left on the first
    for (auto [records, pictures] : {std::pair<std::size_t, std::size_t>{0, 1}, {1, 1}, {4, 1}, {5, 2}, {12, 2}, {13, 3}})
        EXPECT_EQ(day_pictures(o, records), pictures) << records;
    record_trace r{"r.csv", ax_z, {0, 1}, {0.2, 0.3}, {0.2, 0.3}, 0.3, 1};
    std::vector<record_trace> five(5, r);
    for (std::size_t i = 0; i < five.size(); i++)
        five[i].name = "rec" + std::to_string(i + 1) + ".csv";
    std::string one = day_script(d, o, five, "d.png", false, 0), two = day_script(d, o, five, "d-2.png", false, 1);
    for (int i = 1; i <= 5; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(has(one, "'rec" + std::to_string(i) + ".csv'"), i <= 4);
        EXPECT_EQ(has(two, "'rec" + std::to_string(i) + ".csv'"), i == 5);
    }
    EXPECT_FALSE(has(two, "$a8_z"));
    EXPECT_TRUE(has(one, "picture 1 of 2' enhanced\n"));
    EXPECT_TRUE(has(one, "set terminal pngcairo size 1000,1206"));   // 56, 2 panels, 2 rows, 10
    EXPECT_TRUE(has(two, "set terminal pngcairo size 1000,336"));    // 56, 1 row, 10
    for (auto [first, k, name] : {std::tuple<const char *, std::size_t, const char *>{"day.png", 0, "day.png"},
                                  {"day.png", 1, "day-2.png"},
                                  {"a.b/day.svg", 2, "a.b/day-3.svg"},
                                  {"a.b/day", 1, "a.b/day-2"},
                                  {".day", 1, ".day-2"},
                                  {"pics/.day.png", 1, "pics/.day-2.png"}})
        EXPECT_EQ(picture_name(first, k), name);
}

// The picture's name taken literally: ~ is a folder of that name, not the
// home folder. A picture replaced keeps its mode, a link is written where
// it leads, and a name as long as the system takes is taken.
TEST(dayplot_run, picture_names)
{
    if (!have_gnuplot())
        GTEST_SKIP() << "gnuplot is not installed";
    tmpdir d;
    spit(d / "seat-z.psd", slurp(std::string(EXAMPLES_DIR) + "/seat-z.psd"));
    std::filesystem::create_directory(d / "home");
    const std::vector<std::string> env{"HOME=" + (d / "home")};
    auto draw = [&](const std::string &pic) {
        return launch({ASSESS_EXE, "--plot=" + pic, "--hours", "6", "z=seat-z.psd"}, d.path, "", env);
    };
    const std::string png = "\x89PNG\r\n\x1a\n";

    run_result got = draw("~/day.png");
    EXPECT_EQ(got.status, 1);
    EXPECT_EQ(got.out, "");
    EXPECT_EQ(got.err, "corvane-assess: ~/day.png: No such file or directory\n");
    EXPECT_EQ(listing(d.path), (std::vector<std::string>{"home", "seat-z.psd"}));
    std::filesystem::create_directory(d / "~");
    got = draw("~/day.png");
    EXPECT_EQ(got.status, 0) << got.err;
    EXPECT_EQ(slurp(d / "~/day.png").substr(0, png.size()), png);
    EXPECT_EQ(listing(d / "~"), (std::vector<std::string>{"day.png"}));
    EXPECT_TRUE(listing(d / "home").empty());

    spit(d / "priv.png", "old");
    chmod((d / "priv.png").c_str(), 0600);
    std::filesystem::create_directory(d / "sub");
    spit(d / "sub/real.png", "old");
    chmod((d / "sub/real.png").c_str(), 0640);
    ASSERT_EQ(symlink("sub/real.png", (d / "link.png").c_str()), 0);
    const std::string longest = std::string(251, 'p') + ".png";
    struct { std::string pic, file; mode_t mode; } rows[] = {
        {"priv.png", "priv.png", 0600}, {"link.png", "sub/real.png", 0640}, {longest, longest, 0644}};
    for (auto &r : rows) {
        SCOPED_TRACE(r.file);
        got = draw(r.pic);
        EXPECT_EQ(got.status, 0) << got.err;
        EXPECT_EQ(slurp(d / r.file).substr(0, png.size()), png);
        struct stat st;
        ASSERT_EQ(stat((d / r.file).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, r.mode);
    }
    EXPECT_TRUE(std::filesystem::is_symlink(d / "link.png"));
    EXPECT_EQ(listing(d.path), (std::vector<std::string>{"home", "link.png", longest, "priv.png", "seat-z.psd", "sub", "~"}));
    EXPECT_EQ(listing(d / "sub"), (std::vector<std::string>{"real.png"}));

    // only a plain file is replaced
    ASSERT_EQ(mkfifo((d / "fifo.png").c_str(), 0600), 0);
    struct { std::string pic, err; } refused[] = {
        {"sub", "corvane-assess: sub: Is a directory\n"},
        {"fifo.png", "corvane-assess: --plot fifo.png: not a plain file: a picture replaces only a plain file\n"},
    };
    for (auto &r : refused) {
        got = draw(r.pic);
        EXPECT_EQ(got.status, 1);
        EXPECT_EQ(got.err, r.err);
    }
    EXPECT_EQ(listing(d / "sub"), (std::vector<std::string>{"real.png"}));
}

// Ended by a signal while gnuplot draws (a gnuplot that writes half a
// picture, then signals the program's group): the earlier picture stays,
// no draft is left, and the program dies of that signal.
TEST(dayplot_run, ended_while_drawing)
{
    tmpdir d, bin;
    spit(d / "seat-z.psd", slurp(std::string(EXAMPLES_DIR) + "/seat-z.psd"));
    spit(bin / "gnuplot", "#!/bin/sh\n"
                          "out=$(sed -n \"s/^set output '\\(.*\\)'$/\\1/p\")\n"
                          "printf half > \"$out\"\n"
                          "kill -$SIG 0\n");
    chmod((bin / "gnuplot").c_str(), 0755);
    for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(sig);
        spit(d / "day.png", "an older picture");
        run_result got = launch({ASSESS_EXE, "--plot", "day.png", "--hours", "6", "z=seat-z.psd"}, d.path, "",
                                {"PATH=" + bin.path + ":/usr/bin:/bin", "SIG=" + std::to_string(sig)});
        EXPECT_EQ(got.sig, sig);
        EXPECT_EQ(got.out, "");
        EXPECT_EQ(slurp(d / "day.png"), "an older picture");
        EXPECT_EQ(listing(d.path), (std::vector<std::string>{"day.png", "seat-z.psd"}));
    }
}

// An operation's name labels its stretch of the day in place of its
// number: shown escaped, and to gnuplot only as quoted text.
TEST(dayplot, operation_names)
{
    day_in d = day_of({"--hours", "2", "--name", "loader's cab\x1b[2J", "z=0.5", "--hours", "3", "z=1"});
    std::string s = day_script(d, assess(d), {}, "d.png", false);
    EXPECT_TRUE(has(s, "set label 1 'loader''s cab\\x1B[2J, Wk' at 1,")) << s;
    EXPECT_TRUE(has(s, "set label 2 'operation 2, Wk' at 3.5,"));
    // A name is taken literally: its label is never enhanced text.
    std::size_t at = s.find("set label 1 'loader");
    ASSERT_NE(at, std::string::npos);
    EXPECT_TRUE(has(s.substr(at, s.find('\n', at) - at), " noenhanced "));
    EXPECT_FALSE(has(s, "\x1b"));
}
