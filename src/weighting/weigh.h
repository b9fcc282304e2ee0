// The weighting of the points: each point's amplitude times the power
// factor at its frequency, the band's own within one per cent above its
// centre, else the log-log line between the two bands around it.
#pragma once

#include <span>

#include "weighting/band.h"
#include "weighting/interp.h"
#include "weighting/select.h"

// What weighing the points met.
struct weighed {
    long nout;         // points weighted inside the pass band
    long bad;          // the point whose interpolated factor came out above both
                       // neighbouring band factors, or -1
    double f, fc, ss;  // at bad: its frequency, the band below it and the slope
    double wint;       // at bad: the factor
    bool halted;       // a record was refused: weighing ended there
};

// Weights amp in place, point by point up to the first above the pass band
// (the points are taken to ascend). Each factor goes to to.factor(f, wint)
// and each weighted point inside the pass band to to.point(f, a), in one
// pass; either returning false ends the weighing, halted. Weighing ends too
// at the first factor that only rounding can carry past both neighbours.
template <class sink>
[[gnu::always_inline]] inline weighed weigh_spectrum(const weighting &w, const band_map &m, std::span<const double> freq,
                                            std::span<double> amp, sink &to)
{
    // The slope between two bands depends on the bands alone: once each.
    double ss[nbands - 1];
    for (int j = 0; j + 1 < nbands; j++)
        ss[j] = slope(w.fc[j], w.w[j], w.fc[j + 1], w.w[j + 1]);
    // Locals, which the records written by the sink cannot alias.
    const long n = long(freq.size());
    const double fmin = w.fmin, fmax = w.fmax;
    const double *fs = freq.data();
    double *as = amp.data();
    weighed r{0, -1, 0, 0, 0, 0, false};
    int h = 0;
    for (long i = 0; i < n; i++) {
        double f = fs[i];
        if (f > fmax)
            break;
        bool centre = false;
        int j = find_band(m, f, centre, h);
        if (j < 0)
            continue;
        double wint = centre ? w.w[j] : interp(f, w.fc[j], w.w[j], ss[j]);
        if (!to.factor(f, wint)) {
            r.halted = true;
            return r;
        }
        // Only rounding can carry the factor past both neighbours.
        if (!centre && wint > w.w[j] && wint > w.w[j + 1]) {
            r.bad = i;
            r.f = f;
            r.fc = w.fc[j];
            r.ss = ss[j];
            r.wint = wint;
            return r;
        }
        double a = as[i] * wint;
        as[i] = a;
        if (fmin <= f && f <= fmax) {
            if (!to.point(f, a)) {
                r.halted = true;
                return r;
            }
            r.nout++;
        }
    }
    return r;
}

// weigh_spectrum with the factors and points going nowhere.
weighed weigh_points(const weighting &w, const band_map &m, std::span<const double> freq, std::span<double> amp);
