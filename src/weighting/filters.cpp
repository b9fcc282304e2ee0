#include "weighting/filters.h"

#include <cmath>

// The parameters of the weightings' transfer functions, Hz, as the standard
// defines them. The rows follow the order of weighting_id
// (weighting/weighting_id.h).
namespace {
constexpr double inf = INFINITY;
constexpr double none = NAN;   // the q of a corner at infinity
}  // namespace

const filter_params weighting_filters[nweights] = {
    //   f1     f2    f3     f4    q4      f5    q5    f6    q6      k
    {   0.4,   100, 12.5,  12.5, 0.63,   2.37, 0.91, 3.35, 0.91,     1},  // Wk
    {   0.4,   100,  2.0,   2.0, 0.63,    inf, none,  inf, none,     1},  // Wd
    {  0.08,  0.63,  inf,  0.25, 0.86, 0.0625, 0.80, 0.10, 0.80,     1},  // Wf
    {   0.4,   100,  8.0,   8.0, 0.63,    inf, none,  inf, none,     1},  // Wc
    {   0.4,   100,  1.0,   1.0, 0.63,    inf, none,  inf, none,     1},  // We
    {   0.4,   100,  inf,   inf, none,   3.75, 0.91, 5.32, 0.91,     1},  // Wj
    {   0.4,   100,   16,    16, 0.55,    2.5, 0.90,  4.0, 0.95, 1.024},  // Wb
};
