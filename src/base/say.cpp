#include "base/say.h"

#include <cstdio>
#include <cstring>

#include "base/fileid.h"

char *show(char *p, const unsigned char *s, std::size_t n, bool quoted)
{
    static const char hex[] = "0123456789ABCDEF";
    for (std::size_t k = 0; k < n; k++) {
        unsigned c = s[k];
        if (quoted && (c == '"' || c == '\\')) {
            *p++ = '\\';
            *p++ = char(c);
        } else if (c == '\t') {
            *p++ = '\\';
            *p++ = 't';
        } else if (c < 0x20 || c > 0x7e) {
            *p++ = '\\';
            *p++ = 'x';
            *p++ = hex[c >> 4];
            *p++ = hex[c & 15];
        } else {
            *p++ = char(c);
        }
    }
    return p;
}

char *lead(char *p, const char *name)
{
    p += std::snprintf(p, 64, "%s: ", progname);
    return show(p, reinterpret_cast<const unsigned char *>(name), std::strlen(name));
}

void say_failed(const char *name, int err)
{
    char m[4 * namelen + 256];
    char *p = lead(m, name);
    std::snprintf(p, 128, ": %s\n", std::strerror(err));
    say(m);
}

void say(const char *line)
{
    std::fflush(stdout);
    std::fputs(line, stderr);
}
