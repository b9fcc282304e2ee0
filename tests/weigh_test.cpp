// The record's pipeline with the axes weighted in a second thread while the
// next block is read, against the same pipeline in one thread: the figures,
// the PSD, the weighted record and the faults must be the same to the bit.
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

#include "base/say.h"
#include "files/safe_file.h"
#include "pipeline/weigh.h"

// The pipeline's lines name the program first.
const char progname[] = "corvane-record";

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
