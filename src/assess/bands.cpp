#include "assess/bands.h"

#include <cmath>
#include <span>

// A record's bands as a spectrum's spread: the curve at every band edge,
// from what lies below the first to the whole at half the rate.
static level_spread record_spread(const axis_in &x)
{
    const record_bands &b = x.bands;
    level_spread s{{}, {}, b.sum, true, b.below, b.above};
    if (b.bands.empty())
        return s;
    double reached = b.below;
    s.curve.push_back({band_edge(b.bands.front().n, false), std::sqrt(reached)});
    for (const band_power &p : b.bands) {
        s.bands.push_back({p.n, p.sq});
        reached += p.sq;
        s.curve.push_back({band_edge(p.n, true), std::sqrt(reached)});
    }
    s.curve.push_back({x.fs / 2, std::sqrt(reached + b.above)});
    return s;
}

bool read_spreads(const day_in &d, spectrum_room &room, std::vector<axis_spread> &out)
{
    for (std::size_t i = 0; i < d.ops.size(); i++)
        for (int a = 0; a < naxes; a++) {
            const axis_in &x = d.ops[i].ax[a];
            if (x.given && x.kind == src_record) {
                out.push_back({i, a, &x, psd_levels{NAN, x.a_w, 0, x.fs / 2, 0, 0, x.fs / 2}, record_spread(x)});
                continue;
            }
            if (!x.given || (x.kind != src_file && x.kind != src_table))
                continue;
            psd_levels l;
            if (x.kind == src_table ? !psd_table_levels(x.file.c_str(), x.psd_in, x.weighting, x.column, room, l)
                                    : !psd_file_levels(x.file.c_str(), x.psd_in, x.weighting, room, l))
                return false;
            // The room holds this file's weighted points until the next is read.
            std::span<const double> f(room.freq, std::size_t(l.npts)), w(room.amp, std::size_t(l.npts));
            out.push_back({i, a, &x, l, spread(f, w, l.fmin, l.fmax)});
        }
    return true;
}
