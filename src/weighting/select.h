// The choice of one weighting and its pass band.
#pragma once

#include "weighting/tables.h"

// One weighting as the points are weighted by it: band by band its centre
// and power factor, and the pass band whose points make the weighted PSD.
struct weighting {
    double fc[nbands];   // band centre frequencies, Hz
    double w[nbands];    // power factors
    double fmin, fmax;   // pass band, Hz
};

// Weighting w of tables in power factors.
weighting select_weighting(const band_tables &t, weighting_id w);
