// The levels corvane reports for one spectrum file, computed as corvane
// computes them, without its dialogue, console or files.
#pragma once

#include "spectrum/reader.h"
#include "weighting/weighting_id.h"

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

// Reads the file into room, its points weighted there in the end, fills l
// and returns true for a spectrum that corvane completes soundly with that
// units and weighting;
// otherwise writes one line on standard error, "corvane-assess: ", the file
// and its line where there is one, and why, and returns false.
bool psd_file_levels(const char *name, psd_units units, weighting_id w, spectrum_room &room, psd_levels &l);

// The same for a spectrum exported as a table (a byte-order mark, header
// lines, separators, decimal commas: the reader of records'), the
// frequency in its first column and the PSD in column (from 1; 0 for the
// second). The line names the table's line of a point.
bool psd_table_levels(const char *name, psd_units units, weighting_id w, long column, spectrum_room &room,
                      psd_levels &l);
