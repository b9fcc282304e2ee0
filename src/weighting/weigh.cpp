/*
 * Runs weigh_spectrum with a sink that accepts every factor and point and writes nothing, so
 * weighing never halts.
 */
#include "weighting/weigh.h"

namespace {

struct nowhere {
    bool factor(double, double) { return true; }
    bool point(double, double) { return true; }
};

} // namespace

weighed weigh_points(const weighting &w, const band_map &m, std::span<const double> freq, std::span<double> amp)
{
    nowhere to;
    return weigh_spectrum(w, m, freq, amp, to);
}
