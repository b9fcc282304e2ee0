// corvane-record as users meet it: the built program run on records
// written here, its figures against analytic answers, its PSD through the
// built corvane and corvane-assess, its files, and its answer to bad input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <numbers>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "filter/response.h"
#include "harness.h"

namespace {

// Runs corvane-record with args in dir; with CORVANE_RECORD_WIN set to a
// corvane-record.exe, that under Wine.
run_result record(const std::vector<std::string> &args, const std::string &dir)
{
    return run_program(RECORD_EXE, "CORVANE_RECORD_WIN", dir, "", args);
}

// The CSV form as "axis,quantity" to value.
std::map<std::string, std::string> figures(const std::string &csv)
{
    std::map<std::string, std::string> m;
    std::size_t at = 0;
    while (at < csv.size()) {
        std::size_t end = csv.find('\n', at), comma = csv.rfind(',', end);
        m[csv.substr(at, comma - at)] = csv.substr(comma + 1, end - comma - 1);
        at = end + 1;
    }
    return m;
}

double fig(const std::map<std::string, std::string> &m, const std::string &key)
{
    auto i = m.find(key);
    return i == m.end() ? NAN : std::strtod(i->second.c_str(), nullptr);
}

// A record written as loggers write it: a header line, then per sample the
// time and the axes, "%.9g", split by commas.
using signal = std::function<std::vector<double>(double t)>;
std::string make_record(double fs, double seconds, const signal &s, const std::string &head = "time,x,y,z")
{
    std::string text = head + "\n";
    char b[256];
    long n = std::lround(fs * seconds);
    for (long i = 0; i < n; i++) {
        double t = double(i) / fs;
        text.append(b, std::size_t(std::snprintf(b, sizeof b, "%.9g", t)));
        for (double v : s(t))
            text.append(b, std::size_t(std::snprintf(b, sizeof b, ",%.9g", v)));
        text += '\n';
    }
    return text;
}

// A file the program wrote, its line ends made LF: under Wine each must be
// CR LF, a text file's on Windows.
std::string written(const std::string &file)
{
    std::string text = slurp(file), lf;
    for (std::size_t k = 0; k < text.size(); k++) {
        if (!windows() || text[k] != '\r')
            lf += text[k];
        if (windows() && text[k] == '\n' && (k == 0 || text[k - 1] != '\r'))
            ADD_FAILURE() << file << ": a line end without CR at byte " << k;
    }
    return lf;
}

// A text as the program prints it here: the Windows C runtime writes an
// exponent with three digits ("2e+009").
std::string printed(const std::string &text)
{
    if (!windows())
        return text;
    auto digit = [&](std::size_t i) { return i < text.size() && std::isdigit((unsigned char)text[i]); };
    std::string t;
    for (std::size_t k = 0; k < text.size(); k++) {
        t += text[k];
        const bool sign = k + 1 < text.size() && (text[k + 1] == '+' || text[k + 1] == '-');
        if (text[k] == 'e' && k > 0 && digit(k - 1) && sign && digit(k + 2) && digit(k + 3) && !digit(k + 4)) {
            t += text[++k];
            t += '0';
        }
    }
    return t;
}

std::vector<std::string> listing(const tmpdir &d)
{
    std::vector<std::string> names;
    for (auto &e : std::filesystem::directory_iterator(d.path))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

const double pi = std::numbers::pi;
constexpr int wk = 0, wd = 1, wf = 2, wb = 6;   // rows of weighting_id

// The shortest text that reads back as v, as the program writes numbers.
std::string shortest(double v)
{
    char b[32];
    return std::string(b, std::to_chars(b, b + sizeof b, v).ptr);
}

// Steady sinusoids fade in over the first fade_in seconds, sin^2 shaped:
// an abrupt start would ring through the band-limiting high pass, 7 % over
// the peak at 8 Hz. Over a record of T s, the mean square of a sinusoid so
// faded in is that of the steady one times (T - 5/8 fade_in) / T, its
// fourth powers' mean (T - 93/128 fade_in) / T.
constexpr double fade_in = 2;
double fade(double t)
{
    double s = std::sin(pi * t / (2 * fade_in));
    return t < fade_in ? s * s : 1;
}

double gain(int w, double f)
{
    return std::abs(weighting_response(weighting_id(w), f));
}

} // namespace

// Three sinusoids, one an axis, each weighted as its axis's weighting
// weighs it: a_w, the peak, the crest factor, the MTVV and the VDV of a
// steady sinusoid, A |H(f)| / sqrt 2, A |H(f)|, sqrt 2, about a_w and
// A |H(f)| (3 T / 8)^1/4, as its fading in changes them, within 0.5 %. The
// same record in other forms, units and column orders gives the same
// figures.
TEST(record_run, sinusoids)
{
    const double fs = 1000, T = 30;
    const double ax = 0.4, fx = 1.6, ay = 0.25, fy = 12.5, az = 0.8, fz = 6.3;
    auto sines = [&](double t) {
        return std::vector<double>{ax * fade(t) * std::sin(2 * pi * fx * t), ay * fade(t) * std::sin(2 * pi * fy * t),
                                   9.81 + az * fade(t) * std::sin(2 * pi * fz * t)};
    };
    // The offset taken off: the mean of the first 10 s.
    double offset = 0;
    for (long i = 0; i < long(10 * fs); i++)
        offset += sines(double(i) / fs)[2] / (10 * fs);
    tmpdir d;
    spit(d / "rec.csv", make_record(fs, T, sines));
    // In g, semicolons and decimal commas, no time column, columns reordered:
    // z first, y left out, x weighted Wb.
    std::string other = "Logger;7\r\nz;-;x\r\n";
    char b[128];
    for (long i = 0; i < long(fs * T); i++) {
        std::vector<double> v = sines(double(i) / fs);
        std::snprintf(b, sizeof b, "%.9g;%.9g;%.9g\r\n", v[2] / 9.81, v[1] / 9.81, v[0] / 9.81);
        std::string line = b;
        std::replace(line.begin(), line.end(), '.', ',');
        other += line;
    }
    spit(d / "other.txt", other);

    struct {
        std::vector<std::string> args;
        int wx, wy, wz;   // -1: the axis left out
    } runs[] = {
        {{"--csv", "rec.csv"}, wd, wd, wk},
        {{"--csv", "--rate", "1000", "--units", "g", "--columns", "z,-,x:wb", "other.txt"}, wb, -1, wk},
    };
    for (auto &run : runs) {
        SCOPED_TRACE(run.args.back());
        run_result r = record(run.args, d.path);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        auto m = figures(r.out);
        EXPECT_EQ(fig(m, ",samples"), fs * T);
        EXPECT_EQ(fig(m, ",rate"), fs);
        EXPECT_EQ(fig(m, ",duration"), T);
        struct {
            char axis;
            int w;
            double a, f;
        } axes[] = {{'x', run.wx, ax, fx}, {'y', run.wy, ay, fy}, {'z', run.wz, az, fz}};
        for (auto &a : axes) {
            SCOPED_TRACE(a.axis);
            std::string p = std::string(1, a.axis) + ",";
            if (a.w < 0) {
                EXPECT_EQ(m.count(p + "a_w"), 0u);
                continue;
            }
            double peak = a.a * gain(a.w, a.f);
            double aw = peak * std::sqrt((T - 5 * fade_in / 8) / T / 2);
            double vdv = peak * std::pow(3.0 / 8 * (T - 93 * fade_in / 128), 0.25);
            EXPECT_NEAR(fig(m, p + "a_w"), aw, 0.005 * aw);
            EXPECT_NEAR(fig(m, p + "peak"), peak, 0.005 * peak);
            EXPECT_NEAR(fig(m, p + "crest"), peak / aw, 0.01 * peak / aw);
            // The running mean square over tau of a sinusoid swings about its
            // mean by sin(w tau) / (2 w tau).
            double w = 2 * pi * a.f, mtvv = peak * std::sqrt(0.5 + std::fabs(std::sin(w)) / (2 * w));
            EXPECT_NEAR(fig(m, p + "mtvv"), mtvv, 0.005 * mtvv);
            EXPECT_NEAR(fig(m, p + "vdv"), vdv, 0.005 * vdv);
            EXPECT_EQ(m[p + "mtvv_ratio_flagged"], "no");
            EXPECT_EQ(m[p + "vdv_ratio_flagged"], "no");
        }
        // The vertical axis's offset, gravity, is taken off.
        EXPECT_NEAR(fig(m, "z,offset"), offset, 1e-9);
    }
}

// The offset, gravity on z here, is taken off before weighting: the figures
// are those of the vibration alone. Weighed as it is, from rest, the offset
// steps in at the start and the peak is that of the step's response.
TEST(record_run, offset)
{
    tmpdir d;
    auto s = [](double t) { return std::vector<double>{0, 0, 9.81 + 0.5 * fade(t) * std::sin(2 * pi * 8 * t)}; };
    spit(d / "rec.csv", make_record(500, 20, s));
    run_result off = record({"--csv", "--columns", "time,-,-,z", "rec.csv"}, d.path);
    run_result kept = record({"--csv", "--keep-offset", "--columns", "time,-,-,z", "rec.csv"}, d.path);
    ASSERT_EQ(off.status, 0) << off.err;
    ASSERT_EQ(kept.status, 0) << kept.err;
    auto a = figures(off.out), b = figures(kept.out);
    double peak = 0.5 * gain(wk, 8), offset = 0;
    for (int i = 0; i < 5000; i++)
        offset += s(i / 500.0)[2] / 5000;
    EXPECT_NEAR(fig(a, "z,offset"), offset, 1e-9);
    EXPECT_NEAR(fig(a, "z,peak"), peak, 0.005 * peak);
    EXPECT_EQ(a[",offset"], "taken off");
    EXPECT_EQ(fig(b, "z,offset"), 0);
    EXPECT_EQ(b[",offset"], "kept");
    EXPECT_GT(fig(b, "z,peak"), 2 * peak);
    EXPECT_LT(fig(b, "z,peak_time"), 2);
}

// A record that does not move holds no vibration, whatever its level, rate
// and length: its offset is its level exactly, every figure 0, the ratios
// and the crest factor not defined and flagged nowhere, and the one note on
// it says so. An axis beside it that moves keeps its figures. With
// --keep-offset, a level steps in from rest, and the note says that is what
// the figures are.
TEST(record_run, still_records)
{
    struct {
        double fs, seconds, level;
        bool g;
    } cases[] = {
        {1000, 60, 9.81, false}, {200, 2, -0.37, false}, {5000, 3, 123456.789, false},
        {256, 20, 0, false},     {1000, 5, 1.0, true},   {161.6, 4, 3e-7, false},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.level);
        tmpdir d;
        spit(d / "still.csv",
             make_record(c.fs, c.seconds, [&](double) { return std::vector<double>{c.level, -c.level / 3, c.level}; }));
        std::vector<std::string> args = {"still.csv"};
        if (c.g)
            args.insert(args.begin(), {"--units", "g"});
        run_result r = record(args, d.path);
        args.insert(args.begin(), "--csv");
        run_result v = record(args, d.path);
        ASSERT_EQ(r.status, 0) << r.err;
        ASSERT_EQ(v.status, 0) << v.err;
        auto m = figures(v.out);
        const double unit = c.g ? 9.81 : 1;
        for (std::string a : {"x", "y", "z"}) {
            SCOPED_TRACE(a);
            // The level as the record's text gives it.
            char b[32];
            std::snprintf(b, sizeof b, "%.9g", a == "y" ? -c.level / 3 : c.level);
            EXPECT_EQ(m[a + ",offset"], shortest(std::strtod(b, nullptr) * unit + 0.0));
            for (const char *k : {"a_w", "peak", "peak_time", "mtvv", "mtvv_time", "vdv", "evdv"})
                EXPECT_EQ(m[a + "," + k], "0") << k;
            for (const char *k : {"crest", "mtvv_ratio", "vdv_ratio"})
                EXPECT_EQ(m[a + "," + k], "nan") << k;
            for (const char *k : {"mtvv_ratio_flagged", "vdv_ratio_flagged"})
                EXPECT_EQ(m[a + "," + k], "no") << k;
        }
        EXPECT_EQ(m[",a_v"], "0");
        EXPECT_EQ(r.out.find('*'), std::string::npos) << r.out;
        std::string notes = r.out.substr(r.out.find("\nNotes\n"));
        EXPECT_EQ(notes, "\nNotes\n"
                         "  x, y and z do not move: every sample the same, no vibration; figures 0.\n"
                         "  MTVV: linear running r.m.s. over 1 s, the record preceded by rest.\n"
                         "  Offsets: each axis's mean over its first 10 s, taken off before weighting.\n"
                         "  Figures to 4 significant digits; times in s from the first sample.\n");
        EXPECT_NE(r.out.find("  crest factor                  -            -            -\n"), std::string::npos)
            << r.out;
    }

    tmpdir d;
    spit(d / "one.csv", make_record(500, 12, [](double t) {
             return std::vector<double>{0.4 * fade(t) * std::sin(2 * pi * 4 * t), 0, 9.81};
         }));
    run_result r = record({"--csv", "one.csv"}, d.path);
    ASSERT_EQ(r.status, 0) << r.err;
    auto m = figures(r.out);
    EXPECT_NEAR(fig(m, "x,a_w"), 0.4 * gain(wd, 4) / std::sqrt(2) * std::sqrt((12 - 1.25) / 12), 0.005 * 0.4);
    EXPECT_EQ(m["y,a_w"], "0");
    EXPECT_EQ(m["z,a_w"], "0");
    r = record({"one.csv"}, d.path);
    EXPECT_NE(r.out.find("\nNotes\n  y and z do not move: every sample the same, no vibration; figures 0.\n"),
              std::string::npos)
        << r.out;
    // From rest, the level of z steps in; y's level of 0 does not.
    r = record({"--keep-offset", "one.csv"}, d.path);
    EXPECT_NE(r.out.find("\nNotes\n  y does not move: every sample the same, no vibration; figures 0.\n"
                         "  z does not move: the figures are the level's stepping in from rest\n"
                         "    (--keep-offset).\n"),
              std::string::npos)
        << r.out;
}

// The instrument's faults, each as its note says it and its rows give it:
// the record weighted all the same, the status 0; clean records, quantised
// coarsely or finely, and a still axis get none of them.
TEST(record_run, instrument_faults)
{
    // Noise that any record's samples can take, the same on every run.
    auto noise = [](double t, double seed) {
        return std::sin(2 * pi * 3.1 * t + seed) + 0.7 * std::sin(2 * pi * 7.3 * t + 2 * seed) +
               0.5 * std::sin(2 * pi * 13.7 * t + 3 * seed) + 0.3 * std::sin(2 * pi * 31.1 * t + 5 * seed);
    };
    auto quantised = [](double v, double q) { return std::round(v / q) * q; };
    const std::string tail = "  MTVV: linear running r.m.s. over 1 s, the record preceded by rest.\n"
                             "  Offsets: each axis's mean over its first 10 s, taken off before weighting.\n"
                             "  Figures to 4 significant digits; times in s from the first sample.\n";
    const char *fault_rows[] = {"clipped_high", "clipped_high_percent", "clipped_low", "clipped_low_percent",
                                "pad_turned", "dropouts", "dropout_longest", "dropout_at", "dropout_time",
                                "sensor_rate"};
    struct fault_case {
        const char *name;
        std::function<std::vector<double>(double)> f;
        std::string notes;                          // the instrument's, in the report
        std::map<std::string, std::string> rows;    // theirs, in the CSV
    };
    // z clipped at 14 m/s^2: the samples at the rail counted from the values written.
    long long at_rail = 0;
    for (long i = 0; i < 200 * 30; i++)
        at_rail += 9.81 + 20 * std::sin(2 * pi * 4 * double(i) / 200) >= 14;
    char share[32];
    std::snprintf(share, sizeof share, "%.3g", 100 * double(at_rail) / (200 * 30));
    const std::vector<fault_case> cases = {
        {"clipped",
         [&](double t) {
             return std::vector<double>{0.3 * noise(t, 1), 0.3 * noise(t, 2),
                                        std::min(14.0, 9.81 + 20 * std::sin(2 * pi * 4 * t))};
         },
         "  z clipped or overloaded: " + std::string(share) + " % of samples at 14 m/s^2, its largest value.\n",
         {{"z,clipped_high", "14"}, {"z,clipped_high_percent", shortest(100 * double(at_rail) / (200 * 30))}}},
        // Gravity on x, none on z.
        {"turned",
         [&](double t) { return std::vector<double>{9.81 + 0.3 * noise(t, 1), 0.3 * noise(t, 2), 0.05 + 0.3 * noise(t, 3)}; },
         "  Pad turned? Gravity on x, none on z (first 10 s: x 9.81, z 0.05 m/s^2).\n", {}},
        // The logger writes z's last value from 20 s to 23 s.
        {"dropout",
         [&](double t) {
             double tz = t >= 20 && t < 23 ? 19.995 : t;
             return std::vector<double>{0.3 * noise(t, 1), 0.3 * noise(t, 2), 9.81 + 0.3 * noise(tz, 3)};
         },
         "  z holds one value for 3 s from 20 s: a dropout, or too still to resolve?\n",
         {{"z,dropouts", "1"}, {"z,dropout_longest", "3.005"}, {"z,dropout_at", "19.995"}, {"z,dropout_time", "3.005"}}},
        // A smartphone's sensor at 51.2 Hz written at 200 Hz on every axis.
        {"held",
         [&](double t) {
             double ts = std::floor(t * 51.2) / 51.2;
             return std::vector<double>{0.3 * noise(ts, 1), 0.3 * noise(ts, 2), 9.81 + 0.3 * noise(ts, 3)};
         },
         "  x held in runs of 3 to 4 samples: a sensor at 51.2 Hz, nothing above 25.6 Hz measured.\n"
         "  y held in runs of 3 to 4 samples: a sensor at 51.2 Hz, nothing above 25.6 Hz measured.\n"
         "  z held in runs of 3 to 4 samples: a sensor at 51.2 Hz, nothing above 25.6 Hz measured.\n",
         {{"x,sensor_rate", "51.2"}, {"y,sensor_rate", "51.2"}, {"z,sensor_rate", "51.2"}}},
        // Clean: a logger's 0.001 m/s^2, a +-2 g sensor's 16 bits on slow
        // large sines whose peaks repeat their value, and a still axis.
        {"clean, quantised",
         [&](double t) {
             return std::vector<double>{quantised(0.3 * noise(t, 1), 0.001), quantised(3 * std::sin(2 * pi * 0.25 * t), 4 * 9.81 / 65536),
                                        quantised(9.81 + std::cos(2 * pi * t), 0.001)};
         },
         "", {}},
        {"clean, one axis still",
         [&](double t) { return std::vector<double>{0.3 * noise(t, 1), 0, 9.81 + 0.3 * noise(t, 3)}; },
         "  y does not move: every sample the same, no vibration; figures 0.\n", {}},
    };
    for (const fault_case &c : cases) {
        SCOPED_TRACE(c.name);
        tmpdir d;
        spit(d / "rec.csv", make_record(200, 30, c.f));
        run_result r = record({"rec.csv"}, d.path), v = record({"--csv", "rec.csv"}, d.path);
        ASSERT_EQ(r.status, 0) << r.err;
        ASSERT_EQ(v.status, 0) << v.err;
        EXPECT_EQ(r.err, "");
        std::string notes = r.out.substr(r.out.find("\nNotes\n") + 7);
        // Shocks' flags, where the signal has them, come between.
        std::size_t flags = notes.find("  * above");
        EXPECT_EQ(notes.substr(0, flags == std::string::npos ? notes.size() - tail.size() : flags), c.notes);
        EXPECT_EQ(notes.substr(notes.size() - tail.size()), tail);
        auto m = figures(v.out);
        for (const auto &[key, value] : c.rows)
            EXPECT_EQ(m[key], value) << key;
        for (const char *a : {"x,", "y,", "z,"})
            for (const char *q : fault_rows) {
                if (!c.rows.count(a + std::string(q)) && std::string(c.name) != "turned") {
                    EXPECT_EQ(m.count(a + std::string(q)), 0u) << a << q;
                }
            }
        if (std::string(c.name) == "turned") {
            EXPECT_NEAR(fig(m, "x,pad_turned"), 9.81, 1e-9);
            EXPECT_NEAR(fig(m, "z,pad_turned"), 0.05, 1e-9);
            EXPECT_EQ(m.count("y,pad_turned"), 0u);
        }
    }
}

// a_v takes the axes weighted for health and comfort; a Wf axis weighs for
// motion sickness and takes no part, as in corvane-assess, which gives the
// same a_v from the same record. A record of Wf alone has no a_v. Factors
// that take a_v near the largest double still give it, as it is.
TEST(record_run, total_value)
{
    tmpdir d;
    spit(d / "r.csv", make_record(200, 30, [](double t) {
             return std::vector<double>{0.3 * fade(t) * std::sin(2 * pi * 2 * t), 0,
                                        0.8 * fade(t) * std::sin(2 * pi * 0.25 * t)};
         }));
    run_result r = record({"--csv", "--columns", "time,x,-,z:wf", "r.csv"}, d.path);
    ASSERT_EQ(r.status, 0) << r.err;
    auto m = figures(r.out);
    ASSERT_GT(fig(m, "z,a_w"), 0.1);
    EXPECT_EQ(m[",a_v"], m["x,a_w"]);
    run_result a = run_program(ASSESS_EXE, "CORVANE_ASSESS_WIN", d.path, "",
                               {"--csv", "--hours", "8", "x:rec:c2=r.csv", "z:wf:rec:c4=r.csv"});
    ASSERT_EQ(a.status, 0) << a.err;
    EXPECT_NE(a.out.find("\n1,,a_v," + m[",a_v"] + "\n"), std::string::npos) << a.out;

    r = record({"--columns", "time,x,-,z:wf", "r.csv"}, d.path);
    char av[64];
    std::snprintf(av, sizeof av, "\n  vibration total value a_v = %.4g m/s^2 (k = 1)\n", fig(m, "x,a_w"));
    EXPECT_NE(r.out.find(av), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("  Wf weighs for motion sickness: z takes no part in a_v.\n"), std::string::npos) << r.out;

    r = record({"--csv", "--columns", "time,-,-,z:wf", "r.csv"}, d.path);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(figures(r.out).count(",a_v"), 0u) << r.out;
    r = record({"--columns", "time,-,-,z:wf", "r.csv"}, d.path);
    EXPECT_EQ(r.out.find("a_v ="), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("  Wf weighs for motion sickness: no a_v without an axis for comfort.\n"),
              std::string::npos)
        << r.out;

    r = record({"--csv", "--comfort-k", "1e308", "--columns", "time,x,-,z", "r.csv"}, d.path);
    ASSERT_EQ(r.status, 0) << r.err;
    m = figures(r.out);
    const double ka = 1e308 * fig(m, "x,a_w"), kz = 1e308 * fig(m, "z,a_w");
    ASSERT_TRUE(std::isfinite(ka) && std::isfinite(kz));
    EXPECT_NEAR(fig(m, ",a_v"), std::hypot(ka, kz), 1e-15 * std::hypot(ka, kz));
}

// A burst of exactly 1 s in rest: the MTVV over a linear window of tau = 1 s
// is the burst's r.m.s., over 2 s that over sqrt 2; averaged exponentially
// with 1 s, the burst's r.m.s. times sqrt(1 - 1/e). Within 2 %: the filter
// rings a little at the burst's ends.
TEST(record_run, running_rms)
{
    tmpdir d;
    auto s = [](double t) {
        return std::vector<double>{0, 0, t >= 2 && t < 3 ? std::sin(2 * pi * 8 * t) : 0};
    };
    spit(d / "rec.csv", make_record(1000, 8, s));
    double rms = gain(wk, 8) / std::sqrt(2.0);
    struct {
        std::vector<std::string> args;
        const char *mode;
        double tau, mtvv;
    } rows[] = {
        {{}, "linear", 1, rms},
        {{"--tau", "2"}, "linear", 2, rms / std::sqrt(2.0)},
        {{"--exponential"}, "exponential", 1, rms * std::sqrt(1 - std::exp(-1.0))},
    };
    for (auto &row : rows) {
        SCOPED_TRACE(row.mode);
        std::vector<std::string> args = row.args;
        args.insert(args.end(), {"--csv", "rec.csv"});
        run_result r = record(args, d.path);
        ASSERT_EQ(r.status, 0) << r.err;
        auto m = figures(r.out);
        EXPECT_EQ(m[",running_rms"], row.mode);
        EXPECT_EQ(fig(m, ",tau"), row.tau);
        EXPECT_NEAR(fig(m, "z,mtvv"), row.mtvv, 0.02 * row.mtvv);
        // Any window that holds the whole burst ends its largest value.
        EXPECT_GE(fig(m, "z,mtvv_time"), 2.95);
        EXPECT_LE(fig(m, "z,mtvv_time"), 2 + row.tau + 0.05);
    }
}

// Shocks in a quiet record: their axis's ratios are flagged, in the CSV
// and in the report, with the crest factor's notes; the quiet axes' not.
TEST(record_run, shocks_flagged)
{
    tmpdir d;
    auto s = [](double t) {
        double z = 0.05 * std::sin(2 * pi * 5 * t);
        for (double at : {10.0, 30.0, 50.0})
            if (t >= at && t < at + 0.05)
                z += 8 * std::sin(pi * (t - at) / 0.05);
        return std::vector<double>{0.1 * std::sin(2 * pi * 3 * t), 0.1 * std::sin(2 * pi * 2 * t), z};
    };
    spit(d / "rec.csv", make_record(500, 60, s));
    run_result c = record({"--csv", "rec.csv"}, d.path);
    ASSERT_EQ(c.status, 0) << c.err;
    auto m = figures(c.out);
    EXPECT_EQ(m["z,mtvv_ratio_flagged"], "yes");
    EXPECT_EQ(m["z,vdv_ratio_flagged"], "yes");
    EXPECT_GT(fig(m, "z,mtvv_ratio"), 1.5);
    EXPECT_GT(fig(m, "z,vdv_ratio"), 1.75);
    EXPECT_GT(fig(m, "z,crest"), 9);
    for (const char *a : {"x", "y"}) {
        EXPECT_EQ(m[std::string(a) + ",mtvv_ratio_flagged"], "no");
        EXPECT_EQ(m[std::string(a) + ",vdv_ratio_flagged"], "no");
    }

    run_result r = record({"rec.csv"}, d.path);
    ASSERT_EQ(r.status, 0) << r.err;
    char row[128];
    std::snprintf(row, sizeof row, "\n  MTVV / a_w %20.4g   %10.4g   %10.4g *\n", fig(m, "x,mtvv_ratio"),
                  fig(m, "y,mtvv_ratio"), fig(m, "z,mtvv_ratio"));
    EXPECT_NE(r.out.find(row), std::string::npos) << row << r.out;
    for (const char *line : {"\n  * above 1.5 (MTVV / a_w) or 1.75 (VDV / (a_w T^1/4)): on z\n"
                             "    ISO 2631-1 (6.3.3) asks for the MTVV or the VDV beside a_w.\n",
                             "\n  Crest factor above 9 on z: the basic r.m.s. method alone is not\n"
                             "    enough (6.2.2).\n",
                             "\n  eVDV is not to be used above a crest factor of about 6 (z).\n"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line << r.out;
}

// --bands: each axis's weighted record split over one-third-octave bands,
// the rows adding up to a_w^2 even for a record of shocks, a steady
// sinusoid's level in its band as the exact weighting gives it.
TEST(record_run, bands_of_the_record)
{
    tmpdir d;
    auto s = [](double t) {
        double z = 0.05 * std::sin(2 * pi * 5 * t);
        for (double at = 2; at < 60; at += 4)
            if (t >= at && t < at + 0.05)
                z += 20 * std::sin(pi * (t - at) / 0.05);
        return std::vector<double>{std::sin(2 * pi * 6.3 * t), 0.1 * std::sin(2 * pi * 2 * t), z};
    };
    spit(d / "rec.csv", make_record(500, 60, s));
    auto m = figures(record({"--csv", "rec.csv"}, d.path).out);
    run_result c = record({"--bands", "--csv", "rec.csv"}, d.path);
    ASSERT_EQ(c.status, 0) << c.err;
    ASSERT_EQ(c.out.rfind("record,axis,weighting,a_w,band_hz,lower_hz,upper_hz,band_a_w,share,a_w_reached\n", 0), 0u);
    std::map<std::string, double> sum;
    std::map<std::string, std::vector<std::string>> rows;
    std::istringstream in(c.out.substr(c.out.find('\n') + 1));
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> f;
        std::stringstream cells(line);
        for (std::string cell; std::getline(cells, cell, ',');)
            f.push_back(cell);
        ASSERT_EQ(f.size(), 10u) << line;
        EXPECT_EQ(f[0], "rec.csv");
        EXPECT_EQ(f[3], m[f[1] + ",a_w"]);
        double band = std::stod(f[7]);
        sum[f[1]] += band * band;
        rows[f[1]].push_back(f[4]);
        if (f[1] == "x" && f[4] == "6.3") {
            EXPECT_NEAR(band, gain(wd, 6.3) / std::sqrt(2), 5e-3 * band);
        }
        if (f[4] == "above") {
            EXPECT_EQ(f[6], "250");
        }
    }
    for (const char *a : {"x", "y", "z"}) {
        EXPECT_NEAR(sum[a], fig(m, std::string(a) + ",a_w") * fig(m, std::string(a) + ",a_w"), 1e-9 * sum[a]) << a;
        ASSERT_EQ(rows[a].size(), 25u);
        EXPECT_EQ(rows[a].front(), "below");
        EXPECT_EQ(rows[a][1], "0.5");
        EXPECT_EQ(rows[a][23], "80");
        EXPECT_EQ(rows[a].back(), "above");
    }

    run_result r = record({"--bands", "rec.csv"}, d.path);
    ASSERT_EQ(r.status, 0) << r.err;
    char head[400];
    std::snprintf(head, sizeof head,
                  "Where the weighted level lies: one-third-octave bands of the record\n\nRecord: rec.csv\n"
                  "  30000 samples at 500 Hz: 60 s\n\nx: Wd, a_w = %.4g m/s^2\n"
                  "   band Hz     from Hz       to Hz   a_w m/s^2  of a_w^2  a_w reached\n",
                  fig(m, "x,a_w"));
    EXPECT_EQ(r.out.rfind(head, 0), 0u) << r.out;
    EXPECT_NE(r.out.find("\n  dominant band: 6.3 Hz, "), std::string::npos);
    EXPECT_NE(r.out.find("the bins, fs / block apart: 0.01526 Hz.\n"), std::string::npos) << r.out;
}

// corvane's own reading of a PSD file: its weighted level as printed, or
// "" when the run does not end soundly.
static std::string corvane_level(const std::string &dir, const std::string &file, int w)
{
    run_result r = run(dir, file + "\n2\n" + std::to_string(w) + "\nout.psd\n");
    const std::string key = "Overall Weighted Output Level = ";
    std::size_t at = r.out.find(key);
    return r.status == 0 && at != std::string::npos ? r.out.substr(at + key.size(), 12) : "";
}

// Broadband records: the PSD of each axis, weighted and integrated by the
// built corvane (units 2, the axis's weighting) and by corvane-assess
// (si), gives the record's a_w within 2 %. Wf at a rate of 16 Hz, over 20
// minutes, within 2.5 %: its record starts mid-noise, and its a_w counts
// the slow filter's build-up from the lead-in, which the PSD's segments
// never lose; the two estimates of the same samples differ by 2.2 %.
TEST(record_psd, broadband_through_corvane)
{
    std::mt19937_64 rng(7);
    std::normal_distribution<double> n(0, 1);
    struct {
        double fs, seconds;
        std::vector<std::string> args;
        std::vector<std::pair<char, int>> axes;
        double within;
    } runs[] = {
        {1000, 180, {}, {{'x', wd}, {'y', wd}, {'z', wk}}, 0.02},
        {16, 1200, {"--columns", "time,-,-,z:wf"}, {{'z', wf}}, 0.025},
    };
    for (auto &run : runs) {
        SCOPED_TRACE(run.fs);
        tmpdir d;
        spit(d / "rec.csv", make_record(run.fs, run.seconds, [&](double) {
                 return std::vector<double>{0.3 * n(rng), 0.2 * n(rng), 0.5 * n(rng)};
             }));
        std::vector<std::string> args = run.args;
        args.insert(args.end(), {"--csv", "--psd", "rec", "rec.csv"});
        run_result r = record(args, d.path);
        ASSERT_EQ(r.status, 0) << r.err;
        auto m = figures(r.out);
        std::vector<std::string> assess_args = {"--csv", "--hours", "1"};
        for (auto [axis, w] : run.axes) {
            SCOPED_TRACE(axis);
            std::string file = std::string("rec-") + axis + ".psd";
            std::string p = std::string(1, axis) + ",";
            EXPECT_EQ(m[p + "psd_file"], file);
            EXPECT_GE(fig(m, p + "psd_segments"), 30);
            double aw = fig(m, p + "a_w");
            std::string level = corvane_level(d.path, file, w + 1);
            ASSERT_NE(level, "");
            EXPECT_NEAR(std::strtod(level.c_str(), nullptr) / aw, 1, run.within) << level << " against " << aw;
            static const char *const names[] = {"wk", "wd", "wf", "wc", "we", "wj", "wb"};
            assess_args.push_back(std::string(1, axis) + ":si:" + names[w] + "=" + file);
        }
        run_result a = run_program(ASSESS_EXE, "CORVANE_ASSESS_WIN", d.path, "", assess_args);
        ASSERT_EQ(a.status, 0) << a.err;
        auto am = figures(a.out);
        for (auto [axis, w] : run.axes) {
            double aw = fig(m, std::string(1, axis) + ",a_w");
            EXPECT_NEAR(fig(am, std::string("1,") + axis + ",a_w") / aw, 1, run.within) << axis;
        }
    }
}

// The PSD's a_w as corvane weighs the file written, in the CSV; where it
// strays from the record's by more than 2 % (here a 0.3 Hz swell below
// corvane's pass band), the report says so and points to the record's own.
TEST(record_psd, strays_from_the_record)
{
    tmpdir d;
    spit(d / "slow.csv", make_record(200, 300, [](double t) {
             return std::vector<double>{10 * std::sin(2 * pi * 0.3 * t) + 0.02 * std::sin(2 * pi * 7.1 * t)};
         }, "time,z"));
    auto m = figures(record({"--csv", "--psd", "sl", "slow.csv"}, d.path).out);
    double p = fig(m, "z,psd_a_w"), a = fig(m, "z,a_w");
    std::string level = corvane_level(d.path, "sl-z.psd", 1);
    ASSERT_NE(level, "");
    EXPECT_NEAR(std::stod(level), p, 5e-4 * p);   // corvane prints 4 digits
    ASSERT_GT(std::fabs(p / a - 1), 0.02);
    run_result r = record({"--psd", "sl", "slow.csv"}, d.path);
    ASSERT_EQ(r.status, 0) << r.err;
    char note[400];
    std::snprintf(note, sizeof note,
                  "\n  z: the PSD's a_w as corvane weighs it, %.4g m/s^2, is %.4g %% off the\n"
                  "    record's %.4g (Welch's segments and window, corvane's pass band): go\n"
                  "    by the record's own figures and bands (--bands).\n",
                  p, 100 * std::fabs(p / a - 1), a);
    EXPECT_NE(r.out.find(note), std::string::npos) << note << r.out;

    spit(d / "seat-record.csv", slurp(std::string(EXAMPLES_DIR) + "/seat-record.csv"));
    run_result seat = record({"--psd", "seat", "seat-record.csv"}, d.path);
    ASSERT_EQ(seat.status, 0) << seat.err;
    EXPECT_EQ(seat.out.find("PSD's a_w"), std::string::npos) << seat.out;
}

// The PSD file: the bins above 0 Hz, df apart, each a pair; an axis that
// is exactly still writes 1e-50 in every bin, which corvane takes.
TEST(record_psd, file_form)
{
    tmpdir d;
    std::mt19937_64 rng(3);
    std::normal_distribution<double> n(0, 1);
    spit(d / "rec.csv", make_record(256, 40, [&](double) { return std::vector<double>{0, n(rng), n(rng)}; }));
    run_result r = record({"--csv", "--psd", "out/p", "--segment", "1024", "rec.csv"}, d.path);
    EXPECT_EQ(r.status, 1);   // no folder out
    std::filesystem::create_directory(d / "out");
    r = record({"--csv", "--psd", "out/p", "--segment", "1024", "rec.csv"}, d.path);
    ASSERT_EQ(r.status, 0) << r.err;
    auto m = figures(r.out);
    EXPECT_EQ(m["x,psd_segment"], "1024");
    EXPECT_EQ(m["x,psd_df"], "0.25");
    EXPECT_EQ(fig(m, "x,psd_segments"), std::floor((256 * 40 - 1024) / 512.0) + 1);
    EXPECT_EQ(fig(m, "x,a_w"), 0);
    EXPECT_EQ(m["x,crest"], "nan");
    for (const char *axis : {"x", "y", "z"}) {
        std::string text = written(d / ("out/p-" + std::string(axis) + ".psd"));
        std::size_t lines = 0, at = 0;
        for (std::size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
            lines++;
            double f, a;
            char rest;
            ASSERT_EQ(std::sscanf(text.substr(at, end - at).c_str(), "%lf %lf %c", &f, &a, &rest), 2);
            EXPECT_EQ(f, double(lines) * 0.25);
            EXPECT_GE(a, 1e-50);
            if (axis[0] == 'x') {
                EXPECT_EQ(text.substr(at, end - at), shortest(f) + " 1e-50");
            }
        }
        EXPECT_EQ(at, text.size());
        EXPECT_EQ(lines, 512u);
    }
    EXPECT_NE(corvane_level(d.path + "/out", "p-x.psd", 2), "");
}

// The weighted record: the time and the weighted axes, as many rows as
// samples, each number as it went into the figures: its r.m.s. and its
// peak are the reported ones.
TEST(record_run, weighted_record)
{
    tmpdir d;
    std::mt19937_64 rng(11);
    std::normal_distribution<double> n(0, 1);
    spit(d / "rec.csv", make_record(200, 12.5, [&](double) { return std::vector<double>{n(rng), n(rng), n(rng)}; },
                                    "t,a,b,c"));
    spit(d / "w.csv", "an older weighted record");
    run_result r = record({"--csv", "--weighted", "w.csv", "--columns", "time,y,-,z", "rec.csv"}, d.path);
    ASSERT_EQ(r.status, 0) << r.err;
    auto m = figures(r.out);
    EXPECT_EQ(m[",weighted_file"], "w.csv");
    std::string text = written(d / "w.csv");
    ASSERT_EQ(text.compare(0, 9, "time,y,z\n"), 0) << text.substr(0, 40);
    std::size_t at = 9, rows = 0;
    double sum[2] = {}, peak[2] = {};
    for (std::size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1, rows++) {
        double t, v[2];
        ASSERT_EQ(std::sscanf(text.c_str() + at, "%lf,%lf,%lf", &t, &v[0], &v[1]), 3);
        EXPECT_EQ(t, double(rows) / 200);
        for (int k = 0; k < 2; k++) {
            sum[k] += v[k] * v[k];
            peak[k] = std::max(peak[k], std::fabs(v[k]));
        }
    }
    EXPECT_EQ(at, text.size());
    EXPECT_EQ(rows, 2500u);
    const char *axes[] = {"y", "z"};
    for (int k = 0; k < 2; k++) {
        EXPECT_NEAR(std::sqrt(sum[k] / 2500) / fig(m, std::string(axes[k]) + ",a_w"), 1, 1e-12);
        EXPECT_EQ(peak[k], fig(m, std::string(axes[k]) + ",peak"));
    }
}

// Header lines of any length before the rows: with the first row at every
// place around the ends of the first two reads of 64 KiB, each row is read.
TEST(record_run, long_header)
{
    tmpdir d;
    std::string rows;
    char b[64];
    for (int i = 0; i < 2000; i++)
        rows.append(b, std::size_t(std::snprintf(b, sizeof b, "%09.3f,%+.4f,%+.4f,%+.4f\n", i / 1000.0,
                                                 std::sin(i * 0.1), std::cos(i * 0.37), std::sin(i * 0.05))));
    for (std::size_t bytes : {65536 - 33, 65536 - 20, 65536 - 2, 65536 - 1, 65536, 65537, 2 * 65536 - 7}) {
        SCOPED_TRACE(bytes);
        std::string head;
        long lines = 0;
        for (; head.size() < bytes; lines++)
            head += std::string(std::min<std::size_t>(33, bytes - head.size()) - 1, '#') + "\n";
        spit(d / "rec.csv", head + rows);
        run_result r = record({"--csv", "rec.csv"}, d.path);
        ASSERT_EQ(r.status, 0) << r.err;
        auto m = figures(r.out);
        EXPECT_EQ(m[",samples"], "2000");
        EXPECT_EQ(m[",header_lines"], std::to_string(lines));
        EXPECT_EQ(m[",rate"], "1000");
    }
}

// A time column in seconds since 1970 at 50 kHz, stamps of 16 digits: each
// read as its text says, relative to the first, the record is weighed as
// the same record timed from 0.
TEST(record_run, epoch_time)
{
    tmpdir d;
    std::string epoch = "time,z\n", zero = "time,z\n";
    char b[96];
    for (long i = 0; i < 75000; i++) {
        double z = std::sin(2 * pi * 40 * double(i) / 50000);
        epoch.append(b, std::size_t(std::snprintf(b, sizeof b, "17000%05ld.%06ld,%.9g\n", 12345 + i / 50000,
                                                  i % 50000 * 20, z)));
        zero.append(b, std::size_t(std::snprintf(b, sizeof b, "%ld.%06ld,%.9g\n", i / 50000, i % 50000 * 20, z)));
    }
    spit(d / "epoch.csv", epoch);
    spit(d / "zero.csv", zero);
    run_result e = record({"--csv", "--columns", "time,z", "epoch.csv"}, d.path),
               z = record({"--csv", "--columns", "time,z", "zero.csv"}, d.path);
    ASSERT_EQ(e.status, 0) << e.err;
    ASSERT_EQ(z.status, 0) << z.err;
    auto me = figures(e.out), mz = figures(z.out);
    EXPECT_EQ(me[",samples"], "75000");
    EXPECT_EQ(me[",rate"], "50000");
    for (const char *k : {"z,a_w", "z,peak", "z,vdv", "z,mtvv", "z,offset"})
        EXPECT_EQ(me[k], mz[k]) << k;
    // A stamp that does not rise is named as written.
    spit(d / "back.csv", "time,z\n1700000000.00002,1\n1700000000.00004,1\n1700000000.00003,1\n");
    run_result r = record({"--columns", "time,z", "back.csv"}, d.path);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "corvane-record: back.csv:4: time 1700000000.00003 s does not rise above 1700000000.00004 s\n");
}

// A header that names the axes, in any order and beside other columns, in
// the units it says, decides which column is which: the figures are those
// of the same record written time,x,y,z in m/s^2.
TEST(record_run, columns_by_name)
{
    tmpdir d;
    auto sig = [](double t) {
        return std::vector<double>{0.3 * std::sin(2 * pi * 3 * t), 0.2 * std::sin(2 * pi * 5 * t),
                                   9.81 + 0.5 * std::sin(2 * pi * 4 * t)};
    };
    spit(d / "plain.csv", make_record(400, 12, sig));
    std::string g = "Time [s],Temp,Accel Z (g),Accel X (g),Accel Y (g)\n", ms = "t (ms);az;ay;ax\n";
    char b[160];
    for (int i = 0; i < 400 * 12; i++) {
        double t = i / 400.;
        std::vector<double> v = sig(t);
        g.append(b, std::size_t(std::snprintf(b, sizeof b, "%.9g,21.5,%.12g,%.12g,%.12g\n", t, v[2] / 9.81,
                                              v[0] / 9.81, v[1] / 9.81)));
        ms.append(b, std::size_t(std::snprintf(b, sizeof b, "%.9g;%.9g;%.9g;%.9g\n", t * 1000, v[2], v[1], v[0])));
    }
    spit(d / "g.csv", g);
    spit(d / "ms.csv", ms);
    run_result p = record({"--csv", "plain.csv"}, d.path);
    ASSERT_EQ(p.status, 0) << p.err;
    auto want = figures(p.out);
    for (const char *name : {"g.csv", "ms.csv"}) {
        SCOPED_TRACE(name);
        run_result r = record({"--csv", name}, d.path);
        ASSERT_EQ(r.status, 0) << r.err;
        auto got = figures(r.out);
        EXPECT_EQ(got[",rate"], "400");
        for (const char *k : {"x,a_w", "y,a_w", "z,a_w", "z,vdv", "x,mtvv", "z,offset"})
            EXPECT_NEAR(fig(got, k), fig(want, k), 1e-8 * fig(want, k)) << k;
    }
    run_result r = record({"--columns", "time,x,y,z", "ms.csv"}, d.path);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "corvane-record: ms.csv:1: column 2 holds z by the header's \"t (ms),az,ay,ax\", but x by "
                     "--columns time,x,y,z\n");
    spit(d / "volts.csv", "time,x (V)\n0,1\n");
    r = record({"volts.csv"}, d.path);
    EXPECT_EQ(r.err, "corvane-record: volts.csv:1: column 2, \"x (V)\": units not known: m/s^2, g or mg\n");
}

// The offset is each axis's mean over its first 10 s at every rate: at
// 10 kHz, with the time column or the rate given, 1.4 here, where the first
// 65536 samples' would be 1.
TEST(record_run, offset_over_10_s_at_high_rates)
{
    tmpdir d;
    std::string timed = "time,z\n", bare;
    char b[64];
    for (long i = 0; i < 120000; i++) {
        const char *z = i < 80000 ? "1" : "3";
        timed.append(b, std::size_t(std::snprintf(b, sizeof b, "%ld.%04ld,%s\n", i / 10000, i % 10000, z)));
        bare.append(b, std::size_t(std::snprintf(b, sizeof b, "%s\n", z)));
    }
    spit(d / "timed.csv", timed);
    spit(d / "bare.csv", bare);
    for (auto args : {std::vector<std::string>{"--csv", "--columns", "time,z", "timed.csv"},
                      std::vector<std::string>{"--csv", "--rate", "10000", "--columns", "z", "bare.csv"}}) {
        run_result r = record(args, d.path);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NEAR(fig(figures(r.out), "z,offset"), 1.4, 1e-12) << args.back();
    }
}

// A time column whose step drifts, each within 1 % of the first 10 s's,
// 0.78 % longer after them, the whole record's rate 0.7 % below theirs:
// weighed at the whole record's rate, as with that rate given, and said so.
// From a pipe, which cannot be read again at that rate, it is refused.
TEST(record_run, drifting_time)
{
    tmpdir d;
    std::string timed = "time,z\n", bare;
    char b[96];
    double t = 0;
    const long n = 100000;
    for (long i = 0; i < n; i++) {
        double z = std::sin(2 * pi * 8 * double(i) / 1000);
        timed.append(b, std::size_t(std::snprintf(b, sizeof b, "%.9f,%.9g\n", t, z)));
        bare.append(b, std::size_t(std::snprintf(b, sizeof b, "%.9g\n", z)));
        t += i < 10000 ? 0.001 : 0.0010078;
    }
    spit(d / "drift.csv", timed);
    spit(d / "bare.csv", bare);
    spit(d / "w.csv", "an older weighted record");
    run_result r = record({"--csv", "--weighted", "w.csv", "--columns", "time,z", "drift.csv"}, d.path);
    ASSERT_EQ(r.status, 0) << r.err;
    auto m = figures(r.out);
    double last = 10 + (n - 10001) * 0.0010078;   // the last stamp
    char want[32];
    std::snprintf(want, sizeof want, "%.6g", (n - 1) / last);
    EXPECT_EQ(fig(m, ",rate"), std::strtod(want, nullptr));
    std::snprintf(want, sizeof want, "%.4g", (n - 1) / last);
    EXPECT_EQ(m[",rate_first_10s"], "1000");
    run_result given = record({"--csv", "--rate", m[",rate"], "--columns", "z", "bare.csv"}, d.path);
    ASSERT_EQ(given.status, 0) << given.err;
    auto g = figures(given.out);
    for (const char *k : {"z,a_w", "z,vdv", "z,mtvv", "z,offset"})
        EXPECT_EQ(m[k], g[k]) << k;
    // The weighted record written once, at that rate.
    std::string w = written(d / "w.csv");
    EXPECT_EQ(std::count(w.begin(), w.end(), '\n'), n + 1);

    r = record({"--columns", "time,z", "drift.csv"}, d.path);
    ASSERT_EQ(r.status, 0) << r.err;
    std::string line = "  100000 samples at " + std::string(want) + " Hz (from the time column's whole span): ";
    EXPECT_NE(r.out.find(line), std::string::npos) << r.out;
    std::snprintf(want, sizeof want, "%.4g", 100 * (1000 / fig(m, ",rate") - 1));
    EXPECT_NE(r.out.find("  the time column drifts: its first 10 s give 1000 Hz, " + std::string(want) + " % off\n"),
              std::string::npos)
        << r.out;

    if (windows())
        return;
    r = launch({"/bin/sh", "-c", "cat drift.csv | \"$0\" --columns time,z /dev/stdin", RECORD_EXE}, d.path, "");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    std::snprintf(want, sizeof want, "%.4g", 100 * (1000 / fig(m, ",rate") - 1));
    EXPECT_EQ(r.err, "corvane-record: /dev/stdin: the time column drifts: " + m[",rate"] +
                         " Hz over the whole record, 1000 Hz over its first 10 s (" + want +
                         " % off): read from a pipe, it cannot be weighed again at " + m[",rate"] +
                         " Hz; give it as a file\n");
}

// A record's name of any length is shown whole in the report, as the PSD
// files named after it are.
TEST(record_run, long_name_shown_whole)
{
    if (std::getenv("CORVANE_RECORD_WIN"))
        GTEST_SKIP() << "a path past 260 bytes is the Windows system's to refuse";
    tmpdir d;
    std::filesystem::path dir = d.path;
    std::string rel;
    for (int i = 0; i < 6; i++)
        rel += std::string(200, char('a' + i)) + "/";
    std::filesystem::create_directories(dir / rel);
    spit(dir / rel / "rec.csv", make_record(200, 12.5, [](double t) {
                                      return std::vector<double>{std::sin(2 * pi * 4 * t), 0, 0};
                                  }, "t,x,y,z"));
    run_result r = record({"--psd", rel + "p", rel + "rec.csv"}, d.path);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Record: " + rel + "rec.csv\n"), std::string::npos) << r.out.substr(0, 80);
    EXPECT_NE(r.out.find("  " + rel + "p-x.psd: PSD of x, "), std::string::npos);
}

// Bad input: one line on standard error naming the file, and the line
// where there is one; nothing on standard output; status 1; no file made
// or changed.
TEST(record_run, bad_input)
{
    const std::string p = "corvane-record: ";
    auto steady = [](double t) { return std::vector<double>{std::sin(2 * pi * 3 * t), 0, 0}; };
    // 200 Hz, 2 s, one time stamp 1.1 % of a step late at line 101, or 0.9 %.
    std::string good = make_record(200, 2, steady);
    auto late = [&](double share) {
        std::string text = good;
        std::size_t at = 0;
        for (int line = 1; line < 101; line++)
            at = text.find('\n', at) + 1;
        std::size_t comma = text.find(',', at);
        char b[32];
        std::snprintf(b, sizeof b, "%.9g", 99 * 0.005 + share * 0.005);
        return text.replace(at, comma - at, b);
    };
    // 1024 Hz for 3 s, the time in seconds (unit 1) or ms (1000) to 3 decimals.
    auto coarse = [&](double unit) {
        std::string text = "time,x,y,z\n";
        char b[96];
        for (int i = 0; i < 3072; i++)
            text += std::string(b, std::size_t(std::snprintf(b, sizeof b, "%.3f,%.6g,0,9.81\n", i * unit / 1024,
                                                                std::sin(2 * pi * 3 * i / 1024))));
        return text;
    };
    // Each value held for 4 rows, as a phone writes its sensor's at 200 Hz.
    std::string phone;
    for (int i = 0; i < 400; i++) {
        char b[96];
        phone += std::string(b, std::size_t(std::snprintf(b, sizeof b, "%.3f,0.1,9.8,5\n",
                                                          0.3 * std::sin(2 * pi * 3 * (i / 4 * 4) / 200.) - 0.152)));
    }
    struct {
        std::vector<std::string> args;
        std::string err;
    } rows[] = {
        {{"missing.csv"}, p + "missing.csv: No such file or directory"},
        {{"folder"}, p + "folder: Is a directory"},
        {{"text.csv"}, p + "text.csv:5: column 2 is not a number: \"0.015,abc,0,0\""},
        {{"short-row.csv"}, p + "short-row.csv:4: no column 4: \"0,01;1;2\""},
        {{"nan.csv"}, p + "nan.csv:3: column 3 is not a finite number: \"0.005 0 NaN 0\""},
        {{"words.csv"}, p + "words.csv: no line of numbers"},
        // Three columns may be axes without time: the rate is their fix.
        {{"three.csv"}, p + "three.csv:2: 3 columns: without a time column, give the rate with --rate; with one, "
                                "say what each holds with --columns, as --columns time,z"},
        // Axes named without time.
        {{"xyz.csv"}, p + "xyz.csv: no time column: name one with --columns, or give the rate with --rate"},
        // 1024 Hz written to 1 ms: a step of 0 s now and then.
        {{"coarse.csv"}, p + "coarse.csv:24: time 0.021 s does not rise above 0.021 s: the time column, in steps of "
                                 "0.001 s, is printed too coarsely for the record's 0.000976555 s (1024.01 Hz); give "
                                 "the rate with --rate 1024.01 and leave the time column out, as --columns -,x,y,z"},
        {{"--columns", "time,-,-,z:wb", "coarse.csv"},
         p + "coarse.csv:24: time 0.021 s does not rise above 0.021 s: the time column, in steps of 0.001 s, is "
             "printed too coarsely for the record's 0.000976555 s (1024.01 Hz); give the rate with --rate 1024.01 and "
             "leave the time column out, as --columns -,-,-,z:wb"},
        // The same time in milliseconds.
        {{"ms.csv"}, p + "ms.csv: a rate of 1.02396 Hz is too low for Wd, whose range reaches 80 Hz: it takes a rate "
                         "of 161.6 Hz or more; the time column looks like milliseconds, which make it 1023.96 Hz: "
                         "give the rate with --rate 1023.96 and leave the time column out, as --columns -,x,y,z"},
        // A phone's x, y, z and its interval in ms: x read as time.
        {{"phone.csv"}, p + "phone.csv:21: time 0.133 s falls below 0.147 s: column 1 holds no time; for a record "
                                "without one, give the rate with --rate and say what each column holds with "
                                "--columns, - for one left out"},
        {{"--rate", "200", "unnamed.csv"},
         p + "unnamed.csv:2: 4 columns: say what each holds with --columns, as --columns z"},
        {{"--columns", "x,y,z", "unnamed.csv"},
         p + "unnamed.csv: no time column: name one with --columns, or give the rate with --rate"},
        // The header's names and the columns asked for disagree.
        {{"--columns", "x,y,z", "good.csv"},
         p + "good.csv:1: column 1 holds time by the header's \"time,x,y,z\", but x by --columns x,y,z"},
        {{"--columns", "time,-,-,-,z", "good.csv"}, p + "good.csv:2: no column 5: \"0,0,0,0\""},
        {{"repeat.csv"}, p + "repeat.csv:4: time 0.005 s does not rise above 0.005 s"},
        {{"late.csv"}, p + "late.csv:101: a time step of 0.005055 s, not within 1 % of the record's 0.005 s (200 Hz)"},
        {{"slow.csv"},
         p + "slow.csv: a rate of 100 Hz is too low for Wd, whose range reaches 80 Hz: it takes a rate of 161.6 Hz "
             "or more"},
        // At twice the top of the range a sinusoid there cannot be told
        // from its phase; the weightings come within 1e-4 from 1 % above it.
        {{"--rate", "161.59", "--columns", "-,x", "good.csv"},
         p + "good.csv: a rate of 161.59 Hz is too low for Wd, whose range reaches 80 Hz: it takes a rate of "
             "161.6 Hz or more"},
        {{"--rate", "1.0099", "--columns", "-,-,-,z:wf", "good.csv"},
         p + "good.csv: a rate of 1.0099 Hz is too low for Wf, whose range reaches 0.5 Hz: it takes a rate of "
             "1.01 Hz or more"},
        {{"--rate", "60000", "--columns", "x", "good.csv"}, p + "--rate 60000: the highest rate taken is 50000 Hz"},
        {{"--rate", "50000.001", "--columns", "x", "good.csv"},
         p + "--rate 50000.001: the highest rate taken is 50000 Hz"},
        {{"fast.csv"}, p + "fast.csv: a rate of 50000.1 Hz: the highest taken is 50000 Hz"},
        // The linear window's squares are kept; one that would not fit is
        // refused before a sample is weighted, the weighted record's
        // temporary file gone.
        {{"--tau", "1e7", "--weighted", "w.csv", "good.csv"},
         p + "good.csv: a running r.m.s. over 1e+07 s at 200 Hz: 2e+09 samples, more than the 16777216 taken "
             "(83886 s at this rate; --exponential keeps none)"},
        {{"--tau", "83886.1", "good.csv"},
         p + "good.csv: a running r.m.s. over 83886.1 s at 200 Hz: 1.67772e+07 samples, more than the 16777216 "
             "taken (83886 s at this rate; --exponential keeps none)"},
        {{"--tau", "83886", "good.csv"}, p + "good.csv: 400 samples, 2 s: shorter than the running r.m.s.'s 83886 s"},
        {{"--exponential", "--tau", "1e7", "good.csv"},
         p + "good.csv: 400 samples, 2 s: shorter than the running r.m.s.'s 1e+07 s"},
        // a_v past the largest double: a_w of x is about 0.7 g.
        {{"--units", "g", "--comfort-k", "1e308", "good.csv"},
         p + "good.csv: a_v is beyond the range of numbers with these --comfort-k factors"},
        {{"--columns", "time,z:wf", "--rate", "1", "good.csv"},
         p + "--rate and a time column: the time column gives the rate; name it - to give --rate"},
        {{"brief.csv"}, p + "brief.csv: 180 samples, 0.9 s: shorter than the running r.m.s.'s 1 s"},
        {{"--tau", "2.5", "good.csv"}, p + "good.csv: 400 samples, 2 s: shorter than the running r.m.s.'s 2.5 s"},
        {{"--psd", "p", "good.csv"}, p + "good.csv: 400 samples: shorter than one PSD segment of 2048 (--segment)"},
        {{"--weighted", "good.csv", "good.csv"}, p + "good.csv: the record itself: an output never replaces it"},
        {{"--weighted", "./good.csv", "good.csv"}, p + "./good.csv: the record itself: an output never replaces it"},
        {{"--psd", "p", "--weighted", "p-y.psd", "good.csv"}, p + "p-y.psd: names one file for two outputs"},
        {{"--weighted", "folder", "good.csv"}, p + "folder: Is a directory"},
        {{"--weighted", "nodir/w.csv", "good.csv"}, p + "nodir/w.csv: No such file or directory"},
        {{}, p + "no record: name one, as corvane-record seat.csv (corvane-record --help tells more)"},
        {{"--weighted", "w.csv", "a.csv", "b.csv"},
         p + "--weighted with 2 records: it writes one record's files; name one record"},
        {{"--psd", "p", "a.csv", "b.csv", "c.csv"}, p + "--psd with 3 records: it writes one record's files; name one record"},
        {{"--wide", "--bands", "good.csv"}, p + "--bands and --wide: the bands come instead of the figures; give one"},
        {{"--threads", "3", "good.csv"}, p + "--threads 3: 1 or 2 threads"},
        {{"--bogus", "good.csv"}, p + "unknown option --bogus (corvane-record --help lists them)"},
        {{"--csv=yes", "good.csv"}, p + "--csv=yes: --csv takes no value"},
        {{"good.csv", "--rate"}, p + "--rate needs a value"},
        {{"--rate", "0", "good.csv"}, p + "--rate 0: the rate is a positive number of samples a second"},
        {{"--units", "kg", "good.csv"}, p + "--units kg: units are si (m/s^2) or g (9.81 m/s^2)"},
        {{"--header", "1.5", "good.csv"}, p + "--header 1.5: the header is a whole number of lines, 0 or more"},
        {{"--tau", "-1", "good.csv"}, p + "--tau -1: tau is a positive number of seconds"},
        {{"--comfort-k", "1,2", "good.csv"},
         p + "--comfort-k 1,2: give one factor, or three for x, y and z, each 0 or more"},
        // 16777186 is even, but its half's prime factor 8388593 would make
        // each segment's transform take hours.
        {{"--psd", "p", "--segment", "16777186", "good.csv"},
         p + "--segment 16777186: a segment is a power of two from 16 to 16777216 samples"},
        {{"--psd", "p", "--segment", "1000", "good.csv"},
         p + "--segment 1000: a segment is a power of two from 16 to 16777216 samples"},
        {{"--psd", "p", "--segment", "8", "good.csv"},
         p + "--segment 8: a segment is a power of two from 16 to 16777216 samples"},
        {{"--psd", "p", "--segment", "33554432", "good.csv"},
         p + "--segment 33554432: a segment is a power of two from 16 to 16777216 samples"},
        {{"--segment", "1024", "good.csv"}, p + "--segment without --psd or --transmissibility"},
        {{"--columns", "time,x,x", "good.csv"}, p + "--columns time,x,x: x named twice"},
        {{"--columns", "time,q", "good.csv"}, p + "--columns time,q: unknown column q: time, x, y, z or -"},
        {{"--columns", "time,,z", "good.csv"}, p + "--columns time,,z: unknown column \"\": time, x, y, z or -"},
        {{"--columns", "time,-", "good.csv"}, p + "--columns time,-: no axis: name x, y or z"},
        {{"--columns", "time,z:wq", "good.csv"},
         p + "--columns time,z:wq: unknown weighting wq: wk, wd, wf, wc, we, wj or wb"},
        {{"--columns", "time:wk,z", "good.csv"}, p + "--columns time:wk,z: time takes no weighting"},
    };
    for (auto &row : rows) {
        SCOPED_TRACE(row.err);
        tmpdir d;
        spit(d / "good.csv", good);
        spit(d / "text.csv", "time,x,y,z\n0,0,0,0\n0.005,0,0,0\n0.01,0,0,0\n0.015,abc,0,0\n");
        spit(d / "short-row.csv", "time;x;y;z\n0;1;2;3\n0,005;1;2;3\n0,01;1;2\n");
        spit(d / "nan.csv", "t x y z\n0 0 0 0\n0.005 0 NaN 0\n");
        spit(d / "words.csv", "time,x,y,z\nno numbers, here\n");
        spit(d / "three.csv", "time,a,b\n0,1,2\n");
        spit(d / "unnamed.csv", "a,b,c,d" + good.substr(good.find('\n')));
        spit(d / "xyz.csv", "x y z\n0.1 0.2 9.8\n0.1 0.2 9.8\n");
        spit(d / "coarse.csv", coarse(1));
        spit(d / "ms.csv", coarse(1000));
        spit(d / "phone.csv", phone);
        spit(d / "repeat.csv", "time,x,y,z\n0,0,0,0\n0.005,0,0,0\n0.005,0,0,0\n");
        spit(d / "late.csv", late(0.011));
        spit(d / "slow.csv", make_record(100, 2, steady));
        spit(d / "fast.csv", "time,x,y,z\n0,0,0,0\n0.00001999996,0,0,0\n");
        spit(d / "brief.csv", make_record(200, 0.9, steady));
        std::filesystem::create_directory(d / "folder");
        std::vector<std::string> before = listing(d);
        run_result r = record(row.args, d.path);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, printed(row.err) + "\n");
        EXPECT_EQ(listing(d), before);
        EXPECT_EQ(slurp(d / "good.csv"), good);
    }

    // Within the tolerance, the late stamp is taken.
    tmpdir d;
    spit(d / "late.csv", late(0.009));
    run_result r = record({"--csv", "late.csv"}, d.path);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(figures(r.out)[",rate"], "200");
}

// A record that turns out bad after much of it is weighted: the weighted
// record's file, written so far under a temporary name, is gone, and the
// file it was to replace is as it was. A complete run replaces it.
TEST(record_run, failure_leaves_files_as_they_were)
{
    tmpdir d;
    auto s = [](double t) { return std::vector<double>{std::sin(t), std::cos(t), std::sin(3 * t)}; };
    std::string text = make_record(1000, 30, s);
    spit(d / "rec.csv", text + "30,1,2\n");
    spit(d / "w.csv", "precious");
    run_result r = record({"--weighted", "w.csv", "--psd", "p", "rec.csv"}, d.path);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "corvane-record: rec.csv:30002: no column 4: \"30,1,2\"\n");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(slurp(d / "w.csv"), "precious");
    EXPECT_EQ(listing(d), (std::vector<std::string>{"rec.csv", "w.csv"}));

    spit(d / "rec.csv", text);
    r = record({"--weighted", "w.csv", "--psd", "p", "rec.csv"}, d.path);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(listing(d), (std::vector<std::string>{"p-x.psd", "p-y.psd", "p-z.psd", "rec.csv", "w.csv"}));
    EXPECT_EQ(written(d / "w.csv").compare(0, 11, "time,x,y,z\n"), 0);
}

// Ended by a signal while the record still comes in (through a pipe here,
// so that the signal falls mid-run): the weighted record's temporary file
// is gone, the file it was to replace is as it was, and the program died
// of that signal. A signal ignored when it started stays ignored: the run
// goes on to its end.
TEST(record_run, ended_by_a_signal)
{
    if (std::getenv("CORVANE_RECORD_WIN"))
        GTEST_SKIP() << "POSIX signals and pipes";
    const std::string head = "time,x,y,z\n0,0,0,0\n0.001,1,1,1\n";
    std::string rest = make_record(1000, 5, [](double t) { return std::vector<double>{std::sin(t), 0, 1}; });
    rest = rest.substr(rest.find("\n0.002,") + 1);
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, SIGXFSZ, -SIGINT}) {
        SCOPED_TRACE(sig);
        tmpdir d;
        ASSERT_EQ(mkfifo((d / "rec.csv").c_str(), 0600), 0);
        spit(d / "w.csv", "precious");
        pid_t pid = fork();
        if (pid == 0) {
            int null = open("/dev/null", O_RDWR);
            if (null < 0 || chdir(d.path.c_str()) != 0)
                _exit(127);
            dup2(null, 0);
            dup2(null, 1);
            dup2(null, 2);
            // as from a terminal, or as sh starts a background job
            ::signal(sig < 0 ? -sig : sig, sig < 0 ? SIG_IGN : SIG_DFL);
            execl(RECORD_EXE, RECORD_EXE, "--weighted", "w.csv", "rec.csv", (char *)nullptr);
            _exit(127);
        }
        int fd = open((d / "rec.csv").c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(write(fd, head.data(), head.size()), ssize_t(head.size()));
        // The temporary file is made before the record is read.
        for (int i = 0; i < 60000 && listing(d).size() < 3; i++)
            usleep(1000);
        std::vector<std::string> during = listing(d);
        ASSERT_EQ(during.size(), 3u);
        EXPECT_EQ(during[0].rfind(".w.csv.", 0), 0u) << during[0];
        kill(pid, sig < 0 ? -sig : sig);
        if (sig < 0) {
            EXPECT_EQ(write(fd, rest.data(), rest.size()), ssize_t(rest.size()));
        }
        close(fd);
        int st = 0;
        waitpid(pid, &st, 0);
        if (sig < 0) {
            EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << st;
            EXPECT_EQ(listing(d), (std::vector<std::string>{"rec.csv", "w.csv"}));
            EXPECT_EQ(written(d / "w.csv").compare(0, 11, "time,x,y,z\n"), 0);
            continue;
        }
        EXPECT_TRUE(WIFSIGNALED(st) && WTERMSIG(st) == sig) << st;
        EXPECT_EQ(listing(d), (std::vector<std::string>{"rec.csv", "w.csv"}));
        EXPECT_EQ(slurp(d / "w.csv"), "precious");
    }
}

// A file replaced keeps its mode; a name that is a symbolic link is
// written where the link leads (also to a file not there yet), the link
// kept, as the checks of the names follow links.
TEST(record_run, outputs_keep_mode_and_links)
{
    if (std::getenv("CORVANE_RECORD_WIN"))
        GTEST_SKIP() << "POSIX modes and links";
    tmpdir d;
    spit(d / "rec.csv", make_record(200, 12, [](double t) { return std::vector<double>{std::sin(9 * t), 0, 1}; }));
    std::filesystem::create_directory(d / "sub");
    spit(d / "priv.csv", "old");
    chmod((d / "priv.csv").c_str(), 0600);
    spit(d / "sub/real.csv", "old");
    chmod((d / "sub/real.csv").c_str(), 0640);
    spit(d / "sub/p-x.psd", "old");
    chmod((d / "sub/p-x.psd").c_str(), 0604);
    ASSERT_EQ(symlink("sub/real.csv", (d / "link.csv").c_str()), 0);
    ASSERT_EQ(symlink("sub/p-x.psd", (d / "q-x.psd").c_str()), 0);
    ASSERT_EQ(symlink("new.csv", (d / "sub/dangling.csv").c_str()), 0);
    struct { std::vector<std::string> args; std::string file; mode_t mode; } rows[] = {
        {{"--weighted", "priv.csv"}, "priv.csv", 0600},
        {{"--weighted", "link.csv"}, "sub/real.csv", 0640},
        {{"--columns", "time,x", "--psd", "q"}, "sub/p-x.psd", 0604},
        {{"--weighted", "sub/dangling.csv"}, "sub/new.csv", 0666 & ~umask(022)},
    };
    umask(022);
    for (auto &r : rows) {
        SCOPED_TRACE(r.file);
        std::vector<std::string> args = r.args;
        args.push_back("rec.csv");
        run_result got = record(args, d.path);
        ASSERT_EQ(got.status, 0) << got.err;
        struct stat st;
        ASSERT_EQ(stat((d / r.file).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, r.mode);
        EXPECT_NE(slurp(d / r.file), "old");
    }
    for (const char *link : {"link.csv", "q-x.psd", "sub/dangling.csv"})
        EXPECT_TRUE(std::filesystem::is_symlink(d / link)) << link;
    // The owner too, where the system lets: here, when run by root.
    if (geteuid() == 0) {
        ASSERT_EQ(chown((d / "priv.csv").c_str(), 4321, 4322), 0);
        ASSERT_EQ(record({"--weighted", "priv.csv", "rec.csv"}, d.path).status, 0);
        struct stat st;
        ASSERT_EQ(stat((d / "priv.csv").c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, 4321u);
        EXPECT_EQ(st.st_gid, 4322u);
        EXPECT_EQ(st.st_mode & 07777, 0600u);
    }
    EXPECT_EQ(listing(d), (std::vector<std::string>{"link.csv", "priv.csv", "q-x.psd", "rec.csv", "sub"}));
}

// Every name the system takes is taken, the longest too, though the
// temporary file's name is the target's with 8 bytes more; a folder that
// is not there is said before the record is read, not after (here the
// record is bad on its third line).
TEST(record_run, output_names)
{
    tmpdir d;
    spit(d / "rec.csv", make_record(200, 12, [](double t) { return std::vector<double>{std::sin(9 * t), 0, 1}; }));
    // On Windows a path past 260 bytes is the system's to refuse.
    for (std::size_t n : std::getenv("CORVANE_RECORD_WIN") ? std::vector<std::size_t>{} : std::vector<std::size_t>{247, 248, 255}) {
        SCOPED_TRACE(n);
        std::string w(n - 4, 'w'), p(n - 6, 'p');
        run_result got = record({"--weighted", w + ".csv", "--psd", p, "--columns", "time,x", "rec.csv"}, d.path);
        ASSERT_EQ(got.status, 0) << got.err;
        EXPECT_EQ(listing(d), (std::vector<std::string>{p + "-x.psd", "rec.csv", w + ".csv"}));
        std::filesystem::remove(d / (w + ".csv"));
        std::filesystem::remove(d / (p + "-x.psd"));
    }
    spit(d / "bad.csv", "time,x,y,z\n0,0,0,0\n0.005,1\n");
    run_result got = record({"--psd", "nowhere/p", "bad.csv"}, d.path);
    EXPECT_EQ(got.status, 1);
    EXPECT_EQ(got.err, "corvane-record: nowhere/p-x.psd: No such file or directory\n");
    EXPECT_EQ(listing(d), (std::vector<std::string>{"bad.csv", "rec.csv"}));
}

// No control byte of a name or an argument reaches the terminal: each is
// shown as the lines on standard error show names; a letter outside ASCII
// stays a letter in the report.
TEST(record_run, names_shown_escaped)
{
    if (std::getenv("CORVANE_RECORD_WIN"))
        GTEST_SKIP() << "names with control bytes are no Windows file names";
    tmpdir d;
    const std::string odd = "r\x1b]0;OWNED\x07\u00e9.csv";
    spit(d / odd, make_record(200, 12, [](double t) { return std::vector<double>{std::sin(9 * t), 0, 1}; }));
    run_result got = record({"a.csv", "\x1b]0;OWNED\x07"}, d.path);
    EXPECT_EQ(got.status, 1);
    EXPECT_EQ(got.err, "corvane-record: a.csv: No such file or directory\n"
                       "corvane-record: \\x1B]0;OWNED\\x07: No such file or directory\n");
    EXPECT_EQ(got.out, "==== 1 of 2: a.csv\n\nNo figures: No such file or directory\n\n"
                       "==== 2 of 2: \\x1B]0;OWNED\\x07\n\nNo figures: No such file or directory\n");
    got = record({"--rate", "\x1b[2J", "a.csv"}, d.path);
    EXPECT_EQ(got.err, "corvane-record: --rate \\x1B[2J: the rate is a positive number of samples a second\n");
    got = record({"--columns", "time,x", "--psd", "p\n", "--weighted", "w\x9b.csv", odd}, d.path);
    ASSERT_EQ(got.status, 0) << got.err;
    const std::string shown = "r\\x1B]0;OWNED\\x07\u00e9.csv";
    EXPECT_NE(got.out.find("\nRecord: " + shown + "\n"), std::string::npos) << got.out;
    EXPECT_NE(got.out.find("\n  p\\x0A-x.psd: PSD of x, "), std::string::npos) << got.out;
    EXPECT_NE(got.out.find("\n  w\\x9B.csv: the weighted record\n"), std::string::npos) << got.out;
    for (char c : got.out)
        EXPECT_TRUE(c == '\n' || (unsigned char)c >= 0x20) << int(c);
}

TEST(record_run, help_and_version)
{
    tmpdir d;
    run_result r = record({"--version"}, d.path);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "corvane-record " CORVANE_VERSION "\n");
    EXPECT_EQ(r.err, "");
    r = record({"--tau", "0", "--help"}, d.path);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out.rfind("Usage: corvane-record [OPTION]... RECORD...\n", 0), 0u) << r.out;
    std::size_t wide = 0;
    for (std::size_t at = 0, end; (end = r.out.find('\n', at)) != std::string::npos; at = end + 1)
        wide = std::max(wide, end - at);
    EXPECT_LE(wide, 79u) << r.out;
    EXPECT_EQ(record({"-h"}, d.path).out, r.out);
}

// After --, a record may be named as an option is: it is read, never taken
// as one.
TEST(record_run, options_end)
{
    tmpdir d;
    spit(d / "rec.csv", make_record(200, 2, [](double t) { return std::vector<double>{t, t, t}; }));
    spit(d / "-h", make_record(200, 2, [](double t) { return std::vector<double>{t, t, t}; }));
    run_result plain = record({"--csv", "rec.csv"}, d.path);
    ASSERT_EQ(plain.status, 0) << plain.err;
    run_result dashed = record({"--csv", "--", "-h"}, d.path);
    EXPECT_EQ(dashed.status, 0) << dashed.err;
    std::string expected = plain.out;
    expected.replace(expected.find(",record,rec.csv\n"), 15, ",record,-h");
    EXPECT_EQ(dashed.out, expected);
    run_result r = record({"--", "--help"}, d.path);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind("corvane-record: --help: ", 0), 0u) << r.err;
}

// Figures lost on a full standard output are no sound result.
TEST(record_run, standard_output_full)
{
    if (std::getenv("CORVANE_RECORD_WIN"))
        GTEST_SKIP() << "/dev/full is a POSIX device";
    tmpdir d;
    spit(d / "rec.csv", make_record(200, 2, [](double t) { return std::vector<double>{t, t, t}; }));
    run_result r = launch({"sh", "-c", std::string(RECORD_EXE) + " rec.csv >/dev/full"}, d.path, "");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "corvane-record: cannot write standard output\n");
}

// The guide's example: the sample record's start, its report and its CSV
// as the program gives them.
TEST(record_readme, sample_record)
{
    std::string readme = slurp(std::string(TESTS_DIR) + "/../docs/guide.md");
    auto block = [&](const std::string &start) {
        std::size_t a = readme.find("```\n" + start);
        if (a == std::string::npos)
            return std::string();
        a += 4;
        return readme.substr(a, readme.find("```", a) - a);
    };
    std::string sample = slurp(std::string(EXAMPLES_DIR) + "/seat-record.csv");
    std::string head = block("# A sample record");
    ASSERT_NE(head, "");
    EXPECT_EQ(sample.compare(0, head.size(), head), 0) << head;

    tmpdir d;
    spit(d / "seat-record.csv", sample);
    run_result r = record({"seat-record.csv"}, d.path);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, block("Whole-body vibration: the figures"));
    r = record({"--csv", "--columns", "time,-,-,z", "seat-record.csv"}, d.path);
    EXPECT_EQ(r.status, 0);
    std::string csv = block("axis,quantity,value");
    if (!windows()) {
        EXPECT_EQ(r.out, csv);
    } else {
        // The Windows C runtime's pow and exp differ from glibc's in the last
        // bit for some arguments, and the CSV's numbers show every bit.
        auto got = figures(r.out), want = figures(csv);
        EXPECT_EQ(got.size(), want.size());
        for (auto &[key, text] : want) {
            double a = std::strtod(text.c_str(), nullptr), b = fig(got, key);
            if (got[key] != text) {
                EXPECT_NEAR(b, a, 8e-16 * std::fabs(a)) << key << " " << got[key] << " " << text;
            }
        }
    }
    EXPECT_EQ(listing(d), std::vector<std::string>{"seat-record.csv"});
}

// A stretch of a record weighed as the same rows cut into a file of their
// own: its rate, its offsets over its own first 10 s, its lead-in and
// lead-out all from its own rows. Without a time column the figures are
// the same to the bit; with one, the time is read less other whole seconds,
// so the rate may differ in its last bit, and the report to the digit.
TEST(record_run, stretch_as_cut_file)
{
    tmpdir d;
    // Changing with time, so that any row more or less shows.
    auto varied = [](double t) {
        return std::vector<double>{0.3 + (1 + t / 20) * std::sin(2 * pi * 5 * t) + 0.2 * std::sin(2 * pi * 0.7 * t),
                                   0.1 * std::sin(2 * pi * 2 * t) * (t > 15 ? 3 : 1),
                                   9.81 + std::sin(2 * pi * 8 * t) * (t > 20 ? 2 : 1) + 0.5 * std::sin(2 * pi * 31 * t)};
    };
    const std::string full = make_record(200, 40, varied);
    // Rows 12 s (row 2400) to 31 s (row 6200), the header kept; the same
    // without the time column.
    std::istringstream in(full);
    std::string line, cut, bare_full, bare_cut;
    for (long i = -1; std::getline(in, line); i++) {
        const std::string bare = line.substr(line.find(',') + 1) + "\n";
        bare_full += i < 0 ? "" : bare;
        if (i < 0 || (i >= 2400 && i < 6200)) {
            cut += line + "\n";
            bare_cut += i < 0 ? "" : bare;
        }
    }
    spit(d / "full.csv", full);
    spit(d / "cut.csv", cut);
    spit(d / "bare.csv", bare_full);
    spit(d / "bare-cut.csv", bare_cut);

    // Without time: the CSV's every figure to the bit.
    run_result a = record({"--csv", "--rate", "200", "--from", "12", "--to", "0:31", "bare.csv"}, d.path);
    run_result b = record({"--csv", "--rate", "200", "bare-cut.csv"}, d.path);
    ASSERT_EQ(a.status, 0) << a.err;
    ASSERT_EQ(b.status, 0) << b.err;
    auto fa = figures(a.out), fb = figures(b.out);
    EXPECT_EQ(fa[",from"], "12");
    EXPECT_EQ(fa[",to"], "31");
    EXPECT_EQ(fa[",samples"], "3800");
    for (const char *key : {",record", ",from", ",to"})
        fa.erase(key), fb.erase(key);
    EXPECT_EQ(fa, fb);

    // With time: the report to its last digit, but for the stretch's line.
    a = record({"--from", "0:00:12", "--to", "31", "full.csv"}, d.path);
    b = record({"cut.csv"}, d.path);
    ASSERT_EQ(a.status, 0) << a.err;
    ASSERT_EQ(b.status, 0) << b.err;
    std::string stretch = "Record: full.csv\n  the stretch from 12 s to 31 s from its first sample, weighed as a "
                          "record of its own\n";
    ASSERT_EQ(a.out.substr(a.out.find("Record: "), stretch.size()), stretch);
    EXPECT_EQ(a.out.substr(a.out.find("Record: ") + stretch.size()), b.out.substr(b.out.find("\n", b.out.find("Record: ")) + 1));
    // Its figures in the CSV, to 12 digits at least.
    fa = figures(record({"--csv", "--from", "12", "--to", "31", "full.csv"}, d.path).out);
    fb = figures(record({"--csv", "cut.csv"}, d.path).out);
    ASSERT_EQ(fa.size(), fb.size() + 2);
    for (auto &[key, value] : fb) {
        double x = std::strtod(value.c_str(), nullptr), y = fig(fa, key);
        if (key != ",record" && std::isfinite(x) && value.find_first_not_of("0123456789.e+-") == std::string::npos) {
            EXPECT_NEAR(y, x, 1e-12 * std::fabs(x)) << key;
        }
    }
    // To the end, and all of it from 0.
    fa = figures(record({"--csv", "--from", "12", "full.csv"}, d.path).out);
    EXPECT_EQ(fa[",samples"], "5600");
    EXPECT_EQ(fa.count(",to"), 0u);
    EXPECT_EQ(figures(record({"--csv", "--to", "40", "full.csv"}, d.path).out)[",samples"], "8000");

    const std::string p = "corvane-record: ";
    struct {
        std::vector<std::string> args;
        std::string err;
    } bad[] = {
        {{"--from", "50", "full.csv"}, p + "full.csv: the stretch from 50 s goes past the record's last sample, at 39.995 s"},
        {{"--from", "10", "--to", "40.1", "full.csv"},
         p + "full.csv: the stretch from 10 s to 40.1 s goes past the record's last sample, at 39.995 s"},
        {{"--rate", "200", "--to", "1:00", "bare.csv"},
         p + "bare.csv: the stretch from 0 s to 60 s goes past the record's last sample, at 39.995 s"},
        {{"--from", "20", "--to", "0:20", "full.csv"}, p + "--from 20 and --to 0:20: the stretch ends before it starts"},
        {{"--to", "5", "--from", "6", "full.csv"}, p + "--from 6 and --to 5: the stretch ends before it starts"},
        {{"--to", "0:00", "full.csv"}, p + "--to 0:00: the stretch ends where the record starts"},
    };
    for (auto &c : bad) {
        run_result r = record(c.args, d.path);
        EXPECT_EQ(r.status, 1) << c.err;
        EXPECT_EQ(r.out, "") << c.err;
        EXPECT_EQ(r.err, c.err + "\n");
    }
    for (const char *text : {"1:75", "1:5", "-3", "1e2", "", "1:00:00:00", "1.5:00", "12.", "x"}) {
        run_result r = record({"--from", text, "full.csv"}, d.path);
        EXPECT_EQ(r.status, 1) << text;
        EXPECT_EQ(r.err, p + "--from " + text + ": a time is seconds or h:mm:ss from the first sample, as 90, 1:30 or "
                                                  "0:01:30.5\n");
    }
}
