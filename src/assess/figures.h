// How corvane-assess writes a figure: to 4 significant digits for a person,
// whole for a script.
#pragma once

#include <string>

#include "base/numtext.h"   // num and field, as corvane-record writes them

// A level as corvane prints it, "%.4g"; a zero is 0, whatever its sign (a
// level given as -0).
std::string g4(double v);

