#include "pipeline/spine_feed.h"

#include <algorithm>
#include <cmath>

#include "spine/design.h"

spine_feed::spine_feed(bool keep_offset, std::vector<time_span> no_contact)
    : keep_offset_(keep_offset), gaps_(std::move(no_contact))
{
}

namespace {
// The first sample whose time i / fs (as the report gives times) is t or
// later; far past the end for a time beyond any record.
long long first_at(double t, double fs)
{
    const double i = std::ceil(t * fs);
    if (!(i < 0x1p62))
        return 1LL << 62;
    long long k = (long long)i;
    while (k > 0 && double(k - 1) / fs >= t)
        k--;
    while (double(k) / fs < t)
        k++;
    return k;
}

// The first sample after t.
long long first_after(double t, double fs)
{
    long long k = first_at(t, fs);
    while (k < (1LL << 62) && double(k) / fs <= t)
        k++;
    return k;
}
}  // namespace

void spine_feed::start(double fs)
{
    fs_ = fs;
    fault_ = spine_rate_fault(fs);
    stage_.reset();
    if (!fault_)
        stage_.emplace(fs, keep_offset_);
    first_.clear();
    end_.clear();
    for (const time_span &g : gaps_) {
        first_.push_back(first_at(g.from, fs));
        end_.push_back(first_after(g.to, fs));
    }
    gap_ = 0;
    at_ = 0;
}

void spine_feed::add(const double *z, std::size_t n)
{
    if (!stage_)
        return;
    const long long stop = at_ + (long long)n;
    while (at_ < stop) {
        // Past the gaps behind.
        while (gap_ < first_.size() && end_[gap_] <= at_)
            gap_++;
        long long next = stop;
        if (gap_ < first_.size() && first_[gap_] <= at_) {
            // In a gap: its samples are left out.
            next = std::min(stop, end_[gap_]);
        } else {
            if (gap_ < first_.size())
                next = std::min(stop, first_[gap_]);
            stage_->add(z + (at_ + (long long)n - stop), std::size_t(next - at_));
            if (next == (gap_ < first_.size() ? first_[gap_] : -1))
                stage_->split();
        }
        at_ = next;
    }
}

spine_feed::outcome spine_feed::finish()
{
    outcome o;
    o.fed = fs_ > 0;
    o.fault = fault_;
    o.fs = fs_;
    if (stage_) {
        o.dose = stage_->finish();
        o.contact = double(o.dose.samples) / fs_;
    }
    return o;
}
