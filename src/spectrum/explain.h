// One line on standard error, at most one a run, naming the input file and a
// line of it: what the console texts leave unexplained about the input. The
// file is read again by name to find the line, so reading pays nothing for it.
#pragma once

// Reading ended with input left after maxpts pairs, at file offset at (-1 for
// none); stuck when a further scan takes nothing there, as on text that is
// not a number. Called at the end of every reading: starts the run afresh.
void input_left(long long at, bool stuck);

// An amplitude or frequency error stop is due at point i, why it is (for a
// point read in full): the line of the point, or the text that stopped the
// reading when the point was never read.
void explain_point(long i, const char *why);

// A level came out not a number: the first point whose frequency does not
// rise above the one before, else the first value too large.
void explain_level();

// The run ends with nothing else to explain: the input left unread, if any.
void explain_rest();
