// A computation over one axis's whole record that is no running figure of
// its weighted samples (the spine's dose, the samples kept for the seat's
// transmissibility): fed by the pipeline a block at a time as the record is
// read, each stage then finishes into results of its own kind.
#pragma once

#include <cstddef>

class axis_stage {
public:
    virtual ~axis_stage() = default;
    // The record's rate, once known, before its first sample; again when
    // the record is read again from its start: the stage starts anew, with
    // nothing kept from before.
    virtual void start(double fs) = 0;
    // The axis's next n samples in m/s^2, in the order read.
    virtual void add(const double *x, std::size_t n) = 0;
};

// Which samples a stage takes: as read (gravity and all), or less the
// offset the pipeline takes off before weighting (none with --keep-offset).
enum class stage_input { raw, less_offset };

// A stage on an axis of the record (ax_x..ax_z); a record without that axis
// leaves it unstarted.
struct axis_stage_on {
    int axis = 0;
    axis_stage *stage = nullptr;
    stage_input input = stage_input::raw;
};
