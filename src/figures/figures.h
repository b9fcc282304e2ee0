// The figures of one weighted axis, accumulated as its samples stream by.
#pragma once

#include <cstddef>
#include <vector>

struct record_figures {
    long long samples;     // weighted samples
    double duration;       // T = samples / fs, s
    double a_w;            // r.m.s., m/s^2
    double peak;           // largest |a_w(t)|, m/s^2
    double peak_time;      // s from the record's start
    double crest;          // peak / a_w; NaN for an a_w of 0
    double mtvv;           // largest running r.m.s., m/s^2
    double mtvv_time;      // s, the end of its window
    double vdv;            // m/s^1.75
    double mtvv_ratio;     // mtvv / a_w; NaN for an a_w of 0 (the reports flag it above mtvv_ratio_limit)
    double vdv_ratio;      // vdv / (a_w T^1/4); NaN likewise (flagged above vdv_ratio_limit)
    double evdv;           // 1.4 a_w T^1/4, m/s^1.75
    double msdv;           // (integral of a_w^2 dt)^1/2, m/s^1.5 (reported for a Wf axis only)
};

// A point of the running r.m.s. as a picture draws it.
struct trace_point {
    double t;              // s from the record's start, as mtvv_time
    double rms;            // m/s^2
    double low;            // the lowest of its stretch, m/s^2: with rms, the band a long record fills
};

// The thresholds above which the running r.m.s. and the dose value add to
// the basic r.m.s. method.
constexpr double mtvv_ratio_limit = 1.5;
// The crest factor above which the basic r.m.s. method does not suffice.
constexpr double crest_limit = 9;
constexpr double vdv_ratio_limit = 1.75;

// The longest linear window taken, samples (128 MiB of squares); a longer
// one is refused before any sample is weighted.
constexpr std::size_t max_window = std::size_t(1) << 24;

// The samples of the linear window of tau s at fs Hz: round(tau fs), at
// least one; max_window + 1 for any longer.
std::size_t window_samples(double fs, double tau);

// Sample k stands at the time k / fs, and the integrals are sums of samples
// times 1/fs. The running r.m.s. over tau seconds is evaluated at every
// sample, the MTVV its largest value (its time that of the sample that
// ends the window); either
// - linear: the mean square of the window of tau fs samples (rounded, at
//   least one) that ends at the sample, the record taken as preceded by rest,
//   so that before tau the window's missing part counts as zeros, as for a
//   meter switched on at the record's start; or
// - exponential: time constant tau, starting from rest: a sample at a time
//   y = d y + (1 - d) a^2 with d = exp(-1/(fs tau)), so that a steady mean
//   square reads as it is.
// The sums run in blocks added with compensation, so that hours of samples
// keep their precision. Ratios and the crest factor are NAN where a_w is 0;
// every other figure of an empty record is 0.
class figures_acc {
public:
    // For a linear window, window_samples(fs, tau) at most max_window.
    figures_acc(double fs, double tau = 1.0, bool exponential = false);
    void add(const double *aw, std::size_t n);
    record_figures result() const;

    // Keeps the running r.m.s. for a picture too, in at most most points
    // (even, 2 or more): each the highest of a stretch of samples, at the
    // sample that has it, so that the MTVV is one of them, to the bit; and
    // the lowest of the stretch beside it. The
    // stretches start one sample long; whenever most are full they merge in
    // pairs and double, so a record of any length keeps between most / 2 and
    // most, in memory that does not grow with it. Called before add.
    void keep_trace(std::size_t most);
    std::vector<trace_point> trace() const;

private:
    struct kept {
        long long at;                // the sample
        double ms;                   // its running mean square
        double low;                  // the lowest of its stretch
    };
    void keep(double ms, long long at);
    struct sum {                   // Neumaier's compensated sum
        double s = 0, c = 0;
        void add(double v);
        double value() const { return s + c; }
    };

    double fs_;
    bool exponential_;
    double decay_ = 0, gain_ = 0;  // exponential: y = decay y + gain x^2 a sample
    void grow(std::size_t n);
    std::size_t len_ = 0;          // linear: the window's samples
    std::vector<double> window_;   // linear: the squares in the window, as far as samples have come
    std::size_t at_ = 0;           // linear: where the next square goes
    double run_ = 0;               // the running mean square; linear: the window's sum
    long long n_ = 0;
    sum sum2_, sum4_;              // of squares and of fourth powers
    double peak_ = 0;
    long long peak_at_ = 0;
    double mtvv2_ = 0;             // the largest running mean square
    long long mtvv_at_ = 0;
    std::size_t most_ = 0;         // the trace's points at most; 0: no trace
    long long stretch_ = 1, left_ = 1;  // its stretch's samples, and those still to come
    kept now_{-1, 0, 0};              // the highest of the stretch under way; at -1: none yet
    std::vector<kept> kept_;       // of the stretches done
};
