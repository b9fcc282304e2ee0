#include "assess/spineday.h"

#include "base/say.h"
#include "spine/daily.h"

spine_day spine_of_day(const day_in &d)
{
    spine_day s;
    std::vector<spine_condition> c;
    for (std::size_t i = 0; i < d.ops.size(); i++) {
        const axis_in &z = d.ops[i].ax[ax_z];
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
    const daily_dose dd = spine_daily_dose(c);
    if (dd.fault) {
        s.fault = std::string("no spine dose: ") + dd.fault;
        return s;
    }
    s.dzd = dd.dzd;
    if (health_asked(d.spine)) {
        s.health = assess_spine(s.dzd, d.spine.who);
        if (s.health.fault)
            s.fault = std::string("no spine health assessment: ") + s.health.fault;
    }
    return s;
}
