// The quick route of "%lf": a number read whole from the window, eight
// bytes at a time, or null when the digit by digit scan (scan.cpp) decides.
//
// Why the value is exact. The route takes a number whose digits, leading
// zeros included, are at most 19 and make a whole number w of at most 2^53,
// and whose power of ten k (the point and an exponent of at most three
// digits together) lies from -22 to 22. Then w and 10^|k| are both exact
// doubles, and w times or divided by 10^|k| is one operation on them: its
// one rounding, to nearest with ties to even, is the correct rounding of
// the decimal. That needs each operation rounded once, to double
// (FLT_EVAL_METHOD 0): where intermediates are wider, products would round
// twice, and every number goes digit by digit.
//
// The byte margin. From q, where the number's white space ends, the route
// reads at most quick_reach bytes: a sign, the first word (8 bytes) and,
// while the digits go on, words of 8 until 20 digits are in, the point
// between them. The last such word starts at most 20 bytes after the
// first digit (19 digits and a point) and ends 28 after it, 29 after q; an
// exponent ('e', a sign, three digits and the byte after them) ends within
// 26 of q. So a number is taken only where the window holds quick_reach
// bytes from q on, and every byte read is input, never what lies in the
// buffer past the window's end.
#pragma once

#include <bit>
#include <cfloat>
#include <cstring>

constexpr long quick_reach = 29;

#if FLT_EVAL_METHOD == 0
inline constexpr double quick_p10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                       1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

inline bool quick_isdig(int c)
{
    return static_cast<unsigned>(c - '0') < 10;
}

inline constexpr unsigned long long quick_ten[] = {1, 10, 100, 1000, 10000, 100000, 1000000,
                                         10000000, 100000000};

// Eight bytes of text as a word, q[0] its lowest byte, each less '0' (by
// exclusive or): digits become 0 to 9, every other byte stays above 9.
inline unsigned long long quick_word(const char *q)
{
    unsigned long long x;
    std::memcpy(&x, q, 8);
    return x ^ 0x3030303030303030ULL;
}

// The bytes of such a word above 9: their top bits, found in all lanes at
// once. Adding 0x76 carries out of a byte only from 0x8A on, one found
// itself, and the carry can mark the byte after it (a '9' that follows
// turns 0x80): the first byte found is always right. The second is used
// only after a point, 0x1E here, which carries nothing.
inline unsigned long long quick_above9(unsigned long long x)
{
    return ((x + 0x7676767676767676ULL) | x) & 0x8080808080808080ULL;
}

// The n digits (1 to 8) that start such a word as a number: shifted to the
// top bytes, zeros before them, they are gathered two, four and eight at a
// time.
inline unsigned long long quick_value8(unsigned long long x, int n)
{
    x <<= 64 - 8 * n;
    x = (x * 10 + (x >> 8)) & 0x00FF00FF00FF00FFULL;
    x = (x * 100 + (x >> 16)) & 0x0000FFFF0000FFFFULL;
    return (x * 10000 + (x >> 32)) & 0xFFFFFFFFULL;
}

// The digits of a number read so far: the first of them as a whole number
// w (wrapping only past 19 digits, then unused), nd of them, the last one
// standing for 10^k.
struct quick_digs {
    unsigned long long w;
    int nd;
    int k;
};

// Digits at q added to d, eight at a time while they go on: the end. Stops
// past 19 digits, more than w takes.
inline const char *quick_more(const char *q, quick_digs &d)
{
    for (int n = 8; n == 8 && d.nd <= 19; q += n, d.nd += n) {
        unsigned long long x = quick_word(q), m = quick_above9(x);
        n = m ? std::countr_zero(m) >> 3 : 8;
        if (n)
            d.w = d.w * quick_ten[n] + quick_value8(x, n);
    }
    return q;
}

// A number longer than the first word quick reads: the digits from
// q on, those after a point lowering k. Its end.
[[gnu::noinline]] inline const char *quick_longer(const char *q, bool point, quick_digs &d)
{
    int had = d.nd;
    q = quick_more(q, d);
    if (point) {
        d.k -= d.nd - had;
    } else if (*q == '.' && d.nd <= 19) {
        had = d.nd;
        q = quick_more(q + 1, d);
        d.k = had - d.nd;
    }
    return q;
}

// After white space, a number of at most 19 digits with a power of ten
// within 22, as w times 10^k, taken where the window holds quick_reach bytes
// from its first one on. Its end, or null when the digit by digit scan
// must decide.
[[gnu::always_inline]] inline const char *quick_number(const char *q, const char *e, double &v)
{
    if constexpr (std::endian::native != std::endian::little)
        return nullptr;
    // bytes above ' ' end the white space at the first test
    while (q < e && *q <= ' ' && (*q == ' ' || unsigned(*q - '\t') < 5))
        q++;
    if (e - q < quick_reach)
        return nullptr;
    bool neg = *q == '-';
    q += neg || *q == '+';
    // The usual number's digits and point lie in one word. i digits before
    // the first other byte; if that is the point, j bytes up to the next one.
    // The point is taken out by shifting the bytes after it down one.
    unsigned long long x = quick_word(q), m = quick_above9(x);
    int i = std::countr_zero(m) >> 3;
    int point = (m != 0) & (q[i] == '.');
    unsigned long long low = ((m & (0 - m)) >> 7) - 1;   // the bytes before the point
    m &= m - point;
    int j = std::countr_zero(m) >> 3;
    quick_digs d{0, j - point, i + point - j};
    x = (x & low) | (x >> 8 * point & ~low);
    q += j;
    if (d.nd)
        d.w = quick_value8(x, d.nd);
    if (j == 8 && (quick_isdig(*q) || (*q == '.' && !point))) {   // it goes on past the word
        quick_digs t = d;
        q = quick_longer(q, point, t);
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
        for (; quick_isdig(*q) && q - x0 < 3; q++)
            t = t * 10 + (*q - '0');
        if (q == x0 || quick_isdig(*q))
            return nullptr;
        k += eneg ? -t : t;
        if (k < -22 || k > 22)
            return nullptr;
    }
    v = k >= 0 ? double(d.w) * quick_p10[k] : double(d.w) / quick_p10[-k];
    if (neg)
        v = -v;
    return q;
}
#else
inline const char *quick_number(const char *, const char *, double &)
{
    return nullptr;
}
#endif
