#pragma once

// Power factor at f on the line of slope ss through band (fc1, w1).
double interp(double f, double fc1, double w1, double ss);

// Weights amp in place up to fmax; writes wint.out and the output file.
// Reads freq, npts, fc, wsel, fmin, fmax.
void apply_weights();
