#pragma once

#include "run/fault.h"

// Banner and the four prompts; opens the input file, the output file and
// wint.out. Writes units, weighting, the names of the run's own files (wint.out
// and the tables) and the streams and keys of the input, the output and
// wint.out; false when the run stops (why set).
bool get_inputs(stop_fault &why);
