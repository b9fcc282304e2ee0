// A row in the form loggers write, split and read in one pass: the cells up
// to the last one asked for plain numbers (table/plain.h) each followed at
// once by the separator, no blank or quote around them. Any other row is
// left to the general route (table/cells.h), which reads this form to the
// same values.
#pragma once

#include <cstddef>
#include <cstdint>

// Reads the line from b on, within [b, e), split by sep (' ' for runs of
// blanks) with comma as decimal marks, as table/cells.h would: the numbers
// of the cells cols[0..k) (k at least 1, rising) into out, that of
// cols[rel] less base (rel k or more for none). Returns the line's end, a
// LF or CR before e, or nullptr when the line is not in that form or does
// not end before e; out is then to be read again.
const char *table_row(const char *b, const char *e, char sep, bool comma, const std::size_t *cols, std::size_t k,
                      double *out, std::size_t rel = SIZE_MAX, std::int64_t base = 0);
