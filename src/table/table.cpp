#include "table/table.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "base/io.h"

table_reader::table_reader(std::FILE *f) : f_(f), buf_(new char[maxline]) {}

table_reader::~table_reader()
{
    delete[] buf_;
}

bool table_reader::fail(const char *b, const char *e, const std::string &why)
{
    error_.line = lineno_;
    error_.why = why;
    error_.text.assign(b, std::size_t(e - b < 40 ? e - b : 40));
    return false;
}

// The next line into [b, e), its line end (LF, CR LF or CR) left out; false
// at the end of the input, or when the line does not fit the buffer or the
// read fails (error_ tells, its why set).
bool table_reader::line(const char *&b, const char *&e)
{
    for (std::size_t scan = pos_;;) {
        const char *p = buf_ + scan, *end = buf_ + end_;
        while (p < end && *p != '\n' && *p != '\r')
            p++;
        // A CR at the end of what is read may yet be followed by its LF.
        if (p < end && (*p == '\n' || p + 1 < end || eof_)) {
            b = buf_ + pos_;
            e = p;
            pos_ = std::size_t(p - buf_) + (*p == '\r' && p + 1 < end && p[1] == '\n' ? 2 : 1);
            lineno_++;
            return true;
        }
        if (eof_) {
            if (pos_ == end_)
                return false;
            b = buf_ + pos_;
            e = end;
            pos_ = end_;
            lineno_++;
            return true;
        }
        scan = std::size_t(p - buf_) - pos_;
        if (pos_ > 0) {
            std::memmove(buf_, buf_ + pos_, end_ - pos_);
            end_ -= pos_;
            pos_ = 0;
        }
        if (end_ == maxline) {
            lineno_++;
            return fail(buf_, buf_ + end_, "a line longer than " + std::to_string(maxline) + " bytes");
        }
        std::size_t n = io_read(buf_ + end_, 1, maxline - end_, f_);
        if (n < maxline - end_) {
            if (std::ferror(f_)) {
                error_.err = errno ? errno : EIO;
                error_.why = "read failed";
                return false;
            }
            eof_ = true;
        }
        end_ += n;
    }
}

namespace {

bool blank(char c)
{
    return c == ' ' || c == '\t';
}

// The cell after p on a line ending at e, split by sep (' ' for runs of
// blanks), its blanks and one pair of quotes taken off, into [cb, ce); p
// moves past its separator. False when the line has no more cells: a last
// separator with nothing after it ends the line, so a row written with one
// at its end has no empty cell there.
bool cell(const char *&p, const char *e, char sep, const char *&cb, const char *&ce)
{
    while (p < e && blank(*p) && (sep == ' ' || *p != sep))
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
        while (p < e && !blank(*p))
            p++;
        ce = p;
    } else {
        while (p < e && *p != sep)
            p++;
        ce = p;
        while (ce > b && blank(ce[-1]))
            ce--;
        if (p < e)
            p++;
    }
    if (ce - b >= 2 && *b == '"' && ce[-1] == '"') {
        b++;
        ce--;
        while (b < ce && blank(*b))
            b++;
        while (ce > b && blank(ce[-1]))
            ce--;
    }
    cb = b;
    return true;
}

enum { num_ok, num_bad, num_infinite };

// The powers of ten a double holds exactly.
constexpr double pow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                            1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The cell loggers write, a sign, at most 15 digits and a point among them
// (or, with comma, a comma), read exactly: the digits make an integer below
// 2^53, which a double holds, and one division by a power of ten that a
// double holds rounds once, correctly, to what strtod gives. False for any
// other cell, which from_chars reads.
bool quick(const char *b, const char *e, bool comma, double &v)
{
    bool neg = b < e && *b == '-';
    if (b < e && (*b == '-' || *b == '+'))
        b++;
    std::uint64_t m = 0;
    int digits = 0, frac = -1;
    for (; b < e; b++) {
        unsigned d = unsigned(*b - '0');
        if (d < 10) {
            m = m * 10 + d;
            digits++;
            frac += frac >= 0;
        } else if ((*b == '.' || (comma && *b == ',')) && frac < 0) {
            frac = 0;
        } else {
            return false;
        }
    }
    if (digits == 0 || digits > 15)
        return false;
    double x = double(m);
    if (frac > 0)
        x /= pow10[frac];
    v = neg ? -x : x;
    return true;
}

// A cell as a decimal number: an optional sign, digits with a point (or,
// with comma, a comma) and an exponent. A number past the range of doubles
// is not finite; one below it reads as 0 or a subnormal, as strtod reads it.
int number(const char *b, const char *e, bool comma, std::string &scratch, double &v)
{
    if (quick(b, e, comma, v))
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

} // namespace

bool table_reader::start(long header, std::size_t min_cells)
{
    static const char bom[] = "\xEF\xBB\xBF";
    const char *b, *e;
    std::string scratch;
    for (bool first = true;; first = false) {
        std::size_t at = pos_;
        long long before = lineno_;
        if (!line(b, e)) {
            if (error_.why.empty())
                error_.why = "no line of numbers";
            return false;
        }
        if (first && e - b >= 3 && std::memcmp(b, bom, 3) == 0) {
            b += 3;
            at += 3;
        }
        const char *p = b;
        while (p < e && blank(*p))
            p++;
        if (p == e || (header >= 0 && lineno_ <= header))
            continue;
        // The separator this line would have, and whether all its cells
        // are numbers.
        char sep = std::memchr(b, ';', std::size_t(e - b))    ? ';'
                   : std::memchr(b, '\t', std::size_t(e - b)) ? '\t'
                   : std::memchr(b, ',', std::size_t(e - b))  ? ','
                                                               : ' ';
        bool comma = sep == ';' || sep == '\t';
        std::size_t n = 0;
        bool numbers = true;
        const char *cb, *ce;
        double v;
        for (p = b; cell(p, e, sep, cb, ce);) {
            n++;
            numbers = numbers && number(cb, ce, comma, scratch, v) == num_ok;
        }
        if (header < 0 && (!numbers || n < min_cells))
            continue;
        // This is the first data line: read again by read().
        pos_ = at;
        lineno_ = before;
        header_ = before;
        width_ = n;
        sep_ = sep;
        comma_ = comma;
        return true;
    }
}

long table_reader::read(const std::size_t *cols, std::size_t k, double *out, long max, long long *lines)
{
    if (!error_.why.empty())
        return -1;
    std::string scratch;
    long rows = 0;
    // At a fault the rows before it still come out; the next call says -1.
    auto stop = [&] { return rows > 0 ? rows : -1; };
    while (rows < max) {
        const char *b, *e;
        if (!line(b, e))
            return error_.why.empty() ? rows : stop();
        const char *p = b;
        while (p < e && blank(*p))
            p++;
        if (p == e)
            continue;
        // The cells of the row in order; the wanted ones as they come.
        std::size_t at = 0;
        const char *cb = nullptr, *ce = nullptr;
        p = b;
        for (std::size_t j = 0; j < k; j++) {
            while (at <= cols[j]) {
                if (!cell(p, e, sep_, cb, ce))
                    return fail(b, e, "no column " + std::to_string(cols[j] + 1)), stop();
                at++;
            }
            double &v = out[std::size_t(rows) * k + j];
            switch (number(cb, ce, comma_, scratch, v)) {
            case num_bad:
                return fail(b, e, "column " + std::to_string(cols[j] + 1) + " is not a number"), stop();
            case num_infinite:
                return fail(b, e, "column " + std::to_string(cols[j] + 1) + " is not a finite number"), stop();
            }
        }
        if (lines)
            lines[rows] = lineno_;
        rows++;
    }
    return rows;
}
