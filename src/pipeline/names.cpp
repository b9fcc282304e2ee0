/*
 * Reads header cells for the axis or time each one names and the units it gives, then settles the
 * columns' roles. roles_by_name reads every cell with read_column_name and refuses doubled roles
 * and units not known. It then either checks the roles asked with --columns against the names, or
 * builds the roles from the names alone. The helpers in the second unnamed namespace only shape
 * the lines that say why.
 */
#include "pipeline/names.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "base/axes.h"
#include "base/say.h"
#include "base/units.h"
#include "weighting/tables.h"

namespace {

// m/s^2 per unit of an acceleration, s per unit of a time; 0 for units
// not known.
double unit_of(const std::string &u, bool time)
{
    std::string c;
    for (unsigned char ch : u)
        if (!std::isspace(ch))
            c += char(std::tolower(ch));
    // Blanks are dropped and letters lowered first, so "MS" reads as ms. ms is a time unit only:
    // as an acceleration it gives 0, not m/s^2.
    if (time)
        return c == "s" || c == "sec" ? 1 : c == "ms" ? 0.001 : 0;
    if (c == "g")
        return g_si;
    if (c == "mg")
        return g_si / 1000;
    for (const char *si : {"m/s^2", "m/s\xc2\xb2", "m/s2", "ms-2", "ms^-2", "m*s^-2", "m/s/s", "m.s-2", "m.s^-2"})
        if (c == si)
            return 1;
    return 0;
}

} // namespace

column_name read_column_name(const std::string &cell)
{
    column_name n;
    std::string name = cell, unit;
    // The units are the text inside the first bracket or parenthesis, up to its closing mate, or
    // to the end where there is none. The name is what comes before: "Time [s]" gives unit s.
    std::size_t open = name.find_first_of("[(");
    if (open != std::string::npos) {
        std::size_t close = name.find(name[open] == '[' ? ']' : ')', open);
        unit = name.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
        name.erase(open);
    }
    std::vector<std::string> words(1);
    // Any run of characters other than letters and digits ends a word, so "acc_x", "Acc X" and
    // "accx" all join to accx.
    for (unsigned char ch : name) {
        if (std::isalnum(ch))
            words.back() += char(std::tolower(ch));
        else if (!words.back().empty())
            words.emplace_back();
    }
    if (words.back().empty())
        words.pop_back();
    // A last word of units, as time_s or acc_x_g.
    if (unit.empty() && words.size() > 1) {
        const std::string &w = words.back();
        // This applies only without bracketed units and with more than one word: "acc_x_g" yields
        // unit g and the words acc and x, while a lone "g" stays a name.
        if (w == "s" || w == "ms" || w == "g" || w == "mg" || w == "ms2") {
            unit = w == "ms2" ? "m/s^2" : w;
            words.pop_back();
        }
    }
    std::string whole;
    for (const std::string &w : words)
        whole += w;
    if (whole == "t" || whole == "time") {
        n.role = -1;
    } else {
        // The joined words must be one of these leads followed by exactly one of x, y or z: accx
        // is lead acc plus x, giving role 0, while "ax2" matches nothing.
        for (const char *lead : {"", "a", "acc", "accel", "acceleration"}) {
            const std::string l = lead;
            if (whole.size() == l.size() + 1 && whole.compare(0, l.size(), l) == 0 &&
                std::string("xyz").find(whole.back()) != std::string::npos)
                n.role = int(std::string("xyz").find(whole.back()));
        }
        // A name that is neither an axis nor the time returns here, so its units go unread and bad
        // stays false.
        if (n.role < -1)
            return n;
    }
    if (!unit.empty()) {
        n.units = unit_of(unit, n.role == -1);
        // Units given but not known, as in "x [km/h]", leave units 0 and set bad.
        n.bad = n.units == 0;
    }
    return n;
}

const char *units_name(double u)
{
    // The comparison is exact: any value other than the factors for g and mg, 1 and 0 included, is
    // named m/s^2.
    return u == g_si ? "g" : u == g_si / 1000 ? "mg" : "m/s^2";
}

namespace {

// A cell or the header as a line on standard error cites it: between
// quotes, its first 40 bytes, every byte printable, as the reader shows a
// line's text.
std::string cited(const std::string &text)
{
    std::string line = "\"";
    show(line, reinterpret_cast<const unsigned char *>(text.data()), std::min<std::size_t>(text.size(), 40), true);
    return line + "\"";
}

// An argument as the line names it, every byte printable.
std::string argument(const std::string &text)
{
    std::string line;
    show(line, reinterpret_cast<const unsigned char *>(text.data()), text.size());
    return line;
}

// What a role is called in the lines.
std::string role_name(int role)
{
    return role == col_time ? "time" : role == col_skip ? "-" : std::string(1, axis_names[role]);
}

// The columns as --columns names them.
std::string columns_text(const std::vector<column_role> &cols)
{
    std::string list;
    for (std::size_t c = 0; c < cols.size(); c++) {
        list += c ? "," : "";
        list += role_name(cols[c].axis);
        if (cols[c].axis >= 0 && cols[c].weighting) {
            list += ':';
            for (const char *w = name_of(*cols[c].weighting); *w; w++)
                list += char(std::tolower((unsigned char)*w));
        }
    }
    return list;
}

} // namespace

std::string roles_by_name(const std::vector<std::string> &names, const columns_asked &r, std::size_t width,
                          std::vector<column_role> &roles, bool &decided)
{
    decided = false;
    // A name list of another width, or one naming no axis (the time alone included), leaves
    // decided false and gives no reason.
    if (names.size() != width)
        return "";
    std::vector<column_name> h(width);
    bool any = false;
    std::string header;
    for (std::size_t c = 0; c < width; c++) {
        h[c] = read_column_name(names[c]);
        any = any || h[c].role >= 0;
        header += (c ? "," : "") + names[c];
    }
    if (!any)
        return "";
    header = "the header's " + cited(header);
    // Both checks run before decided is set, so a doubled role, two time columns included, or
    // units not known come back with decided false.
    for (std::size_t c = 0; c < width; c++) {
        if (h[c].role == col_skip)
            continue;
        for (std::size_t d = c + 1; d < width; d++)
            if (h[d].role == h[c].role)
                return header + " names " + role_name(h[c].role) + " twice: columns " + std::to_string(c + 1) +
                       " and " + std::to_string(d + 1);
        if (h[c].bad)
            return "column " + std::to_string(c + 1) + ", " + cited(names[c]) + ": units not known: " +
                   (h[c].role == col_time ? "s or ms" : "m/s^2, g or mg");
    }
    decided = true;
    if (!r.columns.empty()) {
        for (std::size_t c = 0; c < r.columns.size() && c < width; c++) {
            const int asked = r.columns[c].axis;
            // A column skipped by either side never conflicts; only two different roles at the
            // same position do.
            if (asked != col_skip && h[c].role != col_skip && asked != h[c].role)
                return "column " + std::to_string(c + 1) + " holds " + role_name(h[c].role) + " by " + header +
                       ", but " + role_name(asked) + " by " +
                       (r.by.empty() ? "--columns " + columns_text(r.columns) : argument(r.by));
        }
        roles = r.columns;
    } else {
        roles.assign(width, column_role{});
        std::string order;
        for (std::size_t c = 0; c < width; c++) {
            const int a = h[c].role;
            // The time column is read only when no rate was given. An axis is taken when only is 0
            // or has its bit set, and every axis in only must then have a column.
            if (a == col_time)
                roles[c].axis = r.rate > 0 ? col_skip : col_time;
            else if (a >= 0 && (!r.only || r.only >> a & 1)) {
                roles[c].axis = a;
                order += axis_names[a];
            }
        }
        for (int a = 0; a < naxes; a++)
            if (r.only >> a & 1 && order.find(axis_names[a]) == std::string::npos)
                return header + " names no column of " + std::string(1, axis_names[a]);
    }
    // Both bounds are needed, as the roles asked may be more or fewer than the record's columns.
    for (std::size_t c = 0; c < roles.size() && c < width; c++) {
        if (roles[c].axis == col_skip || h[c].role == col_skip)
            continue;
        roles[c].named = true;
        // Units from a name must match the units asked, unless m/s^2 was asked: asking for g
        // (g_si) with a column "x [mg]" (g_si / 1000) is refused.
        if (h[c].units > 0 && roles[c].axis >= 0 && r.gravity != 1 && h[c].units != r.gravity)
            return "column " + std::to_string(c + 1) + ", " + cited(names[c]) + ", is not in g, as asked";
        roles[c].units = h[c].units;
    }
    return "";
}
