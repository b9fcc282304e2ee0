// The number scan against its reference (tests/scan_ref.h: strtod under the
// input's rules) on a text made from the bytes, which the window holds up to
// every place in it in turn: the window always ends where a heap block
// does, so a read at or past its end is caught. Checked at each place:
// scan_num, scan_pair and scan_pairs (values to the bit, bytes taken,
// counts), and the quick route alone, which either declines or agrees.
//
// The first byte picks how the rest makes the text: as it stands; or eight
// bytes as a double, printed in one of printf's forms, or written as the
// exact decimal halfway between it and the next double (or just below or
// above that), where only every digit decides the rounding; the bytes
// after those follow as they stand.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "scan_ref.h"
#include "spectrum/scan.h"
#include "spectrum/scan_quick.h"

namespace {

constexpr std::size_t cap = 256;   // longest text
constexpr int most = cap / 2 + 2;   // more pairs than a text holds

[[noreturn]] void fail(const char *what, const char *p, const char *e)
{
    std::fprintf(stderr, "\nscan: %s, window of %zu bytes: \"", what, std::size_t(e - p));
    for (const char *q = p; q < e && q < p + 200; q++)
        std::fprintf(stderr, (*q >= 0x20 && *q < 0x7f && *q != '"') ? "%c" : "\\x%02X",
                     static_cast<unsigned char>(*q));
    std::fprintf(stderr, "\"\n");
    std::abort();
}

// Text for the double in d[0..8) in the form f picks; empty when it is not
// finite.
std::string number(const std::uint8_t *d, unsigned f)
{
    double v;
    std::memcpy(&v, d, 8);
    if (!std::isfinite(v))
        return {};
    char b[256];
    if (f & 1) {
        if (f & 2)
            std::snprintf(b, sizeof b, "%.*e", int(f >> 2) % 25, v);
        else if (f & 4 && std::fabs(v) < 1e20)
            std::snprintf(b, sizeof b, "%.*f", int(f >> 3) % 30, v);
        else
            std::snprintf(b, sizeof b, "%.17g", v);
        return b;
    }
    // halfway to the next double away from zero, which a long double holds;
    // moved to 2^-64 to 2^64, where it takes at most about a hundred digits
    int x2;
    double a = v == 0 ? 1 : std::ldexp(std::frexp(std::fabs(v), &x2), x2 % 64);
    double next = std::nextafter(a, HUGE_VAL);
    long double mid = (long double)a + ((long double)next - (long double)a) / 2;
    std::snprintf(b, sizeof b, "%.120Le", mid);
    std::string s = b;
    std::size_t x = s.find('e');
    std::string m = s.substr(0, x);
    while (m.back() == '0')
        m.pop_back();
    if (f & 2 && m.size() > 20)   // cut short: below it
        m.resize(18 + (f >> 2) % (m.size() - 19));
    else if (f & 4)   // a digit far out: above it
        m += std::string((f >> 3) % 40, '0') + "1";
    return (std::signbit(v) ? "-" : "") + m + s.substr(x);
}

std::string text(const std::uint8_t *d, std::size_t n)
{
    if (n == 0)
        return {};
    std::string t;
    std::size_t rest = 1;
    if (d[0] & 2 && n >= 10) {
        t = number(d + 1, d[9] | (d[0] & 1u) << 8);
        rest = 10;
    }
    t.append(reinterpret_cast<const char *>(d + rest), n - rest);
    if (t.size() > cap)
        t.resize(cap);
    return t;
}

const double sentinel = -7.25;   // a value the scan did not store

// One pair as the reference reads it from offset at of a window: its first
// scan alone, the pair, the offset of the byte after it, and where each of
// its numbers starts after white space (the quick route's q).
struct step {
    ref_num a;
    ref_two two;
    std::size_t at, to, qx, qy;
};

bool stuck(const step &t)
{
    return t.two.r == 0 && t.two.used == 0;
}

std::size_t skip(const char *p, const char *e, std::size_t at)
{
    while (p + at < e && (p[at] == ' ' || (p[at] >= '\t' && p[at] <= '\r')))
        at++;
    return at;
}

// The pairs scan_pairs reads from offset at, after the have steps in s: up
// to most, to the one that meets the end, or to the second that takes
// nothing (the rest would be the same).
int walk(const char *p, const char *e, std::size_t at, step *s, int have)
{
    while (have < most) {
        step &t = s[have++];
        t.at = at;
        t.a = ref_scan(p + at, e);
        t.two = ref_pair(t.a, p + at, e, sentinel, sentinel);
        t.to = at = t.at + t.two.used;
        t.qx = skip(p, e, t.at);
        t.qy = skip(p, e, t.at + t.a.used);
        if (t.two.r < 0 || (have > 1 && stuck(t) && stuck(s[have - 2])))
            break;
    }
    return have;
}

// One scan from p: scan_num, the quick route alone and scan_pair.
void one(const char *p, const char *e, const step &w)
{
    {
        scan_src t{p, e, nullptr};
        double v = sentinel;
        int r = scan_num(t, v);
        if (r != w.a.r || t.p != p + w.a.used || !same_bits(v, r > 0 ? w.a.v : sentinel))
            fail("scan_num differs", p, e);
    }
    {
        double v = sentinel;
        const char *q = quick_number(p, e, v);
        if (q && (w.a.r != 1 || q != p + w.a.used || !same_bits(v, w.a.v)))
            fail("the quick route differs", p, e);
    }
    {
        scan_src t{p, e, nullptr};
        double x = sentinel, y = sentinel;
        int r = scan_pair(t, x, y);
        if (r != w.two.r || t.p != p + w.two.used || !same_bits(x, w.two.x) ||
            !same_bits(y, w.two.y))
            fail("scan_pair differs", p, e);
    }
}

// The window [p, e) against the reference's steps s, n of them: each pair
// scanned from where it starts, then scan_pairs over them all.
void check(const char *p, const char *e, const step *s, int n)
{
    for (int i = 0; i < n; i++)
        if (i == 0 || s[i].at != s[i - 1].at)
            one(p + s[i].at, e, s[i]);
    scan_src t{p, e, nullptr};
    double x[most], y[most];
    for (int i = 0; i < n; i++)
        x[i] = y[i] = sentinel;
    long got = scan_pairs(t, x, y, n);
    long want = s[n - 1].two.r < 0 ? n - 1 : n;
    // scan_pairs stores 0 where a scan stores nothing
    for (long i = 0; i < want; i++)
        if (!same_bits(x[i], s[i].two.r >= 1 ? s[i].two.x : 0.0) ||
            !same_bits(y[i], s[i].two.r == 2 ? s[i].two.y : 0.0))
            fail("scan_pairs differs in a value", p, e);
    if (got != want || t.p != p + s[n - 1].to)
        fail("scan_pairs differs in the count or the bytes taken", p, e);
}

// Whether the window up to k must be checked from pair w on. Its reading
// changes with k only while k lies in it or on the byte after it, which the
// reference looks at; past that, the quick route takes a number that starts
// at q only where the window holds quick_reach bytes from q on, reading the
// same bytes for every such window, so the window that ends right there
// (and the one a byte shorter) show all it does, and the whole text the
// rest. Deep in a long number, a place is like the one before: every place
// near its ends is checked, one in sixteen between.
bool due(const step &w, std::size_t k)
{
    if (k >= w.at && k <= w.to + 1)
        return k - w.at <= 40 || w.to - k <= 4 || k % 16 == 0;
    auto edge = [k](std::size_t q) { return k + 1 >= q + quick_reach && k <= q + quick_reach; };
    return edge(w.qx) || (w.a.r > 0 && edge(w.qy));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t n)
{
    static char *const buf = new char[cap];
    std::string t = text(data, n);
    const std::size_t len = t.size();
    char *const e = buf + cap;
    std::memcpy(e - len, t.data(), len);
    static step whole[most], s[most];
    const int nwhole = walk(e - len, e, 0, whole, 0);
    for (std::size_t k = 0; k <= len; k++)
        for (int j = 0; j < nwhole; j++) {
            if (k == len ? j > 0 : !due(whole[j], k))
                continue;
            // The window: the text from pair j up to k, as if it began there.
            // The reference's pairs that end before k hold for it too; from
            // the first that does not on, it is read afresh.
            std::size_t base = whole[j].at;
            char *p = e - (k - base);
            std::memcpy(p, t.data() + base, k - base);
            int m = 0;
            for (int w = j; w < nwhole && (whole[w].to < k || k == len); w++) {
                s[m] = whole[w];
                s[m].at -= base;
                s[m].to -= base;
                s[m].qx -= base;
                s[m].qy -= base;
                m++;
            }
            bool done = m > 0 && m == nwhole - j;
            check(p, e, s, done ? m : walk(p, e, m ? s[m - 1].to : 0, s, m));
        }
    return 0;
}
