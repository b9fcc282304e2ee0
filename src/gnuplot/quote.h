// Texts from files and the command line handed to gnuplot as data, never
// as its commands.
#pragma once

#include <string>

// A text as a gnuplot string in single quotes, where only a doubled quote
// means anything; a line feed starts a new line of the text, any other
// control byte is shown as a blank.
std::string gnuplot_quoted(const std::string &s);

// A file name for "set output": quoted, and one that gnuplot would take
// for a pipe to a command ("|...") or the home folder ("~...") taken as a
// file in the current folder instead. A name with a control byte cannot
// be said: callers refuse it.
std::string gnuplot_output(const std::string &name);
