// The temporary files not yet in place, removed when a signal ends the
// program: a stop by Ctrl-C, a hang-up, a broken pipe, a timer or a limit
// leaves the targets as they were and no half-written file behind. A signal
// ignored when the program started stays ignored, and one that another part
// of the program handles is left to it; the program then dies of the signal
// it got, as it would have without the files.
#pragma once

#include <string>

// Creates a temporary file from pattern (its name ends in XXXXXX, which
// the call fills in) and keeps its name for a signal to remove; a signal
// that comes while it is made finds it kept. The descriptor, or -1 with
// errno set.
int make_temp(std::string &pattern);

// Names are kept and forgotten by the program's main thread.

// Forgets a name kept, once its file is in place or removed.
void release_temp(const std::string &name);
