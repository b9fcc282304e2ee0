// corvane-assess --bands and --cumulative as a user runs them: where each
// file's weighted level lies, agreeing with the a_w the day's report prints.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "harness.h"

// Every run in this file goes through here, so the program and the name passed along with it are
// set in one place; each test gives its own folder and arguments.
static run_result assess(const std::vector<std::string> &args, const std::string &dir)
{
    return run_program(ASSESS_EXE, "CORVANE_ASSESS_WIN", dir, "", args);
}

// The sample is copied under its bare name, so the program is given that relative name and the
// file field the tests compare reads "seat-z.psd" and not a path.
static void copy_sample(const tmpdir &d, const std::string &name)
{
    spit(d / name, slurp(std::string(EXAMPLES_DIR) + "/" + name));
}

// A CSV's rows as field lists, the quoting undone; the header first.
static std::vector<std::vector<std::string>> rows_of(const std::string &text)
{
    // A doubled quote inside a quoted field yields one quote, and a comma or newline splits only
    // outside quotes. For example, a,"b""c",d then a newline gives {"a", "b\"c", "d"}.
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> f(1);
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); i++) {
        char c = text[i];
        if (quoted && c == '"' && i + 1 < text.size() && text[i + 1] == '"')
            f.back() += text[++i];
        else if (c == '"')
            quoted = !quoted;
        else if (c == ',' && !quoted)
            f.emplace_back();
        else if (c == '\n' && !quoted) {
            // A row is kept only when its newline is reached, so text after the last newline is
            // never returned.
            rows.push_back(f);
            f.assign(1, "");
        } else
            f.back() += c;
    }
    return rows;
}

// The day's CSV figure a_w of an axis, as text.
static std::string day_a_w(const tmpdir &d, const std::string &axis, const std::string &arg)
{
    run_result r = assess({"--csv", "--hours", "1", arg}, d.path);
    const std::string key = "1," + axis + ",a_w,";
    std::size_t at = r.out.find(key);
    // With no newline after the key, the length comes out huge and substr takes the rest of the
    // output. A missing key gives "", which no figure printed by the program will match.
    return at == std::string::npos ? "" : r.out.substr(at + key.size(), r.out.find('\n', at) - at - key.size());
}

// The bands of each sample: their mean squares add up to a_w^2, their
// shares to 1, the edges meet, and the last level reached is a_w itself,
// as the day's CSV gives it.
TEST(bands_run, add_up_to_a_w)
{
    tmpdir d;
    for (const char *f : {"seat-x.psd", "seat-z.psd", "floor-cb.psd"})
        copy_sample(d, f);
    std::vector<std::string> args{"--bands", "--csv", "x=seat-x.psd", "z=seat-z.psd", "--hours", "2",
                                  "z:si:wb=floor-cb.psd", "y:si:wf=floor-cb.psd"};
    run_result r = assess(args, d.path);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    auto rows = rows_of(r.out);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0], (std::vector<std::string>{"operation", "axis", "file", "units", "weighting", "input_level",
                                                 "a_w", "band_hz", "lower_hz", "upper_hz", "band_a_w", "share",
                                                 "a_w_reached"}));
    // The key joins the operation and the axis, as "2z" for operation 2's z axis, so the two
    // operations reading floor-cb.psd stay apart.
    std::map<std::string, std::vector<std::vector<std::string>>> by_axis;
    for (std::size_t i = 1; i < rows.size(); i++) {
        ASSERT_EQ(rows[i].size(), 13u) << i;
        by_axis[rows[i][0] + rows[i][1]].push_back(rows[i]);
    }
    struct { const char *key, *arg, *first_band, *last_band; } axes[] = {
        {"1x", "x=seat-x.psd", "0.5", "80"},
        {"1z", "z=seat-z.psd", "0.5", "80"},
        {"2z", "z:si:wb=floor-cb.psd", "0.25", "100"},   // 0.25 Hz steps to 100 Hz
        {"2y", "y:si:wf=floor-cb.psd", "0.25", "3.15"},   // Wf ends at 3.15 Hz
    };
    // Four groups: operation 1 with x and z, and operation 2 with z and y.
    ASSERT_EQ(by_axis.size(), 4u);
    for (auto &a : axes) {
        SCOPED_TRACE(a.arg);
        auto &b = by_axis[a.key];
        ASSERT_FALSE(b.empty());
        EXPECT_EQ(b.front()[7], a.first_band);
        EXPECT_EQ(b.back()[7], a.last_band);
        const std::string aw = b.front()[6];
        // The axis letter is the key's second character, and the figure is checked against a
        // separate --csv run of the same operation.
        EXPECT_EQ(aw, day_a_w(d, std::string(1, a.key[1]), a.arg));
        EXPECT_EQ(b.back()[12], aw);
        double sq = 0, share = 0, w = std::stod(aw);
        for (std::size_t i = 0; i < b.size(); i++) {
            EXPECT_EQ(b[i][6], aw);
            if (i > 0) {
                // Bands meet edge to edge: each lower_hz is printed exactly as the previous row's
                // upper_hz.
                EXPECT_EQ(b[i][8], b[i - 1][9]);
            }
            sq += std::stod(b[i][10]) * std::stod(b[i][10]);
            share += std::stod(b[i][11]);
        }
        // The tolerance scales with a_w², so the check is relative, about twelve digits.
        EXPECT_NEAR(sq, w * w, 1e-12 * w * w);
        EXPECT_NEAR(share, 1, 1e-12);
    }
}

// The build-up over frequency starts at 0 and rises to a_w, to the digit.
TEST(bands_run, cumulative_ends_at_a_w)
{
    tmpdir d;
    copy_sample(d, "seat-z.psd");
    copy_sample(d, "floor-cb.psd");
    for (const char *arg : {"z=seat-z.psd", "x:si=floor-cb.psd"}) {
        SCOPED_TRACE(arg);
        run_result r = assess({"--cumulative", arg}, d.path);
        ASSERT_EQ(r.status, 0) << r.err;
        auto rows = rows_of(r.out);
        ASSERT_GT(rows.size(), 3u);
        EXPECT_EQ(rows[0], (std::vector<std::string>{"operation", "axis", "file", "units", "weighting",
                                                     "frequency_hz", "a_w_reached"}));
        // rows[1] is the first data row, after the header, and the build-up starts there from
        // nothing.
        EXPECT_EQ(rows[1][6], "0");
        EXPECT_EQ(rows.back()[6], day_a_w(d, std::string(1, arg[0]), arg));
        for (std::size_t i = 2; i < rows.size(); i++) {
            // Frequencies strictly rise while the level only never falls, since a band can add
            // nothing.
            EXPECT_GT(std::stod(rows[i][5]), std::stod(rows[i - 1][5])) << i;
            EXPECT_GE(std::stod(rows[i][6]), std::stod(rows[i - 1][6])) << i;
        }
    }
}

// The table a person reads: the file's levels, one line a band, the
// dominant band; a level given has no spectrum, and is noted.
TEST(bands_run, report)
{
    tmpdir d;
    copy_sample(d, "seat-z.psd");
    run_result r = assess({"--bands", "z=seat-z.psd", "x=0.3"}, d.path);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string head = "Where the weighted level lies: one-third-octave bands\n"
                             "\n"
                             "Operation 1, z: seat-z.psd, G^2/Hz, Wk\n"
                             "  input level 1.187 m/s^2, a_w = 0.9592 m/s^2 from 0.5 to 80 Hz\n"
                             "   band Hz     from Hz       to Hz   a_w m/s^2  of a_w^2  a_w reached\n"
                             "       0.5      0.4467      0.5623     0.04697     0.2 %      0.04697\n";
    // The head and tail are compared exactly; the middle band rows are left unchecked.
    EXPECT_EQ(r.out.substr(0, head.size()), head);
    const std::string tail = "        80       70.79       89.13   0.0008458     0.0 %       0.9592\n"
                             "  dominant band: 4 Hz, 0.5583 m/s^2, 33.9 % of a_w^2\n"
                             "\n"
                             "Notes\n"
                             "  Operation 1, x: a level given, no spectrum to spread.\n";
    // Without this check a short output would make the subtraction wrap and substr throw, rather
    // than fail the test cleanly.
    ASSERT_GE(r.out.size(), tail.size());
    EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail);
}

// A spectrum exported as a table spreads as the same spectrum in corvane's
// form, line for line but its name; a record gives its own bands; a bad
// cell of a table is refused with its line.
TEST(bands_run, tables_and_records)
{
    tmpdir d;
    copy_sample(d, "seat-z.psd");
    copy_sample(d, "seat-record.csv");
    // The table starts with the UTF-8 byte-order mark and uses semicolons, so the reader must skip
    // the mark and take a separator other than the comma.
    std::string table = "\xEF\xBB\xBF" "frequency;psd\n", text = slurp(d / "seat-z.psd");
    for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
        std::string f, a, line = text.substr(at, end - at);
        // The frequency runs up to the first space, and the amplitude starts at the first
        // non-blank character after it.
        std::size_t gap = line.find(' ');
        f = line.substr(0, gap);
        a = line.substr(line.find_first_not_of(' ', gap));
        // Only the first dot of each cell becomes a comma, so 0.5 turns into 0,5, a decimal comma.
        for (std::string *v : {&f, &a})
            if (std::size_t dot = v->find('.'); dot != std::string::npos)
                (*v)[dot] = ',';
        table += f + ";" + a + "\n";
    }
    spit(d / "export.csv", table);
    for (const char *form : {"--bands", "--cumulative"}) {
        SCOPED_TRACE(form);
        run_result plain = assess({form, "--csv", "z=seat-z.psd"}, d.path);
        run_result got = assess({form, "--csv", "z:table=export.csv"}, d.path);
        ASSERT_EQ(got.status, 0) << got.err;
        auto want = rows_of(plain.out), rows = rows_of(got.out);
        ASSERT_EQ(rows.size(), want.size());
        for (std::size_t i = 1; i < rows.size(); i++) {
            EXPECT_EQ(rows[i][2], "export.csv");
            // Once the file field is checked, it is replaced by the plain run's name, so the rest
            // of the row must match field for field.
            rows[i][2] = want[i][2];
            EXPECT_EQ(rows[i], want[i]) << i;
        }
    }

    // One run mixes a record for x and y with a table for z, so the notes about records are tested
    // beside a table's bands.
    run_result r = assess({"--bands", "xy:rec=seat-record.csv", "z:table=export.csv"}, d.path);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\nOperation 1, z: export.csv, G^2/Hz, Wk\n"), std::string::npos);
    EXPECT_NE(r.out.find("\nOperation 1, x: seat-record.csv, record in m/s^2, Wd\n"), std::string::npos);
    const std::string notes = "\nNotes\n"
                              "  A record's bands split its whole weighted record over frequency, so\n"
                              "  that the rows add up to a_w^2: below and above hold what lies outside\n"
                              "  the weighting's nominal range (corvane-record --bands says how).\n";
    ASSERT_GE(r.out.size(), notes.size());
    EXPECT_EQ(r.out.substr(r.out.size() - notes.size()), notes);

    spit(d / "bad.csv", "f;psd\n1;0,01\n2;x\n");
    run_result bad = assess({"--bands", "z:table=bad.csv"}, d.path);
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.out, "");
    // rfind from position 0 tests only whether err starts with the prefix, leaving the cell's own
    // wording free.
    EXPECT_EQ(bad.err.rfind("corvane-assess: bad.csv:3: ", 0), 0u) << bad.err;
}

TEST(bands_run, refused)
{
    tmpdir d;
    copy_sample(d, "seat-z.psd");
    // The second line's amplitude 0 lies below the lowest amplitude the program takes, and the
    // error quotes the line.
    spit(d / "bad.psd", "1 1e-3\n2 0\n");
    // Windows takes no quote in a file name
    const std::string odd = windows() ? "a,b.psd" : "a,\"b\".psd";
    spit(d / odd, slurp(d / "seat-z.psd"));
    struct { std::vector<std::string> args; const char *err; } rows[] = {
        {{"--bands", "--cumulative", "z=seat-z.psd"}, "corvane-assess: --bands and --cumulative: give one of them\n"},
        {{"--bands", "--plot", "day.png", "z=seat-z.psd"},
         "corvane-assess: --bands and --plot: the picture is of the day\n"},
        {{"--bands=1", "z=seat-z.psd"}, "corvane-assess: --bands=1: --bands takes no value\n"},
        {{"--bands"}, "corvane-assess: no operation: give one, as --hours 8 z=seat-z.psd "
                      "(corvane-assess --help tells more)\n"},
        {{"--bands", "z=bad.psd"}, "corvane-assess: bad.psd:2: amplitude below 1e-60: \"2 0\"\n"},
        // without --bands the duration comes first
        {{"z=seat-z.psd"}, "corvane-assess: z=seat-z.psd: no operation yet: give its duration first, "
                           "as --hours 8 z=seat-z.psd\n"},
    };
    for (auto &r : rows) {
        SCOPED_TRACE(r.err);
        run_result o = assess(r.args, d.path);
        // Each refusal must exit with 1, print nothing on standard output, and give exactly one
        // line on standard error.
        EXPECT_EQ(o.status, 1);
        EXPECT_EQ(o.out, "");
        EXPECT_EQ(o.err, r.err);
    }
    // a name with a comma and quotes is one field
    run_result o = assess({"--bands", "--csv", "z=" + odd}, d.path);
    ASSERT_EQ(o.status, 0);
    // rows_of undoes the CSV quoting, so getting the exact name back shows the field was quoted
    // whole; at() throws if the row or field is missing.
    EXPECT_EQ(rows_of(o.out).at(1).at(2), odd);
}
