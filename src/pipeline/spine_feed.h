// The z axis's samples as read, offset and all, into the spine's dose
// (spine/stage.h), beside the weighting, as a stage of the pipeline
// (pipeline/stage.h): the spans without seat contact left out, each stretch
// of contact a segment of its own.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "pipeline/stage.h"
#include "spine/options.h"
#include "spine/stage.h"

class spine_feed : public axis_stage {
public:
    // keep_offset: the samples go in as they are, their offset kept.
    spine_feed(bool keep_offset, std::vector<time_span> no_contact);

    // The record's rate, once known, before its first sample; again when the
    // record is read again from its start, which starts the dose anew.
    void start(double fs) override;
    // The next n samples of z in m/s^2.
    void add(const double *z, std::size_t n) override;

    // Once the record is read: the dose, and the seconds of seat contact
    // it was taken over (tm).
    struct outcome {
        bool fed = false;             // the record had a z axis to feed
        const char *fault = nullptr;  // why no dose was taken: the rate
        double fs = 0;
        spine_result dose{};
        double contact = 0;           // s
    };
    outcome finish();

private:
    bool keep_offset_;
    std::vector<time_span> gaps_;
    double fs_ = 0;
    const char *fault_ = nullptr;
    std::optional<spine_stage> stage_;
    // The gaps in samples: [first, end) each, from the first sample.
    std::vector<long long> first_, end_;
    std::size_t gap_ = 0;             // the next gap, or the one the samples are in
    long long at_ = 0;                // samples seen
};
