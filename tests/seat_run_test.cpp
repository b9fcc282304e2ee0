// corvane-record --floor as users meet it: the built program on a floor
// record and a seat record written here, its SEAT % against its own figures
// of each record alone, its transmissibility table against a filter whose
// gain is known exactly, the span two records share, and its refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <numbers>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "harness.h"
#include "resonance.h"

namespace {

run_result record(const std::vector<std::string> &args, const std::string &dir)
{
    return run_program(RECORD_EXE, "CORVANE_RECORD_WIN", dir, "", args);
}

// The CSV form as "axis,quantity" to value.
std::map<std::string, std::string> rows_of(const std::string &csv)
{
    std::map<std::string, std::string> m;
    std::istringstream in(csv);
    for (std::string l; std::getline(in, l);) {
        const std::size_t comma = l.rfind(',');
        m[l.substr(0, comma)] = l.substr(comma + 1);
    }
    return m;
}

double number(const std::map<std::string, std::string> &m, const std::string &key)
{
    auto i = m.find(key);
    return i == m.end() ? NAN : std::strtod(i->second.c_str(), nullptr);
}

// A table's lines split at commas.
std::vector<std::vector<std::string>> table(const std::string &text)
{
    std::vector<std::vector<std::string>> t;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) {
        if (!l.empty() && l.back() == '\r')   // a text file's line end on Windows
            l.pop_back();
        t.emplace_back();
        std::istringstream cells(l);
        for (std::string c; std::getline(cells, c, ',');)
            t.back().push_back(c);
        if (!l.empty() && l.back() == ',')
            t.back().emplace_back();
    }
    return t;
}

// Three axes of samples, x y z, as a logger writes them: a header, time
// first (from t0) unless timed is false, "%.9g".
std::string write_record(const std::vector<double> (&axes)[3], double fs, double t0, std::size_t from = 0,
                         bool timed = true)
{
    std::string text = timed ? "time,x,y,z\n" : "x,y,z\n";
    char b[160];
    for (std::size_t i = from; i < axes[0].size(); i++) {
        int n = timed ? std::snprintf(b, sizeof b, "%.9g,%.9g,%.9g,%.9g\n", t0 + double(i) / fs, axes[0][i],
                                      axes[1][i], axes[2][i])
                      : std::snprintf(b, sizeof b, "%.9g,%.9g,%.9g\n", axes[0][i], axes[1][i], axes[2][i]);
        text.append(b, std::size_t(n));
    }
    return text;
}

// White noise on each axis, z about 1 g.
void floor_noise(std::vector<double> (&axes)[3], std::size_t n, unsigned seed)
{
    std::mt19937_64 gen(seed);
    std::normal_distribution<double> noise(0, 1);
    for (int a = 0; a < 3; a++) {
        axes[a].resize(n);
        for (double &v : axes[a])
            v = (a == 2 ? 9.81 : 0) + noise(gen);
    }
}


} // namespace

// A floor of noise for 5 minutes at 256 Hz, the seat that floor through
// the resonance: |H| is its gain within 2 % wherever the coherence passes
// 0.99, and SEAT % is the program's own a_w and VDV of each record alone,
// to the bit. The record's own rows come first, as without --floor.
TEST(seat_run, resonance_and_seat_percent)
{
    const double fs = 256;
    std::vector<double> floor[3], seat[3];
    floor_noise(floor, std::size_t(300 * fs), 5);
    const resonance res(4, 0.1, fs);
    for (int a = 0; a < 3; a++)
        seat[a] = res.run(floor[a]);
    tmpdir d;
    spit(d / "floor.csv", write_record(floor, fs, 0));
    spit(d / "seat.csv", write_record(seat, fs, 0));

    run_result both = record({"--floor", "floor.csv", "--transmissibility", "t.csv", "--csv", "seat.csv"}, d.path);
    ASSERT_EQ(both.status, 0) << both.err;
    EXPECT_EQ(both.err, "");
    run_result s = record({"--csv", "seat.csv"}, d.path), f = record({"--csv", "floor.csv"}, d.path);
    ASSERT_EQ(s.status, 0);
    ASSERT_EQ(f.status, 0);
    ASSERT_EQ(both.out.substr(0, s.out.size()), s.out);
    // The rows after the record's own: each figure the program's own of
    // each record alone; the percentages below.
    std::string want = ",floor,floor.csv\n,span_samples,76800\n,span_aligned_by,time\n,floor_from,0\n"
                       ",floor_to,300\n,seat_from,0\n,seat_to,300\n";
    const auto sr = rows_of(s.out), fr = rows_of(f.out);
    for (std::string a : {"x", "y", "z"}) {
        want += a + ",floor_a_w," + fr.at(a + ",a_w") + "\n";
        want += a + ",seat_a_w," + sr.at(a + ",a_w") + "\n";
        want += a + ",floor_vdv," + fr.at(a + ",vdv") + "\n";
        want += a + ",seat_vdv," + sr.at(a + ",vdv") + "\n";
    }
    want += ",transmissibility,t.csv\n,transmissibility_segment,2048\n,transmissibility_segments,74\n";
    // SEAT % exactly 100 seat / floor of the figures of each alone.
    const auto got = rows_of(both.out);
    for (std::string a : {"x", "y", "z"}) {
        EXPECT_EQ(number(got, a + ",seat_aw_pct"), 100 * number(sr, a + ",a_w") / number(fr, a + ",a_w"));
        EXPECT_EQ(number(got, a + ",seat_vdv_pct"), 100 * number(sr, a + ",vdv") / number(fr, a + ",vdv"));
        // The resonance amplifies: the seat above its floor.
        EXPECT_GT(number(got, a + ",seat_aw_pct"), 100);
    }
    std::map<std::string, std::string> g = rows_of(both.out.substr(s.out.size()));
    for (std::string a : {"x", "y", "z"})
        for (const char *q : {",seat_aw_pct", ",seat_vdv_pct"})
            EXPECT_EQ(g.erase(a + q), 1u);
    EXPECT_EQ(g, rows_of(want));
    EXPECT_EQ(std::count(both.out.begin() + std::ptrdiff_t(s.out.size()), both.out.end(), '\n'), 28);

    const auto t = table(slurp(d / "t.csv"));
    ASSERT_EQ(t.size(), 1025u);
    EXPECT_EQ(t[0], (std::vector<std::string>{"frequency", "x_h", "x_coherence", "y_h", "y_coherence", "z_h",
                                              "z_coherence"}));
    EXPECT_EQ(t[1][0], "0.125");
    EXPECT_EQ(t[1024][0], "128");
    for (int a = 0; a < 3; a++) {
        std::size_t checked = 0;
        double worst = 0;
        for (std::size_t k = 1; k < t.size(); k++) {
            ASSERT_EQ(t[k].size(), 7u) << k;
            const double freq = std::stod(t[k][0]), h = std::stod(t[k][1 + 2 * a]),
                         coh = std::stod(t[k][2 + 2 * a]);
            EXPECT_EQ(freq, double(k) * 0.125);
            if (coh > 0.99) {
                worst = std::max(worst, std::fabs(h / res.gain(freq, fs) - 1));
                checked++;
            }
        }
        EXPECT_LT(worst, 0.02) << a;
        EXPECT_GT(checked, 500u) << a;
    }
}

// The seat's record a copy of the floor's from 2 s on, its time column
// saying so: aligned by the times, |H| 1 and the coherence 1 at every
// frequency, SEAT % about 100; the span said in the report. Without time columns
// the two are aligned by their first samples.
TEST(seat_run, delayed_copy_aligned_by_time)
{
    const double fs = 256;
    std::vector<double> floor[3];
    floor_noise(floor, std::size_t(60 * fs), 9);
    tmpdir d;
    spit(d / "floor.csv", write_record(floor, fs, 1000));
    spit(d / "seat.csv", write_record(floor, fs, 1000, std::size_t(2 * fs)));
    run_result r = record({"--floor", "floor.csv", "--transmissibility", "t.csv", "seat.csv"}, d.path);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::size_t at = r.out.find("\nSeat against floor");
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(r.out.substr(at),
              "\nSeat against floor: floor.csv\n"
              "  14848 samples in common, 58 s, aligned by their time columns\n"
              "  floor from 2 s to 60 s (time 1002 to 1060)\n"
              "  seat  from 0 s to 58 s (time 1002 to 1060)\n"
              "\n"
              "axis                            x          y          z\n"
              "  weighting, both              Wd         Wd         Wk\n" +
                  r.out.substr(r.out.find("  a_w floor", at), r.out.find("  SEAT % = 100", at) -
                                                                  r.out.find("  a_w floor", at)) +
                  "  SEAT % = 100 seat / floor, each over the span, weighted with the seat\n"
                  "  axis's weighting; - where the floor does not move.\n"
                  "  t.csv: transmissibility |H| and coherence, 13 segments of 2048 samples,\n"
                  "    0.125 Hz apart\n");
    // Each record weighed over the span as a record of its own: the seat's
    // lead-in from its own first samples, the floor's too, so SEAT % is 100
    // to within what the lead-in's choice makes of the first seconds.
    const std::size_t rows_at = r.out.find("  SEAT % from a_w", at);
    EXPECT_EQ(r.out.substr(rows_at, 22), "  SEAT % from a_w     ");
    run_result c = record({"--floor", "floor.csv", "--csv", "seat.csv"}, d.path);
    ASSERT_EQ(c.status, 0) << c.err;
    const auto pct = rows_of(c.out);
    for (std::string a : {"x", "y", "z"}) {
        EXPECT_NEAR(number(pct, a + ",seat_aw_pct"), 100, 0.5) << a;
        EXPECT_NEAR(number(pct, a + ",seat_vdv_pct"), 100, 0.5) << a;
    }
    const auto t = table(slurp(d / "t.csv"));
    ASSERT_EQ(t.size(), 1025u);
    for (std::size_t k = 1; k < t.size(); k++)
        for (int col = 1; col < 7; col++)
            ASSERT_NEAR(std::stod(t[k][std::size_t(col)]), 1, 1e-9) << k << " " << col;

    // The same without time columns: by the first samples, the common span
    // the seat's length.
    tmpdir u;
    spit(u / "floor.csv", write_record(floor, fs, 0, 0, false));
    spit(u / "seat.csv", write_record(floor, fs, 0, std::size_t(2 * fs), false));
    r = record({"--rate", "256", "--floor", "floor.csv", "--csv", "seat.csv"}, u.path);
    ASSERT_EQ(r.status, 0) << r.err;
    const auto got = rows_of(r.out);
    EXPECT_EQ(got.at(",span_samples"), "14848");
    EXPECT_EQ(got.at(",span_aligned_by"), "start");
    EXPECT_EQ(got.at(",floor_from"), "0");
    EXPECT_EQ(got.at(",floor_to"), "58");
    EXPECT_EQ(got.at(",seat_to"), "58");
}

// What cannot be compared is refused with one line and status 1, and no
// file is left behind.
TEST(seat_run, refusals)
{
    const double fs = 256;
    std::vector<double> floor[3];
    floor_noise(floor, std::size_t(20 * fs), 3);
    const std::string p = "corvane-record: ";
    struct row {
        std::vector<std::string> args;
        std::string err;
    };
    const row rows[] = {
        {{"--floor", "slow.csv", "seat.csv"},
         p + "slow.csv: 200 Hz, the seat's record 256 Hz: seat and floor are compared at one rate"},
        {{"--floor", "later.csv", "seat.csv"},
         p + "later.csv: no span in common with the seat's record (by their time columns)"},
        {{"--floor", "floor.csv", "--transmissibility", "floor.csv", "seat.csv"},
         p + "floor.csv: the floor's record: an output never replaces it"},
        {{"--floor", "floor.csv", "--transmissibility", "seat.csv", "seat.csv"},
         p + "seat.csv: the record itself: an output never replaces it"},
        {{"--floor", "none.csv", "seat.csv"}, p + "none.csv: No such file or directory"},
        {{"--transmissibility", "t.csv", "seat.csv"}, p + "--transmissibility without --floor"},
        {{"--transmissibility-plot", "t.png", "seat.csv"}, p + "--transmissibility-plot without --floor"},
        {{"--floor", "floor.csv", "--transmissibility-plot", "a\nb.png", "seat.csv"},
         p + "--transmissibility-plot a\\x0Ab.png: a name with a control character; name another picture"},
        {{"--floor", "floor.csv", "--transmissibility-plot", "floor.csv", "seat.csv"},
         p + "floor.csv: the floor's record: an output never replaces it"},
        {{"--floor", "floor.csv", "--transmissibility", "t.png", "--transmissibility-plot", "t.png", "seat.csv"},
         p + "t.png: names one file for two outputs"},
        {{"--floor", "floor.csv", "--bands", "seat.csv"},
         p + "--floor and --bands: the bands come instead of the figures; give one"},
        {{"--floor", "floor.csv", "seat.csv", "later.csv"},
         p + "--floor with 2 records: one seat's record is set against its floor's; name one record"},
        {{"--floor", "floor.csv", "--wide", "seat.csv"},
         p + "--floor and --wide: the seat's rows are the long CSV's; give --csv"},
        {{"--floor", "floor.csv", "--from", "2", "seat.csv"},
         p + "--floor and a stretch: seat and floor are taken over the span they have in common"},
        {{"--floor", "floor.csv", "--transmissibility", "t.csv", "--segment", "8192", "seat.csv"},
         p + "floor.csv: 5120 samples in common with the seat's record: shorter than one segment of 8192 "
             "(--segment)"},
    };
    // The Windows programs under test find no gnuplot, and say so before
    // they look at the picture's name against the other files.
    const bool win = std::getenv("CORVANE_RECORD_WIN") != nullptr;
    for (const row &w : rows) {
        SCOPED_TRACE(w.err);
        if (win && std::find(w.args.begin(), w.args.end(), "--transmissibility-plot") != w.args.end() &&
            w.err.find("control character") == std::string::npos)
            continue;
        tmpdir d;
        spit(d / "floor.csv", write_record(floor, fs, 0));
        spit(d / "seat.csv", write_record(floor, fs, 0));
        spit(d / "later.csv", write_record(floor, fs, 30));
        spit(d / "slow.csv", write_record(floor, 200, 0));
        const std::vector<std::string> before = {"floor.csv", "later.csv", "seat.csv", "slow.csv"};
        run_result r = record(w.args, d.path);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, w.err + "\n");
        std::vector<std::string> names;
        for (auto &e : std::filesystem::directory_iterator(d.path))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, before);
    }
}

// The picture: a PNG by gnuplot in its place, the report the same as
// without it; a name gnuplot would take for a pipe is a file's; the
// script's names are quoted strings and its figures the table's numbers.
TEST(seat_run, transmissibility_picture)
{
    if (std::system("command -v gnuplot >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "gnuplot is not installed";
    if (std::getenv("CORVANE_RECORD_WIN"))
        GTEST_SKIP() << "the Windows programs under test find no gnuplot";
    const double fs = 256;
    std::vector<double> floor[3], seat[3];
    floor_noise(floor, std::size_t(30 * fs), 4);
    const resonance res(4, 0.1, fs);
    for (int a = 0; a < 3; a++)
        seat[a] = res.run(floor[a]);
    tmpdir d;
    spit(d / "fl'oor.csv", write_record(floor, fs, 0));
    spit(d / "seat.csv", write_record(seat, fs, 0));
    run_result plain = record({"--floor", "fl'oor.csv", "--transmissibility", "t.csv", "seat.csv"}, d.path);
    ASSERT_EQ(plain.status, 0) << plain.err;
    std::filesystem::remove(d / "t.csv");
    run_result got = record({"--floor", "fl'oor.csv", "--transmissibility", "t.csv", "--transmissibility-plot",
                             "|touch hit", "seat.csv"},
                            d.path);
    ASSERT_EQ(got.status, 0) << got.err;
    EXPECT_EQ(got.err, "");
    EXPECT_EQ(got.out, plain.out);
    EXPECT_EQ(slurp(d / "|touch hit").substr(0, 8), "\x89PNG\r\n\x1a\n");
    std::vector<std::string> names;
    for (auto &e : std::filesystem::directory_iterator(d.path))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"fl'oor.csv", "seat.csv", "t.csv", "|touch hit"}));

    // A gnuplot that keeps its script and writes a stand-in picture.
    tmpdir bin;
    spit(bin / "gnuplot", "#!/bin/sh\ncat > \"$KEEP\"\n"
                          "echo drawn > \"$(sed -n \"s/^set output '\\(.*\\)'$/\\1/p\" \"$KEEP\")\"\n");
    std::filesystem::permissions(bin / "gnuplot", std::filesystem::perms::owner_all);
    run_result kept = launch({RECORD_EXE, "--floor", "fl'oor.csv", "--transmissibility-plot", "p.png", "seat.csv"},
                             d.path, "", {"PATH=" + bin.path + ":/usr/bin:/bin", "KEEP=" + (d / "p.gp")});
    ASSERT_EQ(kept.status, 0) << kept.err;
    EXPECT_EQ(slurp(d / "p.png"), "drawn\n");
    const std::string script = slurp(d / "p.gp");
    EXPECT_NE(script.find("\nset multiplot layout 2,1 title 'Seat seat.csv against floor fl''oor.csv' noenhanced\n"),
              std::string::npos);
    EXPECT_NE(script.find("\nset xrange [0.5:80]\n"), std::string::npos);
    // The data block: the table's lines, blanks for commas.
    std::string table_text = slurp(d / "t.csv");
    table_text = table_text.substr(table_text.find('\n') + 1);
    std::replace(table_text.begin(), table_text.end(), ',', ' ');
    EXPECT_NE(script.find("$data << EOD\n" + table_text + "EOD\n"), std::string::npos);
}
