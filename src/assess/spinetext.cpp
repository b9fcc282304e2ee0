// The spine's daily dose as the report and the CSV give it.
#include "base/numtext.h"
#include "assess/spineday.h"
#include "base/appendf.h"

namespace {

// Any value other than male prints as female.
const char *sex_name(occupant_sex x)
{
    return x == occupant_sex::male ? "male" : "female";
}

// Numbers the operations from 1 for the reader, comma-separated: indices {0, 2} give "1, 3".
std::string ops_text(const std::vector<std::size_t> &ops)
{
    std::string t;
    for (std::size_t i : ops)
        t += (t.empty() ? "" : ", ") + std::to_string(i + 1);
    return t;
}

// Every row is on axis z, since the spine dose is read from z alone.
void row(std::string &s, const std::string &op, const char *quantity, const std::string &value)
{
    s += op + ",z," + quantity + "," + field(value) + "\n";
}

} // namespace

// Gives a row for each operation with a dose, then Dzd, the operations left out, the health
// figures when they exist, and the formulas.
std::string spine_section(const day_in &d, const spine_day &s)
{
    std::string t = "\nSpine (ISO 2631-5, multiple shocks): daily dose from z as read\n";
    // With no dose at all the section says so, rather than showing a Dzd of 0.
    if (s.with.empty())
        return t + "  no operation's record of z gives a dose\n";
    t += "  operation        Dz      tm, s      td, h   largest peak\n";
    for (std::size_t i : s.with) {
        const axis_in &z = d.ops[i].ax[ax_z];
        // tm is the record's length, samples over sample rate: 2048 samples at 512 Hz give 4 s.
        appendf(t, "  %-9s %9s %10s %10s %14s\n", std::to_string(i + 1).c_str(), g4(z.dose.dz).c_str(),
            g4(double(z.dose.samples) / z.fs).c_str(), g4(d.ops[i].hours).c_str(), g4(z.dose.largest).c_str());
    }
    // When any operation lacks a dose, Dzd and every health figure made from it leave that
    // operation out, so each is printed as "at least".
    const bool partial = !s.without.empty();
    const char *least = partial ? "at least " : "";
    appendf(t, "  %-20s %s%s\n", "Dzd, m/s^2", least, g4(s.dzd).c_str());
    if (partial)
        appendf(t, "    operation%s %s without a record of z: not in it\n", s.without.size() > 1 ? "s" : "",
            ops_text(s.without).c_str());
    // Health figures appear only when the occupant's options asked for them and the assessment
    // reported no fault.
    if (health_asked(d.spine) && !s.health.fault) {
        const occupant &o = d.spine.who;
        const spine_health &h = s.health;
        appendf(t, "  health: %s, from %s years of age for %d year%s, %s days a year\n", sex_name(o.sex),
            g4(o.start_age).c_str(), o.years, o.years == 1 ? "" : "s", g4(o.days).c_str());
        appendf(t, "  %-20s %s%s\n", "Sd, MPa", least, g4(h.sd).c_str());
        appendf(t, "  %-20s %s%s\n", "R", least, g4(h.r).c_str());
        appendf(t, "  %-20s %s%s\n", "injury probability", least, g4(h.p).c_str());
        // "%%" prints one percent sign here; the note appended after it with += has a plain %,
        // since it is not formatted.
        appendf(t, "  R of 10 / 50 / 90 %% risk: %s / %s / %s\n", g4(h.r_risk[0]).c_str(), g4(h.r_risk[1]).c_str(),
            g4(h.r_risk[2]).c_str());
        t += "  No limit: ISO 2631-5 sets none for R or the probability; the R of 10,\n"
             "  50 and 90 % risk stand beside them for comparison.\n";
    }
    t += "  Dz = 1.07 (sum of the spine response's positive peaks^6)^1/6 over the\n"
         "  record's time tm; Dzd = (sum of Dz^6 td / tm)^1/6 over the operations.\n";
    t += d.keep_offset ? "  Offset kept: z goes to the spine response as it is.\n"
                       : "  Offset: the median of z's first 10 s, taken off.\n";
    return t;
}

void spine_rows(std::string &s, const day_in &d, const spine_day &f)
{
    // Per-operation rows come first, labelled by the operation's number from 1; the day's rows
    // follow only when some dose exists.
    for (std::size_t i : f.with) {
        const axis_in &z = d.ops[i].ax[ax_z];
        const std::string n = std::to_string(i + 1);
        row(s, n, "spine_dz", num(z.dose.dz));
        row(s, n, "spine_largest_peak", num(z.dose.largest));
        row(s, n, "spine_peaks", std::to_string(z.dose.peaks));
        row(s, n, "spine_offset", num(z.dose.offset));
        row(s, n, "spine_contact_s", num(double(z.dose.samples) / z.fs));
    }
    if (f.with.empty())
        return;
    row(s, "day", "spine_dzd", num(f.dzd));
    // "no" when any operation was left out of Dzd.
    row(s, "day", "spine_complete", f.without.empty() ? "yes" : "no");
    // As in the report, health rows need the asked options and no health fault.
    if (!health_asked(d.spine) || f.health.fault)
        return;
    const occupant &o = d.spine.who;
    const spine_health &h = f.health;
    row(s, "day", "spine_sex", sex_name(o.sex));
    row(s, "day", "spine_start_age", num(o.start_age));
    row(s, "day", "spine_years", std::to_string(o.years));
    row(s, "day", "spine_days", num(o.days));
    row(s, "day", "spine_sd", num(h.sd));
    row(s, "day", "spine_r", num(h.r));
    row(s, "day", "spine_probability", num(h.p));
    row(s, "day", "spine_r_10", num(h.r_risk[0]));
    row(s, "day", "spine_r_50", num(h.r_risk[1]));
    row(s, "day", "spine_r_90", num(h.r_risk[2]));
}
