/*
 * Turns each axis's instrument faults into report lines. turned_axes picks the axes that were read
 * and that move, hands their leading means to gravity_faults, and gets back a mask of axes.
 * fault_notes writes that mask as one line about the turn, then gives each moving axis its lines
 * on clipping, dropouts and held values. Every figure goes through g3.
 */
#include "pipeline/faults.h"

#include <cstdio>

#include "base/numtext.h"
#include "pipeline/weigh.h"

namespace {

std::string g3(double v)
{
    char b[32];
    // Comparing with 0 maps a negative zero to 0.0, so it prints as 0, not -0.
    std::snprintf(b, sizeof b, "%.3g", v == 0 ? 0.0 : v);
    return b;
}

std::string percent(long long part, long long whole)
{
    // Gives a percentage to three figures: 5 of 2000 samples give 0.25.
    return g3(100 * double(part) / double(whole));
}

} // namespace

unsigned turned_axes(const record_faults &f)
{
    // An axis that does not move has its own note and tells nothing of a turn.
    double means[naxes] = {};
    // Bit a of present is set only for an axis that was read and moves; any other axis keeps a
    // zero mean and a clear bit.
    unsigned present = 0;
    for (int a = 0; a < naxes; a++)
        if (f[a] && !f[a]->still) {
            means[a] = f[a]->lead_mean;
            present |= 1u << a;
        }
    return gravity_faults(means, present);
}

std::vector<std::string> fault_notes(const record_faults &f)
{
    std::vector<std::string> notes;
    if (unsigned t = turned_axes(f)) {
        // z's bit is kept out of the axes said to have gravity and is told as none on z instead,
        // yet the list after the colon gives every axis of t, z included, with its leading mean.
        unsigned on = t & ~(1u << ax_z);
        std::string s = "Pad turned? Gravity on " + axes_text(on) + (t >> ax_z & 1 ? ", none on z" : "") +
                        " (first " + g3(lead_seconds) + " s:";
        const char *sep = " ";
        for (int a = 0; a < naxes; a++)
            if (t >> a & 1) {
                s += sep + std::string(1, axis_names[a]) + " " + g3(f[a]->lead_mean);
                sep = ", ";
            }
        notes.push_back(s + " m/s^2).");
    }
    for (int a = 0; a < naxes; a++) {
        // Unread and still axes are passed over, so every note below is of an axis that moves.
        if (!f[a] || f[a]->still)
            continue;
        const instrument_faults &x = *f[a];
        const std::string name(1, axis_names[a]);
        if (x.high_n)
            notes.push_back(name + " clipped or overloaded: " + percent(x.high_n, x.samples) + " % of samples at " +
                            g3(x.high) + " m/s^2, its largest value.");
        if (x.low_n)
            notes.push_back(name + " clipped or overloaded: " + percent(x.low_n, x.samples) + " % of samples at " +
                            g3(x.low) + " m/s^2, its smallest value.");
        if (x.dropouts)
            notes.push_back(name + " holds one value for " + g3(x.dropout_longest) + " s from " + g3(x.dropout_at) +
                            " s" +
                            (x.dropouts > 1 ? " (" + std::to_string(x.dropouts) + " runs of " + g3(dropout_seconds) +
                                                  " s or more, " + g3(x.dropout_time) + " s in all)"
                                            : std::string()) +
                            ": a dropout, or too still to resolve?");
        // Half the sensor's rate is the highest frequency it can resolve: a 50 Hz sensor means
        // nothing above 25 Hz is measured. The words "to N" appear only when the longest run
        // exceeds the shortest.
        if (x.sensor_rate > 0)
            notes.push_back(name + " held in runs of " + std::to_string(x.held_shortest) +
                            (x.held_longest > x.held_shortest ? " to " + std::to_string(x.held_longest) : "") +
                            " samples: a sensor at " + g3(x.sensor_rate) + " Hz, nothing above " +
                            g3(x.sensor_rate / 2) + " Hz measured.");
    }
    return notes;
}
