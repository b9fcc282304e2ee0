#pragma once

// Area under the power law through (f1, a1) and (f2, a2): the integral of
// a PSD between two points, assuming a straight line on log-log axes.
double area(double f1, double a1, double f2, double a2);

// The sum of the areas of the input spectrum's segments, its first
// frequency raised to 0.0001 Hz first where it is below (so later stages see
// it raised). False at the first point whose amplitude or frequency is below
// 1e-60 or not a number, which fault and bad then name.
bool input_sum(double &sum);

// The same of the weighted spectrum, over the segments that lie wholly in
// the pass band (counted in nseg); every point's amplitude is checked.
bool weighted_sum(double &sum);

// The stages: the sums as overall RMS levels, printed and kept in lin and
// lout; a failed check stops the run.
void integrate_input_psd();
void integrate_output_psd();
