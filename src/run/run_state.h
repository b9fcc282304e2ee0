// The run state of the dialogue run: what its stages hand on to each
// other. Only the stages and main see it; the work is done by cores that
// take their data as parameters.
#pragma once

#include <cstdio>

#include "base/fileid.h"
#include "spectrum/reader.h"
#include "weighting/select.h"
#include "weighting/tables.h"

constexpr int nslots = 20;   // file name and stream slots

// File slots. The table files at slot_tab + row_of(w), in the order of the menu.
enum {
    slot_in = 0,     // input spectrum, read in binary mode
    slot_out = 1,    // weighted PSD, name typed by the user
    slot_wint = 2,   // wint.out, applied factors
    slot_tab = 10,   // wk.out .. wb.out, slots 10 to 16
};

struct run_state {
    // dialogue answers
    psd_units units;                  // the spectrum's, as the units answer chose them
    weighting_id chosen;              // the weighting, as the menu's number chose it

    // file names and streams
    char filename[nslots][namelen];   // NUL-terminated, at most 259 characters
    FILE *fp[nslots];                 // null when not open
    file_key key[nslots];             // which file each slot opened; kept after its close

    // spectrum, in file order
    double freq[maxpts];              // Hz
    double amp[maxpts];               // (m/s^2)^2/Hz after reading; weighted after apply_weights
    long npts;                        // points read, 0 to maxpts

    band_tables tab;                  // fc and Wk .. Wb: dB when filled, power factors after conversion
    weighting sel;                    // the chosen weighting with its pass band fmin, fmax
};

// Static storage: starts zero-filled, as a run before its dialogue.
extern run_state rs;
