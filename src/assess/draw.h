// Pictures drawn by gnuplot, which is optional: found on PATH, given its
// script on standard input.
#pragma once

#include <string>

// Whether a gnuplot program lies on PATH.
bool have_gnuplot();

// A name beside picture for gnuplot to write into first, one no file has.
std::string draft_name(const std::string &picture);

// Runs gnuplot on script, which writes the draft; then puts the draft in
// the picture's place, so that a picture that fails halfway replaces
// nothing. False with why in err ("" when gnuplot said it on standard
// error itself), the draft removed.
bool draw(const std::string &script, const std::string &draft, const std::string &picture, std::string &err);
