// The bytes are a text table, read by corvane-record's reader: the first
// byte picks the header's handling and the columns asked for, the rest is
// the table; the length picks a chunk of 16 to 64 bytes and whether the
// first column is read relative to its first value, as a time column is. It
// is read twice, a row at a time in reads of that chunk and in blocks in
// reads of the longest line, which must give the same rows, values, lines
// and fault; every value is finite, the lines rise past the header, and a
// fault says why with at most 40 bytes of its line. Each line is also read
// by the one-pass route for the common form under every separator, as it
// is and less a base: where that route takes a line, the general route must
// read it to the same values, to the bit, and end it at the same byte.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz.h"
#include "table/cells.h"
#include "table/row.h"
#include "table/table.h"

namespace {

// A check that failed: said on the fuzzer's standard error, and the input
// kept as a crash.
[[noreturn]] void wrong(const char *what)
{
    std::fprintf(stderr, "\n%s\n", what);
    std::abort();
}

struct reading {
    bool started = false;
    long long header = 0;
    std::size_t width = 0;
    std::vector<double> values;
    std::vector<long long> lines;
    table_error error;
};

reading read(const std::uint8_t *data, std::size_t n, long header, std::size_t min_cells,
             const std::vector<std::size_t> &cols, long max, std::size_t chunk, bool relative)
{
    reading r;
    FILE *f = memory_file(data, n);
    table_reader t(f, chunk);
    r.started = t.start(header, min_cells);
    if (r.started) {
        if (relative)
            t.relative(0);
        r.header = t.header_lines();
        r.width = t.width();
        std::vector<double> v(std::size_t(max) * cols.size());
        std::vector<long long> l((std::size_t(max)));
        long got;
        while ((got = t.read(cols.data(), cols.size(), v.data(), max, l.data())) > 0) {
            if (got > max)
                wrong("more rows than asked for");
            r.values.insert(r.values.end(), v.begin(), v.begin() + got * long(cols.size()));
            r.lines.insert(r.lines.end(), l.begin(), l.begin() + got);
        }
        if (got < 0 && t.error().why.empty())
            wrong("a fault without its reason");
    }
    r.error = t.error();
    std::fclose(f);
    return r;
}

// Every line of [b, e) through both routes, split by sep, the first column
// less base.
void both_routes(const char *b, const char *e, char sep, const std::vector<std::size_t> &cols, std::int64_t base)
{
    const bool comma = sep == ';' || sep == '\t';
    std::vector<double> quick(cols.size());
    std::string scratch;
    while (b < e) {
        const char *le = b;
        while (le < e && *le != '\n' && *le != '\r')
            le++;
        const char *got = table_row(b, e, sep, comma, cols.data(), cols.size(), quick.data(), 0, base);
        if (got) {
            if (got != le)
                wrong("the one-pass route ends a line elsewhere");
            const char *p = b, *cb = nullptr, *ce = nullptr;
            std::size_t at = 0;
            for (std::size_t j = 0; j < cols.size(); j++) {
                for (; at <= cols[j]; at++)
                    if (!table_cell(p, le, sep, cb, ce))
                        wrong("the one-pass route reads a cell the line lacks");
                double v;
                if (table_number(cb, ce, comma, scratch, v, j == 0 ? base : 0) != num_ok)
                    wrong("the one-pass route reads a cell that is no number");
                if (std::memcmp(&v, &quick[j], sizeof v) != 0)
                    wrong("the two routes read a cell differently");
            }
        }
        b = le + (le < e);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t n)
{
    if (n == 0)
        return 0;
    unsigned k = data[0];
    long header = k & 1 ? long(k >> 1 & 3) : -1;
    std::size_t min_cells = 1 + (k >> 3 & 3);
    std::vector<std::size_t> cols;
    for (std::size_t c = 0; c < 4; c++)
        if (k >> 5 & (1u << (c % 3)) || c == 0)
            cols.push_back(c);
    const char *text = reinterpret_cast<const char *>(data + 1);
    const std::int64_t bases[] = {0, 1700000000, -7, 999999999999};
    for (char sep : {',', ';', '\t', ' '})
        for (std::int64_t base : {std::int64_t(0), bases[n / 7 % 4]})
            both_routes(text, text + n - 1, sep, cols, base);
    const std::size_t chunk = 16 + n % 49;
    const bool relative = n / 49 % 2;
    reading one = read(data + 1, n - 1, header, min_cells, cols, 1, chunk, relative);
    reading many = read(data + 1, n - 1, header, min_cells, cols, 97, table_reader::maxline, relative);
    if (one.started != many.started || one.header != many.header || one.width != many.width ||
        one.lines != many.lines || one.error.line != many.error.line || one.error.why != many.error.why ||
        one.error.text != many.error.text)
        wrong("a row at a time and in blocks read differently");
    if (one.values.size() != many.values.size() ||
        (!one.values.empty() &&
         std::memcmp(one.values.data(), many.values.data(), one.values.size() * sizeof(double)) != 0))
        wrong("values differ between the two readings");
    for (double v : one.values)
        if (!std::isfinite(v))
            wrong("a value that is not finite");
    long long last = one.header;
    for (long long l : one.lines) {
        if (l <= last)
            wrong("lines that do not rise past the header");
        last = l;
    }
    if (one.error.text.size() > 40 || (!one.error.why.empty() && one.error.line == 0 && one.started))
        wrong("a fault's line text too long, or a row's fault without its line");
    return 0;
}
