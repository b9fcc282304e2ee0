// A record carried from its text to its figures: read as a stream, each axis
// taken off its offset, weighted in time, its figures and PSD accumulated,
// the weighted record written as it comes.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "base/axes.h"
#include "figures/figures.h"
#include "figures/instrument.h"
#include "pipeline/names.h"
#include "pipeline/stage.h"
#include "pipeline/timebase.h"
#include "welch/split.h"
#include "weighting/weighting_id.h"

class safe_file;

// How a record is read and weighed.
struct reading {
    std::vector<column_role> columns;  // by position; empty: the default for the width
    unsigned only = 0;                 // with the default columns, the axes taken (bits 1 << ax_x...); 0: all
    std::string order;                 // those axes in the order of their columns, as "zyx"; empty: x, y, z
    std::string asked_by;              // how the columns were named, in the line where the header
                                       // disagrees; empty: --columns
    std::optional<weighting_id> weighting;  // of the axes by default; none: the posture's
    const char *columns_hint = nullptr;  // how to name the columns, in the line for a width not taken;
                                         // null: --columns
    std::string rate_hint;             // how to give the rate HZ of a record without time; empty: --rate
    std::string unread_hint;           // the same with its time column left unread; empty: --rate
                                       // with --columns
    double rate = 0;                   // samples a second, for a record without time; 0: from time
    double gravity = 1;                // m/s^2 per unit of the record: 1, or 9.81 for g
    long header = -1;                  // header lines; -1: found
    double tau = 1;                    // s, of the running r.m.s.
    bool exponential = false;          // the running r.m.s. averaged exponentially
    bool keep_offset = false;          // weigh the record from rest, its offset in
    double from = 0;                   // s from the first sample: the rows before it are left unread
    double to = 0;                     // s from the first sample: the rows from it on are left
                                       // unread; 0: none
    bool welch = false;                // each axis's PSD too
    bool bands = false;                // each axis's weighted mean square split over bands too
    std::size_t segment = 0;           // samples per PSD segment; 0: the default
    std::size_t trace = 0;             // the running r.m.s.'s points kept for a picture, at most; 0: none
    std::vector<axis_stage_on> stages; // each fed its axis's samples, a block at a time (pipeline/stage.h)
};

// The rate a time column gives is its mean step's over the record's first
// lead_seconds, and the offset of an axis is its mean over them. These rows
// are held until both are known: lead_max at most, as many as lead_seconds
// take at the highest rate with its steps all long by step_tolerance; rows
// that take less time give a rate above the highest.
constexpr double lead_seconds = 10;
constexpr std::size_t lead_max = std::size_t(lead_seconds * max_rate * (1 + step_tolerance)) + 2;

// Where the time column's mean step over the whole record gives a rate
// further than this share from its first lead_seconds', the record is
// weighed at the whole record's rate, read a second time.
constexpr double rate_drift = 0.001;

struct axis_out {
    int axis = 0;                // ax_x..ax_z
    weighting_id weighting = weighting_id::wk;
    std::size_t column = 0;      // from 0
    std::string name;            // its column's name in the header, where the name chose it
    double units = 1;            // m/s^2 per unit of its column
    double offset = 0;           // m/s^2 taken off before weighting
    bool still = false;          // every sample the same: the axis does not move (its
                                 // figures are 0 but with --keep-offset, its level's step)
    record_figures fig{};
    instrument_faults faults{};  // of its raw samples
    std::size_t nseg = 0;        // samples a PSD segment; 0 without a PSD
    std::size_t segments = 0;    // segments averaged
    double df = 0;               // Hz
    std::vector<double> psd;     // bins 0 .. nseg/2, (m/s^2)^2/Hz
    std::vector<trace_point> trace;  // the running r.m.s. as figures_acc keeps it; empty without
    record_bands bands;          // the weighted mean square by one-third-octave band; empty without
};

struct record_out {
    long long header = 0;        // header lines skipped
    long long samples = 0;       // rows read
    char separator = ' ';        // ';', '\t' (both with decimal commas), ',' or ' '
    bool timed = false;          // the rate comes from a time column
    double fs = 0;               // Hz
    double fs_lead = 0;          // Hz, a time column's over its first lead_seconds; fs unless it drifts
    double t0 = 0;               // s, the first sample's time
    std::vector<axis_out> axes;  // x, y, z as the record has them
};

// Why the record was refused: the line (0 for none), why, the line's text
// where it is shown, and the errno of a read or write that failed (0 for
// none); a write failure names the weighted record's file.
struct record_fault {
    long long line = 0;
    std::string why, text;
    int err = 0;
    bool writing = false;
};

// Reads the record from in as r asks and fills o; writes the weighted
// record to weighted when it is given. False, with f filled, at the first
// fault. With thread, the axes are weighted in a second thread while the
// record is read, with the same results to the bit. Where a time column's
// rate drifts (rate_drift), in is read again from its start, and the
// weighted record written again; a stream that cannot be read again (a
// pipe) is refused.
bool weigh_record(std::FILE *in, const reading &r, safe_file *weighted, record_out &o, record_fault &f,
                  bool thread = true);
