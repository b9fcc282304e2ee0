// Scanning of the input spectrum's numbers, as "%lf" scans them.
#pragma once

#include <cstddef>
#include <cstdio>

// Input text not yet scanned: the window [p, e), refilled from f into buf
// (cap bytes) when it runs dry. With f null the window is all the input
// there is. end counts the bytes read from f so far, so end - (e - p) is the
// offset of p in the file. A failed read ends the input as the end of the
// file does, with its errno in err: whoever reads decides what it means.
struct scan_src {
    const char *p;
    const char *e;
    FILE *f;
    char *buf = nullptr;
    std::size_t cap = 0;
    long long end = 0;
    int err = 0;
};

// The file offset of the next character.
inline long long scan_offset(const scan_src &s)
{
    return s.end - (s.e - s.p);
}

// The next character, not taken, or -1 at the end of the input.
int scan_peek(scan_src &s);

// Skips white space of the C locale; returns the next character, or -1 at
// the end of the input.
int scan_space(scan_src &s);

// One "%lf": -1 at the end of the input, 0 on a matching failure (what was
// taken of a failed item, "-" or "1e+", stays taken), 1 with v set.
int scan_num(scan_src &s, double &v);

// One "%lf %lf" scan of s, counted as the formatted-scanning conversions count
// it: -1 when the input ends before the first number starts, else the number
// of values stored (0, 1 or 2). A value that fails to convert is not stored.
int scan_pair(scan_src &s, double &x, double &y);

// scan_pair n times at most into x[i] and y[i], 0 for a value a scan did
// not store: the count of scans, up to the first that meets the end of the
// input.
long scan_pairs(scan_src &s, double *x, double *y, long n);
