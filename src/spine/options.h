// The spine's options as both companions take them from their command
// lines: the occupant's sex, age at the exposure's start, years and days a
// year (--sex, --start-age, --years, --days), and the spans without seat
// contact (--no-contact). Each refusal is one line's reason.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "spine/daily.h"
#include "spine/health.h"

// A span of a record without seat contact, s from its first sample.
struct time_span {
    double from, to;
};

struct spine_options {
    bool asked = false;              // the spine's dose was asked for
    occupant who{occupant_sex::male, 0, 0, 0};
    unsigned given = 0;              // the occupant's options given, one bit each in the order above
    std::vector<time_span> no_contact;
};

// Whether name is one of the occupant's options.
bool occupant_option(const std::string &name);

// Takes the occupant's option name with its value into o; why it is
// refused, or "" (the option and its value shown first).
std::string take_occupant_option(const std::string &name, const std::string &value, spine_options &o);

// Once every option is read: the occupant's options all given or none,
// and together sound (an exposure that ends at an age the spine's strength
// does not reach is refused). "" when so, or why not.
std::string check_occupant(const spine_options &o);

// The health assessment is asked for: the occupant's options are given.
inline bool health_asked(const spine_options &o)
{
    return o.given != 0;
}

// The daily dose of the conditions and, where the occupant is given, the
// health assessment from it; fault says why there is none ("no spine dose:
// ..." or "no spine health assessment: ..."), or is "".
struct spine_verdict {
    double dzd = 0;
    spine_health health{};
    std::string fault;
};
spine_verdict spine_verdict_of(std::span<const spine_condition> c, const spine_options &o);

// Spans as FROM-TO,FROM-TO..., in s, rising and apart; why not, or "".
std::string take_spans(const std::string &value, std::vector<time_span> &spans);
