// The band centre frequencies and the seven weightings in dB, as data.
#pragma once

#include "weighting/weighting_id.h"

constexpr int nbands = 44;     // one-third-octave bands, 0.02 Hz to 400 Hz

// One row a band: its centre frequency in Hz, then the weightings Wk, Wd,
// Wf, Wc, We, Wj, Wb in dB, at 1 + row_of(w); -90 marks a band outside a weighting.
extern const double bands[nbands][1 + nweights];

// Names of the table files, one a weighting, at row_of(w).
extern const char *const table_names[nweights];

// The band centres and the seven weightings, band j at index j: dB as
// fill_tables leaves them, power factors after to_factors.
struct band_tables {
    double fc[nbands];             // band centre frequencies, Hz
    double w[nweights][nbands];    // Wk .. Wb, at row_of(w)
};

// The tables from bands, in dB.
void fill_tables(band_tables &t);

// Converts the seven weightings from dB to power factors.
void to_factors(band_tables &t);
