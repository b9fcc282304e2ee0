#include "spectrum/reader.h"

#include <cerrno>
#include <cmath>
#include <cstdio>

#include "base/fileid.h"
#include "base/io.h"
#include "base/run_state.h"
#include "base/stop.h"
#include "spectrum/scan.h"

int open_spectrum()
{
    const char *name = name_of(slot_in);
    if (is_folder(name))
        return EISDIR;
    if (!(rs.fp[slot_in] = io_open(name, "rb")))
        return errno;
    rs.key[slot_in] = key_of(rs.fp[slot_in]);
    return 0;
}

bool read_spectrum()
{
    FILE *f = rs.fp[slot_in];
    // The window does the buffering: no second copy, and no stream buffer to allocate.
    char window[1 << 14];
    if (f)
        std::setvbuf(f, nullptr, _IONBF, 0);
    scan_src s{window, window, f, window, sizeof window};
    // A scan that stores one value or none still counts a point, its entries
    // left at 0; text that stops every scan so runs the count up to maxpts.
    rs.npts = scan_pairs(s, rs.freq, rs.amp, maxpts);
    if (rs.units == 1) {
        const double g2 = std::pow(9.81, 2.0);
        for (long i = 0; i < rs.npts; i++)
            rs.amp[i] *= g2;
    }
    // Input left after the last pair taken, and whether reading was stuck on
    // text there: looked at once, at the end, for the line on standard error.
    rs.left = -1;
    rs.stuck = false;
    if (rs.npts == maxpts && scan_space(s) >= 0) {
        rs.left = scan_offset(s);
        double x, y;
        rs.stuck = scan_pair(s, x, y) == 0 && scan_offset(s) == rs.left;
    }
    // Closed unchecked: a read stream loses nothing at its close.
    if (f)
        std::fclose(f);
    rs.fp[slot_in] = nullptr;
    if (s.err) {
        rs.fault = fault_file;
        rs.bad = slot_in;
        rs.err = s.err;
        return false;
    }
    return true;
}

void read_input_data()
{
    if (!read_spectrum())
        stop("\n Failed to read file: %s \n", rs.filename[slot_in]);
}
