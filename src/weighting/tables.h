// The band centre frequencies and the seven weightings in dB, as data.
#pragma once

#include "base/run_state.h"

// One row a band: its centre frequency in Hz, then the weightings Wk, Wd,
// Wf, Wc, We, Wj, Wb in dB (ORDER W); -90 marks a band outside a weighting.
extern const double bands[nbands][1 + nweights];

// The weightings' names, as the menu gives them. ORDER W
extern const char *const weighting_names[nweights];

// Names of the table files, slots slot_tab to slot_tab + 6. ORDER W
extern const char *const table_names[nweights];
