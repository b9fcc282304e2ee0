// Scanning of the input spectrum's numbers, as "%lf" scans them.
#pragma once

#include <cstdio>

// Input text not yet scanned: the window [p, e), refilled from f when it runs
// dry. With f null the window is all the input there is. end counts the
// bytes read from f so far, so end - (e - p) is the offset of p in the file.
struct scan_src {
    const char *p;
    const char *e;
    FILE *f;
    long long end = 0;
};

// The window a file source refills.
extern char inbuf[1 << 14];

// Skips white space of the C locale; returns the next character, or -1 at
// the end of the input.
int scan_space(scan_src &s);

// One "%lf %lf" scan of s, counted as the formatted-scanning conversions count
// it: -1 when the input ends before the first number starts, else the number
// of values stored (0, 1 or 2). A value that fails to convert is not stored.
int scan_pair(scan_src &s, double &x, double &y);

// scan_pair n times at most into x[i] and y[i]: the count of scans, up to
// the first that meets the end of the input.
long scan_pairs(scan_src &s, double *x, double *y, long n);
