// The one record of all run data. Every stage reads and writes it in place.
#pragma once

#include <cstdio>

constexpr long maxpts = 100000;   // most spectrum points taken from a file
constexpr int nbands = 44;        // one-third-octave bands, 0.02 Hz to 400 Hz
constexpr int nslots = 20;        // file name and stream slots
constexpr int namelen = 260;      // bytes per file name, NUL included

// File slots. ORDER W: the table files follow the weighting menu order.
enum {
  slot_in = 0,     // input spectrum, read in binary mode
  slot_out = 1,    // weighted PSD, name typed by the user
  slot_wint = 2,   // wint.out, applied factors
  slot_tab = 10,   // wk.out .. wb.out, slots 10 to 16
};
constexpr int nweights = 7;

struct run_state {
  // dialogue answers
  long units;                       // 1 G^2/Hz, 2 (m/s^2)^2/Hz
  long choice;                      // weighting 1 to 7, menu order (ORDER W)

  // file names and streams
  char filename[nslots][namelen];   // NUL-terminated, at most 259 characters
  FILE *fp[nslots];                 // null when not open

  // spectrum, in file order
  double freq[maxpts];              // Hz
  double amp[maxpts];               // (m/s^2)^2/Hz after reading; weighted after apply_weights
  long npts;                        // points read, 0 to maxpts

  // bands and tables: dB when filled, power factors after conversion (ORDER W)
  double fc[nbands];                // band centre frequencies, Hz
  double wk[nbands];
  double wd[nbands];
  double wf[nbands];
  double wc[nbands];
  double we[nbands];
  double wj[nbands];
  double wb[nbands];

  // chosen weighting
  double wsel[nbands];              // power factors of the chosen table
  double fmin;                      // pass band, Hz
  double fmax;
};

// Static storage: starts zero-filled, which the reader relies on.
extern run_state rs;
