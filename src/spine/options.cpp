/*
 * Reads the spine's occupant options and its spans without seat contact from command-line text
 * into spine_options, and turns a record's conditions into a verdict. take_occupant_option records
 * each accepted option as one bit of given: sex 1, start age 2, years 4, days 8. check_occupant is
 * called once every option is read. It demands all four bits or none, then tries the parameters
 * through assess_spine on a dose of 0. spine_verdict_of computes the daily dose and, only when an
 * occupant option was given, the health assessment from it; each refusal comes back as a string,
 * "" meaning accepted.
 */
#include "spine/options.h"

#include <cmath>

#include "base/numtext.h"
#include "base/words.h"

namespace {
// names[k] stands for bit k of given, which check_occupant relies on to name each option not
// given.
const char *const names[] = {"--sex", "--start-age", "--years", "--days"};
}  // namespace

bool occupant_option(const std::string &name)
{
    for (const char *n : names)
        if (name == n)
            return true;
    return false;
}

std::string take_occupant_option(const std::string &name, const std::string &value, spine_options &o)
{
    const std::string shown = name + " " + value;
    double v;
    if (name == "--sex") {
        const std::string s = lower(value);
        if (s != "male" && s != "female")
            return shown + ": the sex is male or female";
        o.who.sex = s == "male" ? occupant_sex::male : occupant_sex::female;
        o.given |= 1;
    } else if (name == "--start-age") {
        if (!finite_number(value, v) || v < 0)
            return shown + ": the age at the exposure's start is a number of years, 0 or more";
        o.who.start_age = v;
        o.given |= 2;
    } else if (name == "--years") {
        // Past 1000 years every exposure reaches an age the spine's
        // strength does not: check_occupant says so.
        if (!finite_number(value, v) || v < 1 || v != std::floor(v))
            return shown + ": the years of exposure are a whole number, 1 or more";
        // Whole values above 1000 are clamped before the int conversion, so 5000 becomes 1000 and
        // a huge value cannot overflow int.
        o.who.years = int(std::fmin(v, 1000));
        o.given |= 4;
    } else {
        if (!finite_number(value, v) || !(v > 0 && v <= 366))
            return shown + ": the days of exposure a year are more than 0 and at most 366";
        o.who.days = v;
        o.given |= 8;
    }
    return "";
}

std::string check_occupant(const spine_options &o)
{
    if (!o.given)
        return "";
    // With given 5 (sex and years), k = 1 and k = 3 are clear, so the message ends "--start-age,
    // --days missing".
    if (o.given != 15) {
        std::string missing;
        for (int k = 0; k < 4; k++)
            if (!(o.given >> k & 1))
                missing += std::string(missing.empty() ? "" : ", ") + names[k];
        return std::string("the health assessment needs --sex, --start-age, --years and --days: ") + missing +
               " missing";
    }
    // The parameters alone, on a dose of 0: their faults are known before
    // anything is read.
    if (const char *why = assess_spine(0, o.who).fault)
        return std::string("--start-age ") + num(o.who.start_age) + " --years " + std::to_string(o.who.years) +
               ": " + why;
    return "";
}

std::string take_spans(const std::string &value, std::vector<time_span> &spans)
{
    const std::string shown = "--no-contact " + value + ": ";
    for (const std::string &part : split(value, ',')) {
        const std::size_t dash = part.find('-');
        time_span t;
        if (dash == std::string::npos || !finite_number(part.substr(0, dash), t.from) ||
            !finite_number(part.substr(dash + 1), t.to) || t.from < 0)
            return shown + part + ": a span is FROM-TO in s from the first sample, as 12.5-13.1";
        if (!(t.to > t.from))
            return shown + part + ": a span ends after it starts";
        // A span must start strictly after the last one already held ends, across calls too:
        // 1-2,2-3 is refused, 1-2,2.5-3 accepted.
        if (!spans.empty() && !(t.from > spans.back().to))
            return shown + part + ": the spans go in rising order, apart";
        spans.push_back(t);
    }
    return "";
}

spine_verdict spine_verdict_of(std::span<const spine_condition> c, const spine_options &o)
{
    spine_verdict v;
    const daily_dose d = spine_daily_dose(c);
    if (d.fault) {
        v.fault = std::string("no spine dose: ") + d.fault;
        return v;
    }
    v.dzd = d.dzd;
    if (health_asked(o)) {
        v.health = assess_spine(v.dzd, o.who);
        if (v.health.fault)
            v.fault = std::string("no spine health assessment: ") + v.health.fault;
    }
    return v;
}
