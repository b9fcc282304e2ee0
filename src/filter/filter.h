// One axis's weighting filter: its own state, over a design that several
// axes may share.
#pragma once

#include <complex>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <kissfft.hh>

#include "filter/design.h"

// Weighted samples come out in step with the samples in, after a fixed
// delay of delay() samples; finish() gives the rest as if the record were
// followed by rest (zeros), so that over a whole record exactly as many
// weighted samples come out as samples went in. The filter starts from rest,
// or from where a lead-in took it. The design must outlive the filter.
class weighting_filter {
public:
    explicit weighting_filter(const filter_design &d);
    // Filters n samples; writes at most n weighted ones to out, returns how many.
    std::size_t run(const double *in, std::size_t n, double *out);
    // The last weighted samples, at most delay() of them; returns how many.
    // Run no more samples after it.
    std::size_t finish(double *out);
    std::size_t delay() const;
    // Filters n samples that come before the record: they settle the filter,
    // and their weighted samples are never given out. Only before run().
    void lead(const double *in, std::size_t n);
    // Filters n samples that come after the record, as its continuation:
    // writes the record's weighted samples they complete to out, returns how
    // many; their own weighted samples are never given out. After the last
    // run(), before finish().
    std::size_t follow(const double *in, std::size_t n, double *out);

private:
    std::size_t take(const double *in, std::size_t n);
    std::size_t emit(std::uint64_t upto, double *out);
    void convolve();

    const filter_design *d_;
    std::size_t block_;                  // FIR outputs a transform gives for each of its two blocks
    kissfft<double> fwd_, inv_;
    std::vector<double> state_;          // the cascade's, two a stage
    std::vector<double> fir_in_;         // the FIR's input: its history, then two blocks
    std::size_t fill_;                   // samples in fir_in_
    std::vector<std::complex<double>> work_, spec_;   // the transform's input and output
    std::vector<double> ready_;          // FIR outputs of the last transform, not all given out yet
    std::uint64_t in_ = 0;               // samples in
    std::uint64_t out_ = 0;              // weighted samples out
    std::uint64_t done_ = 0;             // FIR outputs computed
    std::uint64_t skip_ = 0;             // samples of lead-in, whose weighted samples are dropped
    std::uint64_t end_ = UINT64_MAX;     // the record's samples in, once a lead-out has begun
};
