#include "record/fault.h"

#include "base/say.h"

void say_at(const std::string &name, long long line, const std::string &why, const std::string &text)
{
    std::string m = lead(name.c_str());
    // Appended piece by piece: g++ 12 for i686 sees an overlap in
    // ":" + std::to_string(line) that there is not (GCC bug 105329).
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
