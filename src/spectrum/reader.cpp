#include "spectrum/reader.h"

#include <cerrno>
#include <cmath>
#include <cstdio>

#include "base/fileid.h"
#include "base/io.h"
#include "spectrum/scan.h"

FILE *open_spectrum(const char *name, int &err)
{
    if (is_folder(name)) {
        err = EISDIR;
        return nullptr;
    }
    FILE *f = io_open(name, "rb");
    err = f ? 0 : errno;
    return f;
}

spectrum_read read_spectrum(FILE *f, long units, std::span<double, maxpts> freq, std::span<double, maxpts> amp)
{
    // The window does the buffering: no second copy, and no stream buffer to allocate.
    char window[1 << 14];
    if (f)
        std::setvbuf(f, nullptr, _IONBF, 0);
    scan_src s{window, window, f, window, sizeof window};
    spectrum_read r;
    // A scan that stores one value or none still counts a point, its entries
    // 0; text that stops every scan so runs the count up to maxpts.
    r.npts = scan_pairs(s, freq.data(), amp.data(), maxpts);
    if (units == 1) {
        const double g2 = std::pow(9.81, 2.0);
        for (long i = 0; i < r.npts; i++)
            amp[i] *= g2;
    }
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
