#include "spectrum/reader.h"

#include <cmath>
#include <cstdio>

#include "base/units.h"
#include "spectrum/scan.h"

void psd_to_si(std::span<double> amp, psd_units units)
{
    if (units != psd_units::g2_per_hz)
        return;
    const double g2 = std::pow(g_si, 2.0);
    for (double &a : amp)
        a *= g2;
}

spectrum_read read_spectrum(FILE *f, psd_units units, std::span<double, maxpts> freq, std::span<double, maxpts> amp,
                            std::size_t chunk)
{
    // The window does the buffering: no second copy, and no stream buffer to allocate.
    char window[scan_window];
    if (f)
        std::setvbuf(f, nullptr, _IONBF, 0);
    scan_src s{window, window, f, window, chunk < 1 ? 1 : chunk > scan_window ? scan_window : chunk};
    spectrum_read r;
    // A scan that stores one value or none still counts a point, its entries
    // 0; text that stops every scan so runs the count up to maxpts.
    r.npts = scan_pairs(s, freq.data(), amp.data(), maxpts);
    psd_to_si(amp.first(std::size_t(r.npts)), units);
    // Input left after the last pair taken, and whether reading was stuck on
    // text there: looked at once, at the end, for the line on standard error.
    r.left = -1;
    r.stuck = false;
    if (r.npts == maxpts && scan_space(s) >= 0) {
        r.left = scan_offset(s);
        double x, y;
        r.stuck = scan_pair(s, x, y) == 0 && scan_offset(s) == r.left;
    }
    r.err = s.err;
    return r;
}
