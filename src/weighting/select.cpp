#include "weighting/select.h"

#include "base/run_state.h"

// A band belongs to a weighting when its factor is above -80 dB; the -90 dB
// entries (1e-9) mark bands outside it.
static const double inside = 1e-8;

double *table(long choice)
{
    double *const t[nweights] = {rs.wk, rs.wd, rs.wf, rs.wc, rs.we, rs.wj, rs.wb};
    return t[choice - 1];
}

void select_weighting()
{
    const double *w = table(rs.choice);
    for (int j = 0; j < nbands; j++)
        rs.wsel[j] = w[j];

    rs.fmin = 0.1;
    for (int j = 0; j < nbands; j++)
        if (rs.wsel[j] > inside) {
            rs.fmin = rs.fc[j];
            break;
        }
    for (int j = 0; j < nbands; j++)
        if (rs.wsel[j] > inside)
            rs.fmax = rs.fc[j];
}
