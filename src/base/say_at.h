// The line on standard error that says why a record or a table read as
// one gives no result.
#pragma once

#include <string>

// "PROGRAM: NAME[:LINE]: why[: "text"]", NAME and the line's text
// shown in printable ASCII; no line number for line 0, and no text then.
void say_at(const std::string &name, long long line, const std::string &why, const std::string &text = "");

// The line of a read that gave no result: the system's reason where a call
// failed (err), else the fault at its line, as say_at.
void say_fault(const std::string &name, int err, long long line, const std::string &why, const std::string &text);
// The same line as text, without its line end, for a caller that says it
// later (records weighed at once say theirs in the order given).
std::string fault_line(const std::string &name, int err, long long line, const std::string &why,
                       const std::string &text);
