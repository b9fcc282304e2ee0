// The seat's transmissibility from the cross spectra of floor and seat:
// |H(f)| = |G_fs(f)| / G_ff(f), and the coherence
// gamma^2(f) = |G_fs(f)|^2 / (G_ff(f) G_ss(f)) that says how far the seat's
// motion follows the floor's at f.
#pragma once

#include <vector>

#include "seat/cross.h"

struct transmissibility {
    std::vector<double> h;           // |H| by bin; NaN where the floor has no power
    std::vector<double> coherence;   // by bin, 0 to 1; NaN where either has no power
};

transmissibility seat_transmissibility(const cross_spectra &c);
