// The file sources of a day, each read as corvane reads it.
#pragma once

#include "assess/assess.h"
#include "assess/psd.h"

// Fills a_w, flo, fhi and npts of every axis that a file gives, in the
// order of the command line, each file read into room in turn. False at
// the first file that gives no sound level, having said why on standard
// error.
bool read_sources(day_in &d, spectrum_room &room);
