// The band centre frequencies and the seven weightings in dB, as data.
#pragma once

constexpr int nbands = 44;     // one-third-octave bands, 0.02 Hz to 400 Hz
constexpr int nweights = 7;    // Wk, Wd, Wf, Wc, We, Wj, Wb (ORDER W)

// One row a band: its centre frequency in Hz, then the weightings Wk, Wd,
// Wf, Wc, We, Wj, Wb in dB (ORDER W); -90 marks a band outside a weighting.
extern const double bands[nbands][1 + nweights];

// The weightings' names, as the menu gives them. ORDER W
extern const char *const weighting_names[nweights];

// Names of the table files, one a weighting. ORDER W
extern const char *const table_names[nweights];

// The band centres and the seven weightings, band j at index j: dB as
// fill_tables leaves them, power factors after to_factors.
struct band_tables {
    double fc[nbands];             // band centre frequencies, Hz
    double w[nweights][nbands];    // Wk .. Wb, ORDER W
};

// The tables from bands, in dB.
void fill_tables(band_tables &t);

// Converts the seven weightings from dB to power factors.
void to_factors(band_tables &t);
