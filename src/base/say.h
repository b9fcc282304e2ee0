// The program's lines on standard error: what the console texts leave
// unexplained, one line each, only when something is wrong.
#pragma once

#include <cstddef>
#include <string>

// The program's name, first on each of its lines; each program defines it
// beside its entry point.
extern const char progname[];

// Bytes as text that shows every one of them, appended to line: no control
// byte reaches the terminal, and no byte outside ASCII, whose meaning the
// terminal decides ("\xNN"). Text between quotes has its quotes and
// backslashes escaped too; a file name keeps its backslashes, the folder
// separator on Windows. With letters, a well-formed UTF-8 character that
// prints (none of the C1 controls, line and paragraph separators or
// direction overrides) stays as it is: a name in the user's language, in a
// report.
void show(std::string &line, const unsigned char *s, std::size_t n, bool quoted = false,
          bool letters = false);

// A name or argument as a report shows it: show() with letters.
std::string shown(const std::string &text);

// "progname: NAME", the name shown: how every line starts. A line grows
// with what it holds, so a name of any length is shown whole.
std::string lead(const char *name);

// "progname: NAME: reason": why the system refused a file, from the errno
// of the failed call.
void say_failed(const char *name, int err);

// A whole line to standard error, its line end added, after what standard
// output holds yet, so that in one log (2>&1) it follows the console text
// it explains.
void say(std::string line);
