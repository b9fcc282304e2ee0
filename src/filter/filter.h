// One axis's weighting filter: its own state, over a design that several
// axes may share.
#pragma once

#include <cstddef>
#include <vector>

#include "filter/design.h"

// Weighted samples come out in step with the samples in, after a fixed
// delay of delay() samples; finish() gives the rest as if the record were
// followed by rest (zeros), so that over a whole record exactly as many
// weighted samples come out as samples went in. The filter starts from rest.
// The design must outlive the filter.
class weighting_filter {
public:
  explicit weighting_filter(const filter_design &d);
  // Filters n samples; writes at most n weighted ones to out, returns how many.
  std::size_t run(const double *in, std::size_t n, double *out);
  // The last weighted samples, at most delay() of them; returns how many.
  // Run no more samples after it.
  std::size_t finish(double *out);
  std::size_t delay() const;

private:
  const filter_design *d_;
  std::vector<double> state_;    // two a stage
  std::vector<double> hist_;     // the FIR's input, twice over for a straight window
  std::size_t pos_ = 0;          // where the next sample goes in hist_
  std::size_t seen_ = 0;         // samples in, up to delay()
};
