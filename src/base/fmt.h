// printf's "%f", "%e" and "%g" of one double, written at p without a NUL;
// each returns the length. The text is what the C library's printf prints
// for the same conversion, exponent digits included. p must have room for
// fmt_max bytes, or for width + 8 when that is more: bytes after the text
// may be written over on the way.
//
// One quick route (fmt_quick.h), inline so that the width and precision of
// a call fold into its code, and the C library for all it leaves.
#pragma once

#include "base/fmt_quick.h"

constexpr int fmt_max = 400;   // longest text: "%.2f" of the largest double

// Whether the quick texts are the C library's, found out at start (fmt.cpp).
extern const bool fmt_quick;

// The text of conversion c ('f', 'e' or 'g') of any v: the C library's own.
int fmt_slow(char *p, double v, int width, int prec, char c);

[[gnu::always_inline]] inline int fmt_f(char *p, double v, int width, int prec)
{
    int n = fmt_quick ? fmt_quick_f(p, v, width, prec) : 0;
    return n ? n : fmt_slow(p, v, width, prec, 'f');
}

[[gnu::always_inline]] inline int fmt_e(char *p, double v, int width, int prec)
{
    int n = fmt_quick ? fmt_quick_e(p, v, width, prec) : 0;
    return n ? n : fmt_slow(p, v, width, prec, 'e');
}

[[gnu::always_inline]] inline int fmt_g(char *p, double v, int width, int prec)
{
    int n = fmt_quick ? fmt_quick_g(p, v, width, prec) : 0;
    return n ? n : fmt_slow(p, v, width, prec, 'g');
}
