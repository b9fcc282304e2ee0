// The positive peaks of the spine response and the acceleration dose they
// make, as the response streams by.
#pragma once

#include <cstddef>

// A peak is the largest value of a run of response samples above 0: a
// sample of 0 or below ends the run, so each stretch between two zero
// crossings gives one peak, and negative stretches none. A run still open
// when the response ends gives its peak at close().
// Dz = 1.07 (sum of peaks^6)^(1/6). The sum is kept relative to the
// largest peak, so that no peak however large overflows it.
class spine_peaks {
public:
    void add(const double *az, std::size_t n);
    void close();
    long long count() const { return count_; }
    double largest() const { return big_; }   // m/s^2, 0 with no peak
    double dose() const;                      // Dz, m/s^2
    bool finite() const { return finite_; }   // false once a sample was not finite

private:
    void peak(double a);
    double run_ = 0;        // the open run's largest sample, 0 with no run open
    double big_ = 0;        // the largest peak
    double sum_ = 0;        // sum of (peak / big_)^6
    long long count_ = 0;
    bool finite_ = true;
};
