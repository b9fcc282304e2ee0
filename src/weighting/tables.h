#pragma once

// Fills fc and the seven tables in dB, writes wk.out .. wb.out, converts the
// tables to power factors; then selects the chosen one (select.cpp).
void calculate_weights();
void fill_tables();
void write_tables();
void to_factors();
