// The spine's dose of one vertical seat record, as its samples stream by:
// the offset taken off, the response, its peaks and their dose. Takes the
// record in blocks of any size, finishes into its result; holds the first
// 10 s of a segment and the filter's blocks, whatever the record's length.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "filter/filter.h"
#include "spine/dose.h"

struct spine_result {
    double dz;           // the dose, m/s^2
    double largest;      // the largest peak of the response, m/s^2
    long long peaks;     // the positive peaks counted
    double offset;       // taken off the first segment, m/s^2 (0 when kept)
    long long samples;   // samples taken, over all segments
    int segments;        // segments of seat contact
    bool finite;         // false when a sample or the response was not finite
};

// The record is taken as resting (0 once its offset is off) before its
// first sample and after its last: the response starts from rest, and
// after the last sample it rings out for 2 s of rest, so that the peaks of
// a shock near the end count whole. The offset of a segment is the median
// of its first 10 s (all of it when shorter): shocks, brief and one-sided,
// barely move it, where they would pull a mean. A loss of seat contact
// splits the record: each segment gets its own offset and its own response
// from rest, and the peaks of all of them make one dose.
class spine_stage {
public:
    // fs as spine_rate_fault (spine/design.h) accepts it.
    spine_stage(double fs, bool keep_offset);
    spine_stage(const spine_stage &) = delete;
    spine_stage &operator=(const spine_stage &) = delete;

    void add(const double *az, std::size_t n);
    // Ends the segment: the samples after it start a new one.
    void split();
    // The result of every segment so far; add nothing after it.
    spine_result finish();

private:
    void filter(const double *x, std::size_t n);
    void settle();

    filter_design design_;
    bool keep_offset_;
    std::size_t head_n_;                   // samples a segment's offset is taken from
    std::vector<double> head_;             // the segment's first samples, while its offset is open
    std::optional<double> offset_;         // the segment's offset, once known
    std::optional<double> first_offset_;
    std::optional<weighting_filter> filter_;
    std::vector<double> in_, out_;         // a block on its way through the filter
    spine_peaks peaks_;
    long long samples_ = 0;
    long long seg_samples_ = 0;            // samples in the open segment
    int segments_ = 0;
    bool finite_ = true;
};
