// The instrument's faults of one axis: each fault found in the signal that
// makes it, with its figures, and none in clean records, quantised or
// noisy, however the samples come in blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "base/axes.h"
#include "figures/instrument.h"

namespace {

constexpr double pi = std::numbers::pi;

double quantised(double v, double q)
{
    return std::round(v / q) * q;
}

std::vector<double> samples(double fs, double seconds, const std::function<double(double t, std::size_t i)> &f)
{
    std::vector<double> x(std::size_t(std::lround(fs * seconds)));
    for (std::size_t i = 0; i < x.size(); i++)
        x[i] = f(double(i) / fs, i);
    return x;
}

// Fed in chunks of 1, 2, ... 97 samples over and over, so that runs cross
// every kind of boundary.
instrument_faults faults_of(const std::vector<double> &x, double fs, double offset = 0)
{
    instrument_acc acc(fs, offset, std::size_t(10 * fs));
    for (std::size_t i = 0, k = 1; i < x.size(); i += k, k = k % 97 + 1)
        acc.add(&x[i], std::min(k, x.size() - i));
    return acc.result();
}

struct expect {
    long long high_n = 0, low_n = 0;
    double high = 0, low = 0;          // checked where their samples are
    long long dropouts = 0;
    double dropout_longest = 0, dropout_at = 0;
    double sensor_rate = 0;            // within 0.5 %
    int held_shortest = 0, held_longest = 0;
    bool still = false;
};

struct fault_case {
    const char *name;
    double fs;
    std::vector<double> x;
    expect e;
};

long long count_of(const std::vector<double> &x, double v)
{
    return std::count(x.begin(), x.end(), v);
}

} // namespace

TEST(instrument, faults_found_and_clean_records_left_alone)
{
    std::mt19937_64 g(7);
    std::normal_distribution<double> n01(0, 1);
    const double g16 = 4 * 9.81 / 65536;   // a +-2 g sensor's 16 bits
    std::vector<fault_case> cases;

    // A sine of 20 m/s^2 on gravity, clipped at 14: nearly half its samples.
    {
        auto x = samples(200, 60, [](double t, std::size_t) { return std::min(14.0, 9.81 + 20 * std::sin(2 * pi * 4 * t)); });
        cases.push_back({"clipped sine", 200, x, {.high_n = count_of(x, 14), .high = 14}});
        EXPECT_GT(cases.back().e.high_n, 5000);
    }
    // Noise on gravity at a +-2 g sensor's rail, touched now and then, and
    // the same below at its other rail.
    {
        auto x = samples(200, 600, [&](double, std::size_t) { return std::clamp(9.81 + 3 * n01(g), 0.0, 19.62); });
        cases.push_back({"noise at both rails", 200, x,
                         {.high_n = count_of(x, 19.62), .low_n = count_of(x, 0.0), .high = 19.62, .low = 0}});
        EXPECT_GT(cases.back().e.high_n, 30);
        EXPECT_LT(cases.back().e.high_n, 500);
    }
    // Noise whose logger writes its last value for 3 s from 20 s, then for
    // 1.5 s from 40 s; its 0.5 s hold is no dropout.
    {
        double last = 0;
        auto x = samples(200, 60, [&](double t, std::size_t) {
            bool held = (t >= 20 && t < 23) || (t >= 40 && t < 41.5) || (t >= 50 && t < 50.5);
            return last = held ? last : n01(g);
        });
        cases.push_back({"dropouts", 200, x, {.dropouts = 2, .dropout_longest = 3, .dropout_at = 20 - 0.005}});
    }
    // A smartphone's sensor at 51.2 Hz written at 200 Hz: each value held
    // for 3 or 4 samples.
    {
        std::vector<double> sensor(4000);
        for (double &v : sensor)
            v = quantised(9.81 + n01(g), 0.001);
        auto x = samples(200, 60, [&](double t, std::size_t) { return sensor[std::size_t(t * 51.2)]; });
        cases.push_back({"held runs of 3 and 4", 200, x, {.sensor_rate = 51.2, .held_shortest = 3, .held_longest = 4}});
    }
    // The same, its values quantised coarsely against its noise, so that
    // one in ten repeats the one before: runs of 7 and 8 among them.
    {
        std::vector<double> sensor(4000);
        for (double &v : sensor)
            v = quantised(0.03 * n01(g), 0.0096);
        auto x = samples(200, 60, [&](double t, std::size_t) { return sensor[std::size_t(t * 51.2)]; });
        cases.push_back({"held, values repeating", 200, x, {.sensor_rate = 51.2, .held_shortest = 3, .held_longest = 4}});
    }
    // The same sensor at 100 Hz: runs of 2.
    {
        std::vector<double> sensor(6000);
        for (double &v : sensor)
            v = n01(g);
        auto x = samples(200, 60, [&](double, std::size_t i) { return sensor[i / 2]; });
        cases.push_back({"held runs of 2", 200, x, {.sensor_rate = 100, .held_shortest = 2, .held_longest = 2}});
    }
    // Clean records: quantised noise at a logger's 0.001 m/s^2, at 16 bits,
    // coarse against its noise, and low-passed at a high rate, so that it
    // repeats values in runs of its own.
    cases.push_back({"noise at 0.001 m/s^2", 200, samples(200, 600, [&](double, std::size_t) {
                         return quantised(0.3 * n01(g), 0.001);
                     }), {}});
    cases.push_back({"noise at 16 bits", 512, samples(512, 300, [&](double, std::size_t) {
                         return quantised(9.81 + 0.5 * n01(g), g16);
                     }), {}});
    cases.push_back({"noise at its own resolution", 256, samples(256, 300, [&](double, std::size_t) {
                         return quantised(0.01 * n01(g), 0.01);
                     }), {}});
    {
        double y = 0;
        cases.push_back({"low-passed noise at 0.001 m/s^2", 1000, samples(1000, 120, [&](double, std::size_t) {
                             y = 0.99 * y + 0.01 * n01(g);
                             return quantised(y, 0.001);
                         }), {}});
    }
    // Slow large sines, whose peaks repeat a quantised value many times.
    cases.push_back({"slow sine, 0.001 m/s^2", 1000, samples(1000, 60, [](double t, std::size_t) {
                         return quantised(3 * std::sin(2 * pi * 0.5 * t), 0.001);
                     }), {}});
    cases.push_back({"slower sine, 0.001 m/s^2", 1000, samples(1000, 60, [](double t, std::size_t) {
                         return quantised(std::sin(2 * pi * 0.1 * t), 0.001);
                     }), {}});
    cases.push_back({"sine on the samples' lattice", 200, samples(200, 100, [](double t, std::size_t) {
                         return quantised(1.0004 * std::cos(2 * pi * t), 0.001);
                     }), {}});
    // A sine so slow against its step that it is all runs, of lengths
    // crowded as closely as a sine's come (72 % of its samples in three).
    cases.push_back({"sine slow against its step", 512, samples(512, 32.3, [](double t, std::size_t) {
                         return quantised(12.48 * std::sin(2 * pi * 0.03096 * t + 1), 0.01);
                     }), {}});
    // A sine in step with the samples, its every trough the same value and
    // the values next to it too, fading in through values of its own.
    cases.push_back({"sine in step, fading in", 200, samples(200, 30, [](double t, std::size_t) {
                         double fade = t < 2 ? std::pow(std::sin(pi * t / 4), 2) : 1;
                         return quantised(9.81 + 0.5 * fade * std::sin(2 * pi * 5 * t), 1e-8);
                     }), {}});
    cases.push_back({"sine at a tenth of the rate, fading in", 400, samples(400, 30, [](double t, std::size_t) {
                         return quantised(9.81 + 7 * std::min(1.0, t / 2) * std::sin(2 * pi * 40 * t + 0.3), 1e-8);
                     }), {}});
    cases.push_back({"slow sine, 16 bits", 200, samples(200, 100, [&](double t, std::size_t) {
                         return quantised(9.81 + 3 * std::cos(2 * pi * 0.25 * t), g16);
                     }), {}});
    // An axis that does not move: that alone.
    cases.push_back({"still", 200, std::vector<double>(20000, 9.81), {.still = true}});

    for (const fault_case &c : cases) {
        SCOPED_TRACE(c.name);
        const instrument_faults f = faults_of(c.x, c.fs);
        const expect &e = c.e;
        EXPECT_EQ(f.samples, (long long)c.x.size());
        EXPECT_EQ(f.still, e.still);
        EXPECT_EQ(f.high_n, e.high_n);
        EXPECT_EQ(f.low_n, e.low_n);
        if (e.high_n) {
            EXPECT_EQ(f.high, e.high);
        }
        if (e.low_n) {
            EXPECT_EQ(f.low, e.low);
        }
        EXPECT_EQ(f.dropouts, e.dropouts);
        if (e.dropouts) {
            EXPECT_NEAR(f.dropout_longest, e.dropout_longest, 0.0101);
            EXPECT_NEAR(f.dropout_at, e.dropout_at, 0.0101);
        }
        if (e.sensor_rate) {
            EXPECT_NEAR(f.sensor_rate, e.sensor_rate, 0.005 * e.sensor_rate);
            EXPECT_EQ(f.held_shortest, e.held_shortest);
            EXPECT_EQ(f.held_longest, e.held_longest);
        } else {
            EXPECT_EQ(f.sensor_rate, 0);
        }
    }
}

// Blocks of any size give the same result as the record in one.
TEST(instrument, blocks_do_not_matter)
{
    std::mt19937_64 g(11);
    std::normal_distribution<double> n01(0, 1);
    std::vector<double> x(50000);
    for (std::size_t i = 0; i < x.size(); i++)
        x[i] = std::clamp(quantised(n01(g), 0.01), -2.0, 2.5);
    std::fill(x.begin() + 20000, x.begin() + 20500, 1.255);
    instrument_acc one(250, 0.5, 2500);
    one.add(x.data(), x.size());
    const instrument_faults a = one.result(), b = faults_of(x, 250, 0.5);
    EXPECT_EQ(a.high_n, b.high_n);
    EXPECT_EQ(a.low_n, b.low_n);
    EXPECT_EQ(a.high, b.high);
    EXPECT_EQ(a.low, b.low);
    EXPECT_EQ(a.dropouts, b.dropouts);
    EXPECT_EQ(a.dropout_at, b.dropout_at);
    EXPECT_EQ(a.lead_mean, b.lead_mean);
    // Both rails, with the offset added back; the dropout of 2 s at 80 s.
    EXPECT_EQ(a.high, 3.0);
    EXPECT_EQ(a.low, -1.5);
    EXPECT_GT(a.high_n, 0);
    EXPECT_GT(a.low_n, 0);
    EXPECT_EQ(a.dropouts, 1);
    EXPECT_EQ(a.dropout_at, 80);
    EXPECT_EQ(a.dropout_longest, 2);
}

// The level of the first lead samples, the offset added back; and where
// gravity lies, of the axes present.
TEST(instrument, gravity_where_it_lies)
{
    std::vector<double> x(3000, 1.0);
    std::fill(x.begin() + 1000, x.end(), 5.0);
    x[1] = 0;
    EXPECT_DOUBLE_EQ(faults_of(x, 100, 8.81).lead_mean, 8.81 + (999.0 + 0) / 1000);

    struct gcase {
        double means[naxes];
        unsigned present, turned;
    };
    const unsigned x_ = 1u << ax_x, y_ = 1u << ax_y, z_ = 1u << ax_z, all = x_ | y_ | z_;
    for (const gcase &c : std::vector<gcase>{
             {{0.02, -0.1, 9.79}, all, 0},              // as worn
             {{0.02, -0.1, 0.01}, all, 0},              // gravity taken off by the logger
             {{9.78, 0.1, 0.04}, all, x_ | z_},         // turned onto x
             {{0.1, -9.8, 0.2}, all, y_ | z_},          // onto y, its sign down
             {{7.0, 0.1, 6.9}, all, x_},                // 45 degrees: z still carries some
             {{6.8, 0.1, 7.0}, all, 0},                 // less than that
             {{9.78, 0.1, 0.04}, x_, x_},               // z not read: not said
             {{0.1, 0.1, 0.04}, z_, 0},                 // z alone: gravity taken off
         }) {
        SCOPED_TRACE(c.means[0]);
        EXPECT_EQ(gravity_faults(c.means, c.present), c.turned);
    }
}
