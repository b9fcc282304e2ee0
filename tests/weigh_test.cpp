// The record's pipeline with the axes weighted in a second thread while the
// next block is read, against the same pipeline in one thread: the figures,
// the PSD, the weighted record and the faults must be the same to the bit;
// the spine's dose is taken from z exactly as read.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "files/safe_file.h"
#include "pipeline/spine_feed.h"
#include "pipeline/weigh.h"

namespace {

// Three axes of noise with shocks at 1000 Hz, as a logger writes them, time
// first: about 130 s, so that the blocks after the first 10 s come many.
std::string noisy_record(long rows)
{
    std::string text = "time,x,y,z\n";
    std::uint64_t s = 7;
    auto noise = [&s] {
        s = s * 6364136223846793005u + 1442695040888963407u;
        return double(s >> 11) * 0x1p-53 - 0.5;
    };
    char b[128];
    for (long i = 0; i < rows; i++) {
        double shock = i % 20011 == 5000 ? 30 : 0;
        text.append(b, std::size_t(std::snprintf(b, sizeof b, "%.3f,%.4f,%.4f,%.4f\n", double(i) / 1000, noise(),
                                                 0.5 * noise() + shock, 9.81 + noise())));
    }
    return text;
}

struct outcome {
    bool ok;
    record_out o;
    record_fault f;
    std::string weighted;   // the weighted record's bytes
};

// A folder of its own for the weighted record, removed after.
struct scratch_dir {
    std::filesystem::path path;
    scratch_dir()
    {
        std::random_device rd;
        do
            path = std::filesystem::temp_directory_path() / ("corvane-weigh-" + std::to_string(rd()));
        while (!std::filesystem::create_directory(path));
    }
    ~scratch_dir() { std::filesystem::remove_all(path); }
};

outcome weigh(const std::string &text, const reading &r, bool thread)
{
    scratch_dir d;
    const std::string target = (d.path / "w.csv").string();
    std::FILE *in = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), in);
    std::rewind(in);
    outcome w;
    safe_file out;
    EXPECT_TRUE(out.open(target));
    w.ok = weigh_record(in, r, &out, w.o, w.f, thread);
    std::fclose(in);
    if (w.ok) {
        EXPECT_TRUE(out.commit());
        std::ifstream f(target, std::ios::binary);
        w.weighted.assign(std::istreambuf_iterator<char>(f), {});
    }
    return w;
}

void same_bits(const std::vector<double> &a, const std::vector<double> &b)
{
    ASSERT_EQ(a.size(), b.size());
    EXPECT_TRUE(a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

} // namespace

TEST(weigh_thread, same_results_as_one_thread)
{
    const std::string text = noisy_record(130000);
    reading plain, psd;
    psd.welch = true;
    psd.trace = 64;
    psd.gravity = 9.81;
    psd.exponential = true;
    for (const reading &r : {plain, psd}) {
        outcome one = weigh(text, r, false), two = weigh(text, r, true);
        ASSERT_TRUE(one.ok) << one.f.why;
        ASSERT_TRUE(two.ok) << two.f.why;
        EXPECT_EQ(one.o.samples, 130000);
        EXPECT_EQ(two.o.samples, one.o.samples);
        ASSERT_EQ(two.o.axes.size(), 3u);
        for (std::size_t a = 0; a < 3; a++) {
            const axis_out &x = one.o.axes[a], &y = two.o.axes[a];
            EXPECT_EQ(std::memcmp(&x.fig, &y.fig, sizeof x.fig), 0) << "axis " << a;
            EXPECT_EQ(std::memcmp(&x.offset, &y.offset, sizeof x.offset), 0);
            EXPECT_EQ(y.segments, x.segments);
            same_bits(x.psd, y.psd);
            ASSERT_EQ(y.trace.size(), x.trace.size());
            EXPECT_TRUE(x.trace.empty() || std::memcmp(x.trace.data(), y.trace.data(), x.trace.size() * sizeof x.trace[0]) == 0);
        }
        EXPECT_GT(one.weighted.size(), 130000u * 4);
        EXPECT_EQ(two.weighted, one.weighted);
    }
}

// A fault far into the record, after many blocks have gone to the worker:
// the same line and text, however far the weighting had come.
TEST(weigh_thread, same_fault_as_one_thread)
{
    std::string text = noisy_record(60000);
    std::string bad = text;
    bad.insert(text.find("\n50.000,") + 1, "50.000,1,2,three\n");
    std::string uneven = text;
    uneven.replace(uneven.find("\n40.000,") + 1, 6, "40.003");
    for (const std::string *t : {&bad, &uneven}) {
        outcome one = weigh(*t, reading{}, false), two = weigh(*t, reading{}, true);
        EXPECT_FALSE(one.ok);
        EXPECT_FALSE(two.ok);
        EXPECT_EQ(two.f.line, one.f.line);
        EXPECT_EQ(two.f.why, one.f.why);
        EXPECT_EQ(two.f.text, one.f.text);
    }
    outcome b = weigh(bad, reading{}, true);
    EXPECT_EQ(b.f.line, 50002);
    EXPECT_EQ(b.f.why, "column 4 is not a number");
}

// The spine's feed takes z as read, in m/s^2 with its offset, every block in
// order: its dose is the stage's on the same values, to the bit, in one
// thread or two; a span without contact is left out and splits the record;
// a record read again at a drifting time column's rate starts it anew.
TEST(weigh_spine, takes_z_as_read)
{
    const long rows = 130000;
    const std::string text = noisy_record(rows);
    std::vector<double> z(static_cast<std::size_t>(rows));
    // The z cells as the text holds them.
    std::size_t line = text.find('\n') + 1;
    for (long i = 0; i < rows; i++) {
        std::size_t end = text.find('\n', line), comma = text.rfind(',', end);
        z[std::size_t(i)] = std::strtod(text.substr(comma + 1, end - comma - 1).c_str(), nullptr) * 9.81;
        line = end + 1;
    }
    reading r;
    r.gravity = 9.81;
    for (bool thread : {false, true}) {
        spine_feed feed(false, {{30, 31.5}});
        r.stages = {{ax_z, &feed, stage_input::raw}};
        outcome w = weigh(text, r, thread);
        ASSERT_TRUE(w.ok) << w.f.why;
        const spine_feed::outcome got = feed.finish();
        spine_stage st(1000, false);
        st.add(z.data(), 30000);
        st.split();
        st.add(z.data() + 31501, z.size() - 31501);
        const spine_result want = st.finish();
        EXPECT_TRUE(got.fed);
        EXPECT_EQ(got.fault, nullptr);
        EXPECT_EQ(got.dose.dz, want.dz) << thread;
        EXPECT_EQ(got.dose.peaks, want.peaks);
        EXPECT_EQ(got.dose.offset, want.offset);
        EXPECT_EQ(got.dose.segments, 2);
        EXPECT_EQ(got.dose.samples, rows - 1501);
        EXPECT_EQ(got.contact, double(rows - 1501) / 1000);
    }

    // Time 0.1 % slow after the first 10 s: the record is read twice, and the
    // dose is the second reading's alone, at the whole record's rate.
    std::string drift = "time,x,y,z\n";
    char b[128];
    for (long i = 0; i < 40000; i++) {
        const double t = i < 10000 ? double(i) / 1000 : 10 + double(i - 10000) * 1.003 / 1000;
        drift.append(b, std::size_t(std::snprintf(b, sizeof b, "%.6f,0,0,%g\n", t, i % 7919 == 300 ? 40.0 : 0.0)));
    }
    spine_feed feed(true, {});
    r = reading{};
    r.stages.push_back({ax_z, &feed, stage_input::raw});
    outcome w = weigh(drift, r, true);
    ASSERT_TRUE(w.ok) << w.f.why;
    ASSERT_NE(w.o.fs, w.o.fs_lead);
    const spine_feed::outcome got = feed.finish();
    EXPECT_EQ(got.fs, w.o.fs);
    EXPECT_EQ(got.dose.samples, 40000);
}

namespace {
// A stage that keeps what it is given, and counts its starts.
struct keeper : axis_stage {
    void start(double fs) override
    {
        rate = fs;
        starts++;
        x.clear();
    }
    void add(const double *p, std::size_t n) override { x.insert(x.end(), p, p + n); }
    double rate = 0;
    int starts = 0;
    std::vector<double> x;
};
} // namespace

// Every stage gets its own axis's samples, whole and in order, in m/s^2: as
// read, or less the offset the axis is weighed without; one on an axis the
// record lacks is never started. Read again where the time drifts, a stage
// starts anew and ends with the second reading's samples alone.
TEST(weigh_stage, each_gets_its_axis_as_asked)
{
    // 30 s at 200 Hz: x a ramp in g, z a square wave about 1 g.
    std::string text = "time,x,z\n";
    char b[96];
    for (int i = 0; i < 6000; i++)
        text.append(b, std::size_t(std::snprintf(b, sizeof b, "%.3f,%d,%d\n", i / 200.0, i % 50, 1 + (i / 7 % 2))));
    for (bool thread : {false, true}) {
        keeper x_raw, z_raw, z_less, y_none;
        reading r;
        r.gravity = 2;
        r.stages = {{ax_x, &x_raw, stage_input::raw},
                    {ax_z, &z_raw, stage_input::raw},
                    {ax_z, &z_less, stage_input::less_offset},
                    {ax_y, &y_none, stage_input::raw}};
        outcome w = weigh(text, r, thread);
        ASSERT_TRUE(w.ok) << w.f.why;
        ASSERT_EQ(w.o.axes.size(), 2u);
        EXPECT_EQ(y_none.starts, 0);
        EXPECT_TRUE(y_none.x.empty());
        const double z_offset = w.o.axes[1].offset;
        EXPECT_GT(z_offset, 2.0);   // between 1 and 2 units of 2 m/s^2
        EXPECT_LT(z_offset, 4.0);
        for (keeper *k : {&x_raw, &z_raw, &z_less}) {
            EXPECT_EQ(k->starts, 1);
            EXPECT_EQ(k->rate, 200);
            ASSERT_EQ(k->x.size(), 6000u);
        }
        for (std::size_t i = 0; i < 6000; i++) {
            ASSERT_EQ(x_raw.x[i], 2.0 * double(i % 50)) << i;
            ASSERT_EQ(z_raw.x[i], 2.0 * double(1 + (i / 7 % 2))) << i;
            ASSERT_EQ(z_less.x[i], z_raw.x[i] - z_offset) << i;
        }
    }

    // Its time 0.3 % slow after 10 s: read twice, the stage started twice.
    std::string drift = "time,x\n";
    for (int i = 0; i < 4000; i++)
        drift.append(b, std::size_t(std::snprintf(b, sizeof b, "%.6f,%d\n",
                                                  i < 2000 ? i / 200.0 : 10 + (i - 2000) * 1.003 / 200, i)));
    keeper k;
    reading r;
    r.stages = {{ax_x, &k, stage_input::raw}};
    outcome w = weigh(drift, r, true);
    ASSERT_TRUE(w.ok) << w.f.why;
    ASSERT_NE(w.o.fs, w.o.fs_lead);
    EXPECT_EQ(k.starts, 2);
    EXPECT_EQ(k.rate, w.o.fs);
    ASSERT_EQ(k.x.size(), 4000u);
    EXPECT_EQ(k.x[3999], 3999);
}
