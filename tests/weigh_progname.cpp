// The pipeline's lines name the program first: here, as the program that
// runs it alone. (The Windows unit tests take the harness's.)
#include "base/say.h"

const char progname[] = "corvane-record";
