// How corvane-assess writes a figure: to 4 significant digits for a person,
// whole for a script, and a CSV field quoted where it must be.
#pragma once

#include <string>

// A level as corvane prints it, "%.4g"; a zero is 0, whatever its sign (a
// level given as -0).
std::string g4(double v);

// The shortest text that reads back as the same double; a zero is 0.
std::string num(double v);

// A field as RFC 4180 quotes it: in quotes, doubled inside, when it holds
// a comma, a quote or a line end.
std::string field(const std::string &t);
