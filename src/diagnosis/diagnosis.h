// The one line on standard error a run gives at most: what its console
// texts leave unexplained, named as a compiler names a place
// ("corvane: in.psd:3: amplitude below 1e-60: "20 0""). The input is read
// again, through the scanner, only once the line is due, so reading pays
// nothing for it. All of it is best effort: whatever fails here drops the
// line's place or the line, never the console, the files or the status.
#pragma once

#include <span>

#include "base/fileid.h"
#include "integration/integrate.h"
#include "weighting/weighting_id.h"

// What the stages of a run learn, for its status and its line.
struct outcome {
    long long left;   // file offset of the input left unread after maxpts pairs, -1 for none
    bool stuck;       // reading stopped on text there
    double lin;       // overall input level, m/s^2 RMS
    long falls;       // input segments whose frequency falls
    long nout;        // points weighted inside the pass band
    double lout;      // overall weighted level
    long nseg;        // weighted segments summed inside the pass band
};

// A run as its line sees it: the input file, its points as the run holds
// them when the line is due, the weighting and what the stages learnt.
struct run_facts {
    const char *name;                 // the input file
    file_key key;                     // the file read, which a reading again must reach
    std::span<const double> freq;     // the points read
    std::span<const double> amp;
    weighting_id weighting;
    double fmin, fmax;                // its pass band, Hz
    outcome o;
    const long long *lines = nullptr; // each point's line where a table reader read them; null: the
                                      // scanner's input, read again for the line
};

// Why a completed run is not sound, the first that applies, or 0.
int unsound(const run_facts &r);

// The line of a completed run for unsound()'s reason, if any.
void explain_run(const run_facts &r);

// The line for point i of the input, why: its own line, or what went wrong
// before it that explains it; with lines, its line alone.
void explain_at(const run_facts &r, long i, const char *why);

// What the line says of a point whose check failed: "amplitude below
// 1e-60" and the like, the amplitude a weighted one in the output stage.
const char *low_text(low what, bool weighted);
