// The cells of a table's line and the numbers they hold, in every form the
// reader takes: blanks around a cell, quotes, exponents, more digits than a
// double's integer holds. The reader's general route; table/row.h reads the
// common form faster.
#pragma once

#include <cstdint>
#include <string>

inline bool table_blank(char c)
{
    return c == ' ' || c == '\t';
}

// The cell after p on a line ending at e, split by sep (' ' for runs of
// blanks), its blanks and one pair of quotes taken off, into [cb, ce); p
// moves past its separator. False when the line has no more cells: a last
// separator with nothing after it ends the line, so a row written with one
// at its end has no empty cell there.
bool table_cell(const char *&p, const char *e, char sep, const char *&cb, const char *&ce);

enum { num_ok, num_bad, num_infinite };

// A cell as a decimal number: an optional sign, digits with a point (or,
// with comma, a comma) and an exponent, into v. A number past the range of
// doubles is not finite; one below it reads as 0 or a subnormal, as strtod
// reads it. scratch holds a copy where one is needed.
int table_number(const char *b, const char *e, bool comma, std::string &scratch, double &v);

// The same number less the whole number base, from its digits where it has
// no exponent: its whole part exactly, its fraction rounded once, their sum
// once; so a time such as seconds since 1970 keeps, relative to a base
// near it, what its text resolves. A number in table/plain.h's form reads
// as plain_number reads it.
int table_number(const char *b, const char *e, bool comma, std::string &scratch, double &v, std::int64_t base);
