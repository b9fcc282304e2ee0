/*
 * Collects one axis's samples in arrival order; start drops any earlier ones.
 */
#include "seat/keep.h"

void sample_keep::start(double fs)
{
    fs_ = fs;
    x_.clear();
}

void sample_keep::add(const double *x, std::size_t n)
{
    x_.insert(x_.end(), x, x + n);
}
