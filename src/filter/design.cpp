#include "filter/design.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>

#include <kissfft.hh>

#include "filter/response.h"
#include "weighting/filters.h"

namespace {
using cplx = std::complex<double>;
constexpr double pi = std::numbers::pi;

// (b2 s^2 + b1 s + b0) / (a2 s^2 + a1 s + a0)
struct analog {
    double b2, b1, b0, a2, a1, a0;
};

// The second-order terms of H(s), the gain k in the first.
std::vector<analog> analog_stages(const filter_params &p) {
    const double q12 = std::numbers::sqrt2 / 2;
    auto w = [](double f) { return 2 * pi * f; };
    std::vector<analog> st;
    st.push_back({1, 0, 0, 1, w(p.f1) / q12, w(p.f1) * w(p.f1)});
    if (!std::isinf(p.f2))
        st.push_back({0, 0, w(p.f2) * w(p.f2), 1, w(p.f2) / q12, w(p.f2) * w(p.f2)});
    if (!std::isinf(p.f4)) {
        const double w4 = w(p.f4);
        st.push_back({0, std::isinf(p.f3) ? 0 : w4 * w4 / w(p.f3), w4 * w4, 1, w4 / p.q4, w4 * w4});
    }
    if (!std::isinf(p.f5))
        st.push_back({1, w(p.f5) / p.q5, w(p.f5) * w(p.f5), 1, w(p.f6) / p.q6, w(p.f6) * w(p.f6)});
    st.front().b2 *= p.k;
    st.front().b1 *= p.k;
    st.front().b0 *= p.k;
    return st;
}

// The stage times (1 + s/wp)^e, e its excess of poles over zeros: a zero of
// H at infinity becomes one at -wp, so that the digital stage has no zero at
// the Nyquist frequency and the FIR's correction stays bounded there.
analog biproper(analog a, double wp) {
    if (a.b2 == 0 && a.b1 == 0)
        return {a.b0 / (wp * wp), 2 * a.b0 / wp, a.b0, a.a2, a.a1, a.a0};
    if (a.b2 == 0)
        return {a.b1 / wp, a.b1 + a.b0 / wp, a.b0, a.a2, a.a1, a.a0};
    return a;
}

// s = c (1 - 1/z) / (1 + 1/z), c pre-warped so that the stage's corner
// falls where it does in the analog stage; a corner near or above the
// Nyquist frequency cannot be pre-warped and keeps the plain c = 2 fs.
biquad bilinear(const analog &a, double fs) {
    const double wc = std::sqrt(a.a0 / a.a2);
    const double c = wc < 2 * pi * 0.45 * fs ? wc / std::tan(wc / (2 * fs)) : 2 * fs;
    const double c2 = c * c;
    const double n0 = a.b2 * c2 + a.b1 * c + a.b0, n1 = 2 * (a.b0 - a.b2 * c2), n2 = a.b2 * c2 - a.b1 * c + a.b0;
    const double d0 = a.a2 * c2 + a.a1 * c + a.a0, d1 = 2 * (a.a0 - a.a2 * c2), d2 = a.a2 * c2 - a.a1 * c + a.a0;
    return {n0 / d0, n1 / d0, n2 / d0, d1 / d0, d2 / d0};
}

cplx cascade_response(const std::vector<biquad> &stages, double f, double fs) {
    const cplx z1 = std::polar(1.0, -2 * pi * f / fs);   // 1/z
    const cplx z2 = z1 * z1;
    cplx h = 1;
    for (const biquad &b : stages)
        h *= (b.b0 + b.b1 * z1 + b.b2 * z2) / (1.0 + b.a1 * z1 + b.a2 * z2);
    return h;
}

// The least power of two not below x, for x up to 2^20.
std::size_t pow2_at_least(double x) {
    return std::bit_ceil(std::size_t(std::clamp(std::ceil(x), 1.0, 0x1p20)));
}

// Tukey window over n points, the outer quarter of each end a half cosine.
double tukey(std::size_t i, std::size_t n) {
    const double beta = 0.5, x = double(i) / double(n - 1);
    if (x < beta / 2)
        return 0.5 * (1 - std::cos(2 * pi * x / beta));
    if (x > 1 - beta / 2)
        return 0.5 * (1 - std::cos(2 * pi * (1 - x) / beta));
    return 1;
}
}  // namespace

filter_design design_weighting(weighting_id w, double fs) {
    const filter_params &p = weighting_filters[row_of(w)];
    filter_design d;
    d.fs = fs;
    // The correction C = H / cascade is smooth and short in time but for the
    // Nyquist frequency, where the band-limited response jumps from H to its
    // conjugate. Above fa it is blended to its real value there. fa is set
    // so that the band blended carries about half a hertz of |H|^2: a
    // weighting that still passes much near the Nyquist frequency (Wj at a
    // low rate) gets a narrow blend, and so a long FIR. It stays at 0.4 fs at
    // least, and never below the top of the nominal range: the blend changes
    // |C| where it acts, and below 200 Hz 0.4 fs would fall inside the range
    // (30 % off at 80 Hz at 160 Hz).
    const double nyq = fs / 2;
    const double h2 = std::norm(weighting_response(w, nyq));
    const double hi = nominal_range(w).hi;
    const double fa = std::max({h2 > 0 ? nyq - 0.5 / h2 : 0.0, 0.4 * fs, std::min(hi, nyq)});
    // The FIR spans four times the blend's time scale and 64 periods of the
    // gap between the blend and the top of the nominal range, which keeps its
    // ripple out of that range. A blend that starts at the top, or closer to
    // it than four of its widths, is narrow against the range's own FIR: the
    // FIR spans 16 of its time scales too, so that its edge does not ripple
    // back into the range (at the lowest rate, 161.6 Hz, 4095 taps).
    const double top = std::min(hi, 0.3 * fs);
    const double edge = fa - hi < 4 * (nyq - fa) ? 16 / (nyq - fa) : 0;
    const double span = std::max({4 / (nyq - fa), 64 / (fa - top), edge});
    const std::size_t ntaps = std::clamp<std::size_t>(pow2_at_least(span * fs), 256, 16384) - 1;
    d.delay = ntaps / 2;

    // The stages go to the cascade but those whose poles die out, by e^-25,
    // within the untapered half of the FIR (the 100 Hz low pass at rates up
    // to about 1 kHz): the FIR realises them exactly, and the cascade runs
    // one stage less a sample.
    for (const analog &a : analog_stages(p))
        if (a.a1 / (2 * a.a2) * double(d.delay) / (2 * fs) < 25)
            d.stages.push_back(bilinear(biproper(a, 2 * pi * fs / 4), fs));

    // C on a fine grid, its impulse response by the inverse transform, cut to
    // the taps around the centre and windowed.
    const std::size_t m = std::max<std::size_t>(1 << 15, 8 * (ntaps + 1));
    std::vector<cplx> c(m);
    for (std::size_t k = 1; k <= m / 2; ++k) {
        const double f = double(k) * fs / double(m);
        c[k] = weighting_response(w, f) / cascade_response(d.stages, f, fs);
    }
    c[0] = c[1].real();
    const cplx cn = c[m / 2].real();
    for (std::size_t k = 1; k <= m / 2; ++k) {
        const double f = double(k) * fs / double(m);
        if (f > fa) {
            const double keep = 0.5 * (1 + std::cos(pi * (f - fa) / (nyq - fa)));
            c[k] = keep * c[k] + (1 - keep) * cn;
        }
        c[m - k] = std::conj(c[k]);
    }
    std::vector<cplx> impulse(m);
    kissfft<double>(m, true).transform(c.data(), impulse.data());
    d.taps.resize(ntaps);
    for (std::size_t i = 0; i < ntaps; ++i)
        d.taps[i] = impulse[(i + m - d.delay) % m].real() / double(m) * tukey(i, ntaps);

    set_transform(d);
    return d;
}

void set_transform(filter_design &d) {
    d.nfft = pow2_at_least(4.0 * double(d.taps.size() + 1));
    std::vector<cplx> padded(d.nfft);
    std::copy(d.taps.begin(), d.taps.end(), padded.begin());
    d.spectrum.resize(d.nfft);
    kissfft<double>(d.nfft, false).transform(padded.data(), d.spectrum.data());
    for (cplx &v : d.spectrum)
        v /= double(d.nfft);
}

double lowest_rate(weighting_id w) {
    // Read back from its text, so that a rate given as printed is taken.
    char b[32];
    std::snprintf(b, sizeof b, "%.6g", 2.02 * nominal_range(w).hi);
    return std::strtod(b, nullptr);
}
