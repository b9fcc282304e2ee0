// Pictures drawn by gnuplot, which is optional: found on PATH, given its
// script on standard input.
#pragma once

#include <string>

#include "files/safe_file.h"

// Whether a gnuplot program lies on PATH.
bool have_gnuplot();

// Runs gnuplot on script, which writes the picture into the draft's
// temporary file (safe_file::hand_over); then puts the draft in the
// picture's place, so that a picture that fails halfway, or is stopped,
// replaces nothing. False with why in err ("" when gnuplot said it on
// standard error itself), the draft removed.
bool draw(const std::string &script, safe_file &draft, std::string &err);

// draw without putting the draft in place: for pictures that go in place
// together, once all are drawn (commit each then).
bool render(const std::string &script, safe_file &draft, std::string &err);
