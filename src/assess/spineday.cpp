/*
 * Splits the operations by whether their record of z gave a dose, then combines the doses through
 * spine_verdict_of into the daily dose and the health figures.
 */
#include "assess/spineday.h"

#include "base/say.h"
#include "spine/daily.h"

spine_day spine_of_day(const day_in &d)
{
    spine_day s;
    std::vector<spine_condition> c;
    for (std::size_t i = 0; i < d.ops.size(); i++) {
        const axis_in &z = d.ops[i].ax[ax_z];
        // Only the first faulty record is named here; a fault from the verdict later replaces it.
        if (z.spine && !z.spine_fault.empty() && s.fault.empty())
            s.fault = shown(z.file) + ": " + z.spine_fault;
        if (!z.spine || !z.spine_fault.empty()) {
            s.without.push_back(i);
            continue;
        }
        s.with.push_back(i);
        c.push_back({z.dose.dz, d.ops[i].hours * 3600, double(z.dose.samples) / z.fs});
    }
    if (c.empty())
        return s;
    const spine_verdict v = spine_verdict_of(c, d.spine);
    s.dzd = v.dzd;
    s.health = v.health;
    if (!v.fault.empty())
        s.fault = v.fault;
    return s;
}
