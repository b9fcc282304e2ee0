// The wide CSV: a row per operation and axis under one fixed header, the
// figures' columns those of corvane-record's wide form (pipeline/columns.h),
// then the assessment's own of the axis. An axis that several records give
// has its joined figures in the operation's row, and a row per record
// below it, its operation "N/J" as in the CSV form.
#include <cmath>

#include "assess/axisfig.h"
#include "assess/report.h"
#include "base/numtext.h"

namespace {

const char *const sources[] = {"level", "spectrum", "table", "record"};

} // namespace

std::string wide(const day_in &d)
{
    std::string s = "operation,name,hours,axis,source,file," + figure_header() +
                    ",k,k_a_w_m/s2,points,exposure_multiple,k_vdv_exp_m/s1.75\n";
    for (std::size_t i = 0; i < d.ops.size(); i++) {
        const operation &op = d.ops[i];
        const std::string n = std::to_string(i + 1);
        bool comfort_axes = false;
        for (const axis_in &x : op.ax)
            comfort_axes = comfort_axes || (x.given && exposure_axis(x));
        const double a_v = comfort_axes ? total_value(op, d.comfort_k) : NAN;
        for (int a = 0; a < naxes; a++) {
            const axis_in &x = op.ax[a];
            if (!x.given)
                continue;
            const std::string head = n + "," + field(op.name) + "," + num(op.hours) + "," + axis_names[a] + ",";
            s += head + sources[x.kind] + "," + field(x.file) + "," + figure_cells(assess_axis(op, a, x, d, a_v));
            if (exposure_axis(x)) {
                const double k = health_k(a);
                // Piece by piece: the cross compilers warn of a false overlap
                // in a literal added to a temporary string.
                s += ',';
                s += num(k);
                s += ',';
                s += num(k * x.a_w);
                s += ',';
                s += num(points(k * x.a_w, op.hours));
                s += ',';
                if (x.kind == src_record) {
                    if (const double m = record_multiple(x, op.hours); m != 0)
                        s += num(m);
                    s += ',';
                    s += num(k * vdv_exposure(x, op.hours));
                } else {
                    s += ",";
                }
            } else {
                s += ",,,,";
            }
            s += "\n";
            // Each joined record by itself: its own figures, no share of the
            // operation's assessment.
            for (std::size_t j = 0; j < x.joined.size(); j++) {
                const axis_in &p = x.joined[j];
                s += n + "/" + std::to_string(j + 1) + "," + field(op.name) + ",," + axis_names[a] + ",record," +
                     field(p.file) + "," + figure_cells(assess_axis(op, a, p, d, NAN)) + ",,,,,\n";
            }
        }
    }
    return s;
}
