/*
 * Checks, opens, writes and commits the files a run produces. The constructor lists every target
 * name from the request. open refuses clashing names before it creates any temporary file. finish
 * writes what only the weighed record can give and commits in a fixed order: weighted record,
 * transmissibility table, plot, then PSDs. PSD files are matched to axes by position, with
 * request_axes called in both open and finish, so the request's columns and psd name must not
 * change between the two calls.
 */
#include "record/outputs.h"

#include <cerrno>

#include "base/say.h"
#include "base/say_at.h"
#include "record/psdfile.h"

// Axes come out in ascending order: with columns for x and z only the result is {0, 2}, and with
// no columns every axis from 0 to naxes - 1 is named.
std::vector<int> request_axes(const request &r)
{
    std::vector<int> axes;
    for (int a = 0; a < naxes; a++) {
        bool named = r.columns.empty();
        for (const column_role &c : r.columns)
            named = named || c.axis == a;
        if (named)
            axes.push_back(a);
    }
    return axes;
}

outputs::outputs(const request &r) : r_(r)
{
    if (!r.weighted.empty())
        names_.push_back(r.weighted);
    if (!r.psd.empty())
        for (int a : request_axes(r))
            names_.push_back(psd_name(r.psd, a));
    if (!r.transmissibility.empty())
        names_.push_back(r.transmissibility);
    if (!r.transmissibility_plot.empty())
        names_.push_back(r.transmissibility_plot);
}

bool outputs::open(const file_key &record, const file_key *floor)
{
    // Names already checked, for which_file to find a second output reaching the same file; a
    // later name that reaches an earlier one is the one refused, and since every check runs before
    // any open, a refused name leaves nothing created.
    std::vector<const char *> before;
    for (const std::string &n : names_) {
        const char *name = n.c_str();
        if (same_key(key_of(name), record))
            return say_at(n, 0, "the record itself: an output never replaces it"), false;
        if (floor && same_key(key_of(name), *floor))
            return say_at(n, 0, "the floor's record: an output never replaces it"), false;
        if (which_file(name, before.data(), int(before.size())) >= 0)
            return say_at(n, 0, "names one file for two outputs"), false;
        if (is_folder(name))
            return say_failed(name, EISDIR), false;
        if (known(key_of(name)) && !is_plain(name))
            return say_at(n, 0, "not a plain file: an output replaces only a plain file"), false;
        before.push_back(name);
    }
    if (!r_.weighted.empty() && !weighted_.open(r_.weighted))
        return say_failed(r_.weighted.c_str(), errno), false;
    if (!r_.psd.empty())
        for (int a : request_axes(r_)) {
            // The slot is added before opening, so psds_ keeps one entry per request_axes axis, in
            // the same order.
            psds_.push_back(std::make_unique<safe_file>());
            std::string name = psd_name(r_.psd, a);
            if (!psds_.back()->open(name))
                return say_failed(name.c_str(), errno), false;
        }
    if (!r_.transmissibility.empty() && !transmissibility_.open(r_.transmissibility))
        return say_failed(r_.transmissibility.c_str(), errno), false;
    if (!r_.transmissibility_plot.empty() && !plot_.open(r_.transmissibility_plot))
        return say_failed(r_.transmissibility_plot.c_str(), errno), false;
    return true;
}

bool outputs::finish(const record_out &o)
{
    // An axis with no PSD (a record shorter than a segment) leaves its
    // file as it was.
    std::vector<safe_file *> psds;
    // psds_[k] belongs to axes[k]; an axis with nseg 0 gets nothing written, and only the files
    // written join psds to be committed.
    std::vector<int> axes = request_axes(r_);
    for (const axis_out &x : o.axes)
        for (std::size_t k = 0; k < psds_.size(); k++)
            if (axes[k] == x.axis && x.nseg) {
                if (!psds_[k]->write(psd_text(x.psd, x.df)))
                    return say_failed(psds_[k]->target().c_str(), errno), false;
                psds.push_back(psds_[k].get());
            }
    if (!r_.weighted.empty() && !weighted_.commit())
        return say_failed(r_.weighted.c_str(), errno), false;
    if (!r_.transmissibility.empty() && !transmissibility_.commit())
        return say_failed(r_.transmissibility.c_str(), errno), false;
    if (!r_.transmissibility_plot.empty() && !plot_.commit())
        return say_failed(r_.transmissibility_plot.c_str(), errno), false;
    for (safe_file *p : psds)
        if (!p->commit())
            return say_failed(p->target().c_str(), errno), false;
    // Every PSD draft is discarded after the commits, which is how an axis with no PSD leaves its
    // target as it was.
    for (auto &p : psds_)
        p->discard();
    return true;
}
