#include "assess/bands.h"

#include <span>

bool read_spreads(const day_in &d, spectrum_room &room, std::vector<axis_spread> &out)
{
    for (std::size_t i = 0; i < d.ops.size(); i++)
        for (int a = 0; a < naxes; a++) {
            const axis_in &x = d.ops[i].ax[a];
            if (!x.given || x.file.empty())
                continue;
            psd_levels l;
            if (!psd_file_levels(x.file.c_str(), x.units, x.weighting, room, l))
                return false;
            // The room holds this file's weighted points until the next is read.
            std::span<const double> f(room.freq, std::size_t(l.npts)), w(room.amp, std::size_t(l.npts));
            out.push_back({i, a, &x, l, spread(f, w, l.fmin, l.fmax)});
        }
    return true;
}
