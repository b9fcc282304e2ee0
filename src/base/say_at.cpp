#include "base/say_at.h"

#include "base/say.h"

void say_at(const std::string &name, long long line, const std::string &why, const std::string &text)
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
    say(m);
}

void say_fault(const std::string &name, int err, long long line, const std::string &why, const std::string &text)
{
    if (err)
        say_failed(name.c_str(), err);
    else
        say_at(name, line, why, text);
}
