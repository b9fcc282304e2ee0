// The one record of all run data. Every stage reads and writes it in place.
#pragma once

#include <cstdio>

#include "base/fileid.h"

constexpr long maxpts = 100000;   // most spectrum points taken from a file
constexpr int nbands = 44;        // one-third-octave bands, 0.02 Hz to 400 Hz
constexpr int ncuts = 4 * nbands; // places where the band that weights f can change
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

// The check an error stop failed at: what the line on standard error explains.
enum {
  fault_none,
  fault_amp,        // an amplitude below 1e-60, input stage
  fault_freq,       // a frequency below 1e-60
  fault_weighted,   // a weighted amplitude below 1e-60, output stage
  fault_file,       // a call on the file of slot bad failed with errno err
  fault_clash,      // the file of slot bad is that of slot err, opened already
};

struct run_state {
  // dialogue answers
  long units;                       // 1 G^2/Hz, 2 (m/s^2)^2/Hz
  long choice;                      // weighting 1 to 7, menu order (ORDER W)

  // file names and streams
  char filename[nslots][namelen];   // NUL-terminated, at most 259 characters
  const char *inname;               // an input name of any length, kept by the caller; null: filename[slot_in]
  FILE *fp[nslots];                 // null when not open
  file_key key[nslots];             // which file each slot opened; kept after its close

  // spectrum, in file order
  double freq[maxpts];              // Hz
  double amp[maxpts];               // (m/s^2)^2/Hz after reading; weighted after apply_weights
  long npts;                        // points read, 0 to maxpts
  long long left;                   // file offset of the input left unread after maxpts pairs, -1 for none
  bool stuck;                       // reading stopped on text there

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
  double cut[ncuts + 2];            // frequencies where the band that weights f changes (band_cuts)
  int piece[ncuts + 1];             // from cut[i] on: 2 j + 1 at band j's centre, 2 j between j and j + 1, -1 none
  int ncut;                         // cut[0] is -infinity, cut[ncut + 1] infinity

  // outcome, for the exit status and the line on standard error
  double lin;                       // overall input level, m/s^2 RMS
  long falls;                       // input segments whose frequency falls
  double lout;                      // overall weighted level
  long nout;                        // records written to the output file
  long nseg;                        // weighted segments summed inside the pass band
  int fault;                        // the check an error stop failed at (fault_*)
  long bad;                         // the point it failed at, or the slot
  int err;                          // the errno of a failed file call, or the other slot
  bool said;                        // the run's line on standard error is out
};

// Static storage: starts zero-filled, which the reader relies on.
extern run_state rs;

// The name of a slot's file: filename[slot], or for the input inname where set.
inline const char *name_of(int slot)
{
  return slot == slot_in && rs.inname ? rs.inname : rs.filename[slot];
}
