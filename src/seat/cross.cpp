/*
 * Welch estimates of the floor's and the seat's auto spectra and their cross spectrum. Each
 * half-overlapping segment has its mean removed, is Hann-windowed and goes through kissfft's real
 * transform, which packs nseg reals into nseg/2 complex values. Per-bin products are summed over
 * segments, then scaled to a one-sided density.
 */
#include "seat/cross.h"

#include <cmath>
#include <numbers>

#include <kissfft.hh>

namespace {

// A segment less its mean, windowed, transformed: bins 0 .. nseg/2, with
// bin 0 and bin nseg/2 (both real) unpacked from the real transform's first.
void spectrum(const double *x, const std::vector<double> &window, kissfft<double> &fft, std::vector<double> &work,
              std::vector<std::complex<double>> &packed, std::vector<std::complex<double>> &out)
{
    const std::size_t nseg = window.size();
    double mean = 0;
    for (std::size_t i = 0; i < nseg; ++i)
        mean += x[i];
    mean /= double(nseg);
    for (std::size_t i = 0; i < nseg; ++i)
        work[i] = (x[i] - mean) * window[i];
    // The real transform packs the DC term into packed[0].real() and the nseg/2 term into
    // packed[0].imag().
    fft.transform_real(work.data(), packed.data());
    out[0] = packed[0].real();
    out[nseg / 2] = packed[0].imag();
    for (std::size_t k = 1; k < nseg / 2; ++k)
        out[k] = packed[k];
}

} // namespace

cross_spectra cross_welch(const double *floor, const double *seat, std::size_t n, double fs, std::size_t nseg)
{
    cross_spectra c;
    const std::size_t bins = nseg / 2 + 1;
    c.df = fs / double(nseg);
    c.gff.assign(bins, 0);
    c.gss.assign(bins, 0);
    c.gfs.assign(bins, 0);
    std::vector<double> window(nseg), work(nseg);
    double w2 = 0;
    for (std::size_t i = 0; i < nseg; ++i) {
        // Periodic Hann, divided by nseg rather than nseg - 1: with nseg = 4 the window is 0, 0.5,
        // 1, 0.5, and w2 = 1.5.
        window[i] = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * double(i) / double(nseg));
        w2 += window[i] * window[i];
    }
    // Half length, because transform_real takes twice the transform's size in real samples.
    kissfft<double> fft(nseg / 2, false);
    std::vector<std::complex<double>> packed(nseg / 2), f(bins), s(bins);
    // Steps of nseg/2 while a whole segment fits: with n = 10 and nseg = 4, segments start at 0,
    // 2, 4 and 6, four in all.
    for (std::size_t at = 0; at + nseg <= n; at += nseg / 2) {
        spectrum(floor + at, window, fft, work, packed, f);
        spectrum(seat + at, window, fft, work, packed, s);
        for (std::size_t k = 0; k < bins; ++k) {
            c.gff[k] += std::norm(f[k]);
            c.gss[k] += std::norm(s[k]);
            c.gfs[k] += std::conj(f[k]) * s[k];
        }
        ++c.segments;
    }
    // With no segment, df is still set and every bin stays 0.
    if (c.segments == 0)
        return c;
    // One-sided: every bin but 0 and nseg/2 stands for its mirror too.
    const double scale = 1 / (fs * w2 * double(c.segments));
    for (std::size_t k = 0; k < bins; ++k) {
        const double g = scale * (k == 0 || k == nseg / 2 ? 1 : 2);
        c.gff[k] *= g;
        c.gss[k] *= g;
        c.gfs[k] *= g;
    }
    return c;
}
