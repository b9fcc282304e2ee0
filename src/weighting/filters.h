// The weightings as analog filters, beside their tables in dB: the same
// weightings under the same names, as the parameters of their transfer
// functions.
#pragma once

#include "weighting/tables.h"

// H(s) = Hh Hl Ht Hs with s = j 2 pi f, wi = 2 pi fi, Q1 = Q2 = 1/sqrt(2):
//   band limiting, high pass  Hh = 1 / (1 + w1/(Q1 s) + (w1/s)^2)
//   band limiting, low pass   Hl = 1 / (1 + s/(Q2 w2) + (s/w2)^2)
//   acceleration-velocity     Ht = k (1 + s/w3) / (1 + s/(q4 w4) + (s/w4)^2)
//   upward step               Hs = (w5/w6)^2 (1 + s/(q5 w5) + (s/w5)^2)
//                                            / (1 + s/(q6 w6) + (s/w6)^2)
// Frequencies in Hz. A corner at infinity (INFINITY) makes its term 1, and
// f4 at infinity makes Ht the constant k; its q is then NAN, unused.
struct filter_params {
    double f1, f2, f3, f4, q4, f5, q5, f6, q6, k;
};

// One row a weighting, Wk, Wd, Wf, Wc, We, Wj, Wb, at row_of(w).
extern const filter_params weighting_filters[nweights];
