#include "table/table.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "base/io.h"
#include "table/cells.h"
#include "table/row.h"

table_reader::table_reader(std::FILE *f, std::size_t chunk)
    : f_(f), chunk_(chunk < 1 ? 1 : chunk > maxline ? maxline : chunk), buf_(new char[maxline])
{
}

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
        std::size_t want = std::min(chunk_, maxline - end_);
        std::size_t n = io_read(buf_ + end_, 1, want, f_);
        if (n < want) {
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


bool table_reader::start(long header, std::size_t min_cells)
{
    static const char bom[] = "\xEF\xBB\xBF";
    const char *b, *e;
    std::string scratch, head;   // the last line before the data
    // The first of the lines of numbers with the most cells, too few: where
    // a table whose rows lack a column asked for is at fault.
    std::size_t most = 0;
    table_error short_row;
    for (bool first = true;; first = false) {
        long long before = lineno_;
        if (!line(b, e)) {
            if (error_.why.empty()) {
                error_ = short_row;
                error_.why = most > 0 ? "no column " + std::to_string(min_cells) : "no line of numbers";
            }
            return false;
        }
        // Where the line starts once read: reading it may have moved the
        // buffer's bytes down.
        std::size_t at = std::size_t(b - buf_);
        if (first && e - b >= 3 && std::memcmp(b, bom, 3) == 0) {
            b += 3;
            at += 3;
        }
        const char *p = b;
        while (p < e && table_blank(*p))
            p++;
        if (p == e)
            continue;
        if (header >= 0 && lineno_ <= header) {
            head.assign(b, e);
            continue;
        }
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
        for (p = b; table_cell(p, e, sep, cb, ce);) {
            n++;
            numbers = numbers && table_number(cb, ce, comma, scratch, v) == num_ok;
        }
        if (header < 0 && numbers && n < min_cells && n > most) {
            most = n;
            short_row.line = lineno_;
            short_row.text.assign(b, std::size_t(e - b < 40 ? e - b : 40));
        }
        if (header < 0 && (!numbers || n < min_cells)) {
            head.assign(b, e);
            continue;
        }
        // This is the first data line: read again by read().
        pos_ = at;
        lineno_ = before;
        header_ = before;
        width_ = n;
        sep_ = sep;
        comma_ = comma;
        names_.clear();
        for (p = head.data(); table_cell(p, head.data() + head.size(), sep, cb, ce);)
            names_.emplace_back(cb, ce);
        if (names_.size() != n)
            names_.clear();
        return true;
    }
}

// The base of the relative cell cols[rel_], from the first data line, which
// stays unread: 0 where that line lacks the cell or it holds no number, so
// that the reading then says so.
bool table_reader::find_base(const std::size_t *cols)
{
    based_ = true;
    const long long before = lineno_;
    const char *b, *e;
    if (!line(b, e))
        return error_.why.empty();
    pos_ = std::size_t(b - buf_);
    lineno_ = before;
    const char *p = b, *cb = nullptr, *ce = nullptr;
    for (std::size_t at = 0; at <= cols[rel_]; at++)
        if (!table_cell(p, e, sep_, cb, ce))
            return true;
    std::string scratch;
    double v;
    if (table_number(cb, ce, comma_, scratch, v) == num_ok && std::fabs(v) < 0x1p62)
        base_ = std::int64_t(std::floor(v));
    return true;
}

long table_reader::read(const std::size_t *cols, std::size_t k, double *out, long max, long long *lines)
{
    if (!error_.why.empty())
        return -1;
    if (rel_ < k && !based_ && !find_base(cols))
        return -1;
    // The relative cell, for the one-pass route: none while the base is 0.
    const std::size_t rel = base_ ? rel_ : SIZE_MAX;
    std::string scratch;
    long rows = 0;
    // At a fault the rows before it still come out; the next call says -1.
    auto stop = [&] { return rows > 0 ? rows : -1; };
    bool rising = k > 0;
    for (std::size_t j = 1; j < k; j++)
        rising = rising && cols[j] > cols[j - 1];
    while (rows < max) {
        // The common form in one pass, from the buffer as it stands; a CR
        // at its end may yet be followed by its LF, which line() settles.
        if (rising) {
            const char *p = buf_ + pos_, *end = buf_ + end_;
            const char *le = table_row(p, end, sep_, comma_, cols, k, out + std::size_t(rows) * k, rel, base_);
            if (le && (*le == '\n' || le + 1 < end)) {
                pos_ = std::size_t(le - buf_) + (*le == '\r' && le[1] == '\n' ? 2 : 1);
                lineno_++;
                if (lines)
                    lines[rows] = lineno_;
                rows++;
                continue;
            }
        }
        const char *b, *e;
        if (!line(b, e))
            return error_.why.empty() ? rows : stop();
        const char *p = b;
        while (p < e && table_blank(*p))
            p++;
        if (p == e)
            continue;
        // The cells of the row in order; the wanted ones as they come.
        std::size_t at = 0;
        const char *cb = nullptr, *ce = nullptr;
        p = b;
        for (std::size_t j = 0; j < k; j++) {
            while (at <= cols[j]) {
                if (!table_cell(p, e, sep_, cb, ce))
                    return fail(b, e, "no column " + std::to_string(cols[j] + 1)), stop();
                at++;
            }
            double &v = out[std::size_t(rows) * k + j];
            switch (j == rel ? table_number(cb, ce, comma_, scratch, v, base_)
                             : table_number(cb, ce, comma_, scratch, v)) {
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
