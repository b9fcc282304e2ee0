/*
 * Reads and checks the record options both companions share into a reading. record_option_kind
 * says which names are options and whether they take a value; set_record_option checks the value
 * and stores it. time_text reads --from and --to, and window_why checks the pair afterwards.
 */
#include "pipeline/options.h"

#include <cmath>

#include "base/words.h"

bool time_text(const std::string &text, double &v)
{
    // Each field digits; the seconds may have decimals; minutes and seconds
    // after a colon are below 60, as a clock shows them.
    std::vector<std::string> field = split(text, ':');
    // Takes at most three fields; each field multiplies the total so far by 60, so "0:01:30.5"
    // gives 0, then 1, then 90.5.
    if (field.size() > 3)
        return false;
    v = 0;
    for (std::size_t i = 0; i < field.size(); i++) {
        const std::string &p = field[i];
        const bool last = i + 1 == field.size();
        std::size_t point = p.find('.');
        // Only the last field may hold a point, and a point needs digits on both sides: "1." and
        // ".5" are refused.
        if (point != std::string::npos && !last)
            return false;
        std::string whole = p.substr(0, point), frac = point == std::string::npos ? "" : p.substr(point + 1);
        if (whole.empty() || whole.find_first_not_of("0123456789") != std::string::npos ||
            frac.find_first_not_of("0123456789") != std::string::npos || (point != std::string::npos && frac.empty()))
            return false;
        // The first field may have up to nine digits, so 90:00 is 5400 s. Later fields have
        // exactly two digits below 60, which a text comparison settles.
        if (whole.size() > 9 || (i > 0 && (whole.size() != 2 || whole >= "60")))
            return false;
        double f;
        if (!finite_number(p, f))
            return false;
        v = v * 60 + f;
    }
    return true;
}

std::string window_why(double from, double to, const std::string &written)
{
    // A to of 0 stands for the record's end, so only a positive to is compared: from 30 to 30 is
    // refused.
    if (to > 0 && from >= to)
        return written + ": the stretch ends before it starts";
    return "";
}

record_option record_option_kind(const std::string &name)
{
    if (name == "--exponential" || name == "--keep-offset")
        return record_option::flag;
    if (name == "--header" || name == "--tau" || name == "--from" || name == "--to")
        return record_option::valued;
    return record_option::none;
}

std::string set_record_option(const std::string &name, const std::string &value, reading &r)
{
    const std::string shown = name + " " + value;
    double v;
    if (name == "--exponential") {
        r.exponential = true;
    } else if (name == "--keep-offset") {
        r.keep_offset = true;
    } else if (name == "--header") {
        if (!finite_number(value, v) || v < 0 || v != std::floor(v) || v > 1e9)
            return shown + ": the header is a whole number of lines, 0 or more";
        r.header = long(v);
    } else if (name == "--tau") {
        if (!finite_number(value, v) || v <= 0)
            return shown + ": tau is a positive number of seconds";
        r.tau = v;
    } else if (name == "--from" || name == "--to") {
        if (!time_text(value, v))
            return shown + ": a time is seconds or h:mm:ss from the first sample, as 90, 1:30 or 0:01:30.5";
        (name == "--from" ? r.from : r.to) = v;
        // A to of 0 is refused, as 0 would mean the record's end rather than its start.
        if (name == "--to" && v == 0)
            return shown + ": the stretch ends where the record starts";
    }
    return "";
}
