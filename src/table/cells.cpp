#include "table/cells.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "table/plain.h"

bool table_cell(const char *&p, const char *e, char sep, const char *&cb, const char *&ce)
{
    while (p < e && table_blank(*p) && (sep == ' ' || *p != sep))
        p++;
    if (p == e)
        return false;
    const char *b = p;
    if (*p == '"') {
        // Up to the closing quote: a separator inside belongs to the cell.
        const char *q = static_cast<const char *>(std::memchr(p + 1, '"', std::size_t(e - p - 1)));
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
    if (e - b > 1 && *b == '+' && b[1] != '-' && b[1] != '+')
        b++;
    auto [p, ec] = std::from_chars(b, e, v);
    if (p != e || b == e)
        return num_bad;
    if (ec == std::errc::result_out_of_range) {
        std::string s(b, e);
        v = std::strtod(s.c_str(), nullptr);
    } else if (ec != std::errc()) {
        return num_bad;
    }
    return std::isfinite(v) ? num_ok : num_infinite;
}
