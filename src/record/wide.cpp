/*
 * Builds the wide CSV: a header, one row per axis of a record with its figures and any fault, and
 * a row for a record that gave none.
 */
#include "record/wide.h"

#include "base/numtext.h"
#include "pipeline/columns.h"
#include "record/axisfig.h"
#include "record/spinefig.h"

std::string wide_header()
{
    return "record,axis," + figure_header() + ",fault\n";
}

std::string wide_rows(const request &r, const record_out &o, const record_spine *spine, const std::string &fault)
{
    std::string s;
    for (axis_figures a : record_axes(r, o)) {
        if (spine && a.axis == ax_z) {
            a.dose = &spine->got.dose;
            a.contact = spine->got.contact;
            if (r.hours > 0)
                a.dzd = spine->dzd;
        }
        s += field(r.input) + "," + axis_names[a.axis] + "," + figure_cells(a) + "," + field(fault) + "\n";
    }
    return s;
}

std::string wide_fault_row(const std::string &record, const std::string &fault)
{
    // The run of commas leaves the axis cell and wide_columns() figure cells empty, so the fault
    // is the last cell.
    return field(record) + "," + std::string(std::size_t(wide_columns()), ',') + "," + field(fault) + "\n";
}
