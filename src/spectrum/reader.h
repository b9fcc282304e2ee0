#pragma once

#include <cstdio>

// Input text not yet scanned: the window [p, e), refilled from f when it runs
// dry. With f null the window is all the input there is.
struct scan_src {
    const char *p;
    const char *e;
    FILE *f;
};

// One "%lf %lf" scan of s, counted as the formatted-scanning conversions count
// it: -1 when the input ends before the first number starts, else the number
// of values stored (0, 1 or 2). A value that fails to convert is not stored.
int scan_pair(scan_src &s, double &x, double &y);

// Reads the pairs of fp[slot_in] into freq and amp, converts G^2/Hz to
// (m/s^2)^2/Hz, sets npts and closes the input stream.
void read_input_data();
