// The line on standard error that says why a run of corvane-record ends
// without a result.
#pragma once

#include <string>

// "corvane-record: NAME[:LINE]: why[: "text"]", NAME and the line's text
// shown in printable ASCII; no line number for line 0, and no text then.
void say_at(const std::string &name, long long line, const std::string &why, const std::string &text = "");
