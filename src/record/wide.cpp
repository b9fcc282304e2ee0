#include "record/wide.h"

#include "base/numtext.h"
#include "pipeline/columns.h"
#include "pipeline/faults.h"
#include "record/report.h"
#include "record/spinefig.h"
#include "weighting/total.h"

std::string wide_header()
{
    return "record,axis," + figure_header() + ",fault\n";
}

std::string wide_rows(const request &r, const record_out &o, const record_spine *spine, const std::string &fault)
{
    record_faults faults = {};
    for (const axis_out &x : o.axes)
        faults[x.axis] = &x.faults;
    const unsigned turned = turned_axes(faults);
    double a_v = NAN;
    for (const axis_out &x : o.axes)
        if (in_total_value(x.weighting))
            a_v = total_value(r, o);
    std::string s;
    for (const axis_out &x : o.axes) {
        axis_figures a;
        a.axis = x.axis;
        a.weighting = x.weighting;
        a.a_w = x.fig.a_w;
        a.samples = o.samples;
        a.rate = o.fs;
        a.offset = x.offset;
        a.fig = &x.fig;
        a.faults = &x.faults;
        a.turned = turned >> x.axis & 1;
        a.comfort_k = r.comfort_k[x.axis];
        a.a_v = a_v;
        if (spine && x.axis == ax_z) {
            a.dose = &spine->got.dose;
            a.contact = spine->got.contact;
            if (r.hours > 0)
                a.dzd = spine->dzd;
        }
        s += field(r.input) + "," + axis_names[x.axis] + "," + figure_cells(a) + "," + field(fault) + "\n";
    }
    return s;
}

std::string wide_fault_row(const std::string &record, const std::string &fault)
{
    return field(record) + "," + std::string(std::size_t(nfigure_columns), ',') + "," + field(fault) + "\n";
}
