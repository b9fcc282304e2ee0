#include "weighting/select.h"

#include "run/run_state.h"
#include "weighting/tables.h"

// A band belongs to a weighting when its factor is above -80 dB; the -90 dB
// entries (1e-9) mark bands outside it.
static const double inside = 1e-8;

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
