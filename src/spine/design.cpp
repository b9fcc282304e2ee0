#include "spine/design.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

#include <kissfft.hh>

#include "spine/response.h"

namespace {
using cplx = std::complex<double>;
constexpr double pi = std::numbers::pi;

// The slow zero over the slow pole by the bilinear transform, pre-warped at
// the pole: it carries the response's longest ringing (about 6.5/s), which
// no FIR of reasonable length could.
biquad slow_stage(double fs) {
    const spine_term z = spine_zero, p = spine_poles[0];
    const double c = p.w / std::tan(p.w / (2 * fs)), c2 = c * c;
    const double b2 = 1 / (z.w * z.w), b1 = 2 * z.zeta / z.w;
    const double a2 = 1 / (p.w * p.w), a1 = 2 * p.zeta / p.w;
    const double n0 = b2 * c2 + b1 * c + 1, n1 = 2 * (1 - b2 * c2), n2 = b2 * c2 - b1 * c + 1;
    const double d0 = a2 * c2 + a1 * c + 1, d1 = 2 * (1 - a2 * c2), d2 = a2 * c2 - a1 * c + 1;
    return {n0 / d0, n1 / d0, n2 / d0, d1 / d0, d2 / d0};
}

cplx stage_response(const biquad &b, double f, double fs) {
    const cplx z1 = std::polar(1.0, -2 * pi * f / fs), z2 = z1 * z1;
    return (b.b0 + b.b1 * z1 + b.b2 * z2) / (1.0 + b.a1 * z1 + b.a2 * z2);
}

std::size_t pow2_at_least(double x) {
    return std::bit_ceil(std::size_t(std::clamp(std::ceil(x), 1.0, 0x1p20)));
}
}  // namespace

// Below the least rate, and NaN: the comparison fails.
const char *spine_rate_fault(double fs) {
    if (!(fs >= spine_min_rate))
        return "the spine response needs a record of 256 samples a second or more";
    if (!std::isfinite(fs))
        return "the record's rate is not a finite number";
    return nullptr;
}

filter_design design_spine(double fs) {
    filter_design d;
    d.fs = fs;
    d.stages.push_back(slow_stage(fs));

    // The correction C = H / stage carries the five fast poles, the slowest
    // of which dies out at 128/s (by e^-64 in half a second), and the stage's
    // small departure from the slow terms. Above 0.4 fs, where |H| is below
    // 4e-4, C is blended to 0 at the Nyquist frequency, so that its impulse
    // response is smooth and nearly causal: the FIR keeps 10 ms of it before
    // the impulse, which is its delay. Half a second of taps or more (255 at
    // least), up to 65 kHz.
    const double nyq = fs / 2, fa = 0.4 * fs;
    const std::size_t ntaps = std::clamp<std::size_t>(pow2_at_least(0.5 * fs), 256, 32768) - 1;
    d.delay = std::size_t(std::ceil(0.01 * fs));
    const std::size_t m = std::max<std::size_t>(1 << 15, 8 * (ntaps + 1));
    std::vector<cplx> c(m);
    for (std::size_t k = 1; k <= m / 2; ++k) {
        const double f = double(k) * fs / double(m);
        c[k] = spine_response(f) / stage_response(d.stages[0], f, fs);
        if (f > fa)
            c[k] *= 0.5 * (1 + std::cos(pi * (f - fa) / (nyq - fa)));
        c[m - k] = std::conj(c[k]);
    }
    c[0] = 1.0 / stage_response(d.stages[0], 0, fs);
    std::vector<cplx> impulse(m);
    kissfft<double>(m, true).transform(c.data(), impulse.data());
    // The last quarter tapered by a half cosine, so that the cut adds no
    // ripple.
    d.taps.resize(ntaps);
    const std::size_t t0 = ntaps - ntaps / 4;
    for (std::size_t i = 0; i < ntaps; ++i) {
        const double w = i < t0 ? 1 : 0.5 * (1 + std::cos(pi * double(i - t0) / double(ntaps - t0)));
        d.taps[i] = impulse[(i + m - d.delay) % m].real() / double(m) * w;
    }

    set_transform(d);
    return d;
}
