#include "integration/spread.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/numtext.h"
#include "integration/integrate.h"
#include "weighting/tables.h"

double band_edge(int n, bool upper)
{
    return std::pow(10.0, (n + (upper ? 0.5 : -0.5)) / 10);
}

int band_of(double f)
{
    // The rounded logarithm, then set right against the edges as computed,
    // so that a frequency at an edge lands in the band above it.
    int n = int(std::floor(10 * std::log10(f) + 0.5));
    while (f < band_edge(n, false))
        n--;
    while (f >= band_edge(n, true))
        n++;
    return n;
}

std::string band_name(int n)
{
    // The weightings' own band centres are the preferred numbers.
    int j = n - band_of(bands[0][0]);
    if (j >= 0 && j < nbands)
        return num(bands[j][0]);
    char b[32];
    std::snprintf(b, sizeof b, "%.3g", std::pow(10.0, n / 10.0));
    return b;
}

// The integral from lo to hi of the power law through (f1, a1) with slope
// s, as area() takes it: the logarithmic form where area() takes that, so
// that the pieces of a segment add up to its area.
static double piece(double f1, double a1, double s, double lo, double hi)
{
    if (s >= -1.0001 && s <= -0.9999)
        return a1 * f1 * std::log(hi / lo);
    auto af = [&](double f) { return a1 * f1 * std::pow(f / f1, s + 1); };   // a(f) f
    return (af(hi) - af(lo)) / (s + 1);
}

level_spread spread(std::span<const double> freq, std::span<const double> amp, double fmin, double fmax)
{
    level_spread r{{}, {}, 0};
    // The mean square of band n, the band list growing as the bands come.
    auto add = [&](int n, double sq) {
        if (r.bands.empty())
            r.bands.push_back({n, 0});
        // Frequencies that fall, which no sound level has, may come back below.
        while (n < r.bands.front().n)
            r.bands.insert(r.bands.begin(), {r.bands.front().n - 1, 0});
        while (n > r.bands.back().n)
            r.bands.push_back({r.bands.back().n + 1, 0});
        r.bands[std::size_t(n - r.bands.front().n)].sq += sq;
    };
    for (std::size_t k = 0; k + 1 < freq.size(); k++) {
        double f1 = freq[k], f2 = freq[k + 1], a1 = amp[k], a2 = amp[k + 1];
        if (!(f1 >= fmin && f2 <= fmax))
            continue;
        if (r.curve.empty())
            r.curve.push_back({f1, 0});
        // The segment's own area goes into the sum, as weighted_sum adds it; a
        // falling one lands whole in one band, that of its first frequency
        // held within the pass band.
        double whole = area(f1, a1, f2, a2);
        int n = band_of(std::min(f1, fmax));
        double top = band_edge(n, true);
        if (!(f2 > top)) {
            add(n, whole);
        } else {
            double s = std::log(a2 / a1) / std::log(f2 / f1), lo = f1, below = r.sum;
            for (; f2 > top; n++, lo = top, top = band_edge(n, true)) {
                double p = piece(f1, a1, s, lo, top);
                add(n, p);
                below += p;
                r.curve.push_back({top, std::sqrt(below)});
            }
            add(n, piece(f1, a1, s, lo, f2));
        }
        r.sum += whole;
        r.curve.push_back({f2, std::sqrt(r.sum)});
    }
    return r;
}
