// The file sources of a day: each spectrum read as corvane reads it, each
// record weighted as corvane-record weighs it.
#pragma once

#include <cstddef>

#include "assess/assess.h"
#include "assess/psd.h"

// Fills a_w, and the figures of its source, of every axis that a file
// gives, operation after operation; a record that gives several axes is
// read once for them all, and keeps its running r.m.s. in at most trace
// points (0: none). Spectra are read into room in turn. False at the first
// file that gives no sound level, having said why on standard error.
bool read_sources(day_in &d, spectrum_room &room, std::size_t trace = 0);

// Only the records of the day, each with its weighted mean square split
// over bands too; as read_sources reads them.
bool read_record_bands(day_in &d);
