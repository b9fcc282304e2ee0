// A companion's whole standard output at once, its failure told.
#pragma once

#include <string>

// Writes text to standard output and flushes it: 0, or 1 when it could not
// be written, with a line on standard error saying so when say is set.
int emit(const std::string &text, bool say);
