/*
 * Turns a daily dose and an occupant into spine stress, risk factor and injury probability. The
 * inputs are checked in order, and the first one that fails sets the fault, leaving every number
 * NaN. The occupant's sex picks a row of constants. Each year's load is divided by that age's
 * strength margin, and these ratios are summed as sixth powers to give R.
 */
#include "spine/health.h"

#include <cmath>

#include "base/units.h"

namespace {
// One row a sex, in the order of occupant_sex.
const spine_constants constants[2] = {
    //  m_z    S_age   alpha  beta
    {0.029, 0.052, 1.613, 2.799},   // male, 82 kg
    {0.025, 0.039, 0.959, 3.709},   // female, 64 kg
};
}  // namespace

const spine_constants &spine_constants_of(occupant_sex s) {
    // Any value that is not female takes row 0, the male constants.
    return constants[s == occupant_sex::female];
}

double spine_injury_probability(double r, occupant_sex s) {
    const spine_constants &k = spine_constants_of(s);
    // expm1 keeps a tiny probability accurate when (r/alpha)^beta is small; log1p in the inverse
    // does the same.
    return -std::expm1(-std::pow(r / k.alpha, k.beta));
}

double spine_r_at_risk(double p, occupant_sex s) {
    const spine_constants &k = spine_constants_of(s);
    return k.alpha * std::pow(-std::log1p(-p), 1 / k.beta);
}

spine_health assess_spine(double dzd, const occupant &o) {
    spine_health h = {NAN, NAN, NAN, NAN, {NAN, NAN, NAN}, nullptr};
    if (!(dzd >= 0) || std::isinf(dzd)) {
        h.fault = "the daily dose is not a finite number of 0 or more";
        return h;
    }
    if (!(o.start_age >= 0) || std::isinf(o.start_age)) {
        h.fault = "the age at the exposure's start must be a number of years, 0 or more";
        return h;
    }
    if (o.years < 1) {
        h.fault = "the years of exposure must be a whole number, 1 or more";
        return h;
    }
    if (!(o.days > 0 && o.days <= 366)) {
        h.fault = "the days of exposure a year must be more than 0 and at most 366";
        return h;
    }
    const spine_constants &k = spine_constants_of(o.sex);
    h.sd = k.m_z * dzd;
    h.sstat = k.m_z * g_si;
    // The strength falls with age, so the last year is the weakest.
    auto margin = [&](int i) { return spine_strength_at_0 - k.s_age * (o.start_age + i) - h.sstat; };
    // The margin shrinks as i grows, because s_age is positive for both sexes. So if the last
    // year's margin is positive, every earlier one is too.
    if (!(margin(o.years - 1) > 0)) {
        h.fault = "the exposure reaches an age at which the spine's ultimate strength is no more than its static stress";
        return h;
    }
    const double load = h.sd * std::pow(o.days, 1.0 / 6);
    double sum = 0;
    for (int i = 0; i < o.years; ++i)
        sum += std::pow(load / margin(i), 6);
    h.r = std::pow(sum, 1.0 / 6);
    h.p = spine_injury_probability(h.r, o.sex);
    const double risks[3] = {0.1, 0.5, 0.9};
    for (int j = 0; j < 3; ++j)
        h.r_risk[j] = spine_r_at_risk(risks[j], o.sex);
    return h;
}
