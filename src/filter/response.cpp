/*
 * Evaluates a weighting's transfer function at s = j 2 pi f from its row of filter parameters, as
 * the product of a band-limiting high pass, a band-limiting low pass, a transition stage and an
 * upward step. Any stage or corner whose frequency is infinite contributes 1.
 */
#include "filter/response.h"

#include <cmath>
#include <numbers>

#include "weighting/filters.h"

namespace {
using cplx = std::complex<double>;

// 1 + u/q + u^2
cplx quad(cplx u, double q) { return 1.0 + u / q + u * u; }

// 1 + s/(q w) + (s/w)^2 with w = 2 pi fc; 1 for a corner at infinity.
cplx corner(cplx s, double fc, double q) {
    return std::isinf(fc) ? cplx(1) : quad(s / (2 * std::numbers::pi * fc), q);
}
}  // namespace

cplx weighting_response(weighting_id w, double f) {
    const filter_params &p = weighting_filters[row_of(w)];
    const double q12 = std::numbers::sqrt2 / 2;
    if (f == 0)
        return 0;   // the band-limiting high pass
    const cplx s(0, 2 * std::numbers::pi * f);
    // Written in w1/s, 1/(1 + w1/(q s) + (w1/s)^2) equals s^2/(s^2 + s w1/q + w1^2), the
    // second-order high pass.
    const cplx high = 1.0 / quad(2 * std::numbers::pi * p.f1 / s, q12);
    const cplx low = 1.0 / corner(s, p.f2, q12);
    const cplx lead = std::isinf(p.f3) ? cplx(1) : 1.0 + s / (2 * std::numbers::pi * p.f3);
    const cplx transition = p.k * lead / corner(s, p.f4, p.q4);
    // The factor (f5/f6)^2 makes the step's gain 1 far above both corners, where the ratio of the
    // two quadratics tends to (f6/f5)^2.
    const cplx step = std::isinf(p.f5)
                          ? cplx(1)
                          : (p.f5 / p.f6) * (p.f5 / p.f6) * corner(s, p.f5, p.q5) / corner(s, p.f6, p.q6);
    return high * low * transition * step;
}
