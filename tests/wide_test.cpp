// The wide CSV and several records in one corvane-record command, as users
// meet them: the built programs run on records written here.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "harness.h"

namespace {

// Runs the built corvane-record in dir with args; the other two strings pass to run_program as
// they stand, and the result carries status, standard output and standard error.
run_result record(const std::vector<std::string> &args, const std::string &dir)
{
    return run_program(RECORD_EXE, "CORVANE_RECORD_WIN", dir, "", args);
}

// The same as record, for the built corvane-assess.
run_result assess(const std::vector<std::string> &args, const std::string &dir)
{
    return run_program(ASSESS_EXE, "CORVANE_ASSESS_WIN", dir, "", args);
}

// A record as a logger writes it: time and three axes, the z with gravity.
std::string make_record(double fs, double seconds, double fx, double shock)
{
    std::string text = "time,x,y,z\n";
    char b[160];
    // Rows number fs·seconds, rounded: a.csv below gets 200·12 = 2400 rows, and its shock goes
    // into z on row n/2 = 1200 alone.
    const long n = std::lround(fs * seconds);
    for (long i = 0; i < n; i++) {
        const double t = double(i) / fs;
        const double z = 9.81 + 0.4 * std::sin(2 * std::numbers::pi * 4 * t) + (i == n / 2 ? shock : 0);
        // %.9g keeps nine significant digits; snprintf's return, the characters it wrote, sets how
        // much of b is appended, so b must hold a whole row.
        text.append(b, std::size_t(std::snprintf(b, sizeof b, "%.9g,%.9g,%.9g,%.9g\n", t,
                                                 0.3 * std::sin(2 * std::numbers::pi * fx * t), 0.1 * std::cos(2 * std::numbers::pi * 2 * t), z)));
    }
    return text;
}

std::vector<std::string> split(const std::string &s, char sep)
{
    // Starts with one empty field, so an empty string gives one empty field and a separator at the
    // end leaves an empty last field.
    std::vector<std::string> out(1);
    bool quoted = false;
    for (char c : s) {
        // A quote flips the state and stays in the field: a,"b,c" splits on commas into a and
        // "b,c" with its quotes; a doubled quote flips twice and leaves the state as it was.
        if (c == '"')
            quoted = !quoted;
        if (c == sep && !quoted)
            out.emplace_back();
        else
            out.back() += c;
    }
    return out;
}

std::vector<std::string> lines(const std::string &s)
{
    std::vector<std::string> v = split(s, '\n');
    // Drops the empty piece after the final newline; an empty string gives no lines at all.
    if (!v.empty() && v.back().empty())
        v.pop_back();
    return v;
}

// 37 columns, so 36 commas; a failed record's row below is its name, 36 commas and the fault, and
// assess's header reuses weighting through spine_dzd_m/s2 by cutting the 12 characters of
// "record,axis," and the 7 of ",fault\n".
const std::string record_header =
    "record,axis,weighting,samples,rate_hz,duration_s,offset_m/s2,a_w_m/s2,peak_m/s2,peak_time_s,crest,mtvv_m/s2,"
    "mtvv_time_s,mtvv_ratio,vdv_m/s1.75,vdv_ratio,evdv_m/s1.75,msdv_m/s1.5,comfort_k,a_v_m/s2,flags,"
    "pad_turned_m/s2,clipped_high_m/s2,clipped_high_percent,clipped_low_m/s2,clipped_low_percent,dropouts,"
    "dropout_longest_s,dropout_at_s,dropout_time_s,sensor_rate_hz,spine_peaks,spine_largest_peak_m/s2,"
    "spine_dz_m/s2,spine_contact_s,spine_dzd_m/s2,fault\n";

// Each test gets a fresh temporary directory with three sound records at 200, 250 and 400 Hz, and
// bad.csv, whose third line holds zz in column 3, the y axis.
struct records_dir {
    tmpdir d;
    records_dir()
    {
        spit(d / "a.csv", make_record(200, 12, 3, 0));
        spit(d / "b.csv", make_record(250, 15, 7, 30));
        spit(d / "c.csv", make_record(400, 11, 1.5, 5));
        spit(d / "bad.csv", "time,x,y,z\n0,1,2,3\n0.01,1,zz,3\n");
    }
};

} // namespace

// Each row of the wide form holds the figures the long CSV prints of that
// axis, under the column that names them.
TEST(wide_record, columns_hold_the_long_forms_figures)
{
    records_dir r;
    // The same comfort factors, 1.4, 1.4 and 1 for x, y and z, go to both forms so their cells can
    // agree.
    const run_result w = record({"--wide", "--comfort-k", "1.4,1.4,1", "b.csv"}, r.d.path);
    ASSERT_EQ(w.status, 0) << w.err;
    EXPECT_EQ(w.err, "");
    const run_result l = record({"--csv", "--comfort-k", "1.4,1.4,1", "b.csv"}, r.d.path);
    ASSERT_EQ(l.status, 0) << l.err;
    // The long form keyed by its first two fields, axis and figure; figures of the whole record
    // have an empty axis, hence keys such as ",samples".
    std::map<std::string, std::string> lng;
    for (const std::string &line : lines(l.out)) {
        std::vector<std::string> f = split(line, ',');
        lng[f[0] + "," + f[1]] = f[2];
    }
    const std::vector<std::string> rows = lines(w.out);
    // The header and one row for each of x, y and z.
    ASSERT_EQ(rows.size(), 4u) << w.out;
    EXPECT_EQ(rows[0] + "\n", record_header);
    const std::vector<std::string> names = split(rows[0], ',');
    const std::map<std::string, std::string> same = {
        {"weighting", "weighting"}, {"offset_m/s2", "offset"}, {"a_w_m/s2", "a_w"}, {"peak_m/s2", "peak"},
        {"peak_time_s", "peak_time"}, {"crest", "crest"}, {"mtvv_m/s2", "mtvv"}, {"mtvv_time_s", "mtvv_time"},
        {"mtvv_ratio", "mtvv_ratio"}, {"vdv_m/s1.75", "vdv"}, {"vdv_ratio", "vdv_ratio"},
        {"evdv_m/s1.75", "evdv"}, {"comfort_k", "comfort_k"}};
    for (std::size_t k = 1; k < rows.size(); k++) {
        const std::vector<std::string> cells = split(rows[k], ',');
        ASSERT_EQ(cells.size(), names.size()) << rows[k];
        const std::string axis = cells[1];
        EXPECT_EQ(axis, std::string(1, "xyz"[k - 1]));
        EXPECT_EQ(cells[0], "b.csv");
        for (std::size_t c = 0; c < names.size(); c++) {
            // Only columns named in same are compared; lng.at throws, failing the test, if the
            // long form lacks that figure.
            auto m = same.find(names[c]);
            if (m != same.end()) {
                EXPECT_EQ(cells[c], lng.at(axis + "," + m->second)) << names[c];
            }
        }
        std::map<std::string, std::string> at;
        for (std::size_t c = 0; c < names.size(); c++)
            at[names[c]] = cells[c];
        // Figures of the whole record repeat on every axis row.
        EXPECT_EQ(at["samples"], lng.at(",samples"));
        EXPECT_EQ(at["rate_hz"], lng.at(",rate"));
        EXPECT_EQ(at["duration_s"], lng.at(",duration"));
        EXPECT_EQ(at["a_v_m/s2"], lng.at(",a_v"));
        EXPECT_EQ(at["msdv_m/s1.5"], "");
        EXPECT_EQ(at["fault"], "");
    }
}

// Several records: one header, each record's rows as it gives them alone,
// in the order given; a record that fails has its row and its line on
// standard error, the others go on, and the status is 1. One thread or two,
// the same bytes, in each form.
TEST(wide_record, several_records_one_failing)
{
    records_dir r;
    std::string alone;
    for (const char *f : {"a.csv", "b.csv", "c.csv"}) {
        const run_result one = record({"--wide", f}, r.d.path);
        ASSERT_EQ(one.status, 0) << one.err;
        ASSERT_EQ(one.out.compare(0, record_header.size(), record_header), 0);
        // The rows each record gives alone, without the header, in the order a, b, c.
        alone += one.out.substr(record_header.size());
    }
    // With the record's name first, 36 commas put the fault into the 37th and last cell.
    const std::string blank(36, ',');
    const run_result all = record({"--wide", "a.csv", "bad.csv", "b.csv", "gone.csv", "c.csv"}, r.d.path);
    EXPECT_EQ(all.status, 1);
    // The bad record's line names file, line and column; gone.csv was never written.
    EXPECT_EQ(all.err, "corvane-record: bad.csv:3: column 3 is not a number: \"0.01,1,zz,3\"\n"
                       "corvane-record: gone.csv: No such file or directory\n");
    const std::vector<std::string> rows = lines(alone);
    ASSERT_EQ(rows.size(), 9u);
    std::string want = record_header;
    for (int k = 0; k < 3; k++)
        want += rows[std::size_t(k)] + "\n";
    // In the CSV cell the fault is quoted and its inner quotes doubled.
    want += "bad.csv" + blank + "\"line 3: column 3 is not a number: \"\"0.01,1,zz,3\"\"\"\n";
    for (int k = 3; k < 6; k++)
        want += rows[std::size_t(k)] + "\n";
    want += "gone.csv" + blank + "No such file or directory\n";
    for (int k = 6; k < 9; k++)
        want += rows[std::size_t(k)] + "\n";
    EXPECT_EQ(all.out, want);

    // Four forms: wide, long CSV, the report and bands as CSV; the records come out of name order,
    // and one thread or two must give the same bytes and status.
    for (const std::vector<std::string> &form : {std::vector<std::string>{"--wide"}, {"--csv"}, {}, {"--bands", "--csv"}}) {
        std::vector<std::string> one = form, two = form;
        one.insert(one.end(), {"--threads", "1", "c.csv", "a.csv", "bad.csv", "b.csv"});
        two.insert(two.end(), {"--threads", "2", "c.csv", "a.csv", "bad.csv", "b.csv"});
        const run_result p = record(one, r.d.path), q = record(two, r.d.path);
        EXPECT_EQ(p.status, 1);
        EXPECT_EQ(q.status, 1);
        EXPECT_EQ(p.out, q.out) << (form.empty() ? "report" : form[0]);
        EXPECT_EQ(p.err, q.err);
    }
}

// The long CSV: one header, each record's lines as alone, a failed record's
// name and fault; the report: each under its heading.
TEST(wide_record, several_records_long_csv_and_report)
{
    records_dir r;
    const run_result a = record({"--csv", "a.csv"}, r.d.path), b = record({"--csv", "b.csv"}, r.d.path);
    const run_result both = record({"--csv", "a.csv", "bad.csv", "b.csv"}, r.d.path);
    EXPECT_EQ(both.status, 1);
    // a.out keeps its header, bad.csv adds two lines with an empty axis, record and fault, and
    // b.out loses its first line, so the whole has one header.
    EXPECT_EQ(both.out, a.out + ",record,bad.csv\n,fault,\"line 3: column 3 is not a number: \"\"0.01,1,zz,3\"\"\"\n" +
                            b.out.substr(b.out.find('\n') + 1));

    const run_result ra = record({"a.csv"}, r.d.path), rb = record({"b.csv"}, r.d.path);
    const run_result rep = record({"a.csv", "gone.csv", "b.csv"}, r.d.path);
    EXPECT_EQ(rep.status, 1);
    EXPECT_EQ(rep.err, "corvane-record: gone.csv: No such file or directory\n");
    // Each record under a numbered heading "==== i of n: name", blank lines around it; the missing
    // file gets "No figures:" and its reason.
    EXPECT_EQ(rep.out, "==== 1 of 3: a.csv\n\n" + ra.out + "\n==== 2 of 3: gone.csv\n\nNo figures: No such file or directory\n"
                       "\n==== 3 of 3: b.csv\n\n" + rb.out);

    // All sound: status 0.
    const run_result ok = record({"--wide", "a.csv", "b.csv"}, r.d.path);
    EXPECT_EQ(ok.status, 0);
    EXPECT_EQ(ok.err, "");
}

// A fault beside the figures (no spine dose without z) is said in its
// rows' fault cell and on standard error; the spine's columns fill on z.
TEST(wide_record, spine_columns_and_fault)
{
    records_dir r;
    // --columns time,x,y reads no z, so the spine dose fails while the figures of x and y still
    // come, with status 1.
    const run_result no_z = record({"--wide", "--spine", "--columns", "time,x,y", "a.csv"}, r.d.path);
    EXPECT_EQ(no_z.status, 1);
    EXPECT_EQ(no_z.err, "corvane-record: a.csv: no spine dose: the record has no z axis, and the dose is of z\n");
    const std::vector<std::string> rows = lines(no_z.out);
    // The header, the x row and the y row.
    ASSERT_EQ(rows.size(), 3u);
    for (std::size_t k = 1; k < 3; k++)
        EXPECT_EQ(split(rows[k], ',').back(), "\"no spine dose: the record has no z axis, and the dose is of z\"");

    const run_result dose = record({"--wide", "--spine", "--hours", "2", "c.csv"}, r.d.path);
    ASSERT_EQ(dose.status, 0) << dose.err;
    const run_result lng = record({"--csv", "--spine", "--hours", "2", "c.csv"}, r.d.path);
    std::map<std::string, std::string> m;
    for (const std::string &line : lines(lng.out)) {
        std::vector<std::string> f = split(line, ',');
        m[f[0] + "," + f[1]] = f[2];
    }
    const std::vector<std::string> w = lines(dose.out);
    // w[1] is the x row and w[3] the z row.
    const std::vector<std::string> x = split(w[1], ','), z = split(w[3], ',');
    const std::size_t n = x.size();
    // The last six cells are the five spine columns and fault: empty for x; for z the long form's
    // spine figures, with the fault still empty.
    EXPECT_EQ(std::vector<std::string>(x.end() - 6, x.end()), std::vector<std::string>(6, ""));
    EXPECT_EQ(std::vector<std::string>(z.end() - 6, z.end()),
              (std::vector<std::string>{m.at("z,spine_peaks"), m.at("z,spine_largest_peak"), m.at("z,spine_dz"),
                                        m.at("z,spine_contact_s"), m.at("z,spine_dzd"), ""}));
    EXPECT_EQ(z.size(), n);
}

// corvane-assess: a row per operation and axis, a record's figures as
// corvane-record's wide form has them, a level's a_w alone; the records an
// axis joins each in a row of its own, "N/J".
TEST(wide_assess, rows_per_operation_axis_and_joined_record)
{
    records_dir r;
    // Operation 1 takes two hours, named seat, z joined from two records; operation 2 takes one
    // hour, with levels 0.5 on x and 0.25 on z.
    const run_result w = assess({"--wide", "--hours", "2", "--name", "seat", "z:rec:c4=a.csv", "z:rec:c4=b.csv",
                                 "--hours", "1", "x=0.5", "z=0.25"},
                                r.d.path);
    ASSERT_EQ(w.status, 0) << w.err;
    const std::vector<std::string> rows = lines(w.out);
    // The header, operation 1's row, its records' rows 1/1 and 1/2, then operation 2's x and z
    // rows.
    ASSERT_EQ(rows.size(), 6u) << w.out;
    EXPECT_EQ(rows[0], "operation,name,hours,axis,source,file," + record_header.substr(12, record_header.size() - 12 - 7) +
                           ",k,k_a_w_m/s2,points,exposure_multiple,k_vdv_exp_m/s1.75");
    // A level fills only weighting (Wd on x, Wk on z), a_w and the operation's cells: comfort_k 1,
    // a_v 0.5590169943749475, the root of 0.5² + 0.25², then k 1.4, k_a_w 1.4·0.5 = 0.7 and points
    // 24.5 = 50·0.7².
    EXPECT_EQ(rows[4], "2,,1,x,level,,Wd,,,,,0.5,,,,,,,,,,,1,0.5590169943749475" + std::string(16, ',') + ",1.4,0.7,24.5,,");
    // On z: k 1, k_a_w 0.25 and points 3.125 = 50·0.25².
    EXPECT_EQ(rows[5], "2,,1,z,level,,Wk,,,,,0.25,,,,,,,,,,,1,0.5590169943749475" + std::string(16, ',') + ",1,0.25,3.125,,");

    // The records by themselves: corvane-record's cells.
    const std::size_t lead = std::string("operation,name,hours,axis,source,file,").size();
    for (int j = 0; j < 2; j++) {
        const char *file = j ? "b.csv" : "a.csv";
        // Only z is read, so the record's output has a single axis row, lines(...)[1].
        const run_result one = record({"--wide", "--columns", "time,-,-,z", file}, r.d.path);
        ASSERT_EQ(one.status, 0) << one.err;
        std::vector<std::string> mine = split(lines(one.out)[1], ','), theirs = split(rows[std::size_t(2 + j)], ',');
        // A joined record's operation cell is the operation's number, a slash and the record's
        // place in it.
        EXPECT_EQ(theirs[0], "1/" + std::to_string(j + 1));
        EXPECT_EQ(theirs[1], "seat");
        EXPECT_EQ(theirs[5], file);
        // Beside the offset (not in the assessment), a_v and comfort_k (of
        // the operation's row), and the fault, every cell the same.
        for (const char *skip : {"offset_m/s2", "a_v_m/s2", "comfort_k"}) {
            // Copying assess's cell into mine for offset, a_v and comfort_k makes those three
            // compare equal.
            const std::vector<std::string> names = split(record_header.substr(0, record_header.size() - 1), ',');
            for (std::size_t c = 0; c < names.size(); c++)
                if (names[c] == skip)
                    mine[c] = theirs[c - 2 + 6];
        }
        // The record's cell c sits at c − 2 + 6 in assess's row: record and axis drop and six
        // leading columns come first; the last cell, fault, is not compared.
        for (std::size_t c = 2; c + 1 < mine.size(); c++)
            EXPECT_EQ(theirs[c - 2 + 6], mine[c]) << file << " column " << c;
        // 37 − 3 + 6 + 5 = 45 cells: record, axis and fault go, six lead and five trail.
        EXPECT_EQ(theirs.size(), lead ? mine.size() - 3 + 6 + 5 : 0);
    }
    const std::vector<std::string> op = split(rows[1], ',');
    // Operation 1's 6150 samples are a.csv's 2400 plus b.csv's 3750; its file cell holds a.csv and
    // its rate 200.
    EXPECT_EQ(std::vector<std::string>(op.begin(), op.begin() + 9),
              (std::vector<std::string>{"1", "seat", "2", "z", "record", "a.csv", "Wk", "6150", "200"}));
}

TEST(wide_assess, refused_with_bands)
{
    records_dir r;
    // The wide form and --bands together are refused with status 1 and nothing on standard output.
    const run_result w = assess({"--wide", "--bands", "z:rec:c4=a.csv"}, r.d.path);
    EXPECT_EQ(w.status, 1);
    EXPECT_EQ(w.err, "corvane-assess: --bands and --wide: the wide form is of the day\n");
    EXPECT_EQ(w.out, "");
}
