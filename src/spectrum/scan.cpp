// "%lf" of the input spectrum's numbers, correctly rounded: the quick route
// (scan_quick.h) for a number that lies whole in the window, and digit by
// digit for every other: up to 800 significant digits and a sticky digit
// for the rest decide any rounding, and from_chars rounds them once.
#include "spectrum/scan.h"

#include <cerrno>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/io.h"
#include "spectrum/scan_quick.h"

// Significant digits kept of one number. A decimal halfway between two
// doubles needs at most 767, so 800 decide every rounding; digits beyond only
// matter as zero or not and fold into one sticky digit.
constexpr int ndig = 800;

// Decimal exponents saturate here: far past any double, and far above the
// count of digits any file could hold, so the saturated sum still decides.
constexpr long long elim = 100000000000000000LL;

static bool refill(scan_src &s)
{
    if (!s.f)
        return false;
    std::size_t n = io_read(s.buf, 1, s.cap, s.f);
    if (n == 0) {
        if (std::ferror(s.f))
            s.err = errno ? errno : EIO;
        s.f = nullptr;
        return false;
    }
    s.p = s.buf;
    s.e = s.buf + n;
    s.end += (long long)n;
    return true;
}

int scan_peek(scan_src &s)
{
    if (s.p == s.e && !refill(s))
        return -1;
    return static_cast<unsigned char>(*s.p);
}

static inline bool isdig(int c)
{
    return static_cast<unsigned>(c - '0') < 10;
}

// White space of the C locale only: 0x1A and the like are text.
int scan_space(scan_src &s)
{
    int c;
    while ((c = scan_peek(s)) == ' ' || (c >= '\t' && c <= '\r'))
        s.p++;
    return c;
}

// The significant digits of one number as "d.ddd...", the point left out
// while there is one digit, and how many; past ndig only whether any is not
// a zero.
struct kept {
    char t[ndig + 16];
    int nd;
    bool sticky;
};

static inline void keep(kept &k, int c)
{
    if (k.nd < ndig)
        k.t[k.nd == 0 ? 0 : k.nd + 1] = static_cast<char>(c);
    else if (c != '0')
        k.sticky = true;
    k.nd += k.nd < ndig;
}

// The kept digits d.ddd times 10^(e - 1), rounded once.
static double value(kept &k, long long e, bool neg)
{
    double v = 0;
    if (k.nd > 0) {
        char *q = k.t + k.nd + 1;
        if (k.sticky)
            *q++ = '1';
        if (q == k.t + 2)
            q = k.t + 1;
        else
            k.t[1] = '.';
        // d >= 1, so past +-9999 the value is out of range either way
        long long x = e - 1;
        x = x < -9999 ? -9999 : x > 9999 ? 9999 : x;
        *q++ = 'e';
        q = std::to_chars(q, k.t + sizeof k.t, x).ptr;
        // from_chars leaves v alone when out of range: overflow or underflow
        if (std::from_chars(k.t, q, v).ec == std::errc::result_out_of_range)
            v = x > 0 ? HUGE_VAL : 0.0;
    }
    return neg ? -v : v;
}

// The item taken is the longest text that is, or begins, a number, with
// one character of push-back: a failed item ("-", "1e+") stays consumed.
[[gnu::noinline]] int scan_num(scan_src &s, double &v)
{
    int c = scan_space(s);
    if (c < 0)
        return -1;
    bool neg = false;
    if (c == '+' || c == '-') {
        neg = c == '-';
        s.p++;
        c = scan_peek(s);
    }
    kept k;
    k.nd = 0;
    k.sticky = false;
    bool seen = false;
    long long e = 0;   // value is 0.ddd... times 10^e, before the exponent part
    for (; isdig(c); s.p++, c = scan_peek(s)) {
        seen = true;
        if (k.nd == 0 && c == '0')
            continue;
        e += e < elim;
        keep(k, c);
    }
    if (c == '.') {
        s.p++;
        c = scan_peek(s);
        for (; isdig(c); s.p++, c = scan_peek(s)) {
            seen = true;
            if (k.nd == 0 && c == '0')
                e -= e > -elim;
            else
                keep(k, c);
        }
    }
    if (!seen)
        return 0;
    if (c == 'e' || c == 'E') {
        s.p++;
        c = scan_peek(s);
        bool eneg = false;
        if (c == '+' || c == '-') {
            eneg = c == '-';
            s.p++;
            c = scan_peek(s);
        }
        if (!isdig(c))
            return 0;
        long long x = 0;
        for (; isdig(c); s.p++, c = scan_peek(s))
            if (x < elim)
                x = x * 10 + (c - '0');
        e += eneg ? -x : x;
    }
    v = value(k, e, neg);
    return 1;
}

long scan_pairs(scan_src &s, double *x, double *y, long n)
{
    long i = 0;
    for (; i < n; i++) {
        const char *q = quick_number(s.p, s.e, x[i]);
        if (!q) {
            const char *at = s.p;
            x[i] = y[i] = 0;
            int r = scan_pair(s, x[i], y[i]);
            if (r < 0)
                break;
            // Stuck at text: every scan after this one takes nothing and
            // stores nothing, as it did.
            if (r == 0 && s.p == at) {
                std::fill(x + i, x + n, 0.0);
                std::fill(y + i, y + n, 0.0);
                return n;
            }
            continue;
        }
        s.p = q;
        if ((q = quick_number(q, s.e, y[i])))
            s.p = q;
        else if (scan_num(s, y[i]) <= 0)
            y[i] = 0;
    }
    return i;
}

int scan_pair(scan_src &s, double &x, double &y)
{
    if (const char *q = quick_number(s.p, s.e, x)) {
        s.p = q;
        if ((q = quick_number(q, s.e, y))) {
            s.p = q;
            return 2;
        }
        return scan_num(s, y) > 0 ? 2 : 1;
    }
    int r = scan_num(s, x);
    if (r <= 0)
        return r;
    return scan_num(s, y) > 0 ? 2 : 1;
}
