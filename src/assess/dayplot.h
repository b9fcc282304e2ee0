// The picture of a working day, as the gnuplot script that draws it: per
// axis, k a_w of each operation and the build-up of A(8) over the hours
// against the exposure action and limit values, with the times they are
// reached; for a day with records, per axis the build-up of the daily
// vibration dose value against its own values; and per record, its running
// r.m.s. with the MTVV marked.
#pragma once

#include <string>
#include <vector>

#include "assess/assess.h"

// The running r.m.s. of one record, as the record's assessment gives it.
struct record_trace {
    std::string name;          // the record, as the command line gives it
    int axis;                  // ax_x, ax_y or ax_z
    std::vector<double> t;     // s from the record's start
    std::vector<double> rms;   // m/s^2, one a time: the highest of its stretch
    std::vector<double> low;   // m/s^2, the lowest of the same stretch
    double mtvv, t_mtvv;       // the highest and when, m/s^2 and s
};

// The points of a record's running r.m.s. that the picture draws, at most.
constexpr std::size_t trace_points = 4096;

// The running r.m.s. of every record axis of the day, operation after
// operation, x, y, z, as read_sources kept them; named by the record, and by
// its operation too in a day of several.
std::vector<record_trace> record_traces(const day_in &d);

// The A(8) of axis a after each operation, t hours into the day (the
// operations one after another in the command line's order): the points
// where its slope changes. The last is a8(d.ops, a), to the bit.
struct a8_point {
    double t, a8;
};
std::vector<a8_point> a8_build_up(const day_in &d, int a);

// The hour at which axis a's A(8) reaches value during the day, or a
// negative number when it stays below it; for a day of one operation, the
// hour at which that operation going on would reach it (reach_hours).
double reached_at(const day_in &d, int a, double value);

// The daily vibration dose value of axis a after each operation, t hours
// into the day: an operation that gives a by a record adds
// (k VDV)^4 hours 3600 / T, any other nothing. The last is the day's dose
// value of a, to the bit.
struct vdv_point {
    double t, vdv;
};
std::vector<vdv_point> vdv_build_up(const day_in &d, int a);

// The hour at which axis a's daily dose value reaches value, or a negative
// number when it stays below it; for a day of one operation, the hour at
// which that operation going on would reach it (reach_vdv_hours).
double vdv_reached_at(const day_in &d, int a, double value);

// The pictures a day takes, each a page (1000 px wide, four rows of panels
// at most): the first has the axes and the dose value, and as many rows of
// records (two to a row) as leave it four rows; each further one four rows
// of records.
std::size_t day_pictures(const day_out &o, std::size_t records);

// The name of picture k (from 0): the first as named, the others with -2,
// -3, ... before the extension of the first's name ("day.png", "day-2.png").
std::string picture_name(const std::string &first, std::size_t k);

// The script of picture page of the day (from 0): the terminal (SVG or PNG)
// writing to picture, a name taken literally (gnuplot would read a leading ~
// as the home folder and a leading | as a command), the data inline, the
// texts. records may be empty.
std::string day_script(const day_in &d, const day_out &o, const std::vector<record_trace> &records,
                       const std::string &picture, bool svg, std::size_t page = 0);
