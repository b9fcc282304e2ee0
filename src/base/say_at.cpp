/*
 * Builds the lines for a read that gave no result: at_line joins name, line number, reason and
 * quoted text, and the callers choose between it and the errno reason.
 */
#include "base/say_at.h"

#include <cstring>

#include "base/say.h"

static std::string at_line(const std::string &name, long long line, const std::string &why, const std::string &text)
{
    std::string m = lead(name.c_str());
    if (line > 0) {
        m += ':';
        m += std::to_string(line);
    }
    m += ": ";
    m += why;
    if (line > 0 && !text.empty()) {
        m += ": \"";
        show(m, reinterpret_cast<const unsigned char *>(text.data()), text.size(), true);
        m += '"';
    }
    return m;
}

void say_at(const std::string &name, long long line, const std::string &why, const std::string &text)
{
    say(at_line(name, line, why, text));
}

std::string fault_line(const std::string &name, int err, long long line, const std::string &why,
                       const std::string &text)
{
    // A nonzero err takes precedence over line and text, as in say_fault, so this text matches
    // what say_fault prints.
    return err ? lead(name.c_str()) + ": " + std::strerror(err) : at_line(name, line, why, text);
}

void say_fault(const std::string &name, int err, long long line, const std::string &why, const std::string &text)
{
    if (err)
        say_failed(name.c_str(), err);
    else
        say_at(name, line, why, text);
}
