#include "pipeline/weigh.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <memory>

#include "base/fileid.h"
#include "base/worker.h"
#include "filter/design.h"
#include "filter/filter.h"
#include "filter/leadin.h"
#include "base/numtext.h"
#include "files/safe_file.h"
#include "pipeline/names.h"
#include "pipeline/timebase.h"
#include "table/table.h"
#include "weighting/filters.h"
#include "weighting/tables.h"
#include "welch/split.h"
#include "welch/welch.h"

namespace {

constexpr long block = 4096;   // rows read at a time

std::string g6(double v)
{
    char b[32];
    std::snprintf(b, sizeof b, "%.6g", v);
    return b;
}

std::string g15(double v)
{
    char b[32];
    std::snprintf(b, sizeof b, "%.15g", v);
    return b;
}

// hint with its HZ in place of the rate.
std::string replace_hz(std::string hint, const std::string &rate)
{
    std::size_t at = hint.find("HZ");
    return at == std::string::npos ? hint : hint.replace(at, 2, rate);
}

// One axis on its way: its filter over a design shared with the axes of
// the same weighting, its figures, its PSD, the weighted samples not yet
// written with the other axes', and two blocks in turn: the samples in, the
// weighted samples out and how many.
struct axis_run {
    axis_run(axis_out &o, const filter_design &d, double fs, const reading &r, std::size_t lead)
        : out(o), filter(d), fig(fs, r.tau, r.exponential), faults(fs, o.offset, lead)
    {
        if (r.trace)
            fig.keep_trace(r.trace);
        for (int s = 0; s < 2; s++) {
            in[s].resize(block);
            weighted[s].resize(block);
        }
    }
    axis_out &out;
    weighting_filter filter;
    figures_acc fig;
    instrument_acc faults;
    std::unique_ptr<welch_acc> welch;
    std::unique_ptr<band_split> split;
    std::vector<double> pending;
    std::vector<double> in[2], weighted[2];
    std::size_t count[2] = {0, 0};
    double level = 0;      // the first sample, as read
    bool moves = false;    // some sample differs from it
};

// The rows are read, their times checked, the axes taken off their
// offsets and the figures accumulated in the caller's thread; the axes are
// weighted, their PSD accumulated and the weighted record written by the
// worker, a block at a time in the order read, while the next block is read
// and the figures of the block before are added. The two blocks in hand go
// in turn between them. Whatever the timing, every axis sees the same
// samples in the same blocks, so the results are the same to the bit as
// with no second thread; a fault of the worker's, from a block before the
// one in hand, goes before the reading's.
class pipeline {
public:
    // rate: the time column's rate to weigh at, from its whole span; 0 for
    // that of its first lead_seconds.
    pipeline(const reading &r, record_out &o, record_fault &f, safe_file *w, bool thread, double rate = 0)
        : r_(r), o_(o), f_(f), w_(w), rate_(rate), worker_(thread)
    {
    }
    bool run(std::FILE *in);
    // The time column's rate over the whole record read, 0 without one.
    double whole_rate() const
    {
        return o_.timed && o_.samples >= 2 ? rate_of_span(first_, before_, o_.samples - 1) : 0;
    }

private:
    // A block in the worker's hands: which of the two, how many samples.
    struct job {
        pipeline *p;
        int slot;
        long n;
    };
    static void weigh_job(void *j)
    {
        const auto *b = static_cast<const job *>(j);
        b->p->weigh(b->slot, b->n);
    }

    bool flow(std::FILE *in);
    long read(table_reader &t, double *rows, long want, long long *lines);
    bool past_end();
    bool roles(std::size_t width, const std::vector<std::string> &names);
    bool lead(table_reader &t, std::vector<double> &rows, std::vector<long long> &lines);
    bool setup(const std::vector<double> &rows, const std::vector<long long> &lines);
    bool take(const double *rows, const long long *lines, long n);
    void weigh(int slot, long n);
    void add_figures(int slot);
    bool drain(record_fault &f);
    bool end();
    bool misread(const table_reader &t)
    {
        const table_error &e = t.error();
        f_.line = e.line;
        f_.why = e.why;
        f_.text = e.text;
        f_.err = e.err;
        return false;
    }
    bool fault(long long line, const std::string &why)
    {
        f_.line = line;
        f_.why = why;
        return false;
    }
    bool not_rising(long long line, double t, double before, const std::string &why = "")
    {
        return fault(line, "time " + num(base_ + t) + " s does not rise above " + num(base_ + before) + " s" + why);
    }
    std::string rate_fix(const std::string &fs) const;
    // The time column of n rows in seconds, where its name says ms.
    void in_seconds(double *rows, long n) const
    {
        if (time_ >= 0 && time_units_ != 1)
            for (long i = 0; i < n; i++)
                rows[std::size_t(i) * cols_.size() + std::size_t(time_)] *= time_units_;
    }
    std::string no_time() const
    {
        return r_.unread_hint.empty() ? "for a record without one, give the rate with --rate and say what each "
                                        "column holds with --columns, - for one left out"
                                      : "for a record without one, give the rate, as " + r_.unread_hint;
    }
    bool lead_not_rising(const std::vector<double> &t, const std::vector<long long> &lines, std::size_t at);

    const reading &r_;
    record_out &o_;
    record_fault &f_;
    safe_file *w_;
    double rate_;                     // Hz, the rate to weigh at, or 0
    std::vector<column_role> roles_;  // what each cell holds
    std::vector<std::size_t> cols_;   // the cells read, rising
    int time_ = -1;                   // the time's place among them, or -1
    double time_units_ = 1;           // s per unit of the time column
    std::vector<int> place_;          // each axis's place among them, as o_.axes
    std::vector<std::unique_ptr<filter_design>> designs_;
    std::vector<std::unique_ptr<axis_run>> axes_;
    double base_ = 0;                 // s, the time column's values are read less this
    double first_ = 0;                // the time of the first row, less base_
    double before_ = 0;               // the time of the row before, less base_
    long long written_ = 0;           // weighted rows written
    record_fault failed_;             // the worker's write fault, if any
    int slot_ = 0;                    // the next block's of the two
    long given_[2] = {0, 0};          // the samples of each block
    int due_ = -1;                    // the block whose figures are yet to be added, or -1
    double start_ = 0;                // s, the time of the record's first row, where a stretch is asked
    double last_ = 0;                 // s from it, the last row's read
    long long seen_ = 0;              // rows read of the record, in the stretch or not
    bool ended_ = false;              // the stretch's end is read
    // A stage of r_.stages on an axis the record has: its place among the
    // axes, and whether it takes the samples as read.
    struct stage_run {
        axis_stage *stage;
        std::size_t axis;
        bool raw;
    };
    std::vector<stage_run> stages_;
    std::vector<std::vector<double>> raw_[2];  // each axis's samples as read, in m/s^2, a block each;
                                               // empty for an axis no stage takes so
    job job_{};                       // the block in the worker's hands
    worker worker_;                   // last: ended first, while all it works on is there
};

// What each cell holds: as named, or by default time,x,y,z for four
// columns and, with a rate given, x,y,z for three; with only some axes
// asked for, those after the time, in the order x, y, z, when the record
// has as many columns.
bool pipeline::roles(std::size_t width, const std::vector<std::string> &names)
{
    std::vector<column_role> roles = r_.columns;
    bool named = false;
    if (std::string why = roles_by_name(names, {r_.columns, r_.only, r_.rate, r_.gravity, r_.asked_by}, width, roles, named);
        !why.empty())
        return fault(o_.header, why);
    if (!named && roles.empty()) {
        std::size_t want = r_.rate > 0 ? 3 : 4, asked = std::size_t(__builtin_popcount(r_.only));
        bool few = r_.only && width == asked + (r_.rate > 0 ? 0 : 1) && width != want;
        if (width != want && !few) {
            // Three or fewer columns may be axes without time, which take a rate.
            std::string rate = r_.rate > 0 || width > 3 ? ""
                               : r_.rate_hint.empty() ? "without a time column, give the rate with --rate; with one, "
                                                      : "without a time column, give the rate, as " +
                                                            replace_hz(r_.rate_hint, "HZ") + "; with one, ";
            return fault(o_.header + 1, std::to_string(width) + (width == 1 ? " column" : " columns") + ": " + rate +
                                            "say what each holds with " +
                                            (r_.columns_hint ? std::string(r_.columns_hint)
                                                             : std::string("--columns, as --columns ") +
                                                                   (r_.rate > 0 ? "z" : "time,z")));
        }
        if (r_.rate <= 0)
            roles.push_back({col_time, std::nullopt});
        // Without names the columns go x, y, z: axes asked for in another
        // order would be read as they are not.
        if (!std::is_sorted(r_.order.begin(), r_.order.end())) {
            std::string so = r_.order;
            std::sort(so.begin(), so.end());
            return fault(o_.header, "no header names the axes, so the columns are taken in the order x, y, z: "
                                    "give the axes so (" + so + "), or a column for each, as z:rec:c2=RECORD");
        }
        for (int a = 0; a < naxes; a++)
            if (!few || r_.only >> a & 1)
                roles.push_back({a, std::nullopt});
        if (r_.only)
            for (column_role &c : roles)
                if (c.axis >= 0 && !(r_.only >> c.axis & 1))
                    c.axis = col_skip;
    }
    if (r_.rate <= 0 && std::none_of(roles.begin(), roles.end(), [](auto &c) { return c.axis == col_time; }))
        return fault(0, "no time column: name one with --columns, or give the rate with --rate");
    roles_ = roles;
    for (int a = 0; a < naxes; a++)
        for (std::size_t c = 0; c < roles.size(); c++)
            if (roles[c].axis == a) {
                axis_out x;
                x.axis = a;
                x.weighting = roles[c].weighting.value_or(r_.weighting.value_or(posture_weighting(a)));
                x.column = c;
                x.units = roles[c].units > 0 ? roles[c].units : r_.gravity;
                if (roles[c].named)
                    x.name = names[c];
                o_.axes.push_back(x);
            }
    for (std::size_t c = 0; c < roles.size(); c++) {
        if (roles[c].axis == col_skip)
            continue;
        if (roles[c].axis == col_time) {
            time_ = int(cols_.size());
            time_units_ = roles[c].units > 0 ? roles[c].units : 1;
        }
        cols_.push_back(c);
    }
    for (const axis_out &x : o_.axes)
        place_.push_back(int(std::find(cols_.begin(), cols_.end(), x.column) - cols_.begin()));
    return true;
}

// How to weigh at rate fs with the time column left unread.
std::string pipeline::rate_fix(const std::string &fs) const
{
    if (!r_.unread_hint.empty())
        return "give the rate, as " + replace_hz(r_.unread_hint, fs);
    std::string list;
    std::size_t used = 0;
    for (std::size_t c = 0; c < roles_.size(); c++)
        if (roles_[c].axis >= 0)
            used = c + 1;
    for (std::size_t c = 0; c < used; c++) {
        const column_role &x = roles_[c];
        list += c ? "," : "";
        if (x.axis < 0) {
            list += '-';
            continue;
        }
        list += axis_names[x.axis];
        if (x.weighting) {
            list += ':';
            for (const char *w = name_of(*x.weighting); *w; w++)
                list += char(std::tolower((unsigned char)*w));
        }
    }
    return "give the rate with --rate " + fs + " and leave the time column out, as --columns " + list;
}

// A time in the first rows that does not rise: where the column falls
// anywhere there, it holds no time; where it only stands, its digits are too
// few for its steps.
bool pipeline::lead_not_rising(const std::vector<double> &t, const std::vector<long long> &lines, std::size_t at)
{
    const std::size_t n = t.size();
    // A stamp out of place falls once; an acceleration, half the time.
    std::size_t falls = 0;
    for (std::size_t i = 1; i < n; i++)
        falls += t[i] < t[i - 1];
    for (std::size_t i = 1; i < n && falls >= 2 && falls * 10 >= n; i++)
        if (t[i] < t[i - 1])
            return fault(lines[i], "time " + g15(base_ + t[i]) + " s falls below " + g15(base_ + t[i - 1]) +
                                       " s: column " + std::to_string(cols_[std::size_t(time_)] + 1) +
                                       " holds no time; " + no_time());
    double fine = 0;   // the least step taken
    std::size_t ties = 0;
    for (std::size_t i = 1; i < n; i++) {
        ties += t[i] == t[i - 1];
        if (t[i] > t[i - 1] && (fine == 0 || t[i] - t[i - 1] < fine))
            fine = t[i] - t[i - 1];
    }
    const double step = (t[n - 1] - t[0]) / double(n - 1);
    if (!(step > 0))
        return not_rising(lines[at], t[at], t[at - 1], ": column " + std::to_string(cols_[std::size_t(time_)] + 1) +
                                                          " holds no time; " + no_time());
    // A stamp written twice leaves the other steps as they are; digits too
    // few for the steps make every step a multiple of the last digit's,
    // and many of them 0.
    if (ties < 2 || !(fine > step * (1 + step_tolerance)))
        return not_rising(lines[at], t[at], t[at - 1]);
    return not_rising(lines[at], t[at], t[at - 1],
                      ": the time column, in steps of " + g6(fine) + " s, is printed too coarsely for the record's " +
                          g6(step) + " s (" + g6(1 / step) + " Hz); " + rate_fix(g6(rate_of(t.data(), n))));
}

// Up to want rows of the record, in seconds, as t reads them; of a stretch
// asked, only its own, so that all after sees the stretch as a record of its
// own. 0 at the record's or the stretch's end, -1 at a fault.
long pipeline::read(table_reader &t, double *rows, long want, long long *lines)
{
    const std::size_t k = cols_.size();
    for (;;) {
        if (ended_)
            return 0;
        long n = t.read(cols_.data(), k, rows, want, lines);
        if (n <= 0)
            return n;
        in_seconds(rows, n);
        if (r_.from <= 0 && r_.to <= 0)
            return n;
        long kept = 0;
        for (long i = 0; i < n; i++, seen_++) {
            // The time from the first row; times written to a few digits are
            // taken as they were meant, a stretch's ends among them.
            const double at = time_ >= 0 ? rows[std::size_t(i) * k + std::size_t(time_)] : double(seen_) / r_.rate;
            if (seen_ == 0)
                start_ = at;
            last_ = at - start_;
            const double slack = 1e-9 * (1 + std::fabs(last_));
            if (r_.to > 0 && last_ >= r_.to - slack) {
                ended_ = true;
                break;
            }
            if (last_ < r_.from - slack)
                continue;
            std::copy(rows + std::size_t(i) * k, rows + std::size_t(i + 1) * k, rows + std::size_t(kept) * k);
            lines[kept++] = lines[i];
        }
        if (kept > 0 || ended_)
            return kept;
    }
}

// A stretch asked past the record's last row: the record ends before it
// starts, or more than a step before it ends.
bool pipeline::past_end()
{
    if (ended_ || (r_.from <= 0 && r_.to <= 0))
        return false;
    const bool none = o_.fs <= 0;   // no row of the stretch read
    if (!none && (r_.to <= 0 || r_.to <= last_ + 1.5 / o_.fs))
        return false;
    std::string asked = "from " + num(r_.from) + " s" + (r_.to > 0 ? " to " + num(r_.to) + " s" : "");
    f_.line = 0;
    f_.why = "the stretch " + asked + " goes past the record's last sample, at " + g15(last_) + " s";
    return true;
}

// The first rows, up to lead_seconds of them (lead_max at most), which give
// the rate and the offsets before any is weighted.
bool pipeline::lead(table_reader &t, std::vector<double> &rows, std::vector<long long> &lines)
{
    std::size_t k = cols_.size();
    double held = lead_seconds;
    for (const axis_out &x : o_.axes)
        held = std::max(held, lead_in_seconds(x.weighting));
    for (;;) {
        std::size_t have = lines.size();
        if (have >= lead_max)
            return true;
        // Past lead_seconds by more than a time step may stray; the lead-in
        // is chosen from the longer of the axes' own.
        if (have > 0) {
            double span = time_ >= 0 ? (rows[(have - 1) * k + time_] - rows[time_]) / (1 + step_tolerance)
                                     : double(have - 1) / r_.rate;
            if (span >= held)
                return true;
        }
        long want = long(std::min<std::size_t>(block, lead_max - have));
        rows.resize((have + std::size_t(want)) * k);
        lines.resize(have + std::size_t(want));
        long n = read(t, rows.data() + have * k, want, lines.data() + have);
        rows.resize((have + std::size_t(n < 0 ? 0 : n)) * k);
        lines.resize(have + std::size_t(n < 0 ? 0 : n));
        if (n < 0)
            return misread(t);
        if (n == 0)
            return true;
    }
}

// The rate, the offsets and the axes' filters, from the first rows.
bool pipeline::setup(const std::vector<double> &rows, const std::vector<long long> &lines)
{
    std::size_t k = cols_.size(), n = rows.size() / k;
    if (n == 0)
        return fault(0, "no sample");
    o_.timed = time_ >= 0;
    if (o_.timed) {
        std::vector<double> t(n);
        for (std::size_t i = 0; i < n; i++)
            t[i] = rows[i * k + time_];
        first_ = t[0];
        o_.t0 = base_ + t[0];
        if (n < 2)
            return fault(0, "one sample: a time column needs two or more");
        for (std::size_t i = 1; i < n; i++)
            if (check_step(t[i - 1], t[i], 1) == step_not_rising)
                return lead_not_rising(t, lines, i);
        std::size_t span = 2;
        while (span < n && t[span] - t[0] <= lead_seconds)
            span++;
        o_.fs_lead = rate_of(t.data(), span);
        o_.fs = rate_ > 0 ? rate_ : o_.fs_lead;
    } else {
        o_.fs = r_.rate;
    }
    if (!(o_.fs <= max_rate))
        return fault(0, "a rate of " + num(o_.fs) + " Hz: the highest taken is " + num(max_rate) + " Hz");
    // A time column in milliseconds read as seconds gives a rate a
    // thousandth of the record's: far below the least a weighting takes,
    // where a record's own rate only falls short of it.
    double least = 0;
    for (const axis_out &x : o_.axes)
        least = std::max(least, lowest_rate(x.weighting));
    const bool ms = o_.timed && o_.fs < least / 10 && o_.fs * 1000 >= least && o_.fs * 1000 <= max_rate;
    for (const axis_out &x : o_.axes)
        if (o_.fs < lowest_rate(x.weighting))
            return fault(0, "a rate of " + num(o_.fs) + " Hz is too low for " + name_of(x.weighting) +
                                ", whose range reaches " + g6(nominal_range(x.weighting).hi) +
                                " Hz: it takes a rate of " + g6(lowest_rate(x.weighting)) + " Hz or more" +
                                (ms ? "; the time column looks like milliseconds, which make it " +
                                          g6(o_.fs * 1000) + " Hz: " + rate_fix(g6(o_.fs * 1000))
                                    : std::string()));
    // The linear window's squares are kept, so its length is bounded; the
    // exponential average keeps none.
    if (!r_.exponential && window_samples(o_.fs, r_.tau) > max_window) {
        // The longest tau taken, to 6 significant digits rounded down, so
        // that it is taken as printed.
        const double most = double(max_window) / o_.fs, unit = std::pow(10, std::floor(std::log10(most)) - 5);
        return fault(0, "a running r.m.s. over " + g6(r_.tau) + " s at " + g6(o_.fs) + " Hz: " +
                            g6(std::round(r_.tau * o_.fs)) + " samples, more than the " +
                            std::to_string(max_window) + " taken (" + g6(std::floor(most / unit) * unit) +
                            " s at this rate; --exponential keeps none)");
    }

    designs_.resize(nweights);
    std::size_t m = std::min<std::size_t>(n, std::size_t(std::lround(lead_seconds * o_.fs)));
    for (std::size_t a = 0; a < o_.axes.size(); a++) {
        axis_out &x = o_.axes[a];
        const double level = rows[std::size_t(place_[a])];
        if (!r_.keep_offset) {
            // A lead that holds one value gives it as it is, so that an axis
            // that does not move weighs to zeros, not to the rounding of a
            // sum stepping in at the start.
            double sum = 0;
            bool one = true;
            for (std::size_t i = 0; i < m; i++) {
                sum += rows[i * k + place_[a]];
                one = one && rows[i * k + place_[a]] == level;
            }
            x.offset = (one ? level : sum / double(m)) * x.units;
        }
        std::unique_ptr<filter_design> &d = designs_[std::size_t(row_of(x.weighting))];
        if (!d)
            d = std::make_unique<filter_design>(design_weighting(x.weighting, o_.fs));
        axes_.push_back(std::make_unique<axis_run>(x, *d, o_.fs, r_, m));
        axes_.back()->level = level;
        // A record cut from an ongoing vibration is weighted as if it had
        // gone on before; with its offset kept, from rest as asked.
        if (!r_.keep_offset) {
            std::vector<double> first(n);
            for (std::size_t i = 0; i < n; i++)
                first[i] = rows[i * k + place_[a]] * x.units - x.offset;
            prime(axes_.back()->filter, first, choose_lead_in(first, o_.fs, x.weighting, *d));
        }
        if (r_.welch) {
            x.nseg = r_.segment ? r_.segment : default_segment(o_.fs, x.weighting);
            axes_.back()->welch = std::make_unique<welch_acc>(o_.fs, x.nseg);
        }
        if (r_.bands) {
            int lo, hi;
            split_bands(x.weighting, lo, hi);
            axes_.back()->split = std::make_unique<band_split>(o_.fs, split_block(o_.fs, x.weighting), lo, hi);
        }
    }
    // The stages on the axes the record has, some taking them as read
    // (the spine's dose: offset and all).
    raw_[0].assign(o_.axes.size(), {});
    raw_[1].assign(o_.axes.size(), {});
    for (const axis_stage_on &st : r_.stages)
        for (std::size_t a = 0; st.stage && a < o_.axes.size(); a++)
            if (o_.axes[a].axis == st.axis) {
                const bool raw = st.input == stage_input::raw;
                stages_.push_back({st.stage, a, raw});
                if (raw) {
                    raw_[0][a].resize(block);
                    raw_[1][a].resize(block);
                }
                st.stage->start(o_.fs);
            }
    if (w_) {
        std::string head = "time";
        for (const axis_out &x : o_.axes)
            head += std::string(",") + axis_names[x.axis];
        if (!w_->write(head + "\n"))
            return f_.err = errno, f_.writing = true, false;
    }
    return true;
}

// Weighted rows written as far as every axis has them; a write fault into f.
bool pipeline::drain(record_fault &f)
{
    if (!w_)
        return true;
    std::size_t n = SIZE_MAX;
    for (auto &a : axes_)
        n = std::min(n, a->pending.size());
    char line[32 * (naxes + 1) + naxes + 2];
    for (std::size_t i = 0; i < n; i++) {
        char *p = put_num(line, o_.t0 + double(written_ + (long long)i) / o_.fs);
        for (auto &a : axes_) {
            *p++ = ',';
            p = put_num(p, a->pending[i]);
        }
        *p++ = '\n';
        if (!w_->write(line, std::size_t(p - line)))
            return f.err = errno, f.writing = true, false;
    }
    written_ += (long long)n;
    for (auto &a : axes_)
        a->pending.erase(a->pending.begin(), a->pending.begin() + std::ptrdiff_t(n));
    return true;
}

bool pipeline::take(const double *rows, const long long *lines, long n)
{
    std::size_t k = cols_.size();
    if (time_ >= 0)
        for (long i = 0; i < n; i++) {
            double t = rows[std::size_t(i) * k + time_];
            if (o_.samples + i == 0) {
                before_ = t;
                continue;
            }
            switch (check_step(before_, t, o_.fs)) {
            case step_not_rising:
                return not_rising(lines[i], t, before_);
            case step_uneven:
                return fault(lines[i], "a time step of " + g6(t - before_) + " s, not within " +
                                           g6(100 * step_tolerance) + " % of the record's " + g6(1 / o_.fs) +
                                           " s (" + g6(o_.fs) + " Hz)");
            case step_ok:
                break;
            }
            before_ = t;
        }
    o_.samples += n;
    // The block two before, which had this one's room, is done with.
    const int s = slot_;
    for (std::size_t a = 0; a < axes_.size(); a++) {
        double *x = axes_[a]->in[s].data(), offset = axes_[a]->out.offset, level = axes_[a]->level,
               units = axes_[a]->out.units;
        bool moves = false;
        for (long i = 0; i < n; i++) {
            const double v = rows[std::size_t(i) * k + place_[a]];
            moves |= v != level;
            x[i] = v * units - offset;
        }
        axes_[a]->moves = axes_[a]->moves || moves;
        axes_[a]->faults.add(x, std::size_t(n));
    }
    for (std::size_t a = 0; a < raw_[s].size(); a++)
        if (!raw_[s][a].empty()) {
            double *x = raw_[s][a].data();
            const std::size_t at = std::size_t(place_[a]);
            const double units = o_.axes[a].units;
            for (long i = 0; i < n; i++)
                x[i] = rows[std::size_t(i) * k + at] * units;
        }
    // The worker's fault, from a block before, comes first.
    worker_.wait();
    if (failed_.writing)
        return false;
    given_[s] = n;
    job_ = {this, s, n};
    worker_.run(weigh_job, &job_);
    if (due_ >= 0)
        add_figures(due_);
    due_ = s;
    slot_ ^= 1;
    return true;
}

// In the worker: the axes of a block weighted, the weighted rows written;
// nothing more once a write has failed.
void pipeline::weigh(int slot, long n)
{
    if (failed_.writing)
        return;
    for (const stage_run &st : stages_)
        st.stage->add(st.raw ? raw_[slot][st.axis].data() : axes_[st.axis]->in[slot].data(), std::size_t(n));
    for (auto &a : axes_) {
        const double *x = a->in[slot].data();
        if (a->welch)
            a->welch->add(x, std::size_t(n));
        double *y = a->weighted[slot].data();
        std::size_t m = a->count[slot] = a->filter.run(x, std::size_t(n), y);
        if (w_)
            a->pending.insert(a->pending.end(), y, y + m);
    }
    drain(failed_);
}

// The figures of a block the worker is done with.
void pipeline::add_figures(int slot)
{
    for (auto &a : axes_) {
        a->fig.add(a->weighted[slot].data(), a->count[slot]);
        if (a->split)
            a->split->add(a->weighted[slot].data(), a->count[slot]);
    }
}

bool pipeline::end()
{
    for (auto &a : axes_) {
        std::vector<double> rest(a->filter.delay());
        std::size_t m = 0;
        // The FIR looks ahead: the record's end is followed by a stretch of
        // its own last samples, those of the two blocks in hand, as its start
        // was led into; with its offset kept, by rest.
        if (!r_.keep_offset) {
            const int last = slot_ ^ 1;
            std::vector<double> held;
            if (o_.samples > given_[last])
                held.assign(a->in[slot_].begin(), a->in[slot_].begin() + given_[slot_]);
            held.insert(held.end(), a->in[last].begin(), a->in[last].begin() + given_[last]);
            const filter_design &d = *designs_[std::size_t(row_of(a->out.weighting))];
            m = follow(a->filter, held, choose_lead_out(held, o_.fs, a->out.weighting, d), rest.data());
        }
        m += a->filter.finish(rest.data() + m);
        a->fig.add(rest.data(), m);
        if (a->split)
            a->split->add(rest.data(), m);
        if (w_)
            a->pending.insert(a->pending.end(), rest.begin(), rest.begin() + std::ptrdiff_t(m));
    }
    if (!drain(f_))
        return false;
    double duration = double(o_.samples) / o_.fs;
    if (duration < r_.tau)
        return fault(0, std::to_string(o_.samples) + " samples, " + g6(duration) +
                            " s: shorter than the running r.m.s.'s " + g6(r_.tau) + " s");
    for (auto &a : axes_) {
        a->out.still = !a->moves;
        const record_figures &g = a->out.fig = a->fig.result();
        a->out.trace = a->fig.trace();
        if (a->split)
            a->out.bands = a->split->finish();
        a->out.faults = a->faults.result();
        // Squares and fourth powers of values near the top of the doubles' range.
        for (double v : {g.a_w, g.peak, g.mtvv, g.vdv, g.evdv, g.msdv})
            if (!std::isfinite(v))
                return fault(0, std::string("values too large: the figures of ") + axis_names[a->out.axis] +
                                    " are not finite");
        if (a->welch) {
            if ((std::size_t)o_.samples < a->out.nseg)
                return fault(0, std::to_string(o_.samples) + " samples: shorter than one PSD segment of " +
                                    std::to_string(a->out.nseg) + " (--segment)");
            a->out.segments = a->welch->segments();
            a->out.df = a->welch->df();
            a->out.psd = a->welch->psd();
            for (double v : a->out.psd)
                if (!std::isfinite(v))
                    return fault(0, std::string("values too large: the PSD of ") + axis_names[a->out.axis] +
                                        " is not finite");
        }
    }
    return true;
}

bool pipeline::run(std::FILE *in)
{
    bool ok = flow(in);
    worker_.wait();
    if (failed_.writing) {
        f_ = failed_;
        return false;
    }
    if (!ok)
        return false;
    if (due_ >= 0)
        add_figures(due_);
    return end();
}

// The record read and handed to the worker block by block; false at the
// first fault of the reading's.
bool pipeline::flow(std::FILE *in)
{
    table_reader t(in);
    std::size_t need = 1;
    for (std::size_t c = 0; c < r_.columns.size(); c++)
        if (r_.columns[c].axis != col_skip)
            need = c + 1;
    if (r_.columns.empty())
        need = r_.rate > 0 ? 1 : 2;
    if (!t.start(r_.header, need))
        return misread(t);
    o_.header = t.header_lines();
    o_.separator = t.separator();
    if (!roles(t.width(), t.names()))
        return false;
    if (time_ >= 0)
        t.relative(std::size_t(time_));

    std::vector<double> rows;
    std::vector<long long> lines;
    if (!lead(t, rows, lines))
        return false;
    base_ = double(t.base()) * time_units_;
    if (lines.empty() && seen_ > 0 && past_end())
        return false;
    if (!setup(rows, lines))
        return false;
    std::size_t k = cols_.size();
    for (std::size_t i = 0; i < lines.size(); i += block)
        if (!take(rows.data() + i * k, lines.data() + i, long(std::min<std::size_t>(block, lines.size() - i))))
            return false;
    rows.assign(std::size_t(block) * k, 0);
    rows.shrink_to_fit();
    lines.assign(std::size_t(block), 0);
    lines.shrink_to_fit();
    for (;;) {
        long n = read(t, rows.data(), block, lines.data());
        if (n < 0)
            return misread(t);
        if (n == 0)
            return !past_end();
        if (!take(rows.data(), lines.data(), n))
            return false;
    }
}

} // namespace

bool weigh_record(std::FILE *in, const reading &r, safe_file *weighted, record_out &o, record_fault &f, bool thread)
{
    o = record_out{};
    f = record_fault{};
    double whole;
    {
        pipeline p(r, o, f, weighted, thread);
        if (!p.run(in))
            return false;
        whole = p.whole_rate();
    }
    if (!o.timed || !(whole > 0) || std::fabs(whole - o.fs) <= rate_drift * o.fs)
        return true;
    // The filters were made for the rate of the first seconds: the whole
    // record again, at its own.
    if (!is_plain(in) || std::fseek(in, 0, SEEK_SET) != 0) {
        f.why = "the time column drifts: " + g6(whole) + " Hz over the whole record, " + g6(o.fs) +
                " Hz over its first " + g6(lead_seconds) + " s (" + g4(100 * std::fabs(o.fs / whole - 1)) +
                " % off): read from a pipe, it cannot be weighed again at " + g6(whole) + " Hz; give it as a file";
        o = record_out{};
        return false;
    }
    if (weighted) {
        weighted->discard();
        if (!weighted->open(weighted->target())) {
            f.err = errno;
            f.writing = true;
            return false;
        }
    }
    o = record_out{};
    return pipeline(r, o, f, weighted, thread, whole).run(in);
}
