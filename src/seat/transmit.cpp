#include "seat/transmit.h"

#include <algorithm>
#include <complex>
#include <limits>

transmissibility seat_transmissibility(const cross_spectra &c)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    transmissibility t;
    t.h.assign(c.gff.size(), nan);
    t.coherence.assign(c.gff.size(), nan);
    for (std::size_t k = 0; k < c.gff.size(); ++k) {
        const double g = std::abs(c.gfs[k]);
        if (c.gff[k] > 0)
            t.h[k] = g / c.gff[k];
        // Rounding can take the ratio a hair past 1 where the two move as one.
        if (c.gff[k] > 0 && c.gss[k] > 0)
            t.coherence[k] = std::min(1.0, g / c.gff[k] * (g / c.gss[k]));
    }
    return t;
}
