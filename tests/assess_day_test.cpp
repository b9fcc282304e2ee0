// corvane-assess on acceleration records and on spectra exported as
// tables: a record's figures against the built corvane-record's, the day by
// the dose value and in points against hand computations, the warning of
// shocks, the tolerant reading of spectra, and bad sources.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "assess/psd.h"
#include "harness.h"

namespace {

run_result assess(const std::vector<std::string> &args, const std::string &dir)
{
    // Both programs are started through the harness the same way, in the directory dir and with
    // the same empty string, so any difference between their outputs comes from the programs
    // themselves; only the executable and the second argument differ.
    return run_program(ASSESS_EXE, "CORVANE_ASSESS_WIN", dir, "", args);
}

run_result record(const std::vector<std::string> &args, const std::string &dir)
{
    // The counterpart of assess for the built corvane-record, whose CSV and error lines the tests
    // hold corvane-assess to.
    return run_program(RECORD_EXE, "CORVANE_RECORD_WIN", dir, "", args);
}

// A CSV form as its key (all fields but the last) to the value; a key
// that repeats keeps its values joined by "|".
std::map<std::string, std::string> rows(const std::string &csv)
{
    std::map<std::string, std::string> m;
    // Only lines ended by a newline are read: at moves to the start of each line and end to its
    // newline, and the loop stops when no newline follows.
    for (std::size_t at = 0, end; (end = csv.find('\n', at)) != std::string::npos; at = end + 1) {
        // Searching back from the newline finds the line's last comma, so a value that holds no
        // comma comes whole.
        std::size_t comma = csv.rfind(',', end);
        std::string &v = m[csv.substr(at, comma - at)];
        // The first value of a key is stored as it is; a second row with the same key turns 0.4
        // into 0.4|0.5 rather than losing either one.
        v += (v.empty() ? "" : "|") + csv.substr(comma + 1, end - comma - 1);
    }
    return m;
}

double num(const std::map<std::string, std::string> &m, const std::string &key)
{
    auto i = m.find(key);
    // A missing key gives NaN, so an EXPECT_NEAR or EXPECT_EQ against it fails rather than passing
    // on a zero; strtod reads the leading number, so a joined 0.4|0.5 reads as 0.4, and inf reads
    // as infinity.
    return i == m.end() ? NAN : std::strtod(i->second.c_str(), nullptr);
}

std::string g4(double v)
{
    char b[32];
    // Four significant digits, the form in which the tests look for numbers in the text report:
    // 0.446712 gives 0.4467 and 1440 gives 1440.
    std::snprintf(b, sizeof b, "%.4g", v);
    return b;
}

const double pi = std::numbers::pi;

// A record as a logger writes it: a header line, then a row a sample, the
// time and the columns of s, "%.9g", split by sep.
using signal = std::function<std::vector<double>(double t)>;
std::string make_record(double fs, double seconds, const signal &s, const std::string &head, char sep = ',')
{
    // The header is always followed by a newline, so an empty head leaves a blank first line,
    // which a caller strips with substr(1) to get a record without a header.
    std::string text = head + "\n";
    char b[64];
    // The row count is fs times seconds, rounded, so 400 Hz for 12 s gives 4800 rows at times 0 to
    // 11.9975 s; sample i sits at exactly i/fs, not at a sum of steps.
    for (long i = 0, n = std::lround(fs * seconds); i < n; i++) {
        double t = double(i) / fs;
        // snprintf returns the length it wrote, so append copies just the printed text from the
        // buffer; 64 bytes hold a separator and a %.9g number with room to spare.
        text.append(b, std::size_t(std::snprintf(b, sizeof b, "%.9g", t)));
        for (double v : s(t))
            text.append(b, std::size_t(std::snprintf(b, sizeof b, "%c%.9g", sep, v)));
        text += '\n';
    }
    return text;
}

// Steady sinusoids, faded in over 2 s so that the weighting's high pass
// does not ring, on x, y and z (with gravity); shocks on z when asked.
std::vector<double> ride(double t, bool shocks)
{
    // sin^2(pi t/4) rises from 0 at t = 0 to 1 at t = 2 with zero slope at both ends; at t = 1 it
    // is 0.5, so the 5 Hz amplitude on z is 0.25 m/s^2 there.
    double fade = t < 2 ? std::pow(std::sin(pi * t / 4), 2) : 1;
    // Only the moving part is faded: z carries its 9.81 offset from the first sample on.
    double z = 9.81 + 0.5 * fade * std::sin(2 * pi * 5 * t);
    // Two half-sine pulses of 50 ms that peak at 12 m/s^2 halfway, at 6 s and 9 s: at t = 6.025
    // the sine is 1 and z is 9.81 + 12 plus the 5 Hz part. They drive z's crest factor above 9 in
    // shocks_warned.
    if (shocks)
        for (double at : {6.0, 9.0})
            if (t >= at && t < at + 0.05)
                z += 12 * std::sin(pi * (t - at) / 0.05);
    // The order is x, y, z, which pick indexes as 0, 1 and 2; x moves at 3 Hz and y at 7 Hz with a
    // phase of 1 rad, so no two axes carry the same signal.
    return {0.3 * fade * std::sin(2 * pi * 3 * t), 0.2 * fade * std::sin(2 * pi * 7 * t + 1), z};
}

void copy_sample(const tmpdir &d, const std::string &name)
{
    // The example file is copied under its own name into the test's directory, where the sources
    // name it without a path.
    spit(d / name, slurp(std::string(EXAMPLES_DIR) + "/" + name));
}

// The figures compared between the two programs' CSVs; each is the last field of a key, as in
// 1,z,a_w against z,a_w.
const char *const figure_keys[] = {"a_w", "crest", "mtvv", "mtvv_ratio", "vdv_ratio", "vdv"};

} // namespace

// A record axis in corvane-assess gives exactly the figures corvane-record
// gives for it, whatever form names it: the default columns, fewer
// columns for fewer axes, a column named, g and another weighting.
TEST(assess_record, figures_as_corvane_record)
{
    tmpdir d;
    // pick builds a signal of the chosen axes, 0 = x, 1 = y, 2 = z, from the shocked ride; with
    // extra a fixed 21.5 comes first, so in r5.csv x, y and z sit in columns 3, 4 and 5, counting
    // time as column 1.
    auto pick = [](std::vector<int> axes, bool extra) {
        return [axes, extra](double t) {
            std::vector<double> all = ride(t, true), v;
            if (extra)
                v.push_back(21.5);   // a temperature column
            for (int a : axes)
                v.push_back(all[std::size_t(a)]);
            return v;
        };
    };
    // One ride written in several forms: all three axes, z alone, x and z split by semicolons
    // under other header names, and with a temperature column in front.
    spit(d / "r4.csv", make_record(400, 12, pick({0, 1, 2}, false), "time,x,y,z"));
    spit(d / "r2.csv", make_record(400, 12, pick({2}, false), "time,z"));
    spit(d / "r3.txt", make_record(400, 12, pick({0, 2}, false), "t;x;z", ';'));
    spit(d / "r5.csv", make_record(400, 12, pick({0, 1, 2}, true), "time,temp,x,y,z"));
    // g.csv holds z without shocks, divided by 9.81 so that its values are in g, about 1 plus the
    // sinusoid; its case reads it with the g unit and the Wf weighting.
    spit(d / "g.csv", make_record(400, 12, [](double t) { return std::vector<double>{ride(t, false)[2] / 9.81}; },
                                  "time,z"));
    // axes lists the letters to compare in x, y, z order, while source may name them in another
    // order, as zx.
    struct {
        std::string axes, source;
        std::vector<std::string> rec;   // corvane-record's arguments
        const char *msdv;               // the axis with an MSDV, or null
    } cases[] = {
        {"xyz", "xyz:rec=r4.csv", {"r4.csv"}, nullptr},
        {"z", "z:rec=r4.csv", {"r4.csv"}, nullptr},
        {"z", "z:rec=r2.csv", {"--columns", "time,z", "r2.csv"}, nullptr},
        {"xz", "zx:rec=r3.txt", {"--columns", "time,x,z", "r3.txt"}, nullptr},
        {"y", "y:rec:c4=r5.csv", {"--columns", "time,-,-,y", "r5.csv"}, nullptr},
        {"xz", "xz:rec:WC=r4.csv", {"--columns", "time,x:wc,-,z:wc", "r4.csv"}, nullptr},
        {"z", "z:g:rec:wf=g.csv", {"--units", "g", "--columns", "time,z:wf", "g.csv"}, "z"},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.source);
        // --hours 2 makes the record operation 1 of the day, so every row of corvane-assess starts
        // with 1, while corvane-record's rows start with the axis.
        run_result a = assess({"--csv", "--hours", "2", c.source}, d.path);
        ASSERT_EQ(a.status, 0) << a.err;
        std::vector<std::string> args = {"--csv"};
        args.insert(args.end(), c.rec.begin(), c.rec.end());
        run_result r = record(args, d.path);
        ASSERT_EQ(r.status, 0) << r.err;
        auto am = rows(a.out), rm = rows(r.out);
        for (char ax : c.axes) {
            std::string x(1, ax);
            SCOPED_TRACE(x);
            for (const char *k : figure_keys)
                EXPECT_EQ(am["1," + x + "," + k], rm[x + "," + k]) << k;
            EXPECT_EQ(am["1," + x + ",weighting"], rm[x + ",weighting"]);
            EXPECT_EQ(am["1," + x + ",column"], rm[x + ",column"]);
            // Duration and rate are one row per record in corvane-record, with an empty axis
            // field, and one row per axis in corvane-assess.
            EXPECT_EQ(am["1," + x + ",duration"], rm[",duration"]);
            EXPECT_EQ(am["1," + x + ",rate"], rm[",rate"]);
            // Only the g.csv case sets msdv, to z, so only it checks that an MSDV row matches
            // corvane-record's and that k_a_w is absent.
            if (c.msdv && ax == *c.msdv) {
                EXPECT_EQ(am["1," + x + ",msdv"], rm[x + ",msdv"]);
                EXPECT_EQ(am.count("1," + x + ",k_a_w"), 0u);   // no daily exposure
            }
        }
        // Axes not asked for give no a_w row at all, even where the record holds their columns, as
        // r4.csv does in the z-only case.
        for (char ax : std::string("xyz")) {
            if (c.axes.find(ax) == std::string::npos) {
                EXPECT_EQ(am.count(std::string("1,") + ax + ",a_w"), 0u) << ax;
            }
        }
    }
}

// The options of how a record is weighed reach every record of the day,
// as corvane-record takes them: the same figures, the same lines for bad
// values.
TEST(assess_record, record_options_as_corvane_record)
{
    tmpdir d;
    // An extra line stands above the column names; every option set, --header=2 among them, is run
    // on this same file by both programs.
    spit(d / "ride.csv", "# logger 7\n" + make_record(400, 12, [](double t) { return ride(t, true); }, "time,x,y,z"));
    // Each set is tried on its own against corvane-record; --tau=2 with --exponential checks a
    // combined set in the = form.
    const std::vector<std::string> sets[] = {
        {"--tau", "0.5"}, {"--exponential"}, {"--keep-offset"}, {"--header=2"}, {"--tau=2", "--exponential"}};
    for (const auto &opts : sets) {
        SCOPED_TRACE(opts[0]);
        // The options follow the source for corvane-assess and precede the file for
        // corvane-record, so the figures matching also shows that corvane-assess takes them after
        // its sources.
        std::vector<std::string> a = {"--csv", "--hours", "2", "xyz:rec=ride.csv"}, r = {"--csv", "ride.csv"};
        a.insert(a.end(), opts.begin(), opts.end());
        r.insert(r.begin(), opts.begin(), opts.end());
        run_result ar = assess(a, d.path), rr = record(r, d.path);
        ASSERT_EQ(ar.status, 0) << ar.err;
        ASSERT_EQ(rr.status, 0) << rr.err;
        auto am = rows(ar.out), rm = rows(rr.out);
        for (std::string x : {"x", "y", "z"}) {
            for (const char *k : figure_keys)
                EXPECT_EQ(am["1," + x + "," + k], rm[x + "," + k]) << x << " " << k;
            // tau, running_rms and offset are single rows in corvane-record, with an empty axis,
            // and are repeated for each axis in corvane-assess.
            EXPECT_EQ(am["1," + x + ",tau"], rm[",tau"]);
            EXPECT_EQ(am["1," + x + ",running_rms"], rm[",running_rms"]);
            EXPECT_EQ(am["1," + x + ",offset"], rm[",offset"]);
        }
    }
    // Figures that differ from the defaults', so that the options did reach them.
    auto plain = rows(assess({"--csv", "--hours", "2", "xyz:rec=ride.csv"}, d.path).out);
    auto slow = rows(assess({"--csv", "--tau", "0.125", "--hours", "2", "xyz:rec=ride.csv"}, d.path).out);
    EXPECT_NE(plain["1,z,mtvv"], slow["1,z,mtvv"]);
    // The text report, not only the CSV, has to name the MTVV's method and time constant, and the
    // kept offset.
    run_result rep = assess({"--tau", "2", "--exponential", "--keep-offset", "--hours", "2", "xyz:rec=ride.csv"},
                            d.path);
    ASSERT_EQ(rep.status, 0) << rep.err;
    EXPECT_NE(rep.out.find("\n  From a record: the crest factor, MTVV (exponential, time constant 2 s), MTVV/a_w,\n"),
              std::string::npos)
        << rep.out;
    EXPECT_NE(rep.out.find("\n  Records weighed from rest with their offsets (--keep-offset).\n"), std::string::npos);

    // Values that each program refuses: both stop with status 1 and print nothing to standard
    // output.
    for (auto [opt, value] : {std::pair<std::string, std::string>{"--tau", "0"}, {"--header", "1.5"}}) {
        run_result a = assess({opt, value, "--hours", "2", "xyz:rec=ride.csv"}, d.path);
        run_result r = record({opt, value, "ride.csv"}, d.path);
        EXPECT_EQ(a.status, 1);
        EXPECT_EQ(a.out, "");
        // The error text from the first colon on, which drops the program's name, must be the same
        // in both programs.
        EXPECT_EQ(a.err.substr(a.err.find(':')), r.err.substr(r.err.find(':')));
        // The message repeats the option and its value as given, separated by a space.
        EXPECT_EQ(a.err, "corvane-assess: " + opt + " " + value +
                             (opt == "--tau" ? ": tau is a positive number of seconds\n"
                                             : ": the header is a whole number of lines, 0 or more\n"));
    }
    // A flag that takes no value is refused when it is given one with =.
    EXPECT_EQ(assess({"--keep-offset=1", "--hours", "2", "xyz:rec=ride.csv"}, d.path).err,
              "corvane-assess: --keep-offset=1: --keep-offset takes no value\n");
}

// --bands on a record: the record's own bands, as corvane-record --bands
// gives them, beside a spectrum's in the same table.
TEST(assess_record, bands_of_a_record)
{
    tmpdir d;
    spit(d / "ride.csv", make_record(400, 12, [](double t) { return ride(t, true); }, "time,x,y,z"));
    copy_sample(d, "seat-z.psd");
    // The record gives x and z of operation 1; the --hours 1 before the spectrum starts operation
    // 2, whose rows begin with 2,z,seat-z.psd.
    run_result a = assess({"--bands", "--csv", "xz:rec=ride.csv", "--hours", "1", "z=seat-z.psd"}, d.path);
    ASSERT_EQ(a.status, 0) << a.err;
    // The - in --columns skips y, so corvane-record also gives only x and z, and its rows pair in
    // order with the record's rows of corvane-assess.
    run_result r = record({"--bands", "--csv", "--columns", "time,x,-,z", "ride.csv"}, d.path);
    ASSERT_EQ(r.status, 0) << r.err;
    // corvane-record's "record,axis,weighting,a_w," against corvane-assess's
    // "operation,axis,file,units,weighting,input_level,a_w,": the same rows after.
    std::istringstream ai(a.out), ri(r.out);
    std::string al, rl;
    std::getline(ai, al);
    std::getline(ri, rl);
    // One header serves both kinds of rows: a record's rows leave input_level empty, as the two
    // adjacent commas in the expected line below show.
    EXPECT_EQ(al, "operation,axis,file,units,weighting,input_level,a_w,band_hz,lower_hz,upper_hz,band_a_w,share,"
                  "a_w_reached");
    int records = 0, spectra = 0;
    // Spectrum rows are counted and skipped; every other row must match the next row of
    // corvane-record, so the order of the band rows is checked too.
    while (std::getline(ai, al)) {
        if (al.rfind("2,z,seat-z.psd,G^2/Hz,Wk,", 0) == 0) {
            spectra++;
            continue;
        }
        ASSERT_TRUE(std::getline(ri, rl)) << al;
        // corvane-record's row starts with the record's name; dropping it leaves
        // axis,weighting,a_w and the band fields.
        std::string tail = rl.substr(rl.find(',') + 1);   // axis,weighting,a_w,...
        // The axis is one character, so the search from index 2 finds the comma after the
        // weighting: for z,Wk,0.61,... that comma is at index 4 and rest is 0.61,...
        std::string axis = tail.substr(0, 1), rest = tail.substr(tail.find(',', 2) + 1);
        // corvane-assess adds the file, the units "record in m/s^2", the weighting (Wk for z, Wd
        // for x) and an empty input level in front of the same tail.
        EXPECT_EQ(al, "1," + axis + ",ride.csv,record in m/s^2," + (axis == "z" ? "Wk" : "Wd") + ",," + rest);
        records++;
    }
    // corvane-record must have no rows left over once every record row of corvane-assess has been
    // paired.
    EXPECT_FALSE(std::getline(ri, rl));
    // 50 band rows for x and z together, and 23 for the spectrum.
    EXPECT_EQ(records, 50);
    EXPECT_EQ(spectra, 23);

    // The text form, without --hours: the record alone gives operation 1 and its bands.
    run_result t = assess({"--bands", "z:rec=ride.csv"}, d.path);
    ASSERT_EQ(t.status, 0) << t.err;
    EXPECT_NE(t.out.find("\nOperation 1, z: ride.csv, record in m/s^2, Wk\n  a_w = "), std::string::npos) << t.out;
    // The top of the range, 200 Hz, is half the record's 400 Hz rate.
    EXPECT_NE(t.out.find(" m/s^2 from the whole weighted record, 0 to 200 Hz\n"), std::string::npos);
    // The first band row, everything below the band edges, prints a lower edge of 0 and an upper
    // edge of 0.4467 Hz.
    EXPECT_NE(t.out.find("\n     below           0      0.4467  "), std::string::npos);
    EXPECT_NE(t.out.find("\nNotes\n  A record's bands split its whole weighted record over frequency"),
              std::string::npos);
}

// A day of two operations: 1 h from a three-axis record, 3 h from the sample
// spectra. A(8), the points, the dose value of the records and every
// standing, computed here from the record's figures (corvane-record's)
// and the spectra's levels.
TEST(assess_record, day_of_record_and_spectra)
{
    tmpdir d;
    spit(d / "ride.csv", make_record(400, 12, [](double t) { return ride(t, true); }, "time,x,y,z"));
    const char *files[] = {"seat-x.psd", "seat-y.psd", "seat-z.psd"};
    // T is the record's length, 4800 samples at 400 Hz; k holds the axis multipliers, 1.4 for x
    // and y and 1 for z, applied below to both a_w and VDV.
    double psd[3], rec[3], vdv[3], T = 12, k[3] = {1.4, 1.4, 1};
    // One spectrum_room is made for the three reads and is passed by reference to each of them.
    auto room = std::make_unique_for_overwrite<spectrum_room>();
    for (int a = 0; a < 3; a++) {
        copy_sample(d, files[a]);
        psd_levels l;
        // The spectra are read as G^2/Hz, with Wk on z and Wd on x and y, the weightings
        // corvane-assess gives these axes; l.weighted is the level taken for operation 2.
        ASSERT_TRUE(psd_file_levels((d / files[a]).c_str(), psd_units::g2_per_hz, a == 2 ? weighting_id::wk : weighting_id::wd, *room, l));
        psd[a] = l.weighted;
    }
    run_result r = record({"--csv", "ride.csv"}, d.path);
    ASSERT_EQ(r.status, 0) << r.err;
    auto rm = rows(r.out);
    for (int a = 0; a < 3; a++) {
        // The record's a_w and VDV per axis, read as corvane-record prints them, so the hand
        // computations start from the same numbers the day uses.
        rec[a] = num(rm, std::string(1, "xyz"[a]) + ",a_w");
        vdv[a] = num(rm, std::string(1, "xyz"[a]) + ",vdv");
    }
    // Exact equality: the duration must be 12 s, the T used in the extrapolation below.
    ASSERT_EQ(num(rm, ",duration"), T);

    // One hour from the record in operation 1, then three hours from the three spectra in
    // operation 2: four hours in all, set against the 8 h reference below.
    run_result c = assess({"--csv", "--hours", "1", "xyz:rec=ride.csv", "--hours", "3", "x=seat-x.psd",
                           "y=seat-y.psd", "z=seat-z.psd"},
                          d.path);
    ASSERT_EQ(c.status, 0) << c.err;
    auto m = rows(c.out);
    double a8[3], pts[3], dv[3];
    for (int a = 0; a < 3; a++) {
        std::string x(1, "xyz"[a]);
        // A(8) adds the operations' energies over 8 h: sqrt(((k a_rec)^2 * 1 + (k a_psd)^2 * 3) /
        // 8). With k a_rec = 0.4 and k a_psd = 0.2 that is sqrt((0.16 + 0.12) / 8) = 0.187.
        a8[a] = std::sqrt((std::pow(k[a] * rec[a], 2) * 1 + std::pow(k[a] * psd[a], 2) * 3) / 8);
        // Each operation gives 100 (k a / 0.5)^2 times its hours over 8, and the points add: 0.5
        // m/s^2 for 8 h is 100 points, and for 1 h 12.5.
        pts[a] = 100 * std::pow(k[a] * rec[a] / 0.5, 2) * 1 / 8 + 100 * std::pow(k[a] * psd[a] / 0.5, 2) * 3 / 8;
        // The record's VDV is extrapolated from its 12 s to its 1 h by (3600 / 12)^(1/4) =
        // 300^(1/4) = 4.162; the spectra add nothing to it.
        dv[a] = k[a] * vdv[a] * std::pow(1 * 3600 / T, 0.25);   // the record's operation alone
        EXPECT_NEAR(num(m, "day," + x + ",A8"), a8[a], 1e-14) << x;
        EXPECT_NEAR(num(m, "day," + x + ",points"), pts[a], 1e-11) << x;
        EXPECT_NEAR(num(m, "day," + x + ",VDV"), dv[a], 1e-13) << x;
        // Each operation's own points are its term of the day's sum above.
        EXPECT_NEAR(num(m, "1," + x + ",points"), 100 * std::pow(k[a] * rec[a] / 0.5, 2) / 8, 1e-11) << x;
        EXPECT_NEAR(num(m, "2," + x + ",points"), 100 * std::pow(k[a] * psd[a] / 0.5, 2) * 3 / 8, 1e-11) << x;
        EXPECT_NEAR(num(m, "1," + x + ",k_vdv_exp"), dv[a], 1e-13) << x;
        EXPECT_EQ(m["day," + x + ",VDV_complete"], "no");   // a spectrum gives x in operation 2
    }
    // z has the day's A(8), the points and the dose value, 100 points
    // being 0.5 m/s^2 A(8).
    ASSERT_GT(a8[2], std::max(a8[0], a8[1]));
    ASSERT_GT(dv[2], std::max(dv[0], dv[1]));
    EXPECT_NEAR(num(m, "day,,A8"), a8[2], 1e-14);
    EXPECT_NEAR(num(m, "day,,points"), pts[2], 1e-11);
    EXPECT_NEAR(pts[2], 100 * std::pow(a8[2] / 0.5, 2), 1e-9);
    EXPECT_NEAR(num(m, "day,,VDV"), dv[2], 1e-13);
    EXPECT_EQ(m["day,,VDV_axis"], "z");
    // 0.5 m/s^2 is the action value for A(8) and 1.15 m/s^2 the limit; "exceeded" is expected only
    // strictly above them.
    EXPECT_EQ(m["day,,action"], a8[2] > 0.5 ? "exceeded" : "below");
    EXPECT_EQ(m["day,,limit"], a8[2] > 1.15 ? "exceeded" : "below");
    // Partial figures above a value exceed it for the day; below it, the
    // day's standing is not known.
    ASSERT_GT(dv[2], 9.1);
    ASSERT_LT(dv[2], 21);
    EXPECT_EQ(m["day,,vdv_action"], "exceeded");
    EXPECT_EQ(m["day,,vdv_action_axis"], "z");
    EXPECT_EQ(m["day,,vdv_limit"], "unknown");
    // No time to reach the action value is given while the day's VDV is incomplete.
    EXPECT_EQ(m.count("day,,hours_to_vdv_action"), 0u);

    run_result t = assess({"--hours", "1", "xyz:rec=ride.csv", "--hours", "3", "x=seat-x.psd", "y=seat-y.psd",
                           "z=seat-z.psd"},
                          d.path);
    ASSERT_EQ(t.status, 0) << t.err;
    // Each line is searched for whole, newlines included; the x figure is right-aligned in a field
    // of 10, so 4.162 follows six spaces after the x, one of them the separator.
    for (const std::string &line :
         {"  exposure points: x " + g4(pts[0]) + ", y " + g4(pts[1]) + ", z " + g4(pts[2]) + "; the day " +
              g4(pts[2]) + "\n",
          "\nDaily vibration dose value VDV, m/s^1.75\n  x " + std::string(10 - g4(dv[0]).size(), ' ') + g4(dv[0]) +
              "  at least (the records only)\n",
          "  VDV = at least " + g4(dv[2]) + " m/s^1.75 (z axis)\n"
                                            "  exposure action value 9.1 m/s^1.75: exceeded (z)\n"
                                            "  exposure limit value 21 m/s^1.75: not known (the records: not reached)\n",
          std::string("  A spectrum or a level carries no crest factor and no dose value: its\n")})
        EXPECT_NE(t.out.find(line), std::string::npos) << line << t.out;

    // The record's day alone is complete: the times to reach the values
    // are those of the first axis, T (V / (k VDV))^4, and the values may
    // be set per axis.
    run_result one = assess({"--csv", "--vdv-action", "20,20,9.1", "--vdv-limit=21", "--hours", "1",
                             "xyz:rec=ride.csv"},
                            d.path);
    ASSERT_EQ(one.status, 0) << one.err;
    auto o = rows(one.out);
    // HUGE_VAL starts each minimum, so the axis that reaches a value first sets the day's time.
    double to_action = HUGE_VAL, to_limit = HUGE_VAL, act[3] = {20, 20, 9.1};
    for (int a = 0; a < 3; a++) {
        // VDV grows as the fourth root of time, so k vdv (t/T)^(1/4) = V gives t = T (V / (k
        // vdv))^4; with k vdv = 1, V = 9.1 and T = 12 s that is 12 * 6857.5 s, about 22.9 h.
        to_action = std::min(to_action, T * std::pow(act[a] / (k[a] * vdv[a]), 4) / 3600);
        to_limit = std::min(to_limit, T * std::pow(21 / (k[a] * vdv[a]), 4) / 3600);
    }
    // Relative tolerances, since the hours can be large.
    EXPECT_NEAR(num(o, "day,,hours_to_vdv_action"), to_action, 1e-12 * to_action);
    EXPECT_NEAR(num(o, "day,,hours_to_vdv_limit"), to_limit, 1e-12 * to_limit);
    EXPECT_EQ(o["day,,VDV_complete"], "yes");
    // The values are echoed as they were typed: 20 for x and 9.1 for z.
    EXPECT_EQ(o["day,x,vdv_action_value"], "20");
    EXPECT_EQ(o["day,z,vdv_action_value"], "9.1");
    EXPECT_EQ(o["day,,vdv_action"], "exceeded");
    // With the whole day known, a dose below 21 now reads "below" rather than "unknown".
    EXPECT_EQ(o["day,,vdv_limit"], "below");
}

// A record with shocks, a crest factor above 9, is marked and the report
// says in plain words that the r.m.s. assessment may understate the
// exposure; a steady one is not.
TEST(assess_record, shocks_warned)
{
    tmpdir d;
    // The same file name is rewritten for each case, with and without the two pulses on z.
    for (bool shocks : {true, false}) {
        SCOPED_TRACE(shocks);
        spit(d / "ride.csv", make_record(400, 12, [&](double t) { return ride(t, shocks); }, "time,x,y,z"));
        // The CSV run and the text run take the same arguments, so the marks in the text can be
        // matched against the CSV's figures.
        auto m = rows(assess({"--csv", "--hours", "8", "xyz:rec=ride.csv"}, d.path).out);
        run_result r = assess({"--hours", "8", "xyz:rec=ride.csv"}, d.path);
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string warning = "    the r.m.s. assessment (A(8), points) may understate the exposure\n"
                                    "    (ISO 2631-1, 6.2.2 and 6.3.3): go by the daily vibration dose value.\n";
        if (shocks) {
            // The pulses must carry z's crest factor past 9, or the warning would not be tested at
            // all.
            ASSERT_GT(num(m, "1,z,crest"), 9);
            EXPECT_EQ(m["1,z,rms_may_understate"], "yes");
            EXPECT_NE(r.out.find("  * z in operation 1: crest factor > 9"), std::string::npos) << r.out;
            EXPECT_NE(r.out.find(warning), std::string::npos) << r.out;
            char row[64];
            // The shocked axis's row shows the crest factor right-aligned in 9 characters,
            // followed directly by a star.
            std::snprintf(row, sizeof row, "\n  z    %9s*", g4(num(m, "1,z,crest")).c_str());
            EXPECT_NE(r.out.find(row), std::string::npos) << row << r.out;
        } else {
            // Without pulses every axis stays below all three thresholds, a crest factor of 9, an
            // MTVV ratio of 1.5 and a VDV ratio of 1.75, so none is flagged.
            for (const char *x : {"x", "y", "z"}) {
                ASSERT_LT(num(m, std::string("1,") + x + ",crest"), 9);
                ASSERT_LT(num(m, std::string("1,") + x + ",mtvv_ratio"), 1.5);
                ASSERT_LT(num(m, std::string("1,") + x + ",vdv_ratio"), 1.75);
                EXPECT_EQ(m[std::string("1,") + x + ",rms_may_understate"], "no");
            }
            EXPECT_EQ(r.out.find("may understate"), std::string::npos) << r.out;
            // No star may appear anywhere in the report, not only on the axes' rows.
            EXPECT_EQ(r.out.find('*'), std::string::npos) << r.out;
        }
    }
}

// A spectrum exported as a table gives the a_w of the same points in
// corvane's own form, to the bit: a byte-order mark, header lines,
// semicolons and decimal commas, CR LF, the PSD in a column named. In
// corvane's form a byte-order mark is text that stops the reading, as
// corvane reads it.
TEST(assess_table, spectra_as_exported)
{
    tmpdir d;
    // Nine points from 0.5 to 80 Hz; %.9g prints 2.0021e-03 as 0.0020021, the text that the
    // byte-order-mark error below quotes.
    const double pts[][2] = {{0.5, 2.0021e-03}, {1, 2.031e-3}, {2, 4.5e-3}, {4, 1.2e-2}, {8, 9e-3},
                             {16, 3e-3},        {31.5, 1e-3},  {63, 2e-4}, {80, 1e-4}};
    // commas begins with a byte-order mark and a header line; semis begins with a title line and a
    // header of three columns, f, coh and psd, and every line ends in CR LF.
    std::string plain, commas = "\xEF\xBB\xBF" "Frequency (Hz),PSD (G^2/Hz)\n", semis = "Analyser export\r\nf;coh;psd\r\n";
    char b[128];
    for (auto &p : pts) {
        std::snprintf(b, sizeof b, "%.9g %.9g\n", p[0], p[1]);
        plain += b;
        std::snprintf(b, sizeof b, "%.9g,%.9g\n", p[0], p[1]);
        commas += b;
        // The middle column is a constant 1, so the PSD is column 3 when the frequency counts as
        // column 1.
        std::snprintf(b, sizeof b, "%.9g;1;%.9g\r\n", p[0], p[1]);
        std::string line = b;
        // Every dot becomes a decimal comma: 0.5;1;0.0020021 turns into 0,5;1;0,0020021, and the
        // semicolons keep the fields apart.
        std::replace(line.begin(), line.end(), '.', ',');
        semis += line;
    }
    spit(d / "plain.psd", plain);
    // The corvane form with a byte-order mark in front of its first number; it is read both ways
    // below.
    spit(d / "bom.psd", "\xEF\xBB\xBF" + plain);
    spit(d / "export.csv", commas);
    spit(d / "export.txt", semis);
    // The lambda returns a_w as the CSV's text, so the comparisons below are between printed
    // figures.
    auto aw = [&](const std::string &source) {
        run_result r = assess({"--csv", "--hours", "8", source}, d.path);
        EXPECT_EQ(r.status, 0) << source << r.err;
        return rows(r.out)["1,z,a_w"];
    };
    std::string want = aw("z=plain.psd");
    ASSERT_NE(want, "");
    EXPECT_EQ(aw("z:table=export.csv"), want);
    // c3 picks the PSD past the constant coherence column.
    EXPECT_EQ(aw("z:table:c3=export.txt"), want);
    // Read as a table, the mark is dropped and the first point, at 0.5 Hz, still counts toward
    // a_w.
    EXPECT_EQ(aw("z:table=bom.psd"), want);   // the first row is not lost
    EXPECT_EQ(aw("z:table=plain.psd"), want);

    // Read in corvane's own form, the same file stops at its first line with status 1, and the
    // bytes are shown escaped.
    run_result r = assess({"--hours", "8", "z=bom.psd"}, d.path);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "corvane-assess: bom.psd:1: reading stopped at text that is not a number: "
                     "\"\\xEF\\xBB\\xBF0.5 0.0020021\"\n");

    // The :g on the source wins over --units si: the report still names G^2/Hz for export.txt.
    r = assess({"--units", "si", "--hours", "8", "z:table:c3:g=export.txt"}, d.path);
    EXPECT_EQ(r.status, 0) << r.err;
    // The report names the table column and the stretch of frequencies read, 0.5 to 80 Hz.
    for (const char *line : {"  export.txt, table column 3, G^2/Hz\n", "    export.txt: 0.5 to 80 Hz, all of it\n"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line << r.out;
    // The CSV gives the file, the column and the table's last frequency as separate rows.
    auto m = rows(assess({"--csv", "--hours", "8", "z:table:c3=export.txt"}, d.path).out);
    EXPECT_EQ(m["1,z,file"], "export.txt");
    EXPECT_EQ(m["1,z,table_column"], "3");
    EXPECT_EQ(m["1,z,f_last"], "80");
}

// A table of as many points as a spectrum holds gives the a_w of the same
// points in corvane's own form; one more is refused at its line. Behind a
// header that ends at every place around the end of a read of 64 KiB, the
// points are all read.
TEST(assess_table, most_points_and_long_headers)
{
    tmpdir d;
    std::string plain, table;
    char b[64];
    // 100000 points from 0.5 Hz in steps of 0.001 Hz, up to 100.499 Hz, with a PSD that ripples
    // between 0.5e-3 and 1.5e-3.
    for (long i = 0; i < 100000; i++) {
        std::snprintf(b, sizeof b, "%.6f %.6g\n", 0.5 + double(i) * 0.001, 1e-3 * (1 + 0.5 * std::sin(double(i) * 0.01)));
        plain += b;
    }
    spit(d / "plain.psd", plain);
    table = plain;
    // Spaces become commas, so most.csv holds the same points as a two-column table.
    std::replace(table.begin(), table.end(), ' ', ',');
    spit(d / "most.csv", table);
    // One more point after the last puts a 100001st line past what a spectrum holds.
    spit(d / "more.csv", table + "200.5,1e-3\n");
    auto aw = [&](const std::string &source) {
        run_result r = assess({"--csv", "--hours", "8", source}, d.path);
        EXPECT_EQ(r.status, 0) << source << r.err;
        return rows(r.out)["1,z,a_w"];
    };
    // Both forms are read with :si, so only the form of the file differs between them.
    std::string want = aw("z:si=plain.psd");
    ASSERT_NE(want, "");
    EXPECT_EQ(aw("z:table:si=most.csv"), want);
    run_result r = assess({"--hours", "8", "z:table:si=more.csv"}, d.path);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "corvane-assess: more.csv:100001: more than 100000 points: a spectrum holds no more\n");

    // The first 20000 bytes, cut back to the last whole line, give a spectrum small enough to be
    // rewritten behind five headers.
    std::string few = plain.substr(0, 1000 * 20);
    few.resize(few.rfind('\n') + 1);
    spit(d / "few.psd", few);
    want = aw("z:si=few.psd");
    // Headers of 65496, 65524, 65535, 65536 and 65537 bytes put their end just before, at and just
    // after 64 KiB.
    for (std::size_t bytes : {65536 - 40, 65536 - 12, 65536 - 1, 65536, 65537}) {
        SCOPED_TRACE(bytes);
        std::string head;
        // Lines of at most 24 bytes, 23 letters and a newline, the last cut so that the header is
        // exactly bytes long: for 65535, 2730 full lines make 65520 bytes, and a line of 14
        // letters ends it.
        for (long lines = 0; head.size() < bytes; lines++)
            head += std::string(std::min<std::size_t>(24, bytes - head.size()) - 1, 'h') + "\n";
        spit(d / "head.csv", head + few);
        // Each header is all letters, so the numbers behind it must be read in full wherever the
        // 64 KiB boundary falls.
        EXPECT_EQ(aw("z:table:si=head.csv"), want);
    }
}

// A record whose time column drifts is weighed at the whole record's rate,
// as corvane-record weighs it, and the report and the CSV say so.
TEST(assess_record, drifting_time)
{
    tmpdir d;
    std::string text = "time,z\n";
    char b[96];
    double t = 0;
    // 30000 samples of a sine: the first 10 s at 1 ms steps, 1000 Hz, then 19999 steps of 1.0078
    // ms, so the last time is about 30.155 s and the record as a whole runs slower than its start.
    for (long i = 0; i < 30000; i++) {
        // %.9f prints the time to the nanosecond, so rounding does not hide the drift.
        text.append(b, std::size_t(std::snprintf(b, sizeof b, "%.9f,%.9g\n", t, std::sin(0.05 * double(i)))));
        t += i < 10000 ? 0.001 : 0.0010078;
    }
    spit(d / "drift.csv", text);
    auto rec = rows(assess({"--csv", "--hours", "8", "z:rec=drift.csv"}, d.path).out);
    run_result c = record({"--csv", "--columns", "time,z", "drift.csv"}, d.path);
    ASSERT_EQ(c.status, 0) << c.err;
    // want reads a value straight from corvane-record's text, after a newline so that the header
    // never matches, and gives ? for a missing key so that a comparison fails visibly.
    auto want = [&](const std::string &key) {
        std::size_t at = c.out.find("\n" + key + ",");
        // The value starts key.size() + 2 past the newline, skipping the newline itself and the
        // comma after the key.
        return at == std::string::npos ? std::string("?")
                                       : c.out.substr(at + key.size() + 2, c.out.find('\n', at + 1) - at - key.size() - 2);
    };
    EXPECT_EQ(rec["1,z,rate"], want(",rate"));
    // Only the first 10 s have 1 ms steps, hence exactly 1000.
    EXPECT_EQ(rec["1,z,rate_first_10s"], "1000");
    EXPECT_EQ(rec["1,z,a_w"], want("z,a_w"));
    run_result r = assess({"--hours", "8", "z:rec=drift.csv"}, d.path);
    ASSERT_EQ(r.status, 0) << r.err;
    char line[96];
    // The drift is reported as 100 (1000 / rate - 1) percent to four digits: a whole-record rate
    // of 995 Hz would give 0.5025 %.
    std::snprintf(line, sizeof line, "    its time column drifts: its first 10 s give 1000 Hz, %.4g %% off\n",
                  100 * (1000 / std::strtod(want(",rate").c_str(), nullptr) - 1));
    EXPECT_NE(r.out.find(line), std::string::npos) << line << r.out;
}

// Bad sources: one line on standard error naming the argument, or the file
// and its line, nothing on standard output, status 1.
TEST(assess_record, bad_sources)
{
    const std::string p = "corvane-assess: ";
    struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"z:rec=missing.csv"}, p + "missing.csv: No such file or directory"},
        {{"z:rec=0.5"}, p + "0.5: No such file or directory"},   // a record is a file, whatever its name
        {{"z:rec=folder"}, p + "folder: Is a directory"},
        {{"xyz:rec=bad.csv"}, p + "bad.csv:4: column 3 is not a number: \"0.01,0.1,x,9.8\""},
        {{"xyz:rec=five.csv"}, p + "five.csv:2: 5 columns: say what each holds with a column for each axis, "
                                   "as z:rec:c4=RECORD"},
        {{"xy:rec=two.csv"}, p + "two.csv:1: the header's \"t,z\" names no column of x"},
        {{"xy:rec=noname.csv"}, p + "noname.csv:2: 2 columns: without a time column, give the rate, as "
                                    "xy:rec:rate=HZ=RECORD; with one, say what each holds with a column for each "
                                    "axis, as z:rec:c4=RECORD"},
        {{"xyz:rec=three.csv"}, p + "three.csv:1: 3 columns: without a time column, give the rate, as "
                                    "xyz:rec:rate=HZ=RECORD; with one, say what each holds with a column for each "
                                    "axis, as z:rec:c4=RECORD"},
        {{"xz:rec=coarse.csv"}, p + "coarse.csv:24: time 0.021 s does not rise above 0.021 s: the time column, in "
                                    "steps of 0.001 s, is printed too coarsely for the record's 0.000976555 s "
                                    "(1024.01 Hz); give the rate, as z:rec:c4:rate=1024.01=RECORD, a column for each "
                                    "axis"},
        {{"z:rec:rate=0=three.csv"}, p + "z:rec:rate=0=three.csv: rate 0: the rate is a positive number of samples a "
                                         "second"},
        {{"z:rec:rate=60000=three.csv"}, p + "z:rec:rate=60000=three.csv: rate 60000: the highest rate taken is 50000 Hz"},
        {{"z:rec:rate=200"}, p + "z:rec:rate=200: rate=HZ is followed by the record, as xyz:rec:rate=200=seat.csv"},
        {{"z:rate=200=three.csv"}, p + "z:rate=200=three.csv: a rate belongs to a record, as z:rec:rate=200=three.csv"},
        {{"z:rec=short.csv"}, p + "short.csv: 100 samples, 0.5 s: shorter than the running r.m.s.'s 1 s"},
        // At twice the top of the range the top is lost to its phase.
        {{"z:rec=at160.csv"}, p + "at160.csv: a rate of 160 Hz is too low for Wk, whose range reaches 80 Hz: it "
                                  "takes a rate of 161.6 Hz or more"},
        {{"z:rec:wf=at1.csv"}, p + "at1.csv: a rate of 1 Hz is too low for Wf, whose range reaches 0.5 Hz: it "
                                   "takes a rate of 1.01 Hz or more"},
        {{"xyz:rec:c3=two.csv"}, p + "xyz:rec:c3=two.csv: a column belongs to one axis: name each on its own, "
                                     "as z:rec:c4=two.csv"},
        {{"z:c3=two.csv"}, p + "z:c3=two.csv: a column belongs to a record or a table, as z:rec:c3=two.csv"},
        {{"z:rec:c1=two.csv"}, p + "z:rec:c1=two.csv: c1: the column of the values is c2 to c32768: the first "
                                   "holds the time or the frequency"},
        {{"z:rec:table=two.csv"}, p + "z:rec:table=two.csv: rec or table, once"},
        {{"xx:rec=two.csv"}, p + "xx:rec=two.csv: unknown axis xx: x, y or z, each once, as xyz:rec="},
        {{"xy=two.csv"}, p + "xy=two.csv: unknown axis xy: x, y or z"},
        {{"z:rec=two.csv", "z=0.5"}, p + "z=0.5: axis z of operation 1 given by a record and by a spectrum or level: only records of one operation add"},
        {{"--vdv-limit", "0", "z=0.5"},
         p + "--vdv-limit 0: give one value, or three for x, y and z, each a positive number of m/s^1.75"},
        {{"z:table:c3=bad.csv"}, p + "bad.csv:4: column 3 is not a number: \"0.01,0.1,x,9.8\""},
        {{"z:table=zero.csv"}, p + "zero.csv:3: amplitude below 1e-60"},
        {{"z:table=falls.csv"}, p + "falls.csv:3: frequency does not rise above the one before"},
        {{"z:table=head.csv"}, p + "head.csv: no line of numbers"},
        {{"z:rec:c9=bad.csv"}, p + "bad.csv:2: no column 9: \"0,0.1,0.2,9.8\""},
    };
    // Each case gets a fresh directory holding all the files, so one case's run never affects
    // another's.
    for (auto &c : cases) {
        SCOPED_TRACE(c.err);
        tmpdir d;
        // The fourth line of bad.csv holds x in its third field, counting time as column 1, which
        // the message names as column 3.
        spit(d / "bad.csv", "time,x,y,z\n0,0.1,0.2,9.8\n0.005,0.1,0.2,9.8\n0.01,0.1,x,9.8\n");
        // Five columns for three axes leave no way to tell which column holds which axis.
        spit(d / "five.csv", "t,a,b,c,d\n0,1,0.1,0.2,9.8\n");
        spit(d / "two.csv", "t,z\n0,9.8\n0.005,9.8\n");
        // 100 samples at 200 Hz make half a second, shorter than the running r.m.s.'s 1 s.
        spit(d / "short.csv", make_record(200, 0.5, [](double) { return std::vector<double>{9.8}; }, "t,z"));
        // No header and exactly three columns, so nothing says whether the first of them is time.
        spit(d / "three.csv", "0.1,0.2,9.8\n0.1,0.2,9.8\n");
        spit(d / "noname.csv", "t,a\n0,9.8\n0.005,9.8\n");
        std::string coarse = "time,x,y,z\n";
        char b[96];
        for (int i = 0; i < 3072; i++)
            coarse += std::string(b, std::size_t(std::snprintf(b, sizeof b, "%.3f,%.6g,0,9.81\n", i / 1024.,
                                                                  std::sin(2 * pi * 3 * i / 1024))));
        spit(d / "coarse.csv", coarse);
        // 160 Hz is below 161.6 Hz, 2.02 times Wk's 80 Hz top; likewise 1 Hz is below 1.01 Hz,
        // 2.02 times Wf's 0.5 Hz.
        spit(d / "at160.csv", make_record(160, 2, [](double t) { return std::vector<double>{std::sin(t)}; }, "t,z"));
        spit(d / "at1.csv", make_record(1, 20, [](double t) { return std::vector<double>{std::sin(t)}; }, "t,z"));
        spit(d / "zero.csv", "f,psd\n1,1\n2,0\n3,1\n");
        spit(d / "falls.csv", "f,psd\n10,1\n5,1\n");
        spit(d / "head.csv", "f,psd\n");
        std::filesystem::create_directory(d / "folder");
        // --hours 8 goes in front of each case's arguments, so every source belongs to operation
        // 1.
        std::vector<std::string> args = {"--hours", "8"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        // The one case that starts with an option puts the option and its value first, then
        // --hours 8, then its source.
        if (c.args[0].rfind("--", 0) == 0)
            args = {c.args[0], c.args[1], "--hours", "8", c.args[2]};
        run_result r = assess(args, d.path);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.err + "\n");
    }
}

// A record without time takes its rate as corvane-record does, and gives
// the figures the same samples give with their time column; named by its
// column, a timed record's time is left unread.
TEST(assess_record, rate_of_a_record_without_time)
{
    tmpdir d;
    auto sig = [](double t) {
        return std::vector<double>{0.3 * std::sin(2 * pi * 3 * t), 0.2 * std::sin(2 * pi * 5 * t),
                                   9.81 + 0.5 * std::sin(2 * pi * 4 * t)};
    };
    std::string timed = make_record(200, 12, sig, "time,x,y,z"), bare;
    // Each line after the header loses everything up to its first comma, the time; the substring
    // runs to its newline and includes it.
    for (std::size_t at = timed.find('\n') + 1; at < timed.size(); at = timed.find('\n', at) + 1) {
        std::size_t comma = timed.find(',', at);
        bare += timed.substr(comma + 1, timed.find('\n', at) - comma);
    }
    spit(d / "timed.csv", timed);
    spit(d / "bare.csv", bare);
    // The figures' lines of the CSV, without the source's name and column.
    auto figures = [&](const std::vector<std::string> &axes) {
        std::vector<std::string> args = {"--csv", "--hours", "4"};
        args.insert(args.end(), axes.begin(), axes.end());
        run_result r = assess(args, d.path);
        EXPECT_EQ(r.status, 0) << r.err;
        std::string kept;
        for (std::size_t at = 0; at < r.out.size(); at = r.out.find('\n', at) + 1) {
            std::string line = r.out.substr(at, r.out.find('\n', at) - at);
            if (line.find(",record,") == std::string::npos && line.find(",column,") == std::string::npos &&
                line.find(",column_name,") == std::string::npos)
                kept += line + "\n";
        }
        return kept;
    };
    const std::string want = figures({"xyz:rec=timed.csv"});
    EXPECT_NE(want.find("1,z,a_w,"), std::string::npos) << want;
    // The bare file with rate 200 must match the timed file's figures, which take their rate from
    // the time column.
    EXPECT_EQ(figures({"xyz:rec:rate=200=bare.csv"}), want);
    // With a rate given, a column per axis in the timed file: column 1, the time, is left unread.
    EXPECT_EQ(figures({"x:rec:c2:rate=200=timed.csv", "y:rec:c3:rate=200=timed.csv", "z:rec:c4:rate=200=timed.csv"}),
              want);
    // In the bare file c1 is a value column, allowed here because the rate is given, and RATE in
    // capitals is accepted.
    EXPECT_EQ(figures({"x:rec:c1:rate=200=bare.csv", "y:rec:c2:rate=200=bare.csv", "z:rec:c3:RATE=200=bare.csv"}),
              want);
}

// The axes of a record are taken by the header's names where it has them,
// and the letters of the argument give the order of their columns: a
// header that holds them in another order is refused, and without names
// the letters' order is the columns'.
TEST(assess_record, columns_by_name)
{
    tmpdir d;
    auto sig = [](double t) {
        return std::vector<double>{0.3 * std::sin(2 * pi * 3 * t), 0.2 * std::sin(2 * pi * 5 * t),
                                   9.81 + 0.5 * std::sin(2 * pi * 4 * t)};
    };
    // zyx writes the same axes in reverse column order.
    auto zyx = [&](double t) {
        std::vector<double> v = sig(t);
        return std::vector<double>{v[2], v[1], v[0]};
    };
    spit(d / "xyz.csv", make_record(200, 12, sig, "time,x,y,z"));
    // Under a header naming the columns az, ay and ax, both letter orders below must give
    // xyz.csv's figures.
    spit(d / "d4.csv", make_record(200, 12, zyx, "time,az,ay,ax"));
    // An empty header leaves a leading newline, dropped here so that bare.csv starts with its
    // first sample.
    std::string bare = make_record(200, 12, zyx, "");
    spit(d / "bare.csv", bare.substr(1));
    // Unlike rows, this map keeps only the last value of a repeated key.
    auto csv = [&](const std::string &axes) {
        run_result r = assess({"--csv", "--hours", "4", axes}, d.path);
        EXPECT_EQ(r.status, 0) << r.err;
        std::map<std::string, std::string> m;
        for (std::size_t at = 0; at < r.out.size(); at = r.out.find('\n', at) + 1) {
            std::string line = r.out.substr(at, r.out.find('\n', at) - at);
            std::size_t comma = line.rfind(',');
            m[line.substr(0, comma)] = line.substr(comma + 1);
        }
        return m;
    };
    auto want = csv("xyz:rec=xyz.csv");
    for (const char *axes : {"zyx:rec=d4.csv", "xyz:rec=d4.csv"}) {
        SCOPED_TRACE(axes);
        auto got = csv(axes);
        for (const char *k : {"1,x,a_w", "1,y,a_w", "1,z,a_w", "1,z,vdv", "1,x,mtvv"})
            EXPECT_EQ(got[k], want[k]) << k;
        // z is read from column 2 and x from the column named ax, whichever order the letters come
        // in.
        EXPECT_EQ(got["1,z,column"], "2");
        EXPECT_EQ(got["1,x,column_name"], "ax");
    }
    EXPECT_EQ(csv("z:rec=d4.csv")["1,z,a_w"], want["1,z,a_w"]);
    EXPECT_EQ(csv("z:rec=d4.csv")["1,z,column_name"], "az");
    // Without names, letters out of the columns' order x, y, z are refused.
    run_result r = assess({"--hours", "4", "zyx:rec=bare.csv"}, d.path);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "corvane-assess: bare.csv: no header names the axes, so the columns are taken in the order x, y, "
                     "z: give the axes so (xyz), or a column for each, as z:rec:c2=RECORD\n");
    // A column given by number must agree with the header's name for it: column 2 is az, not x.
    r = assess({"--hours", "4", "x:rec:c2=d4.csv"}, d.path);
    EXPECT_EQ(r.err, "corvane-assess: d4.csv:1: column 2 holds z by the header's \"time,az,ay,ax\", but x by "
                     "x:rec:c2=d4.csv\n");
}

// Every quantity of the CSV, for records, tables, spectra and levels, is
// listed in the manual page.
TEST(assess_record, csv_keys_in_manual)
{
    // The manual page is read from the docs directory beside the tests.
    std::string man = slurp(std::string(TESTS_DIR) + "/../docs/corvane-assess.1");
    tmpdir d;
    spit(d / "ride.csv", make_record(400, 12, [](double t) { return ride(t, true); }, "time,x,y,z"));
    // A table with semicolons and decimal commas, read in SI units as its source says.
    spit(d / "psd.csv", "f;psd\n1;0,01\n10;0,01\n");
    // Three days that between them produce the keys: a mixed day of record, table, level and a Wf
    // record; a record alone; and a named operation with stretches.
    std::vector<std::string> days[] = {
        {"--hours", "4", "xyz:rec=ride.csv", "--hours", "3", "x:table:si=psd.csv", "y=0.3", "z:wf:rec=ride.csv"},
        {"--hours", "4", "xyz:rec=ride.csv"},
        {"--hours", "4", "--name", "loader", "xyz:rec@1-0:11=ride.csv", "z:rec@0-1=ride.csv"},
    };
    for (auto &day : days) {
        std::vector<std::string> args = {"--csv"};
        args.insert(args.end(), day.begin(), day.end());
        run_result r = assess(args, d.path);
        ASSERT_EQ(r.status, 0) << r.err;
        for (auto &[key, value] : rows(r.out)) {
            // The quantity is the last field of the key; the header row's key ends in quantity and
            // is skipped.
            std::string q = key.substr(key.rfind(',') + 1);
            if (q == "quantity")
                continue;
            bool listed = false;
            // Each quantity must appear right after one of these roff forms at the start of a
            // line.
            for (const char *form : {"\n.B ", "\n.BR ", "\n.RB ( "})
                for (std::size_t at = 0; !listed && (at = man.find(form + q, at)) != std::string::npos; at++) {
                    // The character after the name must end it, so that a_w is not counted as
                    // listed merely because a_w_reached is.
                    char after = man[at + std::string(form).size() + q.size()];
                    listed = after == '\n' || after == ' ' || after == ',';
                }
            EXPECT_TRUE(listed) << q;
        }
    }
}

// A record at rest has an a_w of 0: its crest factor and ratios are not
// defined, shown as "-" and left out of the CSV, and no value is reached.
TEST(assess_record, record_at_rest)
{
    tmpdir d;
    // 400 samples of exactly 0 at 200 Hz.
    spit(d / "rest.csv", make_record(200, 2, [](double) { return std::vector<double>{0}; }, "t,z"));
    run_result c = assess({"--csv", "--hours", "8", "z:rec=rest.csv"}, d.path);
    ASSERT_EQ(c.status, 0) << c.err;
    auto m = rows(c.out);
    EXPECT_EQ(m["1,z,a_w"], "0");
    EXPECT_EQ(m["1,z,vdv"], "0");
    for (const char *k : {"1,z,crest", "1,z,mtvv_ratio", "1,z,vdv_ratio"})
        EXPECT_EQ(m.count(k), 0u) << k;
    // The time to reach the action value prints as inf in the CSV.
    EXPECT_EQ(m["day,,hours_to_vdv_action"], "inf");
    run_result r = assess({"--hours", "8", "z:rec=rest.csv"}, d.path);
    ASSERT_EQ(r.status, 0) << r.err;
    // The crest factor and both ratios print as -, while a_w, the VDV and the rest print 0.
    for (const char *line : {"\n  z            -          0          -          -          0          0\n",
                             "  time to reach the exposure action value: never\n"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line << r.out;
}

// Records that do not move, at several levels, rates and lengths: every
// figure 0, no ratio and no shock warned, and the one note that says the
// axis does not move. Its level taken off exactly, nothing of it steps in.
TEST(assess_record, still_records)
{
    struct {
        double fs, seconds, level;
    } cases[] = {{1000, 60, 9.81}, {200, 3, -0.37}, {5000, 2, 123456.789}, {400, 12, 1e-9}};
    for (auto &c : cases) {
        SCOPED_TRACE(c.level);
        tmpdir d;
        spit(d / "still.csv",
             make_record(c.fs, c.seconds, [&](double) { return std::vector<double>{c.level / 7, c.level}; },
                         "t,x,z"));
        run_result v = assess({"--csv", "--hours", "8", "x:rec:c2=still.csv", "z:rec:c3=still.csv"}, d.path);
        ASSERT_EQ(v.status, 0) << v.err;
        auto m = rows(v.out);
        // Every figure must be exactly 0, so no part of the constant level may survive its
        // removal.
        for (std::string a : {"x", "z"})
            for (const char *k : {"a_w", "mtvv", "vdv", "k_vdv_exp"})
                EXPECT_EQ(m["1," + a + "," + k], "0") << a << " " << k;
        for (const char *k : {"1,z,crest", "1,z,mtvv_ratio", "1,z,vdv_ratio"})
            EXPECT_EQ(m.count(k), 0u) << k;
        // With no crest factor, the r.m.s. is not flagged.
        EXPECT_EQ(m["1,z,rms_may_understate"], "no");
        run_result r = assess({"--hours", "8", "x:rec:c2=still.csv", "z:rec:c3=still.csv"}, d.path);
        ASSERT_EQ(r.status, 0) << r.err;
        // No star anywhere in the report, so no axis is marked for shocks.
        EXPECT_EQ(r.out.find('*'), std::string::npos) << r.out;
        for (const char *line : {"\n  x does not move in operation 1: its record holds one value, figures 0.\n",
                                 "\n  z does not move in operation 1: its record holds one value, figures 0.\n"})
            EXPECT_NE(r.out.find(line), std::string::npos) << line << r.out;
    }
}

// A record's instrument faults as corvane-record says them, under a note
// naming the record, and a record far shorter than its operation: its
// multiple from 50 on.
TEST(assess_record, instrument_faults_and_short_records)
{
    tmpdir d;
    // at_rail counts the samples whose unclipped z reaches 14, the ones min sets to 14: 9.81 + 20
    // sin(...) >= 14 where the sine is at least 0.2095, about 43 % of each cycle.
    long long at_rail = 0;
    for (long i = 0; i < 200 * 20; i++)
        at_rail += 9.81 + 20 * std::sin(2 * pi * 4 * double(i) / 200) >= 14;
    // z is capped at 14 m/s^2 while x and y keep the steady ride.
    spit(d / "clip.csv", make_record(200, 20, [](double t) {
             auto v = ride(t, false);
             v[2] = std::min(14.0, 9.81 + 20 * std::sin(2 * pi * 4 * t));
             return v;
         }, "time,x,y,z"));
    // z's values go into the x column and x's into z, so gravity sits on x.
    spit(d / "turned.csv", make_record(200, 20, [](double t) {
             auto v = ride(t, false);
             return std::vector<double>{v[2], v[1], v[0]};
         }, "time,x,y,z"));
    // 36 s at 400 Hz, used for the notes on short records at the end.
    spit(d / "ride.csv", make_record(400, 36, [](double t) { return ride(t, true); }, "time,x,y,z"));
    char share[32];
    // The share of samples at the rail in percent, to three significant digits, the form expected
    // in the report.
    std::snprintf(share, sizeof share, "%.3g", 100 * double(at_rail) / 4000);

    // Operation 1, 8 h, takes all three axes from clip.csv; operation 2, 1 h, takes x from
    // turned.csv and z from clip.csv and leaves y out.
    run_result r = assess({"--hours", "8", "xyz:rec=clip.csv", "--hours", "1", "x:rec=turned.csv", "z:rec=clip.csv"},
                          d.path);
    ASSERT_EQ(r.status, 0) << r.err;
    // The notes run from the first record line to the levels table, and that whole stretch is
    // compared.
    std::size_t from = r.out.find("  record clip.csv: 20 s"), to = r.out.find("  Levels in m/s^2");
    ASSERT_NE(from, std::string::npos) << r.out;
    // 8 h over a 20 s record is 28800 / 20 = 1440 times, and 1 h is 3600 / 20 = 180 times.
    EXPECT_EQ(r.out.substr(from, to - from),
              "  record clip.csv: 20 s stands for operation 1's 8 h, 1440 times as long.\n"
              "  record clip.csv in operation 1:\n"
              "    z clipped or overloaded: " + std::string(share) + " % of samples at 14 m/s^2, its largest value.\n"
              "  y is not given in operation 2: it counts 0 there.\n"
              "  record turned.csv: 20 s stands for operation 2's 1 h, 180 times as long.\n"
              "  record turned.csv in operation 2:\n"
              "    Pad turned? Gravity on x (first 10 s: x 9.81 m/s^2).\n"
              "  record clip.csv: 20 s stands for operation 2's 1 h, 180 times as long.\n"
              "  record clip.csv in operation 2:\n"
              "    z clipped or overloaded: " + std::string(share) + " % of samples at 14 m/s^2, its largest value.\n");
    run_result c = assess({"--csv", "--hours", "8", "xyz:rec=clip.csv", "--hours", "1", "x:rec=turned.csv",
                           "z:rec=clip.csv"}, d.path);
    ASSERT_EQ(c.status, 0) << c.err;
    auto m = rows(c.out);
    for (const char *k : {"1,x,exposure_multiple", "1,y,exposure_multiple", "1,z,exposure_multiple"})
        EXPECT_EQ(m[k], "1440") << k;
    EXPECT_EQ(m["2,x,exposure_multiple"], "180");
    EXPECT_EQ(m["1,z,clipped_high"], "14");
    // Exact equality: the percent must be the same double as the one computed here from the count.
    EXPECT_EQ(num(m, "1,z,clipped_high_percent"), 100 * double(at_rail) / 4000);
    EXPECT_EQ(m["2,z,clipped_high"], "14");
    EXPECT_NEAR(num(m, "2,x,pad_turned"), 9.81, 0.01);   // the fade-in's in it
    // No clipping row for axes that are not clipped, and no pad_turned where gravity is on z.
    for (const char *k : {"1,x,clipped_high", "1,y,clipped_high", "1,x,pad_turned", "1,z,pad_turned", "2,z,pad_turned"})
        EXPECT_EQ(m.count(k), 0u) << k;

    // A clean record of 36 s: 50 times as long in half an hour, said; less, not.
    for (const char *hours : {"0.5", "0.49"}) {
        SCOPED_TRACE(hours);
        run_result h = assess({"--hours", hours, "xyz:rec=ride.csv"}, d.path);
        ASSERT_EQ(h.status, 0) << h.err;
        bool said = std::string(hours) == "0.5";
        std::size_t at = h.out.find("  record ride.csv: 36 s");
        EXPECT_EQ(at == std::string::npos ? "" : h.out.substr(at, h.out.find('\n', at) + 1 - at),
                  said ? "  record ride.csv: 36 s stands for operation 1's 0.5 h, 50 times as long.\n" : "");
        // The clean ride gives no fault notes.
        EXPECT_EQ(h.out.find("in operation 1:\n"), std::string::npos) << h.out;
        auto hm = rows(assess({"--csv", "--hours", hours, "xyz:rec=ride.csv"}, d.path).out);
        // The CSV's exposure_multiple row appears only when the text note does.
        EXPECT_EQ(hm.count("1,z,exposure_multiple"), said ? 1u : 0u);
    }
}

// Stretches of one record as operations of their own (driving, then
// loading): each weighed as the same rows cut into a file, with the rate
// given to the bit; the stretch of every record by --from and --to; and the
// stretches that are none.
TEST(assess_record, stretches_as_operations)
{
    tmpdir d;
    // x doubles and z's moving part triples at 20 s, so the two stretches give different figures.
    auto sig = [](double t) {
        return std::vector<double>{0.3 * std::sin(2 * pi * 3 * t) * (t < 20 ? 1 : 2), 0.2 * std::sin(2 * pi * 5 * t),
                                   9.81 + (t < 20 ? 0.5 : 1.5) * std::sin(2 * pi * 4 * t)};
    };
    // Without time, so that the figures are the same to the bit.
    std::string timed = make_record(200, 30, sig, "time,x,y,z"), whole, first, second;
    long i = 0;
    // The first 4000 rows, t < 20 s at 200 Hz, go to drive.csv and the other 2000 to load.csv;
    // every row also goes to day.csv, all of them without their time.
    for (std::size_t at = timed.find('\n') + 1; at < timed.size(); at = timed.find('\n', at) + 1, i++) {
        std::size_t comma = timed.find(',', at);
        std::string row = timed.substr(comma + 1, timed.find('\n', at) - comma);
        whole += row;
        (i < 4000 ? first : second) += row;
    }
    spit(d / "day.csv", whole);
    spit(d / "drive.csv", first);
    spit(d / "load.csv", second);
    // The CSV without the rows that name the sources.
    auto figures = [&](std::vector<std::string> args) {
        args.insert(args.begin(), "--csv");
        run_result r = assess(args, d.path);
        EXPECT_EQ(r.status, 0) << r.err;
        std::string kept;
        for (std::size_t at = 0; at < r.out.size(); at = r.out.find('\n', at) + 1) {
            std::string line = r.out.substr(at, r.out.find('\n', at) - at);
            if (line.find(",record,") == std::string::npos && line.find(",from,") == std::string::npos &&
                line.find(",to,") == std::string::npos)
                kept += line + "\n";
        }
        return kept;
    };
    // 5 h from the driving and 2 h from the loading, each from its own file.
    const std::string want = figures({"--hours", "5", "xyz:rec:rate=200=drive.csv", "--hours", "2",
                                      "xyz:rec:rate=200=load.csv"});
    EXPECT_NE(want.find("2,z,a_w,"), std::string::npos) << want;
    // @0-20 ends before the sample at 20 s, which falls in the second stretch, 0:20-, as it falls
    // in load.csv; REC in capitals is accepted.
    EXPECT_EQ(figures({"--hours", "5", "xyz:rec@0-20:rate=200=day.csv", "--hours", "2",
                       "xyz:REC@0:20-:rate=200=day.csv"}),
              want);
    // Open ends: -0:20 runs from the first sample and -20 does the same for y and z, while 20-30
    // reaches the last sample at 29.995 s; c1 is x, since day.csv has no time column.
    EXPECT_EQ(figures({"--hours", "5", "x:rec@-0:20:c1:rate=200=day.csv", "yz:rec@-20:rate=200=day.csv", "--hours",
                       "2", "xyz:rec@20-30:rate=200=day.csv"}),
              want);
    // --from and --to for every record without a stretch of its own.
    EXPECT_EQ(figures({"--from", "20", "--hours", "2", "xyz:rec:rate=200=day.csv"}),
              figures({"--hours", "2", "xyz:rec:rate=200=load.csv"}));
    // --to 20 applies to the first source only; the second keeps its own @20-.
    EXPECT_EQ(figures({"--to", "20", "--hours", "5", "xyz:rec:rate=200=day.csv", "--hours", "2",
                       "xyz:rec@20-:rate=200=day.csv"}),
              want);
    // The report and the CSV name the stretch.
    run_result r = assess({"--hours", "2", "xyz:rec@20-:rate=200=day.csv"}, d.path);
    // 2000 samples at 200 Hz are 10 s.
    EXPECT_NE(r.out.find("  record day.csv from 20 s to its end: 2000 samples at 200 Hz, T = 10 s\n"),
              std::string::npos)
        << r.out;
    // 1:30 is 90 s and 0:02:00.5 is 120.5 s, both past the last sample at 5999 / 200 = 29.995 s.
    r = assess({"--csv", "--hours", "2", "z:rec@1:30-0:02:00.5:c3:rate=200=day.csv"}, d.path);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "corvane-assess: day.csv: the stretch from 90 s to 120.5 s goes past the record's last sample, "
                     "at 29.995 s\n");
    r = assess({"--csv", "--hours", "2", "z:rec@10-20.5:c3:rate=200=day.csv"}, d.path);
    // The CSV gives the stretch's bounds in seconds, as they were typed.
    EXPECT_NE(r.out.find("1,z,from,10\n1,z,to,20.5\n"), std::string::npos) << r.out;

    const std::string p = "corvane-assess: ";
    struct {
        std::vector<std::string> args;
        std::string err;
    } bad[] = {
        {{"--hours", "2", "z:rec@40-:c3:rate=200=day.csv"},
         p + "day.csv: the stretch from 40 s goes past the record's last sample, at 29.995 s\n"},
        {{"--hours", "2", "z:rec@20-10=day.csv"}, p + "z:rec@20-10=day.csv: the stretch ends before it starts\n"},
        {{"--from", "9", "--to", "9", "--hours", "2", "z:rec=day.csv"},
         p + "--from and --to: the stretch ends before it starts\n"},
        {{"--hours", "2", "z:rec@20=day.csv"},
         p + "z:rec@20=day.csv: the stretch 20 is FROM-TO, either left out, each in s or h:mm:ss from the first "
             "sample, as rec@20:00-30:00\n"},
        {{"--hours", "2", "z:rec@-=day.csv"},
         p + "z:rec@-=day.csv: the stretch - is FROM-TO, either left out, each in s or h:mm:ss from the first "
             "sample, as rec@20:00-30:00\n"},
        {{"--hours", "2", "z:rec@1:99-=day.csv"},
         p + "z:rec@1:99-=day.csv: the stretch 1:99- is FROM-TO, either left out, each in s or h:mm:ss from the "
             "first sample, as rec@20:00-30:00\n"},
        {{"--hours", "2", "z:rec@-0=day.csv"},
         p + "z:rec@-0=day.csv: the stretch -0 is FROM-TO, either left out, each in s or h:mm:ss from the first "
             "sample, as rec@20:00-30:00\n"},
        {{"--hours", "2", "z:table@1-2=day.csv"}, p + "z:table@1-2=day.csv: a stretch belongs to a record, as "
                                                       "z:rec@20:00-30:00=RECORD\n"},
        {{"--hours", "2", "z@1-2=day.csv"}, p + "z@1-2=day.csv: a stretch belongs to a record, as "
                                                 "z:rec@20:00-30:00=RECORD\n"},
    };
    // Each bad stretch fails with status 1, nothing on standard output and exactly its message.
    for (auto &c : bad) {
        run_result b = assess(c.args, d.path);
        EXPECT_EQ(b.status, 1) << c.err;
        EXPECT_EQ(b.out, "") << c.err;
        EXPECT_EQ(b.err, c.err);
    }
}

// Records of one task in one operation add: a_w by their energies over
// their measured durations, the VDV by fourth powers over their time, the
// peak and MTVV the largest with their record, the crest factor that peak
// over the operation's a_w; each from the figures corvane-record gives of
// each record. A record with a spectrum or a level on one axis stays refused.
TEST(assess_record, records_of_one_operation)
{
    tmpdir d;
    // Twenty seconds of an even ride, ten of a rough one with a shock on z.
    spit(d / "even.csv", make_record(200, 20, [](double t) {
             return std::vector<double>{0.3 * std::sin(2 * pi * 3 * t), 0.2 * std::sin(2 * pi * 5 * t),
                                        9.81 + 0.5 * std::sin(2 * pi * 4 * t)};
         }, "time,x,y,z"));
    // The shock is a cosine bump of 6 m/s^2 at its top, 0.1 s wide and centred at 6 s: at t = 6 it
    // adds 6, and at 5.95 s and 6.05 s nothing.
    spit(d / "rough.csv", make_record(200, 10, [](double t) {
             return std::vector<double>{0.6 * std::sin(2 * pi * 3 * t), 0.1 * std::sin(2 * pi * 5 * t),
                                        9.81 + 0.8 * std::sin(2 * pi * 4 * t) +
                                            (std::fabs(t - 6) < 0.05 ? 6 * std::cos(pi * (t - 6) / 0.1) : 0)};
         }, "time,x,y,z"));
    // Each record's own CSV from corvane-record, from which the expected sums are formed.
    auto own = [&](const std::string &file) {
        run_result r = record({"--csv", file}, d.path);
        EXPECT_EQ(r.status, 0) << r.err;
        return rows(r.out);
    };
    const auto even = own("even.csv"), rough = own("rough.csv");
    run_result r = assess({"--csv", "--hours", "3", "xyz:rec=even.csv", "xyz:rec=rough.csv"}, d.path);
    ASSERT_EQ(r.status, 0) << r.err;
    const auto day = rows(r.out);
    for (const char *axis : {"x", "y", "z"}) {
        const std::string a = axis;
        auto both = [&](const char *q) {
            return std::pair{num(even, a + "," + q), num(rough, a + "," + q)};
        };
        const auto [ta, tb] = std::pair{num(even, ",duration"), num(rough, ",duration")};
        const auto [aa, ab] = both("a_w");
        const auto [va, vb] = both("vdv");
        const auto [pa, pb] = both("peak");
        const auto [ma, mb] = both("mtvv");
        // a_w adds energies weighted by duration: with 0.3 over 20 s and 0.6 over 10 s, sqrt((0.09
        // * 20 + 0.36 * 10) / 30) = sqrt(0.18) = 0.424; VDVs add as fourth powers without time
        // weights, since each dose already integrates its own time.
        const double a_w = std::sqrt((aa * aa * ta + ab * ab * tb) / (ta + tb)),
                     vdv = std::pow(std::pow(va, 4) + std::pow(vb, 4), 0.25), peak = std::max(pa, pb),
                     k = a == "z" ? 1 : 1.4;
        const std::string op = "1," + a + ",";
        // The 20 s and 10 s records make a 30 s operation.
        EXPECT_EQ(num(day, op + "duration"), 30) << a;
        EXPECT_NEAR(num(day, op + "a_w"), a_w, 1e-14 * a_w) << a;
        EXPECT_NEAR(num(day, op + "vdv"), vdv, 1e-14 * vdv) << a;
        // The dose is extrapolated from 30 s to 3 h, 10800 s, by 360^(1/4) = 4.356, times k.
        EXPECT_NEAR(num(day, op + "k_vdv_exp"), k * vdv * std::pow(3 * 3600 / 30., 0.25), 1e-13 * vdv) << a;
        // Peak and MTVV are exact maxima of the records' printed figures.
        EXPECT_EQ(num(day, op + "peak"), peak) << a;
        EXPECT_NEAR(num(day, op + "crest"), peak / a_w, 1e-14 * peak / a_w) << a;
        EXPECT_EQ(num(day, op + "mtvv"), std::max(ma, mb)) << a;
        // The record with the larger figure is named; even.csv is expected only when its figure is
        // strictly larger.
        EXPECT_EQ(day.at(op + "peak_record"), pa > pb ? "even.csv" : "rough.csv") << a;
        EXPECT_EQ(day.at(op + "mtvv_record"), ma > mb ? "even.csv" : "rough.csv") << a;
        EXPECT_EQ(day.at(op + "records"), "2");
        // Each record's own figures, as corvane-record gives them.
        for (const char *q : {"a_w", "peak", "crest", "mtvv", "vdv"}) {
            // Rows 1/1 and 1/2 hold each record's figures in operation 1, exactly as
            // corvane-record prints them.
            EXPECT_EQ(day.at("1/1," + a + "," + q), even.at(a + "," + q)) << a << q;
            EXPECT_EQ(day.at("1/2," + a + "," + q), rough.at(a + "," + q)) << a << q;
        }
        EXPECT_EQ(day.at("1/2," + a + ",record"), "rough.csv");
    }
    // The shock makes z's crest factor: the rough record's peak over the
    // operation's a_w, not the rough record's own.
    EXPECT_NE(day.at("1,z,crest"), rough.at("z,crest"));

    // The text form names the record that holds the peak and the one that holds the MTVV.
    r = assess({"--hours", "3", "z:rec=even.csv", "z:rec=rough.csv"}, d.path);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string z = "  z from 2 records: peak " + g4(num(rough, "z,peak")) + " m/s^2 in rough.csv, MTVV " +
                          g4(num(rough, "z,mtvv")) + " m/s^2 in rough.csv\n";
    EXPECT_NE(r.out.find(z), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("  z     Wk  "), std::string::npos);
    EXPECT_NE(r.out.find("even.csv + rough.csv, record column 4\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("  record even.csv: 4000 samples at 200 Hz, T = 20 s\n  record rough.csv: 2000 samples at "
                         "200 Hz, T = 10 s\n"),
              std::string::npos);
    // 30 s stand for 3 h, 10800 s: 360 times as long.
    EXPECT_NE(r.out.find("  records even.csv + rough.csv: 30 s stand for operation 1's 3 h, 360 times as long.\n"),
              std::string::npos);

    const std::string p = "corvane-assess: ";
    struct {
        std::vector<std::string> args;
        std::string err;
    } bad[] = {
        {{"--hours", "3", "z=0.5", "z:rec=even.csv"},
         p + "z:rec=even.csv: axis z of operation 1 given by a record and by a spectrum or level: only records of "
             "one operation add\n"},
        {{"--hours", "3", "xyz:rec=even.csv", "z=s.psd"},
         p + "z=s.psd: axis z of operation 1 given by a record and by a spectrum or level: only records of one "
             "operation add\n"},
        {{"--hours", "3", "z=0.5", "z=0.6"}, p + "z=0.6: axis z given twice in operation 1\n"},
        {{"--hours", "3", "xyz:rec=even.csv", "z:wb:rec=rough.csv"},
         p + "z:wb:rec=rough.csv: axis z of operation 1 weighted Wb here, Wk by its first record: records that add "
             "weigh it alike\n"},
        {{"--spine", "--hours", "3", "z:rec=even.csv", "z:rec=rough.csv"},
         p + "--spine: operation 1 gives z by several records; the spine's dose takes one an operation\n"},
        {{"--bands", "z:rec=even.csv", "z:rec=rough.csv"},
         p + "--bands: axis z of operation 1 is given by several records: their bands are each record's own; give "
             "each in an operation of its own\n"},
    };
    // Each bad mixing is refused with status 1 and exactly its message.
    for (auto &c : bad) {
        run_result b = assess(c.args, d.path);
        EXPECT_EQ(b.status, 1) << c.err;
        EXPECT_EQ(b.err, c.err);
    }
}

// A name for an operation: in the report's heading, escaped, and as the
// CSV's name row, as typed; only right after its --hours.
TEST(assess_record, operation_names)
{
    tmpdir d;
    // The second name holds an escape character, which the report must print escaped as \x1B.
    run_result r = assess({"--hours", "4", "--name", "loader", "z=0.5", "--hours", "2", "--name=cab \x1b[1m", "z=0.3",
                           "--hours", "1", "z=0.1"},
                          d.path);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\nOperation 1, loader: 4 h\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nOperation 2, cab \\x1B[1m: 2 h\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nOperation 3: 1 h\n"), std::string::npos) << r.out;
    // A name with a comma must come out quoted in the CSV.
    r = assess({"--csv", "--hours", "4", "--name", "loader, north", "z=0.5", "--hours", "2", "z=0.3"}, d.path);
    ASSERT_EQ(r.status, 0) << r.err;
    // The name row comes right after the header, before operation 1's hours.
    EXPECT_EQ(r.out.substr(0, r.out.find("1,,hours")), "operation,axis,quantity,value\n1,,name,\"loader, north\"\n");
    // Operation 2 has no name, so no name row follows.
    EXPECT_EQ(r.out.find(",name,", r.out.find("1,,hours")), std::string::npos);

    const std::string p = "corvane-assess: ";
    struct {
        std::vector<std::string> args;
        std::string err;
    } bad[] = {
        {{"--hours", "4", "z=0.5", "--name", "loader"},
         p + "--name loader: a name follows its operation's --hours, as --hours 4 --name loader\n"},
        {{"--name", "loader", "--hours", "4", "z=0.5"},
         p + "--name loader: a name follows its operation's --hours, as --hours 4 --name loader\n"},
        {{"--hours", "4", "--name", "a", "--name", "b", "z=0.5"},
         p + "--name b: a name follows its operation's --hours, as --hours 4 --name loader\n"},
        {{"--hours", "4", "--name", "", "z=0.5"}, p + "--name needs a text, as --hours 4 --name loader\n"},
        {{"--hours", "4", "--name"}, p + "--name needs a value\n"},
    };
    // Each misplaced or empty name is refused with status 1 and its message.
    for (auto &c : bad) {
        run_result b = assess(c.args, d.path);
        EXPECT_EQ(b.status, 1) << c.err;
        EXPECT_EQ(b.err, c.err);
    }
}
