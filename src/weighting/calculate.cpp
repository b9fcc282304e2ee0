/*
 * Loads the band centres into rs.fc and the seven weighting tables from bands, then writes each
 * table in dB to its own file, one line per band. It then turns the tables into power factors and
 * goes on to choosing the weighting and its band cuts.
 */
#include "weighting/calculate.h"

#include <cstring>

#include "base/fmt.h"
#include "base/outfile.h"
#include "base/run_state.h"
#include "base/stop.h"
#include "weighting/band.h"
#include "weighting/factor.h"
#include "weighting/select.h"
#include "weighting/tables.h"

void fill_tables()
{
    for (int j = 0; j < nbands; j++) {
        rs.fc[j] = bands[j][0];
        for (int k = 0; k < nweights; k++)
            table(k + 1)[j] = bands[j][1 + k];
    }
}

void to_factors()
{
    for (int k = 0; k < nweights; k++)
        for (int j = 0; j < nbands; j++)
            table(k + 1)[j] = factor(table(k + 1)[j]);
}

void calculate_weights()
{
    fill_tables();
    for (int k = 0; k < nweights; k++) {
        std::strcpy(rs.filename[slot_tab + k], table_names[k]);
        create(slot_tab + k);
    }

    // " %12.4lf  %12.4lf \n", in dB, band by band across the seven files
    for (int j = 0; j < nbands; j++)
        for (int k = 0; k < nweights; k++) {
            char b[2 * fmt_max + 8], *p = b;
            *p++ = ' ';
            p += fmt_f(p, rs.fc[j], 12, 4);
            *p++ = ' ';
            *p++ = ' ';
            p += fmt_f(p, table(k + 1)[j], 12, 4);
            *p++ = ' ';
            *p++ = '\n';
            put(slot_tab + k, b, (std::size_t)(p - b));
        }

    // This runs only after every file is written, so the files keep dB while the tables hold power
    // factors from here on.
    to_factors();
    select_weighting();
    band_cuts();
}
