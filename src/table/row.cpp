/*
 * Reads the asked-for cells of one line in a single pass, returning nullptr on anything outside
 * the plain form so that the caller falls back to table/cells.h. table_row walks separator-split
 * cells and blank_row blank-split runs. Both skip unwanted cells while refusing quotes in them and
 * read each wanted cell with plain_number, the rel one less base. Each cell read must be followed
 * at once by a separator, blank or line end.
 */
#include "table/row.h"

#include "table/plain.h"

namespace {

bool line_end(char c)
{
    return c == '\n' || c == '\r';
}

// Blanks split the cells: each cell after its run of blanks.
const char *blank_row(const char *p, const char *e, bool comma, const std::size_t *cols, std::size_t k, double *out,
                      std::size_t rel, std::int64_t base)
{
    std::size_t at = 0;
    for (std::size_t j = 0; j < k; j++, at++) {
        for (;; at++) {
            while (p < e && (*p == ' ' || *p == '\t'))
                p++;
            // A line ending before cols[j] is reached, a blank one included, is left to the
            // general route.
            if (p == e || line_end(*p))
                return nullptr;
            if (at == cols[j])
                break;
            // A cell not asked for; a quote may make its blanks part of it.
            while (p < e && *p != ' ' && *p != '\t') {
                if (*p == '"' || line_end(*p))
                    return nullptr;
                p++;
            }
        }
        p = j == rel ? plain_number(p, e, comma, out[j], base) : plain_number(p, e, comma, out[j]);
        if (!p || p == e || !(*p == ' ' || *p == '\t' || line_end(*p)))
            return nullptr;
    }
    while (p < e && !line_end(*p))
        p++;
    // Only a line whose LF or CR lies before e is complete; one running to e may still be
    // arriving.
    return p < e ? p : nullptr;
}

} // namespace

const char *table_row(const char *b, const char *e, char sep, bool comma, const std::size_t *cols, std::size_t k,
                      double *out, std::size_t rel, std::int64_t base)
{
    if (sep == ' ')
        return blank_row(b, e, comma, cols, k, out, rel, base);
    const char *p = b;
    std::size_t at = 0;
    for (std::size_t j = 0; j < k; j++, at++) {
        // Cells not asked for, up to their separators; a quote may hide one.
        for (; at < cols[j]; at++) {
            while (p < e && *p != sep) {
                if (*p == '"' || line_end(*p))
                    return nullptr;
                p++;
            }
            if (p == e)
                return nullptr;
            p++;
        }
        if (p == e)
            return nullptr;
        p = j == rel ? plain_number(p, e, comma, out[j], base) : plain_number(p, e, comma, out[j]);
        // p == e means the number ran to the buffer's end, so its line end is not seen yet.
        if (!p || p == e)
            return nullptr;
        if (*p == sep)
            p++;
        else if (!line_end(*p))
            return nullptr;
    }
    while (p < e && !line_end(*p))
        p++;
    return p < e ? p : nullptr;
}
