#include "pipeline/options.h"

#include <cmath>

#include "base/words.h"

record_option record_option_kind(const std::string &name)
{
    if (name == "--exponential" || name == "--keep-offset")
        return record_option::flag;
    if (name == "--header" || name == "--tau")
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
    }
    return "";
}
