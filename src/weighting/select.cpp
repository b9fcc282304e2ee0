#include "weighting/select.h"

// A band belongs to a weighting when its factor is above -80 dB; the -90 dB
// entries (1e-9) mark bands outside it.
static const double inside = 1e-8;

weighting select_weighting(const band_tables &t, weighting_id w)
{
    weighting s;
    for (int j = 0; j < nbands; j++) {
        s.fc[j] = t.fc[j];
        s.w[j] = t.w[row_of(w)][j];
    }

    s.fmin = 0.1;
    s.fmax = 0;
    for (int j = 0; j < nbands; j++)
        if (s.w[j] > inside) {
            s.fmin = s.fc[j];
            break;
        }
    for (int j = 0; j < nbands; j++)
        if (s.w[j] > inside)
            s.fmax = s.fc[j];
    return s;
}
