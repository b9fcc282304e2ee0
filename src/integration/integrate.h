#pragma once

// Area under the power law through (f1, a1) and (f2, a2): the integral of
// a PSD between two points, assuming a straight line on log-log axes.
double area(double f1, double a1, double f2, double a2);

// Report the overall RMS level of the input and of the weighted spectrum.
void integrate_input_psd();
void integrate_output_psd();
