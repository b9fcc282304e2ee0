#pragma once

// Fills fc and the seven tables of the record, in dB.
void fill_tables();

// Converts the seven tables from dB to power factors.
void to_factors();

// The stage: fill_tables, the table files wk.out .. wb.out in dB, to_factors,
// then the chosen weighting with its pass band and band cuts.
void calculate_weights();
