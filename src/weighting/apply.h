#pragma once

// Power factor at f, between bands j and j+1, on log-log axes.
double slope(double fc1, double w1, double fc2, double w2);
double interp(double f, double fc1, double w1, double ss);

// Weights amp in place up to fmax; writes wint.out and the output file.
void apply_weights();
