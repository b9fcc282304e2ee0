// The instrument's faults on one axis, found in its raw samples as they
// stream by: a range clipped, a dropout, values held by a slower sensor,
// and the level of its first seconds, which tells where gravity lies.
#pragma once

#include <cstddef>

// Samples at the largest (or smallest) value, clip_least or more and more
// than clip_ratio times those at any of the clip_inside values next inside
// it: a clean record has few at its extremes, fewer than just inside them,
// and a quantised sine at most about 2.4 times as many at its peak's value
// as at the next; a rail gathers everything beyond it. A signal in step
// with the samples, as a sine whose period is a whole number of them, hits
// the same extreme value every period, from the same value before it, for
// a sample or two: no rail where one value comes before more than
// clip_same of its runs, unless they last clip_held samples on average.
// The values next inside it repeat as often, but any fading in puts values
// of its own between: several are looked at.
constexpr long long clip_least = 10;
constexpr double clip_ratio = 4;
constexpr int clip_inside = 7;
constexpr double clip_same = 1.0 / 3;
constexpr long long clip_held = 3;

// One value held this long, or longer: a dropout.
constexpr double dropout_seconds = 1;

// Runs of equal values this long at most are those a sensor slower than
// the record gives; longer ones are left out of its rate.
constexpr std::size_t held_run_most = 32;
// Held: runs enough, few single samples, and most samples in runs of two
// or three neighbouring lengths, the most common 2 or more (the rest in
// runs as long as two or three of them, where the sensor's values repeat).
// A smooth quantised signal makes runs too, but of lengths spread with its
// slope (over a whole period, quantised sines of all rates, amplitudes and
// steps put at most 72 % of their samples in such lengths), and single
// samples where it moves fast. A steady drift, quantised without noise,
// makes runs as even as a sensor's.
constexpr long long held_least_runs = 100;
constexpr double held_single_most = 0.05;
constexpr double held_share = 0.8;

// A horizontal axis whose first seconds' mean lies this far from zero
// carries gravity: the pad is turned by more than 45 degrees. Then a z
// within gravity_none of zero carries none.
constexpr double gravity_near = 0.7;   // g
constexpr double gravity_none = 0.3;   // g

struct instrument_faults {
    long long samples = 0;
    double lead_mean = 0;          // m/s^2, the mean of the first lead samples as the record has them
    bool still = false;            // every sample the same: no other fault is looked for
    // The largest and smallest values, and the samples at them where they
    // are clipped; 0 samples where not.
    double high = 0, low = 0;
    long long high_n = 0, low_n = 0;
    // Runs of one value for dropout_seconds or more: how many, the longest
    // and where it starts, and their time in all, s.
    long long dropouts = 0;
    double dropout_longest = 0, dropout_at = 0, dropout_time = 0;
    // Values held in runs: the sensor's own rate as the runs give it, Hz,
    // and their usual lengths; 0 where not held.
    double sensor_rate = 0;
    int held_shortest = 0, held_longest = 0;
};

// Sample k stands at the time k / fs. Samples are taken as the pipeline
// has them, less offset; levels are said with offset added back. lead:
// the samples whose mean is lead_mean.
class instrument_acc {
public:
    instrument_acc(double fs, double offset, std::size_t lead);
    void add(const double *x, std::size_t n);
    instrument_faults result() const;

private:
    // The largest distinct values seen, largest first, with their samples.
    struct top {
        double v[clip_inside + 1] = {};
        long long n[clip_inside + 1] = {};   // 0: no value there yet
        // The runs at the extreme, and the value most often before them
        // (a majority vote), with its votes.
        long long runs = 0, votes = 0;
        double before = 0;
    };
    static void enter(top &t, double v, long long n, double before);
    static bool clipped(const top &t);

    double fs_, offset_;
    std::size_t lead_;
    double lead_sum_ = 0;
    long long n_ = 0;
    double cur_ = 0;               // the run under way: its value, length and start
    long long len_ = 0, at_ = 0;
    double before_ = 0;            // the value of the run before it; NaN for none
    // What the runs done so far give; result() ends the one under way on copies.
    struct done {
        top hi, lo;                // hi of the values; lo of their negatives
        long long runs[held_run_most + 1] = {};   // runs of each length up to held_run_most
        long long dropouts = 0, longest = 0, longest_at = 0, dropped = 0;
    } d_;
    long long dropout_len_;
    void close(done &d, double v, long long len, long long at, double before) const;
};

// The axes (bits 1 << ax_x ...) whose mean means[a] says the pad is turned,
// of those present: x or y carrying gravity, and z where it then carries none.
unsigned gravity_faults(const double means[], unsigned present);
