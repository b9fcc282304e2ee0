// A working day of whole-body vibration assessed from weighted levels: the
// daily exposure A(8) per axis against the exposure action and limit
// values, the time one operation takes to reach them, and per operation
// the vibration total value a_v with its likely reactions.
#pragma once

#include <string>
#include <vector>

#include "weighting/tables.h"

enum { ax_x, ax_y, ax_z, naxes };
extern const char axis_names[naxes + 1];   // "xyz"

// The weightings' names by corvane's menu number are weighting_names, ORDER W.
extern const char *const units_names[2];       // "G^2/Hz", "(m/s^2)^2/Hz"

// One axis of one operation, as the command line gives it.
struct axis_in {
    bool given = false;
    std::string arg;          // the argument as typed
    std::string file;         // the spectrum; empty for a level given in m/s^2
    long units = 1;           // the file's: 1 G^2/Hz, 2 (m/s^2)^2/Hz
    long weighting = 0;       // 1 Wk to 7 Wb
    double a_w = 0;           // frequency-weighted r.m.s. acceleration, m/s^2
    double flo = 0, fhi = 0;  // the file's first and last frequency, Hz
    long npts = 0;            // the file's points
};

struct operation {
    double hours = 0;
    axis_in ax[naxes];
};

struct day_in {
    std::vector<operation> ops;
    double action[naxes];      // exposure action value, m/s^2 A(8), per axis
    double limit[naxes];       // exposure limit value
    double comfort_k[naxes];   // k of the vibration total value
};

constexpr double t0 = 8;       // reference duration of A(8), h

// The seated or standing posture's weighting of an axis.
long posture_weighting(int a);

// The health factor k of an axis.
double health_k(int a);

// sqrt((1/T0) sum (k a_w,i)^2 T_i) over the operations giving axis a.
double a8(const std::vector<operation> &ops, int a);

// T0 (value / ka)^2: when one operation of level ka reaches value, in h;
// infinite for ka 0.
double reach_hours(double value, double ka);

// sqrt(sum k^2 a_w^2) over the axes an operation gives.
double total_value(const operation &op, const double k[naxes]);

// A level against a value: the value is reached when equal, exceeded above.
enum standing { below, reached, exceeded };
standing stand(double level, double value);

// The likely reactions whose ranges a_v falls in, one bit each; they
// overlap, so one or two are set.
constexpr int nreactions = 6;
extern const char *const reactions[nreactions];
unsigned comfort(double av);

// The day: bits of axes below are 1 << ax_x etc.
struct day_out {
    unsigned axes = 0;           // given in some operation
    double a8[naxes] = {};
    double top = 0;              // the daily exposure, the highest A(8)
    unsigned top_axes = 0;       // the axes that have it
    standing action = below, limit = below;   // the worst axis each
    unsigned action_axes = 0, limit_axes = 0; // the axes that stand so
    double to_action = 0, to_limit = 0;       // h, for one operation only
};

day_out assess(const day_in &d);

// Whether a figure of the day lies beyond the range of doubles: a level or
// factor so large, or a value so far above a level, that its square
// overflows. Such a day has no figures to print.
bool beyond_range(const day_in &d, const day_out &o);
