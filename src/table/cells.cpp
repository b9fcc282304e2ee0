/*
 * Splits a line into cells and reads cells as numbers, the general route. table_cell skips leading
 * blanks and keeps a quoted run whole. It ends a cell at sep, or at the next blank for ' ', then
 * strips trailing blanks and one pair of quotes. table_number tries plain_number first, then
 * from_chars, with decimal commas turned into points in scratch. The base overload subtracts base
 * from the exact whole part, then adds the separately read fraction.
 */
#include "table/cells.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "table/plain.h"

bool table_cell(const char *&p, const char *e, char sep, const char *&cb, const char *&ce)
{
    // With a real separator, blank skipping stops at it, so "a,,b" gives an empty second cell
    // rather than skipping it.
    while (p < e && table_blank(*p) && (sep == ' ' || *p != sep))
        p++;
    if (p == e)
        return false;
    const char *b = p;
    if (*p == '"') {
        // Up to the closing quote: a separator inside belongs to the cell.
        const char *q = static_cast<const char *>(std::memchr(p + 1, '"', std::size_t(e - p - 1)));
        // An unclosed quote takes the rest of the line into the cell.
        p = q ? q + 1 : e;
    }
    if (sep == ' ') {
        while (p < e && !table_blank(*p))
            p++;
        ce = p;
    } else {
        while (p < e && *p != sep)
            p++;
        ce = p;
        while (ce > b && table_blank(ce[-1]))
            ce--;
        if (p < e)
            p++;
    }
    if (ce - b >= 2 && *b == '"' && ce[-1] == '"') {
        b++;
        ce--;
        while (b < ce && table_blank(*b))
            b++;
        while (ce > b && table_blank(ce[-1]))
            ce--;
    }
    cb = b;
    return true;
}

int table_number(const char *b, const char *e, bool comma, std::string &scratch, double &v)
{
    if (b < e && plain_number(b, e, comma, v) == e)
        return num_ok;
    if (comma && std::memchr(b, ',', std::size_t(e - b))) {
        scratch.assign(b, e);
        for (char &c : scratch)
            if (c == ',')
                c = '.';
        b = scratch.data();
        e = b + scratch.size();
    }
    // from_chars takes no leading plus, so one is dropped; "++1" and "+-1" keep it and fail.
    if (e - b > 1 && *b == '+' && b[1] != '-' && b[1] != '+')
        b++;
    auto [p, ec] = std::from_chars(b, e, v);
    if (p != e || b == e)
        return num_bad;
    // On result_out_of_range from_chars leaves v untouched, so strtod reads the text again for
    // infinity, 0 or a subnormal.
    if (ec == std::errc::result_out_of_range) {
        std::string s(b, e);
        v = std::strtod(s.c_str(), nullptr);
    } else if (ec != std::errc()) {
        return num_bad;
    }
    return std::isfinite(v) ? num_ok : num_infinite;
}

int table_number(const char *b, const char *e, bool comma, std::string &scratch, double &v, std::int64_t base)
{
    if (base == 0)
        return table_number(b, e, comma, scratch, v);
    if (b < e && plain_number(b, e, comma, v, base) == e)
        return num_ok;
    if (int r = table_number(b, e, comma, scratch, v); r != num_ok)
        return r;
    // A number, finite: its whole part and fraction from the text where that
    // is digits and a point with at most 18 whole digits.
    const char *p = b;
    const bool neg = *p == '-';
    p += *p == '-' || *p == '+';
    // Leading zeros are skipped so that they do not count against the 18-digit limit.
    while (p < e && *p == '0')
        p++;
    const char *w = p;
    while (p < e && unsigned(*p - '0') < 10)
        p++;
    const char *we = p;
    if (p < e && (*p == '.' || (comma && *p == ',')))
        p++;
    const char *f = p;
    while (p < e && unsigned(*p - '0') < 10)
        p++;
    std::int64_t whole = 0;
    double part = 0;
    // For "+1700000000.123456789" (too many digits for plain_number) with base 1700000000: whole
    // is 1700000000, part 0.123456789, and v is 0 + part.
    if (p == e && we - w <= 18) {
        std::from_chars(w, we, whole);
        if (p > f) {
            scratch.assign("0.");
            scratch.append(f, e);
            std::from_chars(scratch.data(), scratch.data() + scratch.size(), part);
        }
    } else if (std::fabs(v) < 0x1p62) {
        // An exponent: the double as read, split exactly.
        whole = std::int64_t(std::trunc(std::fabs(v)));
        part = std::fabs(v) - double(whole);
    } else {
        v -= double(base);
        return num_ok;
    }
    // The sign applies to both parts: "-12.5" with base 10 gives -12 - 10 + -0.5 = -22.5.
    v = double((neg ? -whole : whole) - base) + (neg ? -part : part);
    return num_ok;
}
