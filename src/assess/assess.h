// A working day of whole-body vibration assessed from weighted levels: the
// daily exposure A(8) per axis against the exposure action and limit
// values, the time one operation takes to reach them, the exposure points,
// the dose value of the axes given by records, and per operation the
// vibration total value a_v with its likely reactions.
#pragma once

#include <string>
#include <vector>

#include "base/axes.h"
#include "figures/figures.h"
#include "welch/split.h"
#include "spine/options.h"
#include "spine/stage.h"
#include "figures/instrument.h"
#include "spectrum/reader.h"
#include "weighting/tables.h"

// A spectrum's units as the report and the CSV say them: "G^2/Hz",
// "(m/s^2)^2/Hz".
const char *psd_units_name(psd_units u);

// The units of a record's acceleration: g or m/s^2 as its argument says, or
// mg as its column's name says.
enum class record_units { g, si, mg };

// Where an axis's level comes from: a level given in m/s^2, a spectrum in
// corvane's input format, a spectrum in a table as exported, or an
// acceleration record weighted in time.
enum source_kind { src_level, src_file, src_table, src_record };

// One axis of one operation, as the command line gives it.
struct axis_in {
    bool given = false;
    std::string arg;          // the argument as typed
    source_kind kind = src_level;
    std::string file;         // the spectrum, table or record; empty for a level
    psd_units psd_in = psd_units::g2_per_hz;   // a spectrum's
    record_units record_in = record_units::si; // a record's
    bool units_named = false; // by the argument; else a spectrum's are --units's
    weighting_id weighting = weighting_id::wk;
    long column = 0;          // a table's or record's column of the values, from 1; 0: the default
    int group = 0;            // a record's: the argument that names it, the same for the axes it gives
    double rate = 0;          // a record's rate as given, Hz; 0: from its time column
    double from = 0, to = 0;  // a record's stretch, s from its first sample; to 0: its end
    bool stretch = false;     // the stretch named in the argument itself
    std::string column_name;  // a record's column's name in the header, where the name chose it
    double a_w = 0;           // frequency-weighted r.m.s. acceleration, m/s^2
    double flo = 0, fhi = 0;  // the spectrum's first and last frequency, Hz
    long npts = 0;            // the spectrum's points
    double fs = 0;            // a record's sample rate, Hz
    double fs_lead = 0;       // a record's time column's rate over its first 10 s: fs unless it drifts
    long long samples = 0;    // a record's samples
    record_figures fig{};     // a record's figures, over its duration T
    bool still = false;       // a record's axis that does not move: every sample the same, figures 0
    instrument_faults faults{};  // a record's axis's instrument faults, of its raw samples
    std::vector<trace_point> trace;  // a record's running r.m.s., kept for the day's picture
    record_bands bands;       // a record's weighted mean square by band, where asked
    bool spine = false;       // a record's z with the spine's dose taken (--spine)
    spine_result dose{};      // that dose
    std::string spine_fault;  // why a record's z asked for it gives none, or ""
    // Where several records give the axis in one operation (samples of one
    // task): each with its own figures, the first this one's source; the
    // axis's figures, once joined, are then the operation's from them all.
    std::vector<axis_in> joined;
    std::size_t peak_of = 0, mtvv_of = 0;  // the record that holds the largest peak, MTVV
};

struct operation {
    double hours = 0;
    std::string name;         // a machine, a task, as given (--name); empty: none
    axis_in ax[naxes];
};

struct day_in {
    std::vector<operation> ops;
    double action[naxes];      // exposure action value, m/s^2 A(8), per axis
    double limit[naxes];       // exposure limit value
    double comfort_k[naxes];   // k of the vibration total value
    double vdv_action[naxes];  // exposure action value, m/s^1.75 VDV, per axis
    double vdv_limit[naxes];   // exposure limit value
    // How its records are weighed, as corvane-record's options of the same
    // names ask.
    long header = -1;          // header lines; -1: those before the first line of numbers
    double tau = 1;            // s, of the running r.m.s.
    bool exponential = false;  // the running r.m.s. averaged exponentially
    bool keep_offset = false;  // records weighed from rest with their offsets
    spine_options spine;       // the spine's daily dose of the records' z, and the occupant
};

constexpr double t0 = 8;       // reference duration of A(8), h

// Wf weighs for motion sickness, which is not a daily exposure: an axis so
// weighted has no A(8), no dose value, no points and no part in a_v.
bool exposure_axis(const axis_in &x);

// The health factor k of an axis.
double health_k(int a);

// sqrt((1/T0) sum (k a_w,i)^2 T_i) over the operations giving axis a.
double a8(const std::vector<operation> &ops, int a);

// Exposure points of one operation's axis: 100 (k a_w / 0.5)^2 T / T0, so
// that 100 is 0.5 m/s^2 A(8) and 529 is 1.15.
double points(double ka, double hours);

// A record's VDV over the exposure of hours: VDV (T_exp / T)^1/4.
double vdv_exposure(const axis_in &x, double hours);

// A record whose operation's hours are short_record times its duration or
// more stands for far more than it shows: a rare shock, a stretch of rough
// road may be in the exposure and not in the record, or in the record and
// far rarer in the exposure. The exposure's multiple of the record, or 0
// below short_record.
constexpr double short_record = 50;
double record_multiple(const axis_in &x, double hours);

// How the report and the picture call operation i of ops: "operation 2",
// or its name shown escaped.
std::string operation_label(const std::vector<operation> &ops, std::size_t i);

// An axis's figures from its joined records: a_w from their energies,
// a_w^2 = sum a_w,i^2 T_i / sum T_i; VDV^4 = sum VDV_i^4 over sum T_i; the
// peak and the MTVV the largest, the crest factor that peak over this a_w;
// the running r.m.s. kept of the record with the MTVV. Nothing for one record.
void join_records(axis_in &x);

// The instrument's faults of the record axes of op that one argument gives
// (group), as one record's; null for the others.
void group_faults(const operation &op, int group, const instrument_faults *f[naxes]);

// T0 (value / ka)^2: when one operation of level ka reaches value, in h;
// infinite for ka 0.
double reach_hours(double value, double ka);

// T (value / (k VDV))^4: when one operation whose record of T seconds
// gives k VDV reaches the dose value, in h; infinite for k VDV 0.
double reach_vdv_hours(double value, double kvdv, double seconds);

// sqrt(sum k^2 a_w^2) over the axes an operation gives for comfort.
double total_value(const operation &op, const double k[naxes]);

// A level against a value: the value is reached when equal, exceeded
// above; unknown for a dose value that only some of its operations give,
// which lie below it.
enum standing { below, reached, exceeded, unknown };
standing stand(double level, double value);

// The likely reactions whose ranges a_v falls in, one bit each; they
// overlap, so one or two are set.
constexpr int nreactions = 6;
extern const char *const reactions[nreactions];
unsigned comfort(double av);

// The day by the dose value: per axis (Sum (k VDV_exp,i)^4)^1/4 over the
// operations that give it by a record. An axis that another operation
// gives by a spectrum or a level has no dose value there: its figure is
// partial, a lower bound of the day's.
struct dose_out {
    unsigned axes = 0;           // given by a record in some operation
    unsigned partial = 0;        // of the day's axes, those some operation gives otherwise
    double vdv[naxes] = {};
    double top = 0;              // the highest
    unsigned top_axes = 0;
    standing action = below, limit = below;   // unknown where partial figures stay below
    standing records_action = below, records_limit = below;   // of the figures as they are
    unsigned action_axes = 0, limit_axes = 0;
    double to_action = 0, to_limit = 0;       // h, for one operation all by records only
};

// The day: bits of axes below are 1 << ax_x etc.
struct day_out {
    unsigned axes = 0;           // given for the daily exposure in some operation
    double a8[naxes] = {};
    double top = 0;              // the daily exposure, the highest A(8)
    unsigned top_axes = 0;       // the axes that have it
    standing action = below, limit = below;   // the worst axis each
    unsigned action_axes = 0, limit_axes = 0; // the axes that stand so
    double to_action = 0, to_limit = 0;       // h, for one operation only
    bool records = false;        // some axis comes from a record
    double points[naxes] = {};   // exposure points per axis, added over the operations
    double top_points = 0;       // the highest axis's
    dose_out dose;
};

day_out assess(const day_in &d);

// Whether a figure of the day lies beyond the range of doubles: a level or
// factor so large, or a value so far above a level, that its square
// overflows. Such a day has no figures to print.
bool beyond_range(const day_in &d, const day_out &o);
