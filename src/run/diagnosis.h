// The one line on standard error a run gives at most: what its console
// texts leave unexplained, named as a compiler names a place
// ("corvane: in.psd:3: amplitude below 1e-60: "20 0""). The input is read
// again, through the scanner, only once the line is due, so reading pays
// nothing for it. All of it is best effort: whatever fails here drops the
// line's place or the line, never the console, the files or the status.
#pragma once

// Why a completed run is not sound, the first that applies, or 0.
int unsound();

// The line of a completed run for unsound()'s reason, if any.
void explain_run();

// The line of an error stop: the point behind an amplitude or frequency
// error, or the system's reason for a file that failed.
void explain_stop();

// The line for point i of the input, why: its own line, or what went wrong
// before it that explains it.
void explain_at(long i, const char *why);
