/*
 * Fills the band tables, writes each weighting's table in dB to its own file, then turns the
 * tables into power factors and picks the chosen weighting. The files must be written before
 * to_factors, which changes the tables in place.
 */
#include <cstring>

#include "base/fmt.h"
#include "run/outfile.h"
#include "run/run_state.h"
#include "run/stages.h"
#include "weighting/select.h"
#include "weighting/tables.h"

bool calculate_weights(stop_fault &why)
{
    fill_tables(rs.tab);
    for (int k = 0; k < nweights; k++) {
        // Each table's name goes into its slot before create opens it; a failed create has already
        // set why.
        std::strcpy(rs.filename[slot_tab + k], table_names[k]);
        if (!create(slot_tab + k, why))
            return false;
    }

    // " %12.4lf  %12.4lf \n", in dB, band by band across the seven files
    for (int j = 0; j < nbands; j++)
        for (int k = 0; k < nweights; k++) {
            // Room for two formatted numbers and the five literal bytes of the line.
            char b[2 * fmt_max + 8], *p = b;
            *p++ = ' ';
            p += fmt_f(p, rs.tab.fc[j], 12, 4);
            *p++ = ' ';
            *p++ = ' ';
            p += fmt_f(p, rs.tab.w[k][j], 12, 4);
            *p++ = ' ';
            *p++ = '\n';
            // The length is taken from p, since no NUL is written.
            if (!put(slot_tab + k, b, (std::size_t)(p - b), why))
                return false;
        }

    to_factors(rs.tab);
    rs.sel = select_weighting(rs.tab, rs.chosen);
    return true;
}
