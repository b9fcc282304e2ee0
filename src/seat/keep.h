// One axis's samples kept whole as the pipeline reads them, for the
// computations that need two records side by side (the seat against the
// floor): a stage of pipeline/stage.h.
#pragma once

#include <cstddef>
#include <vector>

#include "pipeline/stage.h"

class sample_keep : public axis_stage {
public:
    void start(double fs) override;
    void add(const double *x, std::size_t n) override;
    // The rate given at start (0 before), and the samples since.
    double fs() const { return fs_; }
    const std::vector<double> &samples() const { return x_; }

private:
    double fs_ = 0;
    std::vector<double> x_;
};
