#pragma once

// Power factor at f on the line of slope ss through band (fc1, w1).
double interp(double f, double fc1, double w1, double ss);

// Works out where along the frequency axis find_band's answer changes, from
// fc: once, before any find_band.
void band_cuts();

// The band that weights f: its index, with centre set when f is within one
// per cent of that band's centre, else cleared for f between it and the
// next centre; -1 when f matches no band. h carries where the search starts
// from one call to the next: 0 before the first.
int find_band(double f, bool &centre, int &h);

// Weights amp in place up to fmax; writes wint.out and the output file.
// Reads freq, npts, fc, wsel, fmin, fmax.
void apply_weights();
