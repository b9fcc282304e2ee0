/*
 * Scans a record's raw samples as runs of equal consecutive values, to find instrument faults. add
 * keeps the open run across calls and hands each run that ends to close, which tallies run
 * lengths, counts long runs as dropouts, and enters the run's value into two small tables of the
 * highest and lowest distinct values. result closes the open run on a copy, so it may be called
 * mid-stream. It then judges clipping from those tables and a held sensor rate from the length
 * histogram, while gravity_faults separately checks per-axis means.
 */
#include "figures/instrument.h"

#include <algorithm>
#include <cmath>

#include "base/axes.h"
#include "base/units.h"

// A dropout needs a run of at least two samples: a product dropout_seconds·fs of 0.4 rounds to 0
// and is raised to 2.
instrument_acc::instrument_acc(double fs, double offset, std::size_t lead)
    : fs_(fs), offset_(offset), lead_(lead),
      dropout_len_(std::max(2LL, (long long)std::llround(dropout_seconds * fs)))
{
}

// v into the largest distinct values, n samples of it in a run after the
// value before.
void instrument_acc::enter(top &t, double v, long long n, double before)
{
    // Entries are kept in falling order; at stops at the first entry not above v, or runs past
    // clip_inside when v is below every kept value, which is then dropped.
    int at = 0;
    while (at <= clip_inside && t.n[at] && v < t.v[at])
        at++;
    if (at > clip_inside)
        return;
    if (t.n[at] && v == t.v[at]) {
        t.n[at] += n;
        // Only the top value counts its runs and keeps a majority vote on which value most often
        // came just before them; votes falling to 0 hands the vote to the next run's predecessor.
        if (at == 0) {
            t.runs++;
            if (t.votes == 0) {
                t.before = before;
                t.votes = 1;
            } else {
                t.votes += before == t.before ? 1 : -1;
            }
        }
        return;
    }
    // A new value shifts the lower ones down and the last falls out; a new top restarts its run
    // count and its vote.
    for (int k = clip_inside; k > at; k--) {
        t.v[k] = t.v[k - 1];
        t.n[k] = t.n[k - 1];
    }
    t.v[at] = v;
    t.n[at] = n;
    if (at == 0) {
        t.runs = 1;
        t.votes = 1;
        t.before = before;
    }
}

bool instrument_acc::clipped(const top &t)
{
    // inside is the most samples held by any kept value other than the top one.
    long long inside = 0;
    for (int k = 1; k <= clip_inside; k++)
        inside = std::max(inside, t.n[k]);
    // The vote's winner came before more than clip_same of the runs
    // wherever its votes are more than that share.
    return t.n[0] >= clip_least && double(t.n[0]) > clip_ratio * double(inside) &&
           (t.n[0] >= clip_held * t.runs || double(t.votes) <= clip_same * double(t.runs));
}

void instrument_acc::close(done &d, double v, long long len, long long at, double before) const
{
    // Runs longer than held_run_most are counted together at index 0; a run of 3 goes to runs[3].
    d.runs[len <= (long long)held_run_most ? len : 0]++;
    if (len >= dropout_len_) {
        d.dropouts++;
        d.dropped += len;
        if (len > d.longest) {
            d.longest = len;
            d.longest_at = at;
        }
    }
    // Most runs lie inside both pairs and go no further.
    if (d.hi.n[clip_inside] == 0 || v >= d.hi.v[clip_inside])
        enter(d.hi, v, len, before);
    if (d.lo.n[clip_inside] == 0 || -v >= d.lo.v[clip_inside])
        enter(d.lo, -v, len, before);
}

void instrument_acc::add(const double *x, std::size_t n)
{
    if (n == 0)
        return;
    if (std::size_t(n_) < lead_)
        for (std::size_t i = 0, m = std::min(n, lead_ - std::size_t(n_)); i < m; i++)
            lead_sum_ += x[i];
    std::size_t i = 0;
    // The first sample ever opens a run; its before is NaN, which compares unequal to everything,
    // so it can never match in the vote.
    if (len_ == 0) {
        cur_ = x[0];
        len_ = 1;
        at_ = 0;
        before_ = NAN;
        i = 1;
    }
    double cur = cur_, before = before_;
    long long len = len_;
    for (; i < n; i++) {
        const double v = x[i];
        if (v == cur) {
            len++;
            continue;
        }
        // The closing run began len samples before sample i, counted from the record's start.
        close(d_, cur, len, n_ + (long long)i - len, before);
        before = cur;
        cur = v;
        len = 1;
    }
    n_ += (long long)n;
    cur_ = cur;
    before_ = before;
    len_ = len;
    at_ = n_ - len;
}

instrument_faults instrument_acc::result() const
{
    instrument_faults r;
    r.samples = n_;
    const long long m = std::min<long long>(n_, (long long)lead_);
    r.lead_mean = offset_ + (m ? lead_sum_ / double(m) : 0);
    if (n_ == 0)
        return r;
    // The copy lets result stay const and leaves the open run to grow with later add calls.
    done d = d_;
    close(d, cur_, len_, at_, before_);
    r.still = len_ == n_;
    r.high = d.hi.v[0] + offset_;
    r.low = -d.lo.v[0] + offset_;
    if (r.still)
        return r;
    if (clipped(d.hi))
        r.high_n = d.hi.n[0];
    if (clipped(d.lo))
        r.low_n = d.lo.n[0];
    if (d.dropouts) {
        r.dropouts = d.dropouts;
        r.dropout_longest = double(d.longest) / fs_;
        r.dropout_at = double(d.longest_at) / fs_;
        r.dropout_time = double(d.dropped) / fs_;
    }
    // Held: the samples in runs of each length, the most common 2 or more.
    long long runs = 0, in_runs = 0;
    std::size_t mode = 2;
    for (std::size_t l = 1; l <= held_run_most; l++) {
        runs += d.runs[l];
        in_runs += (long long)l * d.runs[l];
        // mode is the length of 2 or more whose runs hold the most samples; on a tie the shorter
        // length is kept.
        if (l >= 2 && l * d.runs[l] > mode * d.runs[mode])
            mode = l;
    }
    if (runs < held_least_runs || double(d.runs[1]) > held_single_most * double(in_runs))
        return r;
    long long near = 0, near_runs = 0;
    int shortest = 0, longest = 0;
    for (std::size_t l = std::max<std::size_t>(2, mode - 1); l <= std::min(held_run_most, mode + 1); l++) {
        near += (long long)l * d.runs[l];
        near_runs += d.runs[l];
        // The lengths that hold a twentieth of the samples or more are said.
        if (double(l * d.runs[l]) >= 0.05 * double(in_runs)) {
            shortest = shortest ? shortest : int(l);
            longest = int(l);
        }
    }
    if (double(near) < held_share * double(in_runs))
        return r;
    // Of the usual runs alone: two of the sensor's values alike make one
    // run twice as long.
    r.sensor_rate = fs_ * double(near_runs) / double(near);
    r.held_shortest = shortest;
    r.held_longest = longest;
    return r;
}

unsigned gravity_faults(const double means[], unsigned present)
{
    unsigned turned = 0;
    // An x or y axis whose mean is near g counts as turned; z is added only when some axis is
    // turned and z reads almost no gravity.
    for (int a : {ax_x, ax_y})
        if (present >> a & 1 && std::fabs(means[a]) >= gravity_near * g_si)
            turned |= 1u << a;
    if (turned && present >> ax_z & 1 && std::fabs(means[ax_z]) < gravity_none * g_si)
        turned |= 1u << ax_z;
    return turned;
}
