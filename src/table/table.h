// A table of numbers in text, as loggers, analysers and spreadsheets write
// it, read as a stream: a UTF-8 byte-order mark and header lines skipped,
// columns split by commas, semicolons, tabs or blanks, a decimal comma where
// semicolons or tabs split them. Only the rows in hand are held, so memory
// does not grow with the table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "base/io.h"

// What stopped the reading: the line (from 1; 0 for none), why, and the
// line's text as it stands (at most 40 bytes of it), or the errno of a read
// that failed.
struct table_error {
    long long line = 0;
    std::string why;
    std::string text;
    int err = 0;
};

class table_reader {
public:
    // Reads f, which stays the caller's to close, chunk bytes at a time (1
    // to maxline): whatever the chunk, the same rows come out, and a small
    // one lets a short input meet every end of a read.
    explicit table_reader(std::FILE *f, std::size_t chunk = io_chunk(maxline));
    ~table_reader();
    table_reader(const table_reader &) = delete;
    table_reader &operator=(const table_reader &) = delete;

    // Skips the byte-order mark and the header: header lines, or for
    // header < 0 every line before the first data line, the first that
    // holds at least min_cells cells, every one a number. Blank lines count
    // as header before it and are skipped after it. The separator and the
    // decimal mark are those of the first data line: a semicolon if it has
    // one, else a tab, else a comma, else blanks; a comma is a decimal mark
    // where semicolons or tabs separate. False when no data line comes, or
    // on a read error (error() tells); where lines of numbers came with too
    // few cells, the first of those with the most is at fault, as a row
    // without column min_cells.
    bool start(long header, std::size_t min_cells);

    long long header_lines() const { return header_; }
    std::size_t width() const { return width_; }   // cells of the first data line
    char separator() const { return sep_; }       // ';', '\t', ',' or ' '
    // The cells of the last line before the first data line, split as the
    // data are: the columns' names where they are as many; else none.
    const std::vector<std::string> &names() const { return names_; }
    bool decimal_comma() const { return comma_; }

    // Reads up to max rows on from the last one read: of each, the numbers
    // of the cells cols[0..k) (counted from 0, rising) into out, row after row, and
    // its line into lines when that is given. Returns the rows read, 0 at
    // the end of the table. At a row that lacks a cell, holds one that is
    // not a number or not finite, or a line too long, and at a read error,
    // it returns the rows before it, and -1 when there are none (error()
    // tells); every call after that returns -1. Cells not asked for are not
    // read.
    long read(const std::size_t *cols, std::size_t k, double *out, long max, long long *lines = nullptr);

    // From the first read on, the cell cols[j] of each row is read as its
    // value less base(), the whole number at or below the first row's
    // value there: so a time column in seconds since 1970, say, keeps every
    // digit its text has. Called after start(), before the first read.
    void relative(std::size_t j) { rel_ = j; }
    std::int64_t base() const { return base_; }

    const table_error &error() const { return error_; }

    // The longest line the reader takes, its line end included.
    static constexpr std::size_t maxline = std::size_t(1) << 16;

private:
    bool line(const char *&b, const char *&e);
    bool fail(const char *b, const char *e, const std::string &why);
    bool find_base(const std::size_t *cols);

    std::FILE *f_;
    std::size_t chunk_;
    char *buf_;
    std::size_t pos_ = 0, end_ = 0;   // unread bytes: buf_[pos_, end_)
    bool eof_ = false;
    long long lineno_ = 0;            // lines taken so far
    long long header_ = 0;
    std::size_t width_ = 0;
    char sep_ = ' ';
    bool comma_ = false;
    std::size_t rel_ = SIZE_MAX;      // the place read relative to base_, if any
    bool based_ = false;              // base_ set
    std::int64_t base_ = 0;
    table_error error_;
    std::vector<std::string> names_;
};
