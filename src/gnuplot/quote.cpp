/*
 * Builds gnuplot single-quoted strings so that texts from files and users reach gnuplot as data.
 */
#include "gnuplot/quote.h"

std::string gnuplot_quoted(const std::string &s)
{
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("''")
             : c == '\n' ? std::string("'.\"\\n\".'")
                         : std::string(1, (unsigned char)c < 0x20 ? ' ' : c);
    return q + "'";
}

std::string gnuplot_output(const std::string &name)
{
    // A leading "./" takes away the meaning of a leading ~ or |; an empty name is left as it is.
    const bool literal = name.empty() || (name[0] != '~' && name[0] != '|');
    return gnuplot_quoted(literal ? name : "./" + name);
}
