// corvane-assess: the assessment arithmetic against hand computations, and
// whole runs of the built program (its report, CSV, errors and status).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "assess/args.h"
#include "assess/assess.h"
#include "assess/psd.h"
#include "harness.h"

static std::string fmt(const char *f, ...) __attribute__((format(printf, 1, 2)));
static std::string fmt(const char *f, ...)
{
    char b[256];
    va_list ap;
    va_start(ap, f);
    std::vsnprintf(b, sizeof b, f, ap);
    va_end(ap);
    return b;
}

static std::string g4(double v)
{
    return fmt("%.4g", v);
}

// Runs corvane-assess with args in dir. With CORVANE_ASSESS_WIN set to a
// corvane-assess.exe, runs that under Wine: its lines must end in CR LF,
// and come back with LF alone.
static run_result assess(const std::vector<std::string> &args, const std::string &dir)
{
    return run_program(ASSESS_EXE, "CORVANE_ASSESS_WIN", dir, "", args);
}

static void copy_sample(const tmpdir &d, const std::string &name)
{
    spit(d / name, slurp(std::string(EXAMPLES_DIR) + "/" + name));
}

static std::vector<std::string> listing(const tmpdir &d)
{
    std::vector<std::string> names;
    for (auto &e : std::filesystem::directory_iterator(d.path))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

static const char *const notes_head =
    "\nNotes\n"
    "  r.m.s. (basic) method only: a PSD carries no crest factor, so shocks\n"
    "  are not assessed; above a crest factor of 9 ISO 2631-1 asks for VDV\n"
    "  or MTVV.\n"
    "  Exposure points: 100 (k a_w / 0.5)^2 T_exp / 8 h, adding over the\n"
    "  operations: 100 is 0.5 m/s^2 A(8), 529 is 1.15 m/s^2 A(8).\n";
static const char *const notes_tail =
    "  Levels in m/s^2 to 4 significant digits, times to 0.1 h; standings\n"
    "  and times come from the unrounded values.\n";
static const char *const title = "Whole-body vibration: daily exposure and comfort by the r.m.s. method\n";
static const char *const columns = "  axis  weighting        a_w      k      k a_w  source\n";

// One axis of an operation as the report shows it.
static std::string axis_row(char axis, const char *w, double aw, double k, const std::string &src)
{
    return fmt("  %c     %-9s %10s %6s %10s  %s\n", axis, w, g4(aw).c_str(), g4(k).c_str(),
               g4(k * aw).c_str(), src.c_str());
}

// The points line of a one-operation day of all three axes, each a_w for t
// hours, the day's points its highest axis's.
static std::string points_line(const double (&ka)[3], double t)
{
    double p[3], top = 0;
    for (int a = 0; a < 3; a++)
        top = std::max(top, p[a] = 100 * (ka[a] / 0.5) * (ka[a] / 0.5) * t / 8);
    return "  exposure points: x " + g4(p[0]) + ", y " + g4(p[1]) + ", z " + g4(p[2]) + "; the day " + g4(top) + "\n";
}

// ---- the arithmetic --------------------------------------------------------

static operation op(double hours, double x, double y, double z)
{
    operation o;
    o.hours = hours;
    double l[naxes] = {x, y, z};
    for (int a = 0; a < naxes; a++)
        if (l[a] >= 0) {
            o.ax[a].given = true;
            o.ax[a].a_w = l[a];
            o.ax[a].weighting = a == ax_z ? weighting_id::wk : weighting_id::wd;
        }
    return o;
}

static day_in day(std::vector<operation> ops)
{
    day_in d;
    d.ops = ops;
    for (int a = 0; a < naxes; a++) {
        d.action[a] = 0.5;
        d.limit[a] = 1.15;
        d.comfort_k[a] = 1;
    }
    return d;
}

static unsigned bit(int r)
{
    return 1u << r;
}

// The worked example of the facts the assessment rests on: 0.30, 0.25 and
// 0.50 m/s^2 for 6 h.
TEST(assess_arith, worked_example)
{
    day_in d = day({op(6, 0.30, 0.25, 0.50)});
    day_out o = assess(d);
    EXPECT_NEAR(o.a8[ax_x], 1.4 * 0.30 * std::sqrt(6.0 / 8), 1e-15);
    EXPECT_NEAR(o.a8[ax_y], 1.4 * 0.25 * std::sqrt(6.0 / 8), 1e-15);
    EXPECT_NEAR(o.a8[ax_z], 0.50 * std::sqrt(6.0 / 8), 1e-15);
    EXPECT_EQ(fmt("%.3f", o.top), "0.433");
    EXPECT_EQ(o.top_axes, 1u << ax_z);
    EXPECT_EQ(o.action, below);
    EXPECT_EQ(o.limit, below);
    EXPECT_NEAR(o.to_action, 8 * std::pow(0.5 / 0.5, 2), 1e-12);
    EXPECT_NEAR(o.to_limit, 8 * std::pow(1.15 / 0.5, 2), 1e-12);
    EXPECT_EQ(fmt("%.1f", o.to_limit), "42.3");
    double av = total_value(d.ops[0], d.comfort_k);
    EXPECT_NEAR(av, std::sqrt(0.09 + 0.0625 + 0.25), 1e-15);
    EXPECT_EQ(fmt("%.3f", av), "0.634");
    EXPECT_EQ(comfort(av), bit(2));   // fairly uncomfortable only: just above 0.63
}

// Two operations with different axes: each axis sums over the operations
// that give it; no time to reach a value, which one operation alone has.
TEST(assess_arith, two_operations)
{
    day_in d = day({op(4, 0.4, -1, 0.6), op(2.5, -1, 0.3, 1.1)});
    day_out o = assess(d);
    EXPECT_NEAR(o.a8[ax_x], std::sqrt(std::pow(1.4 * 0.4, 2) * 4 / 8), 1e-15);
    EXPECT_NEAR(o.a8[ax_y], std::sqrt(std::pow(1.4 * 0.3, 2) * 2.5 / 8), 1e-15);
    double z = std::sqrt((0.6 * 0.6 * 4 + 1.1 * 1.1 * 2.5) / 8);
    EXPECT_NEAR(o.a8[ax_z], z, 1e-15);
    EXPECT_EQ(o.axes, 7u);
    EXPECT_EQ(o.top_axes, 1u << ax_z);
    EXPECT_EQ(o.top, o.a8[ax_z]);
    EXPECT_EQ(o.action, exceeded);
    EXPECT_EQ(o.action_axes, 1u << ax_z);
    EXPECT_EQ(o.limit, below);
    EXPECT_EQ(o.to_action, 0);
}

// A level at a value reaches it without exceeding it; per-axis values (a
// lower limit value on z) decide per axis; a day without vibration never
// reaches a value.
TEST(assess_arith, standings)
{
    EXPECT_EQ(stand(0.5, 0.5), reached);
    EXPECT_EQ(stand(std::nextafter(0.5, 1.0), 0.5), exceeded);
    EXPECT_EQ(stand(std::nextafter(0.5, 0.0), 0.5), below);

    day_in d = day({op(8, 0.6, -1, 0.8)});
    d.limit[ax_z] = 0.8;
    day_out o = assess(d);
    EXPECT_EQ(o.a8[ax_z], 0.8);
    EXPECT_EQ(o.limit, reached);
    EXPECT_EQ(o.limit_axes, 1u << ax_z);   // x, 0.84, is below its 1.15
    EXPECT_EQ(o.action, exceeded);
    EXPECT_EQ(o.action_axes, (1u << ax_x) | (1u << ax_z));
    EXPECT_EQ(o.top_axes, 1u << ax_x);
    EXPECT_NEAR(o.to_limit, 8 * std::pow(0.8 / 0.8, 2), 1e-12);   // z first
    EXPECT_NEAR(o.to_action, 8 * std::pow(0.5 / (1.4 * 0.6), 2), 1e-12);   // x first

    o = assess(day({op(8, 0, -1, 0)}));
    EXPECT_EQ(o.top, 0);
    EXPECT_EQ(o.top_axes, (1u << ax_x) | (1u << ax_z));
    EXPECT_EQ(o.action, below);
    EXPECT_TRUE(std::isinf(o.to_action));
    EXPECT_TRUE(std::isinf(o.to_limit));
}

// The likely reactions: ranges that overlap, each holding both its ends,
// "below 0.315" and "above 2" neither.
TEST(assess_arith, comfort_ranges)
{
    struct {
        double av;
        unsigned want;
    } rows[] = {
        {0, bit(0)},
        {std::nextafter(0.315, 0.0), bit(0)},
        {0.315, bit(1)},
        {0.5, bit(1) | bit(2)},
        {0.63, bit(1) | bit(2)},
        {std::nextafter(0.63, 1.0), bit(2)},
        {0.8, bit(2) | bit(3)},
        {1, bit(2) | bit(3)},
        {std::nextafter(1.0, 2.0), bit(3)},
        {1.25, bit(3) | bit(4)},
        {1.6, bit(3) | bit(4)},
        {2, bit(4)},
        {std::nextafter(2.0, 3.0), bit(4) | bit(5)},
        {2.5, bit(4) | bit(5)},
        {30, bit(5)},
    };
    for (auto &r : rows)
        EXPECT_EQ(comfort(r.av), r.want) << fmt("a_v %.17g", r.av);
}

// ---- whole runs --------------------------------------------------------------

// The worked example given as levels: the whole report, its figures
// computed here from the formulas.
TEST(assess_run, worked_example_report)
{
    tmpdir d;
    run_result r = assess({"--hours", "6", "x=0.30", "y=0.25", "z=0.50"}, d.path);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    double t = 6, a8x = 1.4 * 0.30 * std::sqrt(t / 8), a8y = 1.4 * 0.25 * std::sqrt(t / 8),
           a8z = 0.50 * std::sqrt(t / 8), av = std::sqrt(0.30 * 0.30 + 0.25 * 0.25 + 0.50 * 0.50);
    EXPECT_EQ(r.out, std::string(title) + "\nOperation 1: 6 h\n" + columns +
                         axis_row('x', "Wd", 0.30, 1.4, "level given") +
                         axis_row('y', "Wd", 0.25, 1.4, "level given") +
                         axis_row('z', "Wk", 0.50, 1, "level given") +
                         "  vibration total value a_v = " + g4(av) + " m/s^2 (k = 1)\n"
                         "  likely reaction: fairly uncomfortable\n"
                         "\nDaily exposure A(8), T0 = 8 h\n" +
                         fmt("  x %10s\n  y %10s\n  z %10s\n", g4(a8x).c_str(), g4(a8y).c_str(), g4(a8z).c_str()) +
                         "  A(8) = " + g4(a8z) + " m/s^2 (z axis)\n"
                         "  exposure action value 0.5 m/s^2: not reached\n"
                         "  exposure limit value 1.15 m/s^2: not reached\n"
                         "  time to reach the exposure action value: " + fmt("%.1f", 8 * std::pow(0.5 / 0.5, 2)) + " h\n"
                         "  time to reach the exposure limit value: " + fmt("%.1f", 8 * std::pow(1.15 / 0.5, 2)) +
                         " h, more than a day\n" + points_line({1.4 * 0.30, 1.4 * 0.25, 0.50}, t) + notes_head +
                         notes_tail);
    EXPECT_NE(r.out.find(" 8.0 h\n"), std::string::npos);
    EXPECT_NE(r.out.find(" 42.3 h, more than a day\n"), std::string::npos);
}

// The three-axis example of the README on the sample spectra: each a_w is
// the level of the spectrum (assess_levels checks those against corvane);
// every other figure is computed here.
TEST(assess_run, readme_example)
{
    tmpdir d;
    const char *files[] = {"seat-x.psd", "seat-y.psd", "seat-z.psd"};
    double aw[naxes];
    auto room = std::make_unique_for_overwrite<spectrum_room>();
    for (int a = 0; a < naxes; a++) {
        copy_sample(d, files[a]);
        psd_levels l;
        ASSERT_TRUE(psd_file_levels((d / files[a]).c_str(), psd_units::g2_per_hz, a == ax_z ? weighting_id::wk : weighting_id::wd, *room, l));
        aw[a] = l.weighted;
    }
    run_result r = assess({"--hours", "6", "x=seat-x.psd", "y=seat-y.psd", "z=seat-z.psd"}, d.path);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(listing(d), (std::vector<std::string>{"seat-x.psd", "seat-y.psd", "seat-z.psd"}));

    double k[naxes] = {1.4, 1.4, 1}, a8[naxes];
    for (int a = 0; a < naxes; a++)
        a8[a] = k[a] * aw[a] * std::sqrt(6.0 / 8);
    // The sample seat is worst in z and over the action value in x and z.
    ASSERT_GT(a8[ax_z], a8[ax_x]);
    ASSERT_GT(a8[ax_z], a8[ax_y]);
    ASSERT_GT(a8[ax_x], 0.5);
    ASSERT_LT(a8[ax_y], 0.5);
    ASSERT_LT(a8[ax_z], 1.15);
    double av = std::sqrt(aw[0] * aw[0] + aw[1] * aw[1] + aw[2] * aw[2]);
    ASSERT_GT(av, 0.8);   // uncomfortable only
    ASSERT_LT(av, 1.25);
    double to_action = 8 * std::pow(0.5 / aw[ax_z], 2), to_limit = 8 * std::pow(1.15 / aw[ax_z], 2);

    std::string cover = ": 0.5 to 80 Hz, all of it\n";
    EXPECT_EQ(r.out, std::string(title) + "\nOperation 1: 6 h\n" + columns +
                         axis_row('x', "Wd", aw[0], 1.4, "seat-x.psd, G^2/Hz") +
                         axis_row('y', "Wd", aw[1], 1.4, "seat-y.psd, G^2/Hz") +
                         axis_row('z', "Wk", aw[2], 1, "seat-z.psd, G^2/Hz") +
                         "  vibration total value a_v = " + g4(av) + " m/s^2 (k = 1)\n"
                         "  likely reaction: uncomfortable\n"
                         "\nDaily exposure A(8), T0 = 8 h\n" +
                         fmt("  x %10s\n  y %10s\n  z %10s\n", g4(a8[0]).c_str(), g4(a8[1]).c_str(), g4(a8[2]).c_str()) +
                         "  A(8) = " + g4(a8[ax_z]) + " m/s^2 (z axis)\n"
                         "  exposure action value 0.5 m/s^2: exceeded (x and z)\n"
                         "  exposure limit value 1.15 m/s^2: not reached\n"
                         "  time to reach the exposure action value: " + fmt("%.1f", to_action) + " h\n"
                         "  time to reach the exposure limit value: " + fmt("%.1f", to_limit) + " h\n" +
                         points_line({1.4 * aw[0], 1.4 * aw[1], aw[2]}, 6) + notes_head + "  Frequencies of the files against 0.5 to 80 Hz (health and comfort):\n" +
                         "    seat-x.psd" + cover + "    seat-y.psd" + cover + "    seat-z.psd" + cover +
                         notes_tail);
}

// The CSV form as rows: "operation,axis,quantity" and the value.
static std::vector<std::pair<std::string, std::string>> csv_rows(const std::string &text)
{
    std::vector<std::pair<std::string, std::string>> rows;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at), comma = text.rfind(',', end);
        rows.emplace_back(text.substr(at, comma - at), text.substr(comma + 1, end - comma - 1));
        at = end + 1;
    }
    return rows;
}

// A day of two operations with different axes, in the CSV form: the
// combined A(8) per axis and the rest, computed here.
TEST(assess_run, two_operations_csv)
{
    tmpdir d;
    run_result r = assess({"--csv", "--hours", "4", "x=0.4", "z=0.6", "--hours=2.5", "y=0.3", "z=1.1"}, d.path);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    double x = 1.4 * 0.4 * std::sqrt(4.0 / 8), y = 1.4 * 0.3 * std::sqrt(2.5 / 8),
           z = std::sqrt((0.6 * 0.6 * 4 + 1.1 * 1.1 * 2.5) / 8);
    ASSERT_GT(z, 0.5);
    ASSERT_LT(z, 1.15);
    // Points: 100 (k a_w / 0.5)^2 T / 8, adding over the operations.
    auto pts = [](double ka, double h) { return 100 * (ka / 0.5) * (ka / 0.5) * h / 8; };
    double px = pts(1.4 * 0.4, 4), py = pts(1.4 * 0.3, 2.5), pz = pts(0.6, 4) + pts(1.1, 2.5);
    // A number, or a text (want NaN).
    const double t = NAN;
    struct {
        const char *key;
        double want;
        const char *text;
    } want[] = {
        {"operation,axis,quantity", t, "value"},
        {"1,,hours", 4, ""},
        {"1,x,weighting", t, "Wd"}, {"1,x,a_w", 0.4, ""}, {"1,x,k", 1.4, ""},
        {"1,x,k_a_w", 1.4 * 0.4, ""}, {"1,x,comfort_k", 1, ""},
        {"1,x,points", pts(1.4 * 0.4, 4), ""},
        {"1,z,weighting", t, "Wk"}, {"1,z,a_w", 0.6, ""}, {"1,z,k", 1, ""},
        {"1,z,k_a_w", 0.6, ""}, {"1,z,comfort_k", 1, ""},
        {"1,z,points", pts(0.6, 4), ""},
        {"1,,a_v", std::sqrt(0.4 * 0.4 + 0.6 * 0.6), ""},
        {"1,,comfort", t, "fairly uncomfortable"},
        {"2,,hours", 2.5, ""},
        {"2,y,weighting", t, "Wd"}, {"2,y,a_w", 0.3, ""}, {"2,y,k", 1.4, ""},
        {"2,y,k_a_w", 1.4 * 0.3, ""}, {"2,y,comfort_k", 1, ""},
        {"2,y,points", pts(1.4 * 0.3, 2.5), ""},
        {"2,z,weighting", t, "Wk"}, {"2,z,a_w", 1.1, ""}, {"2,z,k", 1, ""},
        {"2,z,k_a_w", 1.1, ""}, {"2,z,comfort_k", 1, ""},
        {"2,z,points", pts(1.1, 2.5), ""},
        {"2,,a_v", std::sqrt(0.3 * 0.3 + 1.1 * 1.1), ""},
        {"2,,comfort", t, "uncomfortable"},
        {"day,x,A8", x, ""}, {"day,y,A8", y, ""}, {"day,z,A8", z, ""},
        {"day,,A8", z, ""}, {"day,,A8_axis", t, "z"},
        {"day,x,action_value", 0.5, ""}, {"day,x,limit_value", 1.15, ""},
        {"day,y,action_value", 0.5, ""}, {"day,y,limit_value", 1.15, ""},
        {"day,z,action_value", 0.5, ""}, {"day,z,limit_value", 1.15, ""},
        {"day,,action", t, "exceeded"}, {"day,,action_axis", t, "z"},
        {"day,,limit", t, "below"},
        {"day,x,points", px, ""}, {"day,y,points", py, ""}, {"day,z,points", pz, ""},
        {"day,,points", pz, ""},
    };
    auto rows = csv_rows(r.out);
    ASSERT_EQ(rows.size(), std::size(want)) << r.out;
    for (std::size_t i = 0; i < rows.size(); i++) {
        EXPECT_EQ(rows[i].first, want[i].key);
        if (std::isnan(want[i].want)) {
            EXPECT_EQ(rows[i].second, want[i].text) << want[i].key;
        } else {
            EXPECT_NEAR(std::stod(rows[i].second), want[i].want, 1e-15) << want[i].key;
        }
    }
}

// Each axis against its own limit value, as Germany's 0.8 m/s^2 on z: the
// axes over it are named, in the CSV too.
TEST(assess_run, limit_per_axis_csv)
{
    tmpdir d;
    run_result r = assess({"--csv", "--limit", "1.15,1.15,0.8", "--hours", "8", "x=0.9", "y=0.5", "z=0.9"}, d.path);
    EXPECT_EQ(r.status, 0);
    ASSERT_GT(1.4 * 0.9, 1.15);   // x over 1.15, y under, z over 0.8
    ASSERT_LT(1.4 * 0.5, 1.15);
    std::vector<std::pair<std::string, std::string>> limit;
    for (auto &row : csv_rows(r.out))
        if (row.first.compare(0, 9, "day,,limi") == 0 || row.first == "day,z,limit_value")
            limit.push_back(row);
    EXPECT_EQ(limit, (std::vector<std::pair<std::string, std::string>>{{"day,z,limit_value", "0.8"},
                                                                        {"day,,limit", "exceeded"},
                                                                        {"day,,limit_axis", "x"},
                                                                        {"day,,limit_axis", "z"}}));
}

// A level and a factor given as -0 are 0 in the CSV too.
TEST(assess_run, negative_zero_csv)
{
    tmpdir d;
    run_result r = assess({"--csv", "--comfort-k", "-0", "--hours", "8", "z=-0"}, d.path);
    EXPECT_EQ(r.status, 0);
    std::vector<std::pair<std::string, std::string>> zeros;
    for (auto &row : csv_rows(r.out))
        if (row.second.find('0') != std::string::npos && row.second.find_first_not_of("-0") == std::string::npos)
            zeros.push_back(row);
    EXPECT_EQ(zeros, (std::vector<std::pair<std::string, std::string>>{{"1,z,a_w", "0"},
                                                                        {"1,z,k_a_w", "0"},
                                                                        {"1,z,comfort_k", "0"},
                                                                        {"1,z,points", "0"},
                                                                        {"1,,a_v", "0"},
                                                                        {"day,z,A8", "0"},
                                                                        {"day,,A8", "0"},
                                                                        {"day,z,points", "0"},
                                                                        {"day,,points", "0"}}));
}

// Lines of the report for the cases that shape it, each line whole.
TEST(assess_run, report_lines)
{
    double kv = std::sqrt(0.8 * 0.8 + 0.5 * 0.5 + 0.4 * 0.4);
    ASSERT_GT(kv, 1);   // uncomfortable only
    struct {
        std::vector<std::string> args;
        std::vector<std::string> lines;   // present, in this order
        const char *absent;
    } rows[] = {
        // Axes missing from an operation count 0 there; several operations
        // have no time to reach a value.
        {{"--hours", "4", "x=0.4", "z=0.6", "--hours", "2.5", "y=0.3", "z=1.1"},
         {"Operation 2: 2.5 h\n", "  y is not given in operation 1: it counts 0 there.\n",
          "  x is not given in operation 2: it counts 0 there.\n"},
         "time to reach"},
        // A lower limit value on z, reached exactly by z; x decides A(8)
        // and is first to reach the action value.
        {{"--limit", "1.15,1.15,0.8", "--hours", "8", "x=0.6", "z=0.8"},
         {"  A(8) = " + g4(1.4 * 0.6) + " m/s^2 (x axis)\n",
          "  exposure action value 0.5 m/s^2: exceeded (x and z)\n",
          "  exposure limit value x 1.15, z 0.8 m/s^2: reached, not exceeded (z)\n",
          "  time to reach the exposure action value: " + fmt("%.1f", 8 * std::pow(0.5 / (1.4 * 0.6), 2)) + " h\n",
          "  time to reach the exposure limit value: 8.0 h\n"},
         "\n  y "},
        // Two axes alike at the top.
        {{"--hours", "8", "x=0.5", "z=0.7"}, {"  A(8) = 0.7 m/s^2 (x and z axes)\n"}, nullptr},
        // No vibration at all.
        {{"--hours", "8", "z=0"},
         {"  vibration total value a_v = 0 m/s^2 (k = 1)\n  likely reaction: not uncomfortable\n",
          "  A(8) = 0 m/s^2 (z axis)\n",
          "  time to reach the exposure action value: never\n",
          "  time to reach the exposure limit value: never\n"},
         nullptr},
        // Comfort factors of the backrest.
        {{"--comfort-k", "0.8,0.5,0.4", "--hours", "1", "x=1", "y=1", "z=1"},
         {"  vibration total value a_v = " + g4(kv) + " m/s^2 (k = x 0.8, y 0.5, z 0.4)\n"
          "  likely reaction: uncomfortable\n"},
         nullptr},
        // Other weightings, a file's own units, ranges not covered; a
        // file named twice shows once. Motion sickness rests on 0.1 to
        // 0.5 Hz and is no daily exposure: z has no k and no A(8).
        {{"--hours", "8", "x:WC:si=short.psd", "y:si=short.psd", "z:wf:si=low.psd"},
         {"  x     Wc ", "  short.psd, (m/s^2)^2/Hz\n",
          "  z     Wf            0.1762      -          -  low.psd, (m/s^2)^2/Hz\n",
          "  x      3.174\n  y      1.768\n  A(8) = 3.174 m/s^2 (x axis)\n",
          "  x is weighted Wc in operation 1, not Wd as for the daily exposure.\n"
          "  z is weighted Wf in operation 1: motion sickness, not a daily exposure;\n"
          "    it has no A(8) and no part in a_v.\n"
          "  Frequencies of the files against 0.5 to 80 Hz (health and comfort):\n"
          "    short.psd: 2 to 50 Hz, without 0.5 to 2 Hz and 50 to 80 Hz\n"
          "  Frequencies of the files against 0.1 to 0.5 Hz (motion sickness):\n"
          "    low.psd: 0.05 to 0.4 Hz, without 0.4 to 0.5 Hz\n"
          "  Levels"},
         nullptr},
        {{"--hours", "8", "x:si=sub.psd"},
         {"  Frequencies of the files against 0.5 to 80 Hz (health and comfort):\n"
          "    sub.psd: 0.1 to 0.4 Hz, none of it\n"},
         nullptr},
        // Units by default, by option, by axis; a file named like a number.
        {{"--units", "si", "--hours", "1", "x:g=0.5.psd", "y=short.psd", "z=./0.5"},
         {"  0.5.psd, G^2/Hz\n", "  short.psd, (m/s^2)^2/Hz\n", "  ./0.5, (m/s^2)^2/Hz\n"}, nullptr},
        {{"--hours", "1", "z=0.5"}, {"  level given\n"}, "0.5.psd"},
        // A word that from_chars would take is a file all the same.
        {{"--hours", "1", "z=nan(1)"}, {"  nan(1), G^2/Hz\n"}, nullptr},
        // "--" ends the options; a level and a factor of -0 are 0.
        {{"--comfort-k", "-0", "--hours", "1", "--", "z=-0"},
         {axis_row('z', "Wk", 0, 1, "level given"), "  vibration total value a_v = 0 m/s^2 (k = 0)\n",
          "  z          0\n"},
         nullptr},
    };
    for (auto &row : rows) {
        SCOPED_TRACE(row.args.back());
        tmpdir d;
        spit(d / "short.psd", "2 1\n50 1\n");
        spit(d / "low.psd", "0.05 1\n0.4 1\n");
        spit(d / "sub.psd", "0.1 1\n0.4 1\n");
        spit(d / "0.5", "2 1\n50 1\n");
        spit(d / "0.5.psd", "2 1\n50 1\n");
        spit(d / "nan(1)", "2 1\n50 1\n");
        run_result r = assess(row.args, d.path);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        std::size_t at = 0;
        for (const std::string &line : row.lines) {
            std::size_t found = r.out.find(line, at);
            EXPECT_NE(found, std::string::npos) << "no line " << line << "in\n" << r.out;
            at = found == std::string::npos ? at : found + line.size();
        }
        if (row.absent) {
            EXPECT_EQ(r.out.find(row.absent, r.out.find("Daily")), std::string::npos) << r.out;
        }
    }
}

// Bad input: one line on standard error, nothing on standard output,
// status 1. A line ending in ": " is the start of one whose reason the
// spectrum's reading gives.
TEST(assess_run, bad_input)
{
    const std::string p = "corvane-assess: ";
    struct {
        std::vector<std::string> args;
        std::string err;
    } rows[] = {
        {{}, p + "no operation: give one, as --hours 8 z=seat-z.psd (corvane-assess --help tells more)"},
        {{"--hours", "0", "z=0.5"}, p + "--hours 0: the duration is a positive number of hours"},
        {{"--hours", "-2", "z=0.5"}, p + "--hours -2: the duration is a positive number of hours"},
        {{"--hours=six", "z=0.5"}, p + "--hours six: the duration is a positive number of hours"},
        {{"--hours", "inf", "z=0.5"}, p + "--hours inf: the duration is a positive number of hours"},
        {{"--hours"}, p + "--hours needs a value"},
        {{"z=0.5", "--hours", "8"}, p + "z=0.5: no operation yet: give its duration first, as --hours 8 z=0.5"},
        {{"--hours", "8", "q=0.5"}, p + "q=0.5: unknown axis q: x, y or z"},
        {{"--hours", "8", "xy:wd=0.5"}, p + "xy:wd=0.5: unknown axis xy: x, y or z"},
        {{"--hours", "8", "seat-z.psd"}, p + "seat-z.psd: not an axis: write AXIS=FILE or AXIS=LEVEL, as z=seat-z.psd"},
        {{"--hours", "8", "z=0.5", "z=0.4"}, p + "z=0.4: axis z given twice in operation 1"},
        {{"--hours", "8", "z:wq=0.5"}, p + "z:wq=0.5: unknown weighting or units wq: wk, wd, wf, wc, we, wj, wb, g or si (or rec, table, c2...)"},
        {{"--hours", "8", "z:wk:wb=0.5"}, p + "z:wk:wb=0.5: two weightings"},
        {{"--hours", "8", "z:g:si=a.psd"}, p + "z:g:si=a.psd: two units"},
        {{"--hours", "8", "z:si=0.5"}, p + "z:si=0.5: units belong to a spectrum file, not to a level"},
        {{"--hours", "8", "z=-0.5"}, p + "z=-0.5: a level is a finite number of m/s^2, 0 or more"},

        {{"--hours", "8", "z=1e999"}, p + "z=1e999: a level is a finite number of m/s^2, 0 or more"},
        // Squares past the range of doubles: no figure to print.
        {{"--hours", "8", "x=1e200"}, p + "the day's figures exceed the range of numbers: a level, factor or value is too large"},
        {{"--action", "1e300", "--hours", "8", "z=1e-10"},
         p + "the day's figures exceed the range of numbers: a level, factor or value is too large"},
        // An argument's control bytes never reach the terminal.
        {{"--hours", "8", "\x1b[2Jz=1"}, p + "\\x1B[2Jz=1: unknown axis \\x1B[2Jz: x, y or z"},
        {{"--hours", "8", "z="}, p + "z=: no file or level after ="},
        {{"--hours", "6", "--hours", "2", "z=0.5"}, p + "--hours 6: operation 1 has no axis"},
        {{"--hours", "6", "z=0.5", "--hours", "2"}, p + "--hours 2: operation 2 has no axis"},
        {{"--hours", "20", "z=0.5", "--hours", "4.5", "z=0.5"}, p + "the operations add up to 24.5 h, more than a day"},
        {{"--bogus"}, p + "unknown option --bogus (corvane-assess --help lists them)"},
        {{"--csv=yes"}, p + "--csv=yes: --csv takes no value"},
        {{"--units", "kg"}, p + "--units kg: units are g (G^2/Hz) or si ((m/s^2)^2/Hz)"},
        {{"--limit", "1,2", "--hours", "8", "z=0.5"},
         p + "--limit 1,2: give one value, or three for x, y and z, each a positive number of m/s^2"},
        {{"--action", "0"}, p + "--action 0: give one value, or three for x, y and z, each a positive number of m/s^2"},
        {{"--comfort-k", "1,-1,1"}, p + "--comfort-k 1,-1,1: give one factor, or three for x, y and z, each 0 or more"},
        // Files: the reading names them, and the line where there is one.
        {{"--hours", "8", "z=missing.psd"}, p + "missing.psd: No such file or directory"},
        {{"--hours", "8", "z=./0.5"}, p + "./0.5: No such file or directory"},
        {{"--hours", "8", "z=nan"}, p + "nan: No such file or directory"},   // no digit: a file
        {{"--hours", "8", "z=-nan(1)"}, p + "-nan(1): No such file or directory"},
        {{"--hours", "8", "z=0,5"}, p + "z=0,5: a level takes a decimal point, as 0.5 (a file of that name is written ./0,5)"},
        {{"--hours", "8", "z:si=,5e-1"}, p + "z:si=,5e-1: a level takes a decimal point, as .5e-1 (a file of that name is written ./,5e-1)"},
        {{"--hours", "8", "z=0,5,1"}, p + "0,5,1: No such file or directory"},
        // After "--" every argument is an axis.
        {{"--hours", "8", "z=0.5", "--", "--csv"}, p + "--csv: not an axis: write AXIS=FILE or AXIS=LEVEL, as z=seat-z.psd"},
        {{"--hours", "8", "--", "z=0.5", "-h"}, p + "-h: not an axis: write AXIS=FILE or AXIS=LEVEL, as z=seat-z.psd"},
        {{"--hours", "8", "z=folder"}, p + "folder: Is a directory"},
        {{"--hours", "8", "z=text.psd"}, p + "text.psd:3: reading stopped at text that is not a number: \"freq amp\""},
        {{"--hours", "8", "z=zero.psd"}, p + "zero.psd:2: amplitude below 1e-60: \"2 0\""},
        {{"--hours", "8", "z:si=weighted.psd"}, p + "weighted.psd:1: weighted amplitude below 1e-60: \"0.05 1e-52\""},
        {{"--hours", "8", "z=repeat.psd"}, p + "repeat.psd:2: frequency does not rise above the one before: \"10 1\""},
        {{"--hours", "8", "z=descend.psd"}, p + "descend.psd:2: frequency does not rise above the one before: \"10 1\""},
        // A bad file in the second operation: still nothing on standard output.
        {{"--hours", "4", "z=good.psd", "--hours", "4", "x=zero.psd"}, p + "zero.psd:2: amplitude below 1e-60: \"2 0\""},
    };
    for (auto &row : rows) {
        SCOPED_TRACE(row.err);
        tmpdir d;
        spit(d / "good.psd", "1 1\n10 1\n");
        spit(d / "text.psd", "1 1\n2 1\nfreq amp\n");
        spit(d / "zero.psd", "1 1\n2 0\n3 1\n");
        // Wk weighs 0.05 Hz by 1e-9: 1e-52 comes out below 1e-60.
        spit(d / "weighted.psd", "0.05 1e-52\n1 1\n");
        spit(d / "repeat.psd", "10 1\n10 1\n");
        spit(d / "descend.psd", "100 1\n10 1\n");
        std::filesystem::create_directory(d / "folder");
        run_result r = assess(row.args, d.path);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        if (row.err.back() == ' ' || row.err.back() == ':') {
            EXPECT_EQ(r.err.compare(0, row.err.size(), row.err), 0) << r.err;
            EXPECT_GT(r.err.size(), row.err.size() + 1) << r.err;
            EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
        } else {
            EXPECT_EQ(r.err, row.err + "\n");
        }
    }
}

// Names are shown whole in the line whatever their length, bytes outside
// ASCII as \xNN: one the system refuses gets its reason, and a path past
// 260 bytes that it opens is read.
TEST(assess_run, names_of_any_length)
{
    const std::string p = "corvane-assess: ", e = "\xC3\xA9";   // e acute, two bytes
    auto times = [](const std::string &s, int n) {
        std::string t;
        while (n-- > 0)
            t += s;
        return t;
    };
    auto shown = [](const std::string &s) {
        std::string t;
        for (unsigned char c : s)
            t += c >= 0x20 && c < 0x7f ? std::string(1, char(c)) : fmt("\\x%02X", c);
        return t;
    };
    bool win = std::getenv("CORVANE_ASSESS_WIN") != nullptr;
    for (const std::string &name : {times("a", 2000), times(e, 160), times(e, 400)}) {
        SCOPED_TRACE(name.size());
        tmpdir d;
        run_result r = assess({"--hours", "1", "z=" + name}, d.path);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        if (!win) {
            EXPECT_EQ(r.err, p + shown(name) + ": File name too long\n");
        } else {   // the name as the Windows code page has it, and the system's reason
            EXPECT_EQ(r.err.rfind(p, 0), 0u) << r.err;
            EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
        }
    }
    if (win)
        GTEST_SKIP() << "a path past 260 bytes is the Windows system's to refuse";
    // Five folders of 200 bytes and one of two-byte characters: 1205 bytes.
    tmpdir d;
    std::string dir = times(times("d", 200) + "/", 5) + times(e, 100);
    std::filesystem::create_directories(d / dir);
    spit(d / (dir + "/good.psd"), "1 1\n10 1\n");
    spit(d / (dir + "/zero.psd"), "1 1\n2 0\n3 1\n");
    run_result r = assess({"--hours", "1", "z:si=" + dir + "/good.psd"}, d.path);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find("  " + dir + "/good.psd, (m/s^2)^2/Hz\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\n    " + dir + "/good.psd: 1 to 10 Hz, "), std::string::npos) << r.out;
    r = assess({"--csv", "--hours", "1", "z:si=" + dir + "/good.psd"}, d.path);
    EXPECT_NE(r.out.find("\n1,z,file," + dir + "/good.psd\n"), std::string::npos) << r.out;
    r = assess({"--hours", "1", "z=" + dir + "/zero.psd"}, d.path);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, p + shown(dir) + "/zero.psd:2: amplitude below 1e-60: \"2 0\"\n");
}

// A name is shown in the report as the lines on standard error show it:
// no control byte reaches the terminal; a letter outside ASCII stays.
// "Time to reach" is said whole, however long the number.
TEST(assess_report, names_and_times_whole)
{
    if (std::getenv("CORVANE_ASSESS_WIN"))
        GTEST_SKIP() << "names with control bytes are no Windows file names";
    tmpdir d;
    const std::string odd = "s\x1b]0;OWNED\x07\u00e9.psd";
    spit(d / odd, "1 1\n10 1\n");
    run_result r = assess({"--hours", "1", "z:si=" + odd}, d.path);
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string shown = "s\\x1B]0;OWNED\\x07\u00e9.psd";
    EXPECT_NE(r.out.find("  " + shown + ", (m/s^2)^2/Hz\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\n    " + shown + ": 1 to 10 Hz, "), std::string::npos) << r.out;
    for (char c : r.out)
        EXPECT_TRUE(c == '\n' || (unsigned char)c >= 0x20) << int(c);

    r = assess({"--hours", "8", "z=1e-30"}, d.path);
    EXPECT_EQ(r.status, 0) << r.err;
    for (auto [what, value] : {std::pair{"action", 0.5}, std::pair{"limit", 1.15}}) {
        std::string line = fmt("  time to reach the exposure %s value: %.1f h, more than a day\n", what,
                               8 * (value / 1e-30) * (value / 1e-30));
        EXPECT_GT(line.size(), 64u);
        EXPECT_NE(r.out.find(line), std::string::npos) << line << r.out;
    }
}

TEST(assess_run, help_and_version)
{
    tmpdir d;
    run_result r = assess({"--version"}, d.path);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "corvane-assess " CORVANE_VERSION "\n");
    EXPECT_EQ(r.err, "");
    // Asked for among other arguments, even bad ones; -h is --help.
    r = assess({"--hours", "0", "-h"}, d.path);
    EXPECT_EQ(r.out, assess({"--help"}, d.path).out);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out.rfind("Usage: corvane-assess [OPTION]... --hours H AXIS=SOURCE...", 0), 0u) << r.out;
    std::size_t wide = 0;
    for (std::size_t at = 0, end; (end = r.out.find('\n', at)) != std::string::npos; at = end + 1)
        wide = std::max(wide, end - at);
    EXPECT_LE(wide, 79u) << r.out;
    EXPECT_NE(r.out.find("\nExample: corvane-assess --hours 6 x=seat-x.psd y=seat-y.psd z=seat-z.psd\n"),
              std::string::npos);
}

// A report lost on a full standard output is no sound assessment.
TEST(assess_run, standard_output_full)
{
    if (std::getenv("CORVANE_ASSESS_WIN"))
        GTEST_SKIP() << "/dev/full is a POSIX device";
    tmpdir d;
    run_result r = launch({"sh", "-c", std::string(ASSESS_EXE) + " --hours 8 z=0.5 >/dev/full"}, d.path, "");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "corvane-assess: cannot write standard output\n");
}

// ---- a_w against corvane ----------------------------------------------------
// corvane-assess's a_w, to the printed digit, is what corvane prints for the
// same file, units and weighting; and where corvane stops or ends with
// status 2, corvane-assess refuses the file with corvane's line.

// corvane's printed weighted level ("%12.4g") of a sound run, or its line
// on standard error for a run that stops or is not sound, written as
// corvane-assess gives it.
static std::string corvane_level(const std::string &dir, const std::string &file, int units, int w)
{
    run_result r = run(dir, file + "\n" + std::to_string(units) + "\n" + std::to_string(w) + "\nout.psd\n");
    const std::string key = "Overall Weighted Output Level = ";
    std::size_t at = r.out.find(key);
    if (r.status == 0 && at != std::string::npos)
        return r.out.substr(at + key.size(), 12);
    return r.err.compare(0, 9, "corvane: ") == 0 ? "corvane-assess: " + r.err.substr(9) : "";
}

// The a_w column of corvane-assess's report for z, padded to 12 as corvane
// prints it, or its line on standard error when it refuses the file.
static std::string assess_level(const std::string &dir, const std::string &file, int units, int w)
{
    static const char *const names[] = {"wk", "wd", "wf", "wc", "we", "wj", "wb"};
    run_result r = assess({"--hours", "1", std::string("z:") + names[w - 1] + (units == 1 ? ":g=" : ":si=") + file}, dir);
    std::size_t at = r.out.find("\n  z     ");
    if (r.status != 0 || at == std::string::npos)
        return r.status == 1 ? r.err : "";
    std::size_t b = r.out.find_first_not_of(' ', at + 18), e = r.out.find(' ', b);
    std::string v = r.out.substr(b, e - b);
    return std::string(v.size() < 12 ? 12 - v.size() : 0, ' ') + v;
}

TEST(assess_levels, samples)
{
    for (const char *f : {"seat-x.psd", "seat-y.psd", "seat-z.psd", "floor-cb.psd"})
        for (int units = 1; units <= 2; units++)
            for (int w = 1; w <= 7; w++) {
                SCOPED_TRACE(fmt("%s units %d weighting %d", f, units, w));
                tmpdir d;
                copy_sample(d, f);
                std::string want = corvane_level(d.path, f, units, w);
                ASSERT_NE(want, "");
                tmpdir e;
                copy_sample(e, f);
                EXPECT_EQ(assess_level(e.path, f, units, w), want);
            }
}

TEST(assess_levels, spectra)
{
    struct {
        const char *psd;
        int units, w;
    } rows[] = {
        {"10 1\n100 1\n", 2, 1},                      // flat
        {"10 0.01\n100 0.01\n", 1, 1},                // G^2/Hz
        {"10 1\n100 0.1\n", 2, 4},                    // 1/f: the logarithmic segment
        {"2 1\n3.15 1\n10 1\n", 2, 3},                // segments across the pass band's edge
        {"0 1\n1 1\n2 1\n", 2, 2},                   // a first frequency of 0
        {"0 1\n1 1\n", 2, 2},                         // one point in the pass band
        {"10 1\n", 2, 1},                             // one point: no segment
        {"", 2, 1},                                   // no point
        {"10 1\n20 0\n", 2, 1},                       // an error stop
        {"100 1\n10 1\n", 2, 1},                      // falling: a level that is no number
        {"0.01 1\n0.02 1\n0.1 1\n0.4 2\n1 1\n", 2, 3},// below the tables, Wf's range
        {"0.5 1e-3\r\n1.01 2e-3\r\n4 1e-2\r\n", 1, 5},   // CR LF; 1 per cent above a band centre
        {"1 1e-3\r2 .5e-2\r400 1.\r500 1\r", 2, 6},   // CR; above the tables
        {"0.5 1\n1 1\n2 1\n4 1\n8 1\n16 1\n31.5 1\n63 1\n80 1\n", 2, 7},
    };
    for (auto &row : rows) {
        SCOPED_TRACE(row.psd);
        tmpdir d, e;
        spit(d / "in.psd", row.psd);
        spit(e / "in.psd", row.psd);
        std::string want = corvane_level(d.path, "in.psd", row.units, row.w);
        ASSERT_NE(want, "");
        EXPECT_EQ(assess_level(e.path, "in.psd", row.units, row.w), want);
    }
}
