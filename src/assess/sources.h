// The file sources of a day: each spectrum read as corvane reads it, each
// record weighted as corvane-record weighs it.
#pragma once

#include "assess/assess.h"
#include "assess/psd.h"

// Fills a_w, and the figures of its source, of every axis that a file
// gives, operation after operation; a record that gives several axes is
// read once for them all. Spectra are read into room in turn. False at the
// first file that gives no sound level, having said why on standard error.
bool read_sources(day_in &d, spectrum_room &room);
