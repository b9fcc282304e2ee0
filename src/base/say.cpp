#include "base/say.h"

#include <cstdio>
#include <cstring>

void show(std::string &line, const unsigned char *s, std::size_t n, bool quoted)
{
    static const char hex[] = "0123456789ABCDEF";
    for (std::size_t k = 0; k < n; k++) {
        unsigned c = s[k];
        if (quoted && (c == '"' || c == '\\')) {
            line += '\\';
            line += char(c);
        } else if (c == '\t') {
            line += "\\t";
        } else if (c < 0x20 || c > 0x7e) {
            char x[] = {'\\', 'x', hex[c >> 4], hex[c & 15]};
            line.append(x, sizeof x);
        } else {
            line += char(c);
        }
    }
}

std::string shown(const std::string &text)
{
    std::string s;
    show(s, reinterpret_cast<const unsigned char *>(text.data()), text.size());
    return s;
}

std::string lead(const char *name)
{
    std::string line = progname;
    line += ": ";
    show(line, reinterpret_cast<const unsigned char *>(name), std::strlen(name));
    return line;
}

void say_failed(const char *name, int err)
{
    say(lead(name) + ": " + std::strerror(err));
}

void say(std::string line)
{
    line += '\n';
    std::fflush(stdout);
    std::fwrite(line.data(), 1, line.size(), stderr);
}
