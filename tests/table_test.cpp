// The text table reader: the forms loggers and spreadsheets write, the
// faults it names with their lines, and tables far larger than its buffer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "table/table.h"

namespace {

// A stream that reads the bytes given, from a temporary file: the same on
// every platform.
struct text_file {
    explicit text_file(const std::string &bytes) : f(std::tmpfile())
    {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::rewind(f);
    }
    ~text_file() { std::fclose(f); }
    std::FILE *f;
};

// Every row's cells cols, read max rows at a time; lines of each row too.
struct read_all {
    std::vector<double> values;
    std::vector<long long> lines;
    long status = 0;   // the last read's: 0 at the end, -1 at a fault
};

read_all read(table_reader &t, const std::vector<std::size_t> &cols, long max)
{
    read_all r;
    std::vector<double> v(std::size_t(max) * cols.size());
    std::vector<long long> l((std::size_t(max)));
    for (;;) {
        long n = t.read(cols.data(), cols.size(), v.data(), max, l.data());
        r.status = n;
        if (n <= 0)
            return r;
        r.values.insert(r.values.end(), v.begin(), v.begin() + n * long(cols.size()));
        r.lines.insert(r.lines.end(), l.begin(), l.begin() + n);
    }
}

} // namespace

// The forms a table comes in: each gives the same two rows, columns 1 and 3
// (from 0) read.
TEST(table, forms)
{
    struct {
        const char *what, *text;
        long long header;
        std::size_t width;
        char sep;
        bool comma;
        std::vector<long long> lines;
    } rows[] = {
        {"a byte-order mark, a header, commas", "\xEF\xBB\xBFtime,x,y,z\n0,1.5,-2,2.5e-1\n0.001,+3,4,.5\n", 1, 4,
         ',', false, {2, 3}},
        {"semicolons and decimal commas, CR LF, two header lines",
         "Logger 7;S/N 42\r\nt (s);ax;ay;az\r\n0;1,5;-2;0,25\r\n0,001;3;4;0,5\r\n", 2, 4, ';', true, {3, 4}},
        {"tabs and decimal commas, blanks around the cells", "t\tx\ty\tz\n 0 \t 1,5\t-2\t0,25\n0,001\t3 \t4\t5e-1\n",
         1, 4, '\t', true, {2, 3}},
        {"blanks, aligned, CR alone", "   time      x     y     z\r   0    1.5    -2  0.25\r 0.001  3  4  0.5", 1,
         4, ' ', false, {2, 3}},
        {"quoted cells, a separator at the end", "\"t\";\"x\";\"y\";\"z\";\n\"0\";\"1,5\";\"-2\";\"0,25\";\n"
                                                  "\"0,001\";\"3\";\"4\";\"0,5\";\n",
         1, 4, ';', true, {2, 3}},
        {"blank lines before, between and after the rows", "\n  \nx y z w\n\n0 1.5 -2 0.25\n\n\n0.001 3 4 0.5\n\n", 4,
         4, ' ', false, {5, 8}},
        {"more cells on a later row, which are not read", "0,1.5,-2,0.25\n0.001,3,4,0.5,99,xx\n", 0, 4, ',', false,
         {1, 2}},
    };
    for (auto &r : rows) {
        SCOPED_TRACE(r.what);
        text_file f(r.text);
        table_reader t(f.f);
        ASSERT_TRUE(t.start(-1, 2)) << t.error().why;
        EXPECT_EQ(t.header_lines(), r.header);
        EXPECT_EQ(t.width(), r.width);
        EXPECT_EQ(t.separator(), r.sep);
        EXPECT_EQ(t.decimal_comma(), r.comma);
        read_all a = read(t, {1, 3}, 1);
        EXPECT_EQ(a.status, 0) << t.error().why;
        EXPECT_EQ(a.values, (std::vector<double>{1.5, 0.25, 3, 0.5}));
        EXPECT_EQ(a.lines, r.lines);
    }
}

// The header found, or given: a line of numbers that is no data line, such
// as a rate alone, is header when it has fewer cells than asked for; with
// the header's lines given, the line after them is the first data line
// whatever it holds.
TEST(table, header)
{
    text_file f("1000\n0 1 2\n1 3 4\n");
    table_reader t(f.f);
    ASSERT_TRUE(t.start(-1, 2));
    EXPECT_EQ(t.header_lines(), 1);
    EXPECT_EQ(read(t, {2}, 10).values, (std::vector<double>{2, 4}));

    text_file g("1 2 3\n4 5 6\n7 8 9\n");
    table_reader u(g.f);
    ASSERT_TRUE(u.start(2, 1));
    EXPECT_EQ(u.header_lines(), 2);
    EXPECT_EQ(read(u, {0}, 10).values, (std::vector<double>{7}));

    text_file h("channel;a\nunits;m/s2\n0;1\n");
    table_reader v(h.f);
    ASSERT_TRUE(v.start(1, 1));   // the units line is then a data line, and not one of numbers
    read_all a = read(v, {1}, 10);
    EXPECT_EQ(a.status, -1);
    EXPECT_EQ(v.error().line, 2);
    EXPECT_EQ(v.error().why, "column 2 is not a number");
}

// A column read relative to its first value: less the whole number at or
// below it, from the digits in every form a cell takes, so that seconds
// since 1970 keep a fraction of 2e-5 s; a first value near 0 reads as it
// does without.
TEST(table, relative_column)
{
    const std::string text = "t,x\n"
                             "1700000000.00002,1\n"          // the one-pass form
                             "1700000000.000040,2\n"         // 16 digits
                             " 1700000000.00006 ,3\n"        // blanks around
                             "\"1700000000.00008\",4\n"      // quoted
                             "1.7000000000001e9,5\n"         // an exponent: the double it reads as
                             "1700000001.5,6\n";
    const double e9 = 1.7000000000001e9;
    const std::vector<double> want = {2e-5, 1, 4e-5, 2, 6e-5, 3, 8e-5, 4, e9 - 1700000000, 5, 1.5, 6};
    for (std::size_t chunk : {table_reader::maxline, std::size_t(16)})
        for (long max : {1L, 100L}) {
            SCOPED_TRACE(std::to_string(chunk) + ", " + std::to_string(max));
            text_file f(text);
            table_reader t(f.f, chunk);
            ASSERT_TRUE(t.start(-1, 2));
            t.relative(0);
            read_all a = read(t, {0, 1}, max);
            EXPECT_EQ(a.status, 0) << t.error().why;
            EXPECT_EQ(t.base(), 1700000000);
            ASSERT_EQ(a.values.size(), want.size());
            for (std::size_t i = 0; i < want.size(); i++)
                EXPECT_EQ(std::memcmp(&a.values[i], &want[i], sizeof want[i]), 0) << i << ": " << a.values[i];
        }
    for (auto [small, base, first] : {std::tuple{"-2.25;1\n-2;1\n", -3, 0.75}, std::tuple{"0,001;1\n", 0, 0.001},
                                     std::tuple{"12.5e2;1\n", 1250, 0.0}}) {
        SCOPED_TRACE(small);
        text_file f(small);
        table_reader t(f.f);
        ASSERT_TRUE(t.start(-1, 2));
        t.relative(0);
        read_all a = read(t, {0, 1}, 10);
        EXPECT_EQ(t.base(), base);
        ASSERT_FALSE(a.values.empty());
        EXPECT_EQ(a.values[0], first);
    }
}

// Numbers at the edges of the doubles: below their range they read as
// strtod reads them (0 or subnormal), past it they are not finite.
TEST(table, numbers)
{
    text_file f("1e-400 4.9e-324 1.7976931348623157e308 -0\n");
    table_reader t(f.f);
    ASSERT_TRUE(t.start(-1, 1));
    read_all a = read(t, {0, 1, 2, 3}, 10);
    ASSERT_EQ(a.values.size(), 4u);
    EXPECT_EQ(a.values[0], 0);
    EXPECT_EQ(a.values[1], 4.9e-324);
    EXPECT_EQ(a.values[2], 1.7976931348623157e308);
    EXPECT_TRUE(std::signbit(a.values[3]));
}

// Decimal numbers as loggers write them, up to 17 digits with a point
// anywhere, a sign or none, with a decimal point and with a decimal comma:
// each reads as strtod reads it, to the bit.
TEST(table, numbers_as_strtod_reads_them)
{
    std::mt19937_64 rng(2631);
    std::vector<std::string> cells;
    for (int i = 0; i < 100000; i++) {
        int digits = 1 + int(rng() % 17), point = int(rng() % (digits + 2));
        std::string c = rng() % 3 == 0 ? "-" : rng() % 5 == 0 ? "+" : "";
        for (int d = 0; d < digits; d++) {
            if (d == point)
                c += '.';
            c += char('0' + rng() % 10);
        }
        cells.push_back(c);
    }
    for (char sep : {',', ';'}) {
        std::string text;
        for (std::size_t i = 0; i < cells.size(); i += 2) {
            std::string a = cells[i], b = cells[i + 1];
            if (sep == ';') {
                std::replace(a.begin(), a.end(), '.', ',');
                std::replace(b.begin(), b.end(), '.', ',');
            }
            text += a + sep + b + "\n";
        }
        text_file f(text);
        table_reader t(f.f);
        ASSERT_TRUE(t.start(-1, 2));
        read_all a = read(t, {0, 1}, 1000);
        ASSERT_EQ(a.status, 0) << t.error().why << " at " << t.error().line << ": " << t.error().text;
        ASSERT_EQ(a.values.size(), cells.size());
        for (std::size_t i = 0; i < cells.size(); i++) {
            double want = std::strtod(cells[i].c_str(), nullptr);
            ASSERT_EQ(std::memcmp(&a.values[i], &want, sizeof want), 0) << cells[i] << " " << sep;
        }
    }
}

// Faults: the line, why, and the line's text (40 bytes at most).
TEST(table, faults)
{
    struct {
        const char *text;
        long long line;
        const char *why, *shown;
    } rows[] = {
        {"t,x\n0,1\n0.1\n", 3, "no column 2", "0.1"},
        {"t,x\n0,1\n0.1,1..5\n", 3, "column 2 is not a number", "0.1,1..5"},
        {"t,x\n0,1\n0.1,\n", 3, "no column 2", "0.1,"},
        {"t;x\n0;1\n0,1;1.234,5\n", 3, "column 2 is not a number", "0,1;1.234,5"},   // a thousands mark
        {"t,x\n0,1\n0.1,nan\n", 3, "column 2 is not a finite number", "0.1,nan"},
        {"t,x\n0,1\n0.1,-inf\n", 3, "column 2 is not a finite number", "0.1,-inf"},
        {"t,x\n0,1\n0.1,1e999\n", 3, "column 2 is not a finite number", "0.1,1e999"},
        {"t,x\n0,1\n0.1,0x10\n", 3, "column 2 is not a number", "0.1,0x10"},
        {"t,x\n0,1\n0.1,++1\n", 3, "column 2 is not a number", "0.1,++1"},
        {"t x\n0 1\n0.1 1\nend of record, written by the logger's own firmware\n", 4, "column 1 is not a number",
         "end of record, written by the logger's o"},
        {"t;x\n0;1\n0,1;;2\n", 3, "column 2 is not a number", "0,1;;2"},
    };
    for (auto &r : rows) {
        SCOPED_TRACE(r.text);
        text_file f(r.text);
        table_reader t(f.f);
        ASSERT_TRUE(t.start(-1, 2));
        read_all a = read(t, {0, 1}, 100);
        EXPECT_EQ(a.status, -1);
        EXPECT_EQ(a.lines.size(), std::size_t(r.line - 2));   // the rows before it come out
        EXPECT_EQ(t.error().line, r.line);
        EXPECT_EQ(t.error().why, r.why);
        EXPECT_EQ(t.error().text, r.shown);
    }

    // No data line at all.
    for (const char *text : {"", "\n\n", "time,x\nno numbers here\n"}) {
        text_file f(text);
        table_reader t(f.f);
        EXPECT_FALSE(t.start(-1, 2)) << text;
        EXPECT_EQ(t.error().why, "no line of numbers");
        EXPECT_EQ(t.error().line, 0);
    }
    // Lines of numbers, none with the column asked for: the first of those
    // with the most cells lacks it.
    for (std::size_t chunk : {table_reader::maxline, std::size_t(16)}) {
        text_file f("rate\n1000\n0;1,5;2\n0,001;1;2\n0,002;1\n");
        table_reader t(f.f, chunk);
        EXPECT_FALSE(t.start(-1, 5));
        EXPECT_EQ(t.error().why, "no column 5");
        EXPECT_EQ(t.error().line, 3);
        EXPECT_EQ(t.error().text, "0;1,5;2");
    }

    // A line that does not fit the reader's buffer, also in the header,
    // whatever the reads; one that just fits is read.
    std::string longline(table_reader::maxline, '1');
    for (std::size_t chunk : {table_reader::maxline, std::size_t(16), std::size_t(1000)})
        for (std::string text : {"0 1\n" + longline + " 2\n", "h\n" + longline + "\n0 1\n"}) {
            SCOPED_TRACE(chunk);
            text_file f(text);
            table_reader t(f.f, chunk);
            bool started = t.start(-1, 2);
            if (started) {
                EXPECT_EQ(read(t, {0, 1}, 10).status, -1);
            }
            EXPECT_EQ(t.error().line, 2);
            EXPECT_EQ(t.error().why, "a line longer than 65536 bytes");
        }
    text_file f("0 1\n" + longline.substr(0, table_reader::maxline - 3) + " 2\n3 4");
    table_reader t(f.f, 64);
    ASSERT_TRUE(t.start(-1, 2));
    read_all a = read(t, {1}, 10);
    EXPECT_EQ(a.status, 0) << t.error().why;
    EXPECT_EQ(a.values, (std::vector<double>{1, 2, 4}));
}

// The first data line at every place across the end of a read: header
// lengths around the first multiples of the chunk, for small chunks and the
// program's own, found or given. Each gives every row, with its values and
// lines.
TEST(table, first_row_across_a_read)
{
    const std::string rows = "0.5,1.25,-3\n1,2.5,-6\n1.5,3.75,-9\n";
    const std::vector<double> want = {0.5, -3, 1, -6, 1.5, -9};
    for (std::size_t chunk : {std::size_t(1), std::size_t(16), std::size_t(17), std::size_t(64), table_reader::maxline})
        for (std::size_t k = 1; k <= 3; k++)
            for (std::size_t h = k * chunk < 16 ? 0 : k * chunk - 16; h <= k * chunk + 2; h++) {
                // Header lines of 20 bytes, the last one shorter.
                std::string text;
                long long lines = 0;
                for (; text.size() < h; lines++) {
                    std::size_t len = std::min<std::size_t>(20, h - text.size());
                    text += std::string(len - 1, lines % 2 ? '#' : 'h') + "\n";
                }
                text += rows;
                for (long header : {-1L, long(lines)}) {
                    SCOPED_TRACE("chunk " + std::to_string(chunk) + ", header of " + std::to_string(h) +
                                 " bytes, " + (header < 0 ? "found" : "given"));
                    text_file f(text);
                    table_reader t(f.f, chunk);
                    ASSERT_TRUE(t.start(header, 3)) << t.error().why;
                    EXPECT_EQ(t.header_lines(), lines);
                    EXPECT_EQ(t.width(), 3u);
                    read_all a = read(t, {0, 2}, header < 0 ? 1 : 100);
                    EXPECT_EQ(a.status, 0) << t.error().why << " at " << t.error().line;
                    EXPECT_EQ(a.values, want);
                    EXPECT_EQ(a.lines, (std::vector<long long>{lines + 1, lines + 2, lines + 3}));
                }
            }
}

// A table many times the buffer, its lines ending in CR LF so that some
// line end falls across two reads, read in chunks that do not divide it:
// every value and line number as written.
TEST(table, streaming)
{
    std::string text = "time;a;b\r\n";
    const long n = 60000;
    char b[96];
    for (long i = 0; i < n; i++) {
        std::snprintf(b, sizeof b, "%ld,%03ld;%ld;-%ld,5\r\n", i / 1000, i % 1000, i, i % 7);
        text += b;
    }
    ASSERT_GT(text.size(), 10 * table_reader::maxline);
    for (std::size_t chunk : {table_reader::maxline, std::size_t(16), std::size_t(33)}) {
        SCOPED_TRACE(chunk);
        text_file f(text);
        table_reader t(f.f, chunk);
        ASSERT_TRUE(t.start(-1, 3));
        read_all a = read(t, {0, 2}, 777);
        ASSERT_EQ(a.status, 0) << t.error().why;
        ASSERT_EQ(a.lines.size(), std::size_t(n));
        for (long i = 0; i < n; i++) {
            ASSERT_DOUBLE_EQ(a.values[std::size_t(2 * i)], double(i / 1000) + double(i % 1000) / 1000) << i;
            ASSERT_EQ(a.values[std::size_t(2 * i + 1)], -double(i % 7) - 0.5) << i;
            ASSERT_EQ(a.lines[std::size_t(i)], i + 2) << i;
        }
    }
}
