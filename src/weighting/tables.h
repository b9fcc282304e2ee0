#pragma once

#include "run/run_state.h"

// Names of the table files, slots slot_tab to slot_tab + 6. ORDER W
extern const char *const table_names[nweights];

// The table of one weighting, 1 Wk to 7 Wb. ORDER W
double *table(long choice);

// Fills fc and the seven tables in dB, writes wk.out .. wb.out, converts the
// tables to power factors, then selects the chosen one and its pass band.
void calculate_weights();
