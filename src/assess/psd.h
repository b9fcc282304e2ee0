// The levels corvane reports for one spectrum file, computed as corvane
// computes them, without its dialogue, console or files.
#pragma once

#include "spectrum/reader.h"

struct psd_levels {
    double input;      // overall input level, m/s^2 RMS
    double weighted;   // overall weighted level a_w, m/s^2 RMS
    double flo, fhi;   // lowest and highest frequency of the spectrum, Hz
    long npts;         // points read
    double fmin, fmax; // the weighting's pass band, Hz, whose segments make a_w
};

// Where a spectrum's points are read: the caller keeps it, so that every
// file of a day is read into the same memory, taken once.
struct spectrum_room {
    double freq[maxpts];   // Hz
    double amp[maxpts];    // (m/s^2)^2/Hz, weighted in place
};

// Reads the file into room, its points weighted there in the end, fills l and returns true for a spectrum that
// corvane completes soundly with that units answer (1 G^2/Hz, 2
// (m/s^2)^2/Hz) and weighting (1 Wk to 7 Wb); otherwise writes one line
// on standard error, "corvane-assess: ", the file and its line where there
// is one, and why, and returns false.
bool psd_file_levels(const char *name, long units, long choice, spectrum_room &room, psd_levels &l);
