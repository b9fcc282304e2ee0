#include "run/fmt.h"

#include <cstdio>

int fmt_f(char *p, double v, int width, int prec)
{
    char b[fmt_max + 1];
    int n = std::snprintf(b, sizeof b, "%*.*f", width, prec, v);
    for (int k = 0; k < n; k++)
        p[k] = b[k];
    return n;
}

int fmt_e(char *p, double v, int width, int prec)
{
    char b[fmt_max + 1];
    int n = std::snprintf(b, sizeof b, "%*.*e", width, prec, v);
    for (int k = 0; k < n; k++)
        p[k] = b[k];
    return n;
}

int fmt_g(char *p, double v, int width, int prec)
{
    char b[fmt_max + 1];
    int n = std::snprintf(b, sizeof b, "%*.*g", width, prec, v);
    for (int k = 0; k < n; k++)
        p[k] = b[k];
    return n;
}
