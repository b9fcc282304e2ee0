#include "weighting/total.h"

#include <cmath>

double total_value(const double k[naxes], const double a_w[naxes], unsigned given,
                   const weighting_id weighting[naxes])
{
    double v[naxes], top = 0, sum = 0;
    int n = 0;
    for (int a = 0; a < naxes; a++)
        if ((given >> a & 1) && in_total_value(weighting[a])) {
            v[n] = std::fabs(k[a] * a_w[a]);
            sum += v[n] * v[n];
            top = std::fmax(top, v[n++]);
        }
    // The plain sum where no square overflows or loses its digits below
    // the normal numbers; scaled by the largest term otherwise.
    if (top == 0 || (std::isfinite(sum) && sum >= 0x1p-900))
        return std::sqrt(sum);
    if (!std::isfinite(top))
        return top;
    sum = 0;
    for (int i = 0; i < n; i++)
        sum += (v[i] / top) * (v[i] / top);
    return top * std::sqrt(sum);
}
