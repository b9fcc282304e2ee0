// printf conversions of one double, written at p without a NUL; each
// returns the length. The text is what the C library's printf prints for
// the same conversion, exponent digits included.
#pragma once

constexpr int fmt_max = 400;   // longest text: "%.2f" of the largest double

int fmt_f(char *p, double v, int width, int prec);   // "%<width>.<prec>f"
int fmt_e(char *p, double v, int width, int prec);   // "%<width>.<prec>e"
int fmt_g(char *p, double v, int width, int prec);   // "%<width>.<prec>g"
