// The spine's dose through the built corvane-record and corvane-assess:
// the shock record of known dose read as a user writes it, the health
// assessment against the library's own functions on the same inputs, the
// worked example's figures reached through the options, spans without seat
// contact, the refusals, and a day of two operations against Formula 5
// worked by hand from each record's dose.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "harness.h"
#include "spine/daily.h"
#include "spine/health.h"

namespace {

run_result record(const std::vector<std::string> &args, const std::string &dir)
{
    return run_program(RECORD_EXE, "CORVANE_RECORD_WIN", dir, "", args);
}

run_result assess(const std::vector<std::string> &args, const std::string &dir)
{
    return run_program(ASSESS_EXE, "CORVANE_ASSESS_WIN", dir, "", args);
}

// The CSV forms as their key (every field but the last) to the value.
std::map<std::string, std::string> rows(const std::string &csv)
{
    std::map<std::string, std::string> m;
    for (std::size_t at = 0, end; (end = csv.find('\n', at)) != std::string::npos; at = end + 1) {
        std::size_t comma = csv.rfind(',', end);
        m[csv.substr(at, comma - at)] = csv.substr(comma + 1, end - comma - 1);
    }
    return m;
}

double value(const std::map<std::string, std::string> &m, const std::string &key)
{
    auto i = m.find(key);
    return i == m.end() ? NAN : std::strtod(i->second.c_str(), nullptr);
}

// v as "%.17g", whole: the text of an option.
std::string text(double v)
{
    char b[64];
    std::snprintf(b, sizeof b, "%.17g", v);
    return b;
}

// v as a record's cells are written.
std::string cell(double v)
{
    char b[64];
    std::snprintf(b, sizeof b, "%.9g", v);
    return b;
}

// v as the reports print a figure, "%.4g", right-aligned in width.
std::string g4(double v, std::size_t width = 0)
{
    char b[64];
    std::snprintf(b, sizeof b, "%.4g", v);
    std::string t = b;
    return std::string(width > t.size() ? width - t.size() : 0, ' ') + t;
}

// The shortest text that reads back as v, as the programs write numbers.
std::string shortest(double v)
{
    char b[32];
    return std::string(b, std::to_chars(b, b + sizeof b, v).ptr);
}

// A record "time,z" at fs: rest (level) with one-sample shocks of height
// at the samples given.
std::string shocks(double fs, long n, const std::vector<long> &at, double height, double level = 0)
{
    std::string s = "time,z\n";
    std::size_t k = 0;
    for (long i = 0; i < n; i++) {
        double v = level;
        if (k < at.size() && at[k] == i) {
            v += height;
            k++;
        }
        s += cell(double(i) / fs) + "," + cell(v) + "\n";
    }
    return s;
}

// The shock record of known dose: 10 s at 256 Hz, 60 m/s^2 at 1, 3, 5, 7
// and 9 s; Dz 20.94 by the exact response.
std::string five_shocks(double level = 0)
{
    return shocks(256, 2560, {256, 768, 1280, 1792, 2304}, 60, level);
}

const std::vector<std::string> male_20_20_120 = {"--sex", "male", "--start-age", "20", "--years", "20", "--days",
                                                 "120"};

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

// Dz 20.94 with the offset kept, and again with 9.81 m/s^2 on every sample
// taken off by default (its median, 9.81 exactly); the figures of ISO
// 2631-1 stay as they were without --spine.
TEST(spine_run, five_shocks)
{
    tmpdir d;
    spit(d / "five.csv", five_shocks());
    spit(d / "five-g.csv", five_shocks(9.81));

    run_result kept = record({"--spine", "--keep-offset", "--csv", "five.csv"}, d.path);
    ASSERT_EQ(kept.status, 0) << kept.err;
    EXPECT_EQ(kept.err, "");
    auto k = rows(kept.out);
    EXPECT_NEAR(value(k, "z,spine_dz"), 20.94, 0.01);
    EXPECT_EQ(k["z,spine_offset"], "0");
    EXPECT_EQ(k["z,spine_contact_s"], "10");
    EXPECT_EQ(k["z,spine_segments"], "1");
    // The largest response peak: 60 times a one-sample spike's, 0.2494.
    EXPECT_NEAR(value(k, "z,spine_largest_peak"), 60 * 0.2494, 0.01);

    run_result off = record({"--spine", "--csv", "five-g.csv"}, d.path);
    ASSERT_EQ(off.status, 0) << off.err;
    auto o = rows(off.out);
    EXPECT_NEAR(value(o, "z,spine_dz"), 20.94, 0.01);
    EXPECT_NEAR(value(o, "z,spine_dz"), value(k, "z,spine_dz"), 1e-9);
    EXPECT_EQ(o["z,spine_offset"], "9.81");

    // Without --spine: the same bytes less the spine's rows, and none of them.
    run_result plain = record({"--csv", "five-g.csv"}, d.path);
    ASSERT_EQ(plain.status, 0);
    std::string less;
    for (std::size_t at = 0, end; (end = off.out.find('\n', at)) != std::string::npos; at = end + 1)
        if (off.out.compare(at, 8, "z,spine_") != 0)
            less += off.out.substr(at, end - at + 1);
    EXPECT_EQ(plain.out, less);
    EXPECT_EQ(plain.out.find("spine"), std::string::npos);

    run_result report = record({"--spine", "five-g.csv"}, d.path);
    ASSERT_EQ(report.status, 0);
    EXPECT_NE(report.out.find("\nSpine (ISO 2631-5, multiple shocks): z as read, unweighted\n"
                              "  offset, m/s^2              9.81\n"
                              "  response peaks              " + o["z,spine_peaks"] + "\n"
                              "  largest peak, m/s^2       14.96\n"
                              "  Dz, m/s^2                 20.94\n"
                              "  seat contact tm, s           10\n"
                              "  Dz = 1.07 (sum of the response's positive peaks^6)^1/6 over tm.\n"
                              "  Offset: the median of z's first 10 s, taken off.\n\nNotes\n"),
              std::string::npos)
        << report.out;
}

// The daily dose and the health assessment of a record: the program's
// figures are the library's on the same dose, td and tm, to the bit. With
// the hours that make Dzd the worked example's 55.97, its Sd 1.62, R 1.22
// and probability 0.37 come out.
TEST(spine_run, health)
{
    tmpdir d;
    spit(d / "five.csv", five_shocks(9.81));
    run_result r = record(std::vector<std::string>{"--spine", "--csv", "--hours", "6.5"} + male_20_20_120 +
                              std::vector<std::string>{"five.csv"},
                          d.path);
    ASSERT_EQ(r.status, 0) << r.err;
    auto m = rows(r.out);
    const double dz = value(m, "z,spine_dz");
    const spine_condition c[] = {{dz, 6.5 * 3600, 10}};
    const double dzd = spine_daily_dose(c).dzd;
    EXPECT_NEAR(dzd, dz * std::pow(6.5 * 360, 1.0 / 6), 1e-9 * dzd);
    const spine_health h = assess_spine(dzd, {occupant_sex::male, 20, 20, 120});
    EXPECT_EQ(m["z,spine_td_hours"], "6.5");
    EXPECT_EQ(m["z,spine_dzd"], shortest(dzd));
    EXPECT_EQ(m["z,spine_sd"], shortest(h.sd));
    EXPECT_EQ(m["z,spine_r"], shortest(h.r));
    EXPECT_EQ(m["z,spine_probability"], shortest(h.p));
    EXPECT_EQ(m["z,spine_r_10"], shortest(h.r_risk[0]));
    EXPECT_EQ(m["z,spine_r_50"], shortest(h.r_risk[1]));
    EXPECT_EQ(m["z,spine_r_90"], shortest(h.r_risk[2]));
    EXPECT_EQ(m["z,spine_sex"], "male");
    // Table C.2's R of 10, 50 and 90 % risk.
    EXPECT_NEAR(value(m, "z,spine_r_10"), 0.72, 0.005);
    EXPECT_NEAR(value(m, "z,spine_r_50"), 1.42, 0.005);
    EXPECT_NEAR(value(m, "z,spine_r_90"), 2.17, 0.005);

    // td = tm (55.9679 / Dz)^6: Dzd is the worked example's.
    const std::string hours = text(10.0 / 3600 * std::pow(55.9679 / dz, 6));
    r = record(std::vector<std::string>{"--spine", "--csv", "--hours", hours} + male_20_20_120 +
                   std::vector<std::string>{"five.csv"},
               d.path);
    ASSERT_EQ(r.status, 0) << r.err;
    m = rows(r.out);
    EXPECT_NEAR(value(m, "z,spine_dzd"), 55.97, 0.01);
    EXPECT_NEAR(value(m, "z,spine_sd"), 1.62, 0.01);
    EXPECT_NEAR(value(m, "z,spine_r"), 1.22, 0.01);
    EXPECT_NEAR(value(m, "z,spine_probability"), 0.37, 0.01);

    // The report: the figures, and no limit invented.
    r = record(std::vector<std::string>{"--spine", "--hours", hours} + male_20_20_120 +
                   std::vector<std::string>{"five.csv"},
               d.path);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("  daily exposure td, h      1.014\n"
                         "  Dzd, m/s^2                55.97\n"
                         "  health: male, from 20 years of age for 20 years, 120 days a year\n"
                         "  Sd, MPa                   1.623\n"
                         "  R                          1.22\n"
                         "  injury probability       0.3672\n"
                         "  R of 10 / 50 / 90 % risk: 0.7219 / 1.415 / 2.173\n"
                         "  No limit: ISO 2631-5 sets none for R or the probability; the R of 10,\n"
                         "  50 and 90 % risk stand beside them for comparison.\n"
                         "  Dz = 1.07 (sum of the response's positive peaks^6)^1/6 over tm;\n"
                         "  Dzd = Dz (td / tm)^1/6.\n"),
              std::string::npos)
        << r.out;
}

// A span without seat contact: its samples left out of the dose and of tm,
// the record split there, each stretch with its offset. A shock inside it
// is not counted; one just after it (the landing) is.
TEST(spine_run, no_contact)
{
    tmpdir d;
    spit(d / "five.csv", five_shocks(9.81));
    run_result r = record({"--spine", "--csv", "--no-contact", "2.9-3.1", "five.csv"}, d.path);
    ASSERT_EQ(r.status, 0) << r.err;
    auto m = rows(r.out);
    // 2.9 to 3.1 s at 256 Hz: samples 743 to 793, 51 of them.
    EXPECT_EQ(m["z,spine_contact_s"], shortest(2509.0 / 256));
    EXPECT_EQ(m["z,spine_segments"], "2");
    EXPECT_EQ(m["z,spine_no_contact"], "2.9-3.1");
    const double whole = 20.9355;
    EXPECT_NEAR(value(m, "z,spine_dz"), whole * std::pow(0.8, 1.0 / 6), 0.01);

    // The shock at 3 s is the first sample after a span ending at 2.999.
    r = record({"--spine", "--csv", "--no-contact", "2-2.999", "five.csv"}, d.path);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NEAR(value(rows(r.out), "z,spine_dz"), whole, 0.01);

    // Every sample without contact: no dose.
    r = record({"--spine", "--no-contact", "0-10", "five.csv"}, d.path);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("a_w, m/s^2"), std::string::npos);
    EXPECT_EQ(r.out.find("Spine"), std::string::npos);
    EXPECT_EQ(r.err, "corvane-record: five.csv: no spine dose: no sample in seat contact: every one lies in a "
                     "--no-contact span\n");
}

// Bad parameters: one line, status 1, before the record is read (it is
// not there to read).
TEST(spine_run, refused)
{
    tmpdir d;
    const std::vector<std::string> full = {"--spine", "--hours", "8"};
    const struct {
        std::vector<std::string> args;
        const char *line;
    } cases[] = {
        {full + std::vector<std::string>{"--sex", "other"}, "--sex other: the sex is male or female"},
        {full + std::vector<std::string>{"--start-age", "-1"},
         "--start-age -1: the age at the exposure's start is a number of years, 0 or more"},
        {full + std::vector<std::string>{"--start-age", "nan"},
         "--start-age nan: the age at the exposure's start is a number of years, 0 or more"},
        {full + std::vector<std::string>{"--years", "0"}, "--years 0: the years of exposure are a whole number, 1 or more"},
        {full + std::vector<std::string>{"--years", "2.5"},
         "--years 2.5: the years of exposure are a whole number, 1 or more"},
        {full + std::vector<std::string>{"--days", "0"},
         "--days 0: the days of exposure a year are more than 0 and at most 366"},
        {full + std::vector<std::string>{"--days", "367"},
         "--days 367: the days of exposure a year are more than 0 and at most 366"},
        {full + std::vector<std::string>{"--sex", "female"},
         "the health assessment needs --sex, --start-age, --years and --days: --start-age, --years, --days missing"},
        {full + std::vector<std::string>{"--sex", "male", "--start-age", "100", "--years", "30", "--days", "100"},
         "--start-age 100 --years 30: the exposure reaches an age at which the spine's ultimate strength is no more "
         "than its static stress"},
        {std::vector<std::string>{"--spine"} + male_20_20_120,
         "the health assessment needs the daily exposure: give --hours"},
        {{"--spine", "--bands"},
         "--bands and --spine: the bands come instead of the figures, the dose beside them; give one"},
        {{"--hours", "8"}, "--hours without --spine"},
        {{"--no-contact", "1-2"}, "--no-contact without --spine"},
        {male_20_20_120, "--sex, --start-age, --years or --days without --spine"},
        {{"--spine", "--hours", "25"}, "--hours 25: the daily exposure is a number of hours, above 0 and at most 24"},
        {{"--spine", "--hours", "0"}, "--hours 0: the daily exposure is a number of hours, above 0 and at most 24"},
        {{"--spine", "--no-contact", "3-2"}, "--no-contact 3-2: 3-2: a span ends after it starts"},
        {{"--spine", "--no-contact", "1-2,1.5-3"}, "--no-contact 1-2,1.5-3: 1.5-3: the spans go in rising order, apart"},
        {{"--spine", "--no-contact", "5"},
         "--no-contact 5: 5: a span is FROM-TO in s from the first sample, as 12.5-13.1"},
        {{"--spine", "--no-contact", "1-2,"},
         "--no-contact 1-2,: : a span is FROM-TO in s from the first sample, as 12.5-13.1"},
        {{"--spine=1"}, "--spine=1: --spine takes no value"},
    };
    for (const auto &c : cases) {
        run_result r = record(c.args + std::vector<std::string>{"missing.csv"}, d.path);
        EXPECT_EQ(r.status, 1) << c.line;
        EXPECT_EQ(r.out, "") << c.line;
        EXPECT_EQ(r.err, std::string("corvane-record: ") + c.line + "\n");
    }
    // corvane-assess takes the occupant's options alike.
    run_result r = assess({"--spine", "--days", "400", "--hours", "2", "z:rec=missing.csv"}, d.path);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "corvane-assess: --days 400: the days of exposure a year are more than 0 and at most 366\n");
    r = assess({"--sex", "male", "--hours", "2", "z:rec=missing.csv"}, d.path);
    EXPECT_EQ(r.err, "corvane-assess: --sex, --start-age, --years or --days without --spine\n");
    r = assess({"--spine", "--bands", "z:rec=missing.csv"}, d.path);
    EXPECT_EQ(r.err, "corvane-assess: --bands and --spine: the spine's dose is of the day\n");
    r = assess({"--spine", "--hours", "2", "xy:rec=missing.csv", "z=0.5"}, d.path);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "corvane-assess: --spine: no operation gives z by a record, as z:rec=RECORD; the dose is "
                     "taken from one\n");
}

// A record below 256 samples a second, or without z: its figures of ISO
// 2631-1, then the line saying why it has no dose, status 1; in a day alike.
TEST(spine_run, rate_too_low)
{
    tmpdir d;
    spit(d / "r200.csv", shocks(200, 2000, {200, 1000}, 40));
    run_result plain = record({"r200.csv"}, d.path);
    ASSERT_EQ(plain.status, 0);
    run_result r = record({"--spine", "--hours", "2", "r200.csv"}, d.path);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, plain.out);
    EXPECT_EQ(r.err, "corvane-record: r200.csv: no spine dose: 200 Hz: the spine response needs a record of 256 "
                     "samples a second or more\n");

    // No z to take a dose of: the same.
    spit(d / "x.csv", "time,x\n" + five_shocks().substr(7));
    r = record({"--spine", "x.csv"}, d.path);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, record({"x.csv"}, d.path).out);
    EXPECT_EQ(r.err, "corvane-record: x.csv: no spine dose: the record has no z axis, and the dose is of z\n");

    spit(d / "five.csv", five_shocks());
    r = assess({"--spine", "--hours", "2", "z:rec=five.csv", "--hours", "1", "z:rec=r200.csv"}, d.path);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("  Dzd, m/s^2           at least "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("    operation 2 without a record of z: not in it\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.err, "corvane-assess: r200.csv: no spine dose: 200 Hz: the spine response needs a record of 256 "
                     "samples a second or more\n");
}

// Two operations with records: Dzd is (sum Dz^6 td / tm)^1/6 worked by hand
// from each record's Dz as corvane-record gives it; an operation whose z
// is a level leaves the day's dose a lower bound, said so.
TEST(spine_run, day_of_two_operations)
{
    tmpdir d;
    spit(d / "a.csv", shocks(512, 5120, {600, 1800, 3000}, 50, 9.81));
    spit(d / "b.csv", shocks(1000, 12000, {1000, 5000}, 80, -9.81));
    double dz[2], tm[2] = {10, 12};
    const double td[2] = {3 * 3600, 4.5 * 3600};
    int k = 0;
    for (const char *name : {"a.csv", "b.csv"}) {
        run_result r = record({"--spine", "--csv", name}, d.path);
        ASSERT_EQ(r.status, 0) << r.err;
        auto m = rows(r.out);
        dz[k] = value(m, "z,spine_dz");
        EXPECT_EQ(value(m, "z,spine_contact_s"), tm[k]);
        k++;
    }
    const double hand = std::pow(std::pow(dz[0], 6) * td[0] / tm[0] + std::pow(dz[1], 6) * td[1] / tm[1], 1.0 / 6);

    run_result r = assess({"--spine", "--csv", "--hours", "3", "z:rec=a.csv", "--hours", "4.5", "z:rec=b.csv"}, d.path);
    ASSERT_EQ(r.status, 0) << r.err;
    auto m = rows(r.out);
    EXPECT_EQ(value(m, "1,z,spine_dz"), dz[0]);
    EXPECT_EQ(value(m, "2,z,spine_dz"), dz[1]);
    EXPECT_NEAR(value(m, "day,z,spine_dzd"), hand, 1e-12 * hand);
    EXPECT_EQ(m["day,z,spine_complete"], "yes");

    // The health assessment of the day, as the library gives it from Dzd.
    r = assess(std::vector<std::string>{"--spine", "--csv"} + male_20_20_120 +
                   std::vector<std::string>{"--hours", "3", "z:rec=a.csv", "--hours", "4.5", "z:rec=b.csv", "--hours",
                                            "1", "x=0.3", "z=0.2"},
               d.path);
    ASSERT_EQ(r.status, 0) << r.err;
    m = rows(r.out);
    EXPECT_EQ(m["day,z,spine_complete"], "no");
    EXPECT_NEAR(value(m, "day,z,spine_dzd"), hand, 1e-12 * hand);
    const spine_health h = assess_spine(value(m, "day,z,spine_dzd"), {occupant_sex::male, 20, 20, 120});
    EXPECT_EQ(m["day,z,spine_r"], shortest(h.r));
    EXPECT_EQ(m["day,z,spine_probability"], shortest(h.p));

    r = assess(std::vector<std::string>{"--spine"} + male_20_20_120 +
                   std::vector<std::string>{"--hours", "3", "z:rec=a.csv", "--hours", "4.5", "z:rec=b.csv", "--hours",
                                            "1", "z=0.2"},
               d.path);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::size_t at = r.out.find("\nSpine (ISO 2631-5");
    ASSERT_NE(at, std::string::npos) << r.out;
    auto largest = [&](const char *name) {
        return value(rows(record({"--spine", "--csv", name}, d.path).out), "z,spine_largest_peak");
    };
    const std::string want = "\nSpine (ISO 2631-5, multiple shocks): daily dose from z as read\n"
                             "  operation        Dz      tm, s      td, h   largest peak\n"
                             "  1         " + g4(dz[0], 9) + "         10          3" + g4(largest("a.csv"), 15) +
                             "\n  2         " + g4(dz[1], 9) + "         12        4.5" + g4(largest("b.csv"), 15) +
                             "\n  Dzd, m/s^2           at least " + g4(hand) +
                             "\n    operation 3 without a record of z: not in it\n";
    EXPECT_EQ(r.out.substr(at, want.size()), want);
}
