#include "spectrum/explain.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "run/io.h"
#include "run/platform.h"
#include "run/run_state.h"
#include "run/stop.h"
#include "spectrum/scan.h"

static long long left = -1;   // file offset of the input not read, -1 for none
static bool stuck;            // reading was stuck there
static bool said;             // the line of this run is out

constexpr int cut = 40;       // bytes of input text quoted at most

void input_left(long long at, bool s)
{
    left = at;
    stuck = s;
    said = false;
}

// The input file from its start, or null where opening it again would not
// read the same (a pipe, a terminal) or fails: then nothing is said.
static FILE *again()
{
    const char *name = rs.filename[slot_in];
    if (!is_plain(name))
        return nullptr;
    FILE *f = io_open(name, "rb");
    if (f)
        std::setvbuf(f, nullptr, _IONBF, 0);
    return f;
}

static long long offset(const scan_src &s)
{
    return s.end - (s.e - s.p);
}

// Byte by byte through inbuf, which the reader no longer needs.
struct bytes {
    FILE *f;
    std::size_t i, n;
    long long off;
};

static int next(bytes &b)
{
    if (b.i == b.n) {
        b.n = io_read(inbuf, 1, sizeof inbuf, b.f);
        if (b.n == 0) {
            if (std::ferror(b.f))
                stop("\n Failed to read file: %s \n", rs.filename[slot_in]);
            return -1;
        }
        b.i = 0;
    }
    b.off++;
    return static_cast<unsigned char>(inbuf[b.i++]);
}

static bool blank(int c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

// Bytes as text that shows every one of them: no control byte reaches the
// terminal, and no byte outside ASCII, whose meaning the terminal decides.
static char *show(char *p, const unsigned char *s, std::size_t n)
{
    static const char hex[] = "0123456789ABCDEF";
    for (std::size_t k = 0; k < n; k++) {
        unsigned c = s[k];
        if (c == '"' || c == '\\') {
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

// "corvane: in.psd:3: why: "text"": the line of offset at, and the text from
// there to offset to or, with to -1, to the end of the line; cut short after
// cut bytes. Line ends are LF, CR LF or CR alone.
static void say(const char *why, long long at, long long to)
{
    FILE *f = again();
    if (!f)
        return;
    bytes b{f, 0, 0, 0};
    long long line = 1;
    int c, prev = -1;
    while (b.off < at && (c = next(b)) >= 0) {
        if (c == '\r' || (c == '\n' && prev != '\r'))
            line++;
        prev = c;
    }
    unsigned char text[cut];
    std::size_t n = 0;
    bool more = false;
    while ((to < 0 || b.off < to) && (c = next(b)) >= 0 && c != '\n' && c != '\r') {
        if (n < cut)
            text[n++] = static_cast<unsigned char>(c);
        else if (!blank(c)) {
            more = true;
            break;
        }
    }
    std::fclose(f);
    while (n > 0 && blank(text[n - 1]))
        n--;

    const char *name = rs.filename[slot_in];
    char m[4 * namelen + 4 * cut + 256], *p = m;
    std::memcpy(p, "corvane: ", 9);
    p = show(p + 9, reinterpret_cast<const unsigned char *>(name), std::strlen(name));
    *p++ = ':';
    p = std::to_chars(p, p + 24, line).ptr;
    *p++ = ':';
    *p++ = ' ';
    std::size_t w = std::strlen(why);
    std::memcpy(p, why, w);
    p += w;
    std::memcpy(p, ": \"", 3);
    p = show(p + 3, text, n);
    *p++ = '"';
    if (more) {
        std::memcpy(p, "...", 3);
        p += 3;
    }
    *p++ = '\n';
    *p = '\0';
    std::fputs(m, stderr);
}

static const char stopped[] = "reading stopped at text that is not a number";

// Scans the file again up to point i and says why of it, or of the text that
// stopped the reading when the point was never read.
static void point(long i, const char *why)
{
    FILE *f = again();
    if (!f)
        return;
    scan_src s{inbuf, inbuf, f};
    double x, y;
    long long from = 0, to = 0;
    int r = 2;
    bool text = false;
    for (long k = 0; k <= i; k++) {
        scan_space(s);
        from = offset(s);
        // A scan that starts where reading was stuck takes nothing, nor does any after it.
        if (stuck && from == left) {
            text = true;
            break;
        }
        r = scan_pair(s, x, y);
        to = offset(s);
        if (r < 0)
            break;   // the file is shorter now than when it was read
    }
    // The point itself cut short by that text: "10 x".
    if (!text && stuck && r >= 0 && r < 2) {
        scan_space(s);
        text = offset(s) == left;
    }
    std::fclose(f);
    if (text)
        say(stopped, left, -1);
    else if (r < 0)
        return;
    else
        say(r == 2 ? why : r == 1 ? "no amplitude after the frequency" : "not a number", from, to);
}

void explain_point(long i, const char *why)
{
    if (said)
        return;
    said = true;
    point(i, why);
}

void explain_level()
{
    if (said)
        return;
    const char *why = "frequency does not rise above the one before";
    long i = 1;
    while (i < rs.npts && rs.freq[i] > rs.freq[i - 1])
        i++;
    if (i >= rs.npts) {
        for (i = 0; i < rs.npts && std::isfinite(rs.freq[i]) && std::isfinite(rs.amp[i]); i++)
            ;
        if (i == rs.npts)
            return;
        why = std::isfinite(rs.freq[i]) ? "amplitude too large" : "frequency too large";
    }
    said = true;
    point(i, why);
}

void explain_rest()
{
    if (said || left < 0)
        return;
    said = true;
    char why[80];
    std::snprintf(why, sizeof why, "only the first %ld pairs are read, the rest is left out", maxpts);
    say(why, left, -1);
}
