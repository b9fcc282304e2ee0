#pragma once

// Power-law slope of a PSD between (f1, a1) and (f2, a2), and the exact
// area under that power law.
double psd_slope(double f1, double a1, double f2, double a2);
double area(double f1, double a1, double f2, double a2);

// Report the overall RMS level of the input and of the weighted spectrum.
void integrate_input_psd();
void integrate_output_psd();
