#include "filter/leadin.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

#include <kissfft.hh>

#include "weighting/filters.h"

// The stretch first[0..p) is played before first[0], so the join is
// first[p-1] followed by first[0]. It is smooth where what follows p in the
// record looks like what follows 0: p is the lag, at least one period of the
// lowest frequency of the weighting's range (so that the stretch carries
// that frequency), whose window first[p..p+L) is nearest first[0..L) in the
// least-squares sense, relative to the two windows' energy. For a periodic
// vibration that is a whole number of periods; for noise, a stretch of the
// record's own noise whose end runs on into its start.

namespace {

// The slowest pole's radius among the cascade's stages.
double slowest_pole(const filter_design &d) {
    double r = 0;
    for (const biquad &b : d.stages) {
        const double disc = b.a1 * b.a1 - 4 * b.a2;
        if (disc < 0) {
            r = std::max(r, std::sqrt(b.a2));
        } else {
            const double q = std::sqrt(disc);
            r = std::max({r, std::abs((-b.a1 + q) / 2), std::abs((-b.a1 - q) / 2)});
        }
    }
    return r;
}

std::size_t pow2_at_least(std::size_t n) {
    std::size_t m = 1;
    while (m < n)
        m <<= 1;
    return m;
}

}  // namespace

std::size_t settle_samples(const filter_design &d) {
    const double r = slowest_pole(d);
    std::size_t n = d.taps.size();
    if (r > 0 && r < 1)
        n += std::size_t(std::ceil(std::log(1e-7) / std::log(r)));
    return n;
}

namespace {

// The best lag p for first as the module's comment says, the window and
// the shortest lag `want` samples (or less in a short record); 0 where the
// samples start at rest, or are too few.
std::size_t best_period(std::span<const double> first, std::size_t want, std::size_t quiet) {
    const std::size_t n = first.size();
    quiet = std::min(n, std::max<std::size_t>(2, quiet));
    if (std::all_of(first.begin(), first.begin() + std::ptrdiff_t(quiet), [&](double v) { return v == first[0]; }))
        return 0;
    const std::size_t len = std::min(want, n / 2);
    if (len < 2)
        return 0;
    const std::size_t pmax = n - len, pmin = std::min(want, pmax);
    // The windows' cross products c(p) = sum first[i] first[p+i], i < len,
    // by transform, block by block of lags: each m-point transform of
    // first[p0..p0+m) against the first len samples gives the lags p0 ..
    // p0+m-len exactly, so that the room taken follows the window, not the
    // stretch held.
    const std::size_t m = pow2_at_least(2 * len), lags = m - len;
    std::vector<std::complex<double>> win(m), prod(m), work(m);
    kissfft<double> fwd(m, false), inv(m, true);
    for (std::size_t i = 0; i < len; i++)
        work[i] = first[i];
    fwd.transform(work.data(), win.data());

    double e0 = 0;
    for (std::size_t i = 0; i < len; i++)
        e0 += first[i] * first[i];
    // The energy of first[p..p+len), by a running sum.
    double ep = 0;
    for (std::size_t i = pmin; i < pmin + len; i++)
        ep += first[i] * first[i];
    std::size_t best = 0;
    double cost = HUGE_VAL, ebest = 0;
    for (std::size_t p0 = pmin; p0 <= pmax; p0 += lags) {
        for (std::size_t i = 0; i < m; i++)
            work[i] = p0 + i < n ? first[p0 + i] : 0;
        fwd.transform(work.data(), prod.data());
        for (std::size_t i = 0; i < m; i++)
            prod[i] *= std::conj(win[i]);
        inv.transform(prod.data(), work.data());   // work[j] = m c(p0 + j), j < lags
        for (std::size_t p = p0; p < std::min(p0 + lags, pmax + 1); p++) {
            const double e = e0 + ep;
            if (e > 0) {
                const double c = 1 - 2 * work[p - p0].real() / double(m) / e;
                if (c < cost)
                    cost = c, best = p, ebest = ep;
            }
            if (p < pmax)
                ep += first[p + len] * first[p + len] - first[p] * first[p];
        }
    }
    // A start that holds less than half the energy of the stretch that
    // matches it best is a vibration setting in, from rest: a fade or a
    // burst, which a lead-in would make a repeated switch-on.
    return e0 < 0.5 * ebest ? 0 : best;
}

}  // namespace

double lead_in_seconds(weighting_id w) { return 3 / nominal_range(w).lo; }

lead_in choose_lead_in(std::span<const double> first, double fs, weighting_id w, const filter_design &d) {
    // At rest: one value over a period of the range's highest frequency. The
    // window compared and the shortest stretch: one period of its lowest.
    const std::size_t p = best_period(first, std::size_t(std::ceil(fs / nominal_range(w).lo)),
                                      std::size_t(std::ceil(fs / nominal_range(w).hi)));
    if (p == 0)
        return {};
    return {p, (settle_samples(d) + p - 1) / p};
}

lead_in choose_lead_out(std::span<const double> last, double fs, weighting_id w, const filter_design &d) {
    // The same choice on the samples read backwards: the stretch that ends
    // where the record ends, within the samples held.
    std::vector<double> back(last.rbegin(), last.rend());
    const std::size_t p = best_period(back, std::min(back.size() / 4, std::size_t(std::ceil(fs / nominal_range(w).lo))),
                                      std::size_t(std::ceil(fs / nominal_range(w).hi)));
    if (p == 0)
        return {};
    return {p, (d.delay + p - 1) / p};
}

std::size_t follow(weighting_filter &f, std::span<const double> last, const lead_in &l, double *out) {
    std::size_t m = 0;
    for (std::size_t r = 0; r < l.repeats; r++)
        m += f.follow(last.data() + last.size() - l.period, l.period, out + m);
    return m;
}

void prime(weighting_filter &f, std::span<const double> first, const lead_in &l) {
    for (std::size_t r = 0; r < l.repeats; r++)
        f.lead(first.data(), l.period);
}
