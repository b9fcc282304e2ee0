// The seat against the floor (--floor): the floor's record read as the
// seat's is, the span the two have in common, SEAT % per axis they share
// and, with --transmissibility, the seat's transmissibility.
#pragma once

#include <string>
#include <vector>

#include "pipeline/weigh.h"
#include "record/args.h"
#include "seat/keep.h"
#include "seat/span.h"
#include "seat/transmit.h"
#include "weighting/weighting_id.h"

struct seat_axis {
    int axis = 0;           // ax_x..ax_z
    weighting_id weighting = weighting_id::wk;   // the seat axis's, both records weighed with it
    double aw[2] = {};      // a_w over the span: floor, seat; m/s^2
    double vdv[2] = {};     // the VDV over the span: floor, seat; m/s^1.75
    double aw_pct = 0;      // SEAT %; NaN where the floor does not move
    double vdv_pct = 0;
    transmissibility t;     // by bin of the table; empty without --transmissibility
};

struct record_seat {
    double fs = 0;          // Hz, both records'
    double t0[2] = {};      // s, the first sample's time: floor, seat
    common_span span;
    std::vector<seat_axis> axes;   // the axes both have, x, y, z
    std::size_t nseg = 0;          // samples a segment of the cross spectra; 0 without the table
    std::size_t segments = 0;
    double df = 0;                 // Hz
};

// The seat's samples kept by axis during its reading, less their offsets.
using seat_keeps = sample_keep[naxes];

// Reads r.floor as the seat's record seat was read, its samples kept, then
// each record again over the common span where it has more; with the
// table or picture asked, the cross spectra of each shared axis over the
// span from the samples kept (seat_keep, the seat's). False having said why
// on standard error.
bool seat_figures(const request &r, const record_out &seat, const seat_keeps &seat_keep, record_seat &out);

// The report's section, the CSV's rows, and the transmissibility table's
// text: "frequency" then "X_h,X_coherence" for each axis X, a row a bin from
// df to fs/2, a figure with no value (the floor still there) left empty.
std::string seat_section(const request &r, const record_seat &s);
std::string seat_rows(const request &r, const record_seat &s);
std::string seat_table(const record_seat &s);
