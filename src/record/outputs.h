// The files a run writes: the weighted record and each axis's PSD, checked
// against the record and each other before anything is read, each written
// beside its target and put in place only when the whole run has succeeded.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/fileid.h"
#include "record/args.h"
#include "files/safe_file.h"
#include "pipeline/weigh.h"

class outputs {
public:
    explicit outputs(const request &r);

    // Refuses a name that reaches the record (whose identity is record) or
    // another output, or a folder or other file that is not a plain one,
    // and creates every file's temporary file, so that a folder that is
    // not there is said before the record is read. False having said why
    // on standard error.
    // With --floor, no output replaces the floor's record either (floor).
    bool open(const file_key &record, const file_key *floor = nullptr);

    // The weighted record's file, or null when none is asked for.
    safe_file *weighted() { return r_.weighted.empty() ? nullptr : &weighted_; }

    // The seat's transmissibility table's file, or null when none is asked
    // for; written before finish, which puts it in place.
    safe_file *transmissibility() { return r_.transmissibility.empty() ? nullptr : &transmissibility_; }
    // Its picture's draft, for gnuplot to draw into; null when none is asked for.
    safe_file *transmissibility_plot() { return r_.transmissibility_plot.empty() ? nullptr : &plot_; }

    // Writes the PSDs of o and puts every file in place. False having said
    // why; a file not yet in place is then left as it was.
    bool finish(const record_out &o);

private:
    const request &r_;
    std::vector<std::string> names_;   // the weighted record first, then the PSDs
    safe_file weighted_;
    safe_file transmissibility_;
    safe_file plot_;
    std::vector<std::unique_ptr<safe_file>> psds_;   // in the order of the axes of request_axes
};

// The axes a request names: those of its columns, or by default all three.
std::vector<int> request_axes(const request &r);
