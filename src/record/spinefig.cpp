/*
 * Turns what the spine feed took over a record into its spine figures. The first reason for having
 * no dose wins; otherwise, with hours given, the daily dose and health come from spine_verdict_of,
 * whose own fault may also be set.
 */
#include "record/spinefig.h"

#include <cmath>
#include <cstdio>

#include "base/say.h"
#include "spine/daily.h"

record_spine spine_figures(const request &r, const spine_feed::outcome &got)
{
    record_spine s;
    s.got = got;
    char rate[32];
    std::snprintf(rate, sizeof rate, "%.6g", got.fs);
    const std::string lead = "no spine dose: ";
    if (!got.fed)
        s.fault = lead + "the record has no z axis, and the dose is of z";
    else if (got.fault)
        s.fault = lead + rate + " Hz: " + got.fault;
    else if (!got.dose.finite)
        s.fault = lead + "z or its response to the spine is not a finite number";
    else if (got.dose.samples == 0)
        s.fault = lead + "no sample in seat contact: every one lies in a --no-contact span";
    // Written as a negation, so a NaN hours value skips the daily dose too.
    if (!s.fault.empty() || !(r.hours > 0))
        return s;
    const spine_condition c[] = {{got.dose.dz, r.hours * 3600, got.contact}};
    const spine_verdict v = spine_verdict_of(c, r.spine_args);
    s.dzd = v.dzd;
    s.health = v.health;
    s.fault = v.fault;
    return s;
}
