#include "record/fault.h"

#include <cstdio>
#include <vector>

#include "base/say.h"

void say_at(const std::string &name, long long line, const std::string &why, const std::string &text)
{
    std::vector<char> m(4 * (name.size() + text.size()) + why.size() + 128);
    char *p = lead(m.data(), name.c_str());
    if (line > 0)
        p += std::snprintf(p, 32, ":%s", std::to_string(line).c_str());
    p += std::snprintf(p, why.size() + 3, ": %s", why.c_str());
    if (line > 0 && !text.empty()) {
        p += std::snprintf(p, 4, ": \"");
        p = show(p, reinterpret_cast<const unsigned char *>(text.data()), text.size(), true);
        *p++ = '"';
    }
    *p++ = '\n';
    *p = '\0';
    say(m.data());
}
