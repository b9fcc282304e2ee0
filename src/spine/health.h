// The spine's health assessment from a daily dose: the compressive stress,
// the risk factor R over the years of exposure and the probability of an
// end-plate injury, for a male or a female occupant. No limit is set: R
// and the probability are the result, and the R values of 10, 50 and 90 %
// risk are given beside them.
#pragma once

enum class occupant_sex { male, female };

struct occupant {
    occupant_sex sex;
    double start_age;    // age at which the exposure starts, years
    int years;           // years of exposure
    double days;         // days of exposure a year
};

// The constants of one sex.
struct spine_constants {
    double m_z;          // stress per dose, MPa/(m/s^2)
    double s_age;        // loss of ultimate strength a year of age, MPa
    double alpha, beta;  // the Weibull law of injury by R
};
const spine_constants &spine_constants_of(occupant_sex s);

// The ultimate strength extrapolated to the age of 0, MPa.
constexpr double spine_strength_at_0 = 6.75;

struct spine_health {
    double sd;           // the daily compressive stress, MPa
    double sstat;        // the static stress of the body's weight, MPa
    double r;            // the risk factor
    double p;            // the probability of an injury, 0 to 1
    double r_risk[3];    // R of a 10, 50 and 90 % probability
    const char *fault;   // why it could not be assessed, or null
};

// Sd = m_z Dzd, Sstat = m_z g, Su,i = 6.75 - S_age (b + i) and
// R = [sum over i = 0 .. n-1 of (Sd N^(1/6) / (Su,i - Sstat))^6]^(1/6):
// the first year counts at the starting age b. P = 1 - exp(-(R/alpha)^beta).
spine_health assess_spine(double dzd, const occupant &o);

// P of a risk factor, and its inverse: the R of a probability p (0 < p < 1).
double spine_injury_probability(double r, occupant_sex s);
double spine_r_at_risk(double p, occupant_sex s);
