// The spine's figures as the report and the CSV give them.
#include <cmath>
#include <cstdio>

#include "base/appendf.h"
#include "base/numtext.h"
#include "record/spinefig.h"

namespace {

void row(std::string &s, const char *label, const std::string &value)
{
    // The label is left-aligned in 20 characters and the value right-aligned in 10.
    appendf(s, "  %-20s %10s\n", label, value.c_str());
}

void line(std::string &s, const char *quantity, const std::string &value)
{
    // Every spine CSV row belongs to axis z.
    s += std::string("z,") + quantity + "," + field(value) + "\n";
}

const char *sex_name(occupant_sex x)
{
    // Any sex other than male is named female.
    return x == occupant_sex::male ? "male" : "female";
}

} // namespace

std::string spine_section(const request &r, const record_spine &s)
{
    const spine_result &d = s.got.dose;
    std::string t = "\nSpine (ISO 2631-5, multiple shocks): z as read, unweighted\n";
    // The offset row appears only when the offset was taken off.
    if (!r.keep_offset)
        row(t, "offset, m/s^2", g4(d.offset));
    row(t, "response peaks", std::to_string(d.peaks));
    row(t, "largest peak, m/s^2", g4(d.largest));
    row(t, "Dz, m/s^2", g4(d.dz));
    row(t, "seat contact tm, s", g4(s.got.contact));
    if (!r.spine_args.no_contact.empty()) {
        std::string spans;
        for (const time_span &g : r.spine_args.no_contact)
            spans += (spans.empty() ? "" : ", ") + g4(g.from) + "-" + g4(g.to) + " s";
        // The format gives "1 segment" but "3 segments".
        appendf(t, "    without contact: %s, left out; %d segment%s\n", spans.c_str(), d.segments,
            d.segments == 1 ? "" : "s");
    }
    if (r.hours > 0) {
        row(t, "daily exposure td, h", g4(r.hours));
        row(t, "Dzd, m/s^2", g4(s.dzd));
    }
    if (health_asked(r.spine_args)) {
        const occupant &o = r.spine_args.who;
        const spine_health &h = s.health;
        appendf(t, "  health: %s, from %s years of age for %d year%s, %s days a year\n", sex_name(o.sex),
            g4(o.start_age).c_str(), o.years, o.years == 1 ? "" : "s", g4(o.days).c_str());
        row(t, "Sd, MPa", g4(h.sd));
        row(t, "R", g4(h.r));
        row(t, "injury probability", g4(h.p));
        // %% in the format gives a literal percent sign.
        appendf(t, "  R of 10 / 50 / 90 %% risk: %s / %s / %s\n", g4(h.r_risk[0]).c_str(), g4(h.r_risk[1]).c_str(),
            g4(h.r_risk[2]).c_str());
        t += "  No limit: ISO 2631-5 sets none for R or the probability; the R of 10,\n"
             "  50 and 90 % risk stand beside them for comparison.\n";
    }
    // The formula note always closes the section; the Dzd line joins it only when hours were
    // given.
    t += "  Dz = 1.07 (sum of the response's positive peaks^6)^1/6 over tm";
    t += r.hours > 0 ? ";\n  Dzd = Dz (td / tm)^1/6.\n" : ".\n";
    if (r.keep_offset)
        t += "  Offset kept: z goes to the spine response as it is.\n";
    else if (r.spine_args.no_contact.empty())
        t += "  Offset: the median of z's first 10 s, taken off.\n";
    else
        t += "  Offset: the median of the first 10 s of each stretch of contact, taken\n"
             "  off it; the first one's is shown.\n";
    return t;
}

void spine_rows(std::string &s, const request &r, const record_spine &f)
{
    const spine_result &d = f.got.dose;
    // These dose rows come whether or not hours or health were asked, followed by one row for each
    // no-contact span.
    line(s, "spine_offset", num(d.offset));
    line(s, "spine_peaks", std::to_string(d.peaks));
    line(s, "spine_largest_peak", num(d.largest));
    line(s, "spine_dz", num(d.dz));
    line(s, "spine_contact_s", num(f.got.contact));
    line(s, "spine_segments", std::to_string(d.segments));
    for (const time_span &g : r.spine_args.no_contact)
        line(s, "spine_no_contact", num(g.from) + "-" + num(g.to));
    // Health rows need hours as well as health_asked, matching spine_figures, which fills health
    // only when hours is above 0.
    if (!(r.hours > 0))
        return;
    line(s, "spine_td_hours", num(r.hours));
    line(s, "spine_dzd", num(f.dzd));
    if (!health_asked(r.spine_args))
        return;
    const occupant &o = r.spine_args.who;
    const spine_health &h = f.health;
    line(s, "spine_sex", sex_name(o.sex));
    line(s, "spine_start_age", num(o.start_age));
    line(s, "spine_years", std::to_string(o.years));
    line(s, "spine_days", num(o.days));
    line(s, "spine_sd", num(h.sd));
    line(s, "spine_r", num(h.r));
    line(s, "spine_probability", num(h.p));
    // r_risk holds the R at 10, 50 and 90 percent risk, in that order, as the report's line labels
    // them.
    line(s, "spine_r_10", num(h.r_risk[0]));
    line(s, "spine_r_50", num(h.r_risk[1]));
    line(s, "spine_r_90", num(h.r_risk[2]));
}
