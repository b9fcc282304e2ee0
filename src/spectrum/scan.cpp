// "%lf" of the input spectrum's numbers, correctly rounded.
//
// A number whose digits, leading zeros included, make a whole number w of at
// most 2^53 and whose power of ten k (point and exponent together) is within
// 22 is w times or divided by 10^|k|: both operands are exact doubles, so the
// one rounding of the multiplication or division is the correct rounding
// (with no excess precision, FLT_EVAL_METHOD 0). That is the quick path, for
// a number that lies whole in the window with room to spare: eight bytes at
// a time are read as one 64-bit word, its digits found and gathered in all
// eight lanes at once. Every other number goes digit by digit through the
// window and its refills: up to 800 significant digits and a sticky digit
// for the rest decide any rounding, and from_chars rounds them once.
#include "spectrum/scan.h"

#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "run/io.h"
#include "run/run_state.h"
#include "run/stop.h"

// Significant digits kept of one number. A decimal halfway between two
// doubles needs at most 767, so 800 decide every rounding; digits beyond only
// matter as zero or not and fold into one sticky digit.
constexpr int ndig = 800;

// Decimal exponents saturate here: far past any double, and far below the
// count of digits any file could hold, so the saturated sum still decides.
constexpr long long elim = 100000000000000000LL;

char inbuf[1 << 14];
static char num[ndig + 16];   // "d.ddd...e-dddd" handed to from_chars

// A read error must not pass for the end of a shorter spectrum.
static bool refill(scan_src &s)
{
    if (!s.f)
        return false;
    std::size_t n = io_read(inbuf, 1, sizeof inbuf, s.f);
    if (n == 0) {
        if (std::ferror(s.f))
            stop("\n Failed to read file: %s \n", rs.filename[slot_in]);
        s.f = nullptr;
        return false;
    }
    s.p = inbuf;
    s.e = inbuf + n;
    s.end += (long long)n;
    return true;
}

// The next character, or -1 at the end of the input.
static inline int peek(scan_src &s)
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
    while ((c = peek(s)) == ' ' || (c >= '\t' && c <= '\r'))
        s.p++;
    return c;
}

// The first 19 digits gather in w; the text in num starts after them and
// gets them only when from_chars is needed.
static inline void keep(int c, int &nd, bool &sticky, unsigned long long &w)
{
    if (nd < ndig) {
        if (nd < 19)
            w = w * 10 + unsigned(c - '0');
        else
            num[nd + 1] = static_cast<char>(c);   // num[1] is left for the point
        nd++;
    } else if (c != '0') {
        sticky = true;
    }
}

static const double p10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11,
                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The kept digits d.ddd times 10^(e - 1), rounded once, by from_chars.
// w holds the first 19 digits as a whole number.
static double value(int nd, bool sticky, long long e, bool neg, unsigned long long w)
{
    double v = 0;
#if FLT_EVAL_METHOD == 0
    // Up to 15 digits and a power of ten to 22 both are exact doubles, so
    // one multiplication or division rounds once, as from_chars would.
    long long k = e - nd;
    if (nd > 0 && nd <= 15 && k >= -22 && k <= 22) {
        v = k >= 0 ? double(w) * p10[k] : double(w) / p10[-k];
        return neg ? -v : v;
    }
#endif
    if (nd > 0) {
        for (int i = (nd < 19 ? nd : 19) - 1; i >= 0; i--, w /= 10)
            num[i == 0 ? 0 : i + 1] = char('0' + w % 10);
        char *q = num + nd + 1;
        if (sticky)
            *q++ = '1';
        if (q == num + 2)
            q = num + 1;
        else
            num[1] = '.';
        // d >= 1, so past +-9999 the value is out of range either way
        long long x = e - 1;
        x = x < -9999 ? -9999 : x > 9999 ? 9999 : x;
        *q++ = 'e';
        q = std::to_chars(q, num + sizeof num, x).ptr;
        // from_chars leaves v alone when out of range: overflow or underflow
        if (std::from_chars(num, q, v).ec == std::errc::result_out_of_range)
            v = x > 0 ? HUGE_VAL : 0.0;
    }
    return neg ? -v : v;
}

#if FLT_EVAL_METHOD == 0
static const unsigned long long ten[] = {1, 10, 100, 1000, 10000, 100000, 1000000,
                                         10000000, 100000000};

// Eight bytes of text as a word, q[0] its lowest byte, each less '0' (by
// exclusive or): digits become 0 to 9, every other byte stays above 9.
static inline unsigned long long word(const char *q)
{
    unsigned long long x;
    std::memcpy(&x, q, 8);
    return x ^ 0x3030303030303030ULL;
}

// The bytes of such a word above 9: their top bits, found in all lanes at
// once. Adding 0x76 carries out of a byte only above 0x89, so only into
// bytes after one found already: the first two found are right, and no more
// are used.
static inline unsigned long long above9(unsigned long long x)
{
    return ((x + 0x7676767676767676ULL) | x) & 0x8080808080808080ULL;
}

// The n digits (1 to 8) that start such a word as a number: shifted to the
// top bytes, zeros before them, they are gathered two, four and eight at a
// time.
static inline unsigned long long value8(unsigned long long x, int n)
{
    x <<= 64 - 8 * n;
    x = (x * 10 + (x >> 8)) & 0x00FF00FF00FF00FFULL;
    x = (x * 100 + (x >> 16)) & 0x0000FFFF0000FFFFULL;
    return (x * 10000 + (x >> 32)) & 0xFFFFFFFFULL;
}

// The digits of a number read so far: the first of them as a whole number
// w (wrapping only past 19 digits, then unused), nd of them, the last one
// standing for 10^k.
struct digs {
    unsigned long long w;
    int nd;
    int k;
};

// Digits at q added to d, eight at a time while they go on: the end. Stops
// past 19 digits, more than w takes.
static const char *more(const char *q, digs &d)
{
    for (int n = 8; n == 8 && d.nd <= 19; q += n, d.nd += n) {
        unsigned long long x = word(q), m = above9(x);
        n = m ? std::countr_zero(m) >> 3 : 8;
        if (n)
            d.w = d.w * ten[n] + value8(x, n);
    }
    return q;
}

// A number longer than the first word the quick path reads: the digits from
// q on, those after a point lowering k. Its end.
[[gnu::noinline]] static const char *longer(const char *q, bool point, digs &d)
{
    int had = d.nd;
    q = more(q, d);
    if (point) {
        d.k -= d.nd - had;
    } else if (*q == '.' && d.nd <= 19) {
        had = d.nd;
        q = more(q + 1, d);
        d.k = had - d.nd;
    }
    return q;
}

// The quick path: after white space, a number of at most 19 digits with a
// power of ten within 22, as w times 10^k, whose text lies in the window
// with 64 bytes to spare, so words read past it stay inside. Its end, or
// null when the digit by digit scan must decide.
[[gnu::always_inline]] static inline const char *quick(const char *q, const char *e, double &v)
{
    if constexpr (std::endian::native != std::endian::little)
        return nullptr;
    // bytes above ' ' end the white space at the first test
    while (q < e && *q <= ' ' && (*q == ' ' || unsigned(*q - '\t') < 5))
        q++;
    if (e - q < 64)
        return nullptr;
    bool neg = *q == '-';
    q += neg || *q == '+';
    // The usual number's digits and point lie in one word. i digits before
    // the first other byte; if that is the point, j bytes up to the next one.
    // The point is taken out by shifting the bytes after it down one.
    unsigned long long x = word(q), m = above9(x);
    int i = std::countr_zero(m) >> 3;
    int point = (m != 0) & (q[i] == '.');
    unsigned long long low = ((m & (0 - m)) >> 7) - 1;   // the bytes before the point
    m &= m - point;
    int j = std::countr_zero(m) >> 3;
    digs d{0, j - point, i + point - j};
    x = (x & low) | (x >> 8 * point & ~low);
    q += j;
    if (d.nd)
        d.w = value8(x, d.nd);
    if (j == 8 && (isdig(*q) || (*q == '.' && !point))) {   // it goes on past the word
        digs t = d;
        q = longer(q, point, t);
        if (t.nd > 19 || t.w > 1ULL << 53)
            return nullptr;
        d = t;
    }
    if (d.nd == 0)
        return nullptr;
    int k = d.k;   // -19 to 0: the digits after the point, at most all
    if ((*q | 0x20) == 'e') {   // 'e' or 'E', and up to three digits
        bool eneg = q[1] == '-';
        q += 1 + (eneg || q[1] == '+');
        int t = 0;
        const char *x0 = q;
        for (; isdig(*q) && q - x0 < 3; q++)
            t = t * 10 + (*q - '0');
        if (q == x0 || isdig(*q))
            return nullptr;
        k += eneg ? -t : t;
        if (k < -22 || k > 22)
            return nullptr;
    }
    v = k >= 0 ? double(d.w) * p10[k] : double(d.w) / p10[-k];
    if (neg)
        v = -v;
    return q;
}
#else
// Products rounded through a wider format would round twice: every number
// goes digit by digit.
static inline const char *quick(const char *, const char *, double &)
{
    return nullptr;
}
#endif

// One "%lf": -1 at the end of the input, 0 on a matching failure, 1 with v
// set. The item taken is the longest text that is, or begins, a number, with
// one character of push-back: a failed item ("-", "1e+") stays consumed.
[[gnu::noinline]] static int scan_num(scan_src &s, double &v)
{
    int c = scan_space(s);
    if (c < 0)
        return -1;
    bool neg = false;
    if (c == '+' || c == '-') {
        neg = c == '-';
        s.p++;
        c = peek(s);
    }
    int nd = 0;
    bool seen = false;
    bool sticky = false;
    unsigned long long w = 0;
    long long e = 0;   // value is 0.ddd... times 10^e, before the exponent part
    for (; isdig(c); s.p++, c = peek(s)) {
        seen = true;
        if (nd == 0 && c == '0')
            continue;
        e += e < elim;
        keep(c, nd, sticky, w);
    }
    if (c == '.') {
        s.p++;
        c = peek(s);
        for (; isdig(c); s.p++, c = peek(s)) {
            seen = true;
            if (nd == 0 && c == '0')
                e -= e > -elim;
            else
                keep(c, nd, sticky, w);
        }
    }
    if (!seen)
        return 0;
    if (c == 'e' || c == 'E') {
        s.p++;
        c = peek(s);
        bool eneg = false;
        if (c == '+' || c == '-') {
            eneg = c == '-';
            s.p++;
            c = peek(s);
        }
        if (!isdig(c))
            return 0;
        long long x = 0;
        for (; isdig(c); s.p++, c = peek(s))
            if (x < elim)
                x = x * 10 + (c - '0');
        e += eneg ? -x : x;
    }
    v = value(nd, sticky, e, neg, w);
    return 1;
}

long scan_pairs(scan_src &s, double *x, double *y, long n)
{
    long i = 0;
    for (; i < n; i++) {
        const char *q = quick(s.p, s.e, x[i]);
        if (!q) {
            if (scan_pair(s, x[i], y[i]) < 0)
                break;
            continue;
        }
        s.p = q;
        if ((q = quick(q, s.e, y[i])))
            s.p = q;
        else
            scan_num(s, y[i]);
    }
    return i;
}

int scan_pair(scan_src &s, double &x, double &y)
{
    if (const char *q = quick(s.p, s.e, x)) {
        s.p = q;
        if ((q = quick(q, s.e, y))) {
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

