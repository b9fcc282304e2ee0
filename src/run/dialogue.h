#pragma once

#include "run/fault.h"

// Banner and the four prompts; opens the input file, the output file and
// wint.out. Writes units, choice, and filename, fp and key of slots 0 to 2;
// false when the run stops (why set).
bool get_inputs(fault &why);
