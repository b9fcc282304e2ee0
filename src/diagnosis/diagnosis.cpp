#include "diagnosis/diagnosis.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "base/fileid.h"
#include "base/io.h"
#include "base/say.h"
#include "spectrum/reader.h"
#include "spectrum/scan.h"
#include "weighting/tables.h"

constexpr int quotemax = 40;   // bytes of input text quoted at most

// The reasons unsound() gives, in the order it looks for them.
enum {
    no_pairs = 1,   // the file holds no number
    one_pair,       // a single point: nothing to integrate
    bad_input,      // frequencies falling, or the input level not a finite number
    bad_weighted,   // the weighted level not a finite number
    empty_band,     // no point in the pass band: the weighted PSD is empty
    lone_band,      // no segment in the pass band: the weighted level integrates nothing
    unread,         // pairs left unread past maxpts
};

// The first point whose frequency falls below the one before, or repeats it
// with the same amplitude (a segment that is not a number); -1 for none. A
// step, the same frequency with another amplitude, adds nothing and is sound.
static long falling(const run_facts &r)
{
    auto &freq = r.freq;
    auto &amp = r.amp;
    for (std::size_t i = 1; i < freq.size(); i++)
        if (freq[i] < freq[i - 1] || (freq[i] == freq[i - 1] && amp[i] == amp[i - 1]))
            return long(i);
    return -1;
}

// The first point with a value too large to be a finite number; -1 for none.
static long too_large(const run_facts &r)
{
    for (std::size_t i = 0; i < r.freq.size(); i++)
        if (!std::isfinite(r.freq[i]) || !std::isfinite(r.amp[i]))
            return long(i);
    return -1;
}

int unsound(const run_facts &r)
{
    const outcome &o = r.o;
    if (r.freq.size() == 0)
        return no_pairs;
    if (r.freq.size() == 1)
        return one_pair;
    if (o.falls || !std::isfinite(o.lin))
        return bad_input;
    if (!std::isfinite(o.lout))
        return bad_weighted;
    if (o.nout == 0)
        return empty_band;
    if (o.nseg == 0)
        return lone_band;
    if (o.left >= 0)
        return unread;
    return 0;
}

const char *low_text(low what, bool weighted)
{
    if (what == low::freq)
        return "frequency below 1e-60";
    return weighted ? "weighted amplitude below 1e-60" : "amplitude below 1e-60";
}

// A line with no place in the file: "progname: NAME: why".
static void say_plain(const run_facts &r, const char *why)
{
    say(lead(r.name) + ": " + why);
}

// The input from its start, through the scanner, in the window w; false
// where opening it again would not read the same (a pipe, a terminal),
// fails, or reaches another file than the one read (replaced since).
struct again {
    scan_src s;
    FILE *f;
    char w[1 << 14];
};

static bool reopen(const run_facts &r, again &a)
{
    if (!is_plain(r.name))
        return false;
    FILE *f = io_open(r.name, "rb");
    if (!f)
        return false;
    if (known(r.key) && !same_key(r.key, key_of(f))) {
        std::fclose(f);
        return false;
    }
    std::setvbuf(f, nullptr, _IONBF, 0);
    a.s = scan_src{a.w, a.w, f, a.w, io_chunk(sizeof a.w)};
    a.f = f;
    return true;
}

static void shut(again &a)
{
    std::fclose(a.f);
}

static bool is_end(int c)
{
    return c == '\n' || c == '\r';
}

static bool blank(int c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

// A stretch of the input's text: its line, and the text from at to to, or
// with to -1 to the end of the line.
struct stretch {
    long line;
    long long at, to;
};

// What reading the input again up to a point finds.
struct found {
    stretch pt;      // the point's text
    int r;           // values its scan stored: 2, 1, 0, or -1 when the file ends before it
    bool text;       // reading stopped at text before or within it
    long textline;   // the line of that text
    bool across;     // its pair begins after an odd count of numbers on its line
    stretch odd;     // the first line holding an odd count of numbers, line 0 for none
    int oddn;        // that count
};

// The reader walks numbers across lines; here lines are counted too, and the
// numbers on each (LF, CR LF and CR alone end one).
struct walker {
    again &a;
    long line;
    int count;            // numbers on this line so far
    long long linestart;
    found &f;

    // Skips white space, ending lines as it goes.
    void blanks()
    {
        int c;
        while ((c = scan_peek(a.s)) >= 0 && (blank(c) || is_end(c))) {
            a.s.p++;
            if (!is_end(c))
                continue;
            if (c == '\r' && scan_peek(a.s) == '\n')
                a.s.p++;
            if (count % 2 && f.odd.line == 0) {
                f.odd = {line, linestart, -1};
                f.oddn = count;
            }
            line++;
            count = 0;
            linestart = scan_offset(a.s);
        }
    }

    int number()
    {
        double v;
        int r = scan_num(a.s, v);
        count += r > 0;
        return r;
    }
};

// Reads the input again up to point i, as the reader read it. False when
// it cannot be read again.
static bool locate(const run_facts &r, long i, found &f)
{
    again a;
    if (!reopen(r, a))
        return false;
    f = found{};
    walker w{a, 1, 0, 0, f};
    for (long k = 0; k <= i; k++) {
        w.blanks();
        f.pt = {w.line, scan_offset(a.s), 0};
        f.across = w.count % 2;
        // A scan that starts where reading was stuck takes nothing, nor does any after it.
        if (r.o.stuck && f.pt.at == r.o.left) {
            f.text = true;
            f.textline = w.line;
            break;
        }
        f.r = w.number();
        if (f.r > 0) {
            w.blanks();
            f.r = w.number() > 0 ? 2 : 1;
        }
        f.pt.to = scan_offset(a.s);
        if (f.r < 0)
            break;
    }
    // The point itself cut short by that text: "10 x".
    if (!f.text && r.o.stuck && f.r >= 0 && f.r < 2) {
        w.blanks();
        f.text = scan_offset(a.s) == r.o.left;
        f.textline = w.line;
    }
    bool ok = a.s.err == 0 && (f.text || f.r >= 0);
    shut(a);
    return ok;
}

// "progname: NAME:LINE: why: "text"": the text of the place read once more,
// cut short after quotemax bytes; false when it cannot be read.
static bool say_at(const run_facts &r, const stretch &pl, const char *why)
{
    again a;
    if (!reopen(r, a))
        return false;
    while (scan_offset(a.s) < pl.at && scan_peek(a.s) >= 0)
        a.s.p++;
    unsigned char text[quotemax];
    int n = 0, c;
    bool more = false;
    while ((pl.to < 0 || scan_offset(a.s) < pl.to) && (c = scan_peek(a.s)) >= 0 && !is_end(c)) {
        a.s.p++;
        if (n < quotemax)
            text[n++] = static_cast<unsigned char>(c);
        else if (!blank(c)) {
            more = true;
            break;
        }
    }
    bool ok = a.s.err == 0;
    shut(a);
    if (!ok)
        return false;
    while (n > 0 && blank(text[n - 1]))
        n--;
    std::string m = lead(r.name) + ":" + std::to_string(pl.line) + ": " + why + ": \"";
    show(m, text, (std::size_t)n, true);
    m += more ? "\"..." : "\"";
    say(m);
    return true;
}

static const char stopped[] = "reading stopped at text that is not a number";

// The line for point i, why: its own line, or the text that stopped the
// reading before it, or the line where pairs began to be read across lines
// when its pair was read out of step; without its place when the file
// cannot be read again.
void explain_at(const run_facts &r, long i, const char *why)
{
    if (r.lines) {
        say(lead(r.name) + ":" + std::to_string(r.lines[i]) + ": " + why);
        return;
    }
    found f;
    bool ok = locate(r, i, f);
    if (ok && f.text) {
        if (say_at(r, {f.textline, r.o.left, -1}, stopped))
            return;
    } else if (ok && f.across && f.odd.line) {
        static const char *const counts[] = {"", "one number", "", "three numbers", "", "five numbers",
                                             "", "seven numbers", "", "nine numbers"};
        char w[160], c[32];
        if (f.oddn < 10)
            std::snprintf(c, sizeof c, "%s", counts[f.oddn]);
        else
            std::snprintf(c, sizeof c, "%d numbers", f.oddn);
        std::snprintf(w, sizeof w, "the line holds %s; pairs are read across lines from here on", c);
        if (say_at(r, f.odd, w))
            return;
    } else if (ok) {
        if (say_at(r, f.pt, f.r == 2 ? why : f.r == 1 ? "no amplitude after the frequency" : "not a number"))
            return;
    }
    char w[256];
    std::snprintf(w, sizeof w, "pair %ld: %s (its line could not be found)", i + 1, why);
    say_plain(r, w);
}

void explain_run(const run_facts &r)
{
    int why = unsound(r);
    if (!why)
        return;
    char w[256];
    const char *name = name_of(r.weighting);
    switch (why) {
    case no_pairs:
        say_plain(r, "holds no pair of numbers: there is nothing to integrate");
        return;
    case one_pair:
        explain_at(r, 0, "the only point: a level needs two");
        return;
    case bad_input: {
        long i = falling(r);
        if (i >= 0)
            explain_at(r, i, "frequency does not rise above the one before");
        else if ((i = too_large(r)) >= 0)
            explain_at(r, i, std::isfinite(r.freq[i]) ? "amplitude too large" : "frequency too large");
        else
            say_plain(r, "the overall input level is not a finite number");
        return;
    }
    case bad_weighted:
        say_plain(r, "the overall weighted level is not a finite number");
        return;
    case empty_band:
    case lone_band:
        std::snprintf(w, sizeof w, "%s lies in the pass band of %s, %g to %g Hz: %s",
                      why == empty_band ? "no point" : r.o.nout == 1 ? "only one point" : "no segment",
                      name, r.fmin, r.fmax,
                      why == empty_band ? "the weighted PSD is empty" : "the weighted level integrates nothing");
        say_plain(r, w);
        return;
    case unread:
    {
        // the pair after the last taken starts where the input left unread does
        std::snprintf(w, sizeof w, "only the first %ld pairs are read, the rest is left out", maxpts);
        found f;
        if (!locate(r, maxpts, f) || !say_at(r, {f.pt.line, r.o.left, -1}, w))
            say_plain(r, w);
        return;
    }
    }
}
