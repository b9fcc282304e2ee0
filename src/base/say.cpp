/*
 * Turns arbitrary bytes into printable text and writes finished lines to standard error. show
 * walks the bytes once, escaping anything unprintable, while letter can keep a whole UTF-8
 * character; shown, lead and say_failed build their lines on it.
 */
#include "base/say.h"

#include <cstdio>
#include <cstring>

// The length of the UTF-8 character that prints at s, or 0: well formed
// (shortest form, no surrogate, at most U+10FFFF) and none of the C1
// controls, U+2028 and U+2029, or the marks that turn the direction of
// the text around it.
static std::size_t letter(const unsigned char *s, std::size_t n)
{
    unsigned c = s[0];
    // The lead byte sets the length; 0xC0, 0xC1 and 0xF5 upward are refused, since they only start
    // overlong or out-of-range forms.
    std::size_t len = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
    if (len == 0 || len > n)
        return 0;
    // Masks off the length marker: for len 3, 0x7F >> 3 = 0x0F keeps the lead byte's four payload
    // bits.
    unsigned long cp = c & (0x7F >> len);
    for (std::size_t k = 1; k < len; k++) {
        if ((s[k] & 0xC0) != 0x80)
            return 0;
        cp = cp << 6 | (s[k] & 0x3F);
    }
    static const unsigned long least[] = {0, 0, 0x80, 0x800, 0x10000};
    // cp below 0xA0 refuses the C1 controls U+0080 to U+009F, which a two-byte form can still
    // encode.
    if (cp < least[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) || cp < 0xA0 ||
        (cp >= 0x2028 && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069) || cp == 0x200E || cp == 0x200F ||
        cp == 0x61C)
        return 0;
    return len;
}

void show(std::string &line, const unsigned char *s, std::size_t n, bool quoted, bool letters)
{
    static const char hex[] = "0123456789ABCDEF";
    for (std::size_t k = 0; k < n; k++) {
        unsigned c = s[k];
        if (std::size_t len = letters && c > 0x7e ? letter(s + k, n - k) : 0) {
            line.append(reinterpret_cast<const char *>(s + k), len);
            // Skips the continuation bytes; the loop's own increment moves past the lead byte.
            k += len - 1;
        } else if (quoted && (c == '"' || c == '\\')) {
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
    show(s, reinterpret_cast<const unsigned char *>(text.data()), text.size(), false, true);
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
