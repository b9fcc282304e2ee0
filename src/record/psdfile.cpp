/*
 * Turns a PSD into its file's text and name, and weighs the same bins as corvane would read them
 * back from that file.
 */
#include "record/psdfile.h"

#include <cmath>

#include "base/numtext.h"
#include "integration/integrate.h"
#include "weighting/weigh.h"

std::string psd_text(const std::vector<double> &psd, double df)
{
    std::string s;
    s.reserve(psd.size() * 40);
    char line[80];
    // Bin i lies at i times df: with df 0.5, bin 3 is written as "1.5 " and its amplitude, raised
    // to psd_floor if lower.
    for (std::size_t i = 1; i < psd.size(); i++) {
        char *p = put_num(line, double(i) * df);
        *p++ = ' ';
        p = put_num(p, psd[i] < psd_floor ? psd_floor : psd[i]);
        *p++ = '\n';
        s.append(line, p);
    }
    return s;
}

std::string psd_name(const std::string &name, int axis)
{
    return name + "-" + "xyz"[axis] + ".psd";
}

double psd_level(const std::vector<double> &psd, double df, weighting_id w)
{
    // With fewer than three bins, at most one frequency is left once bin 0 is dropped.
    if (psd.size() < 3)
        return NAN;
    std::vector<double> f(psd.size() - 1), a(psd.size() - 1);
    for (std::size_t i = 1; i < psd.size(); i++) {
        f[i - 1] = double(i) * df;
        a[i - 1] = psd[i] < psd_floor ? psd_floor : psd[i];
    }
    band_tables t;
    fill_tables(t);
    to_factors(t);
    const weighting wt = select_weighting(t, w);
    if (weigh_points(wt, band_cuts(wt.fc), f, a).bad >= 0)
        return NAN;
    psd_sum out = weighted_sum(f, a, wt.fmin, wt.fmax);
    return out.bad == low::none && out.nseg > 0 ? std::sqrt(out.sum) : NAN;
}
