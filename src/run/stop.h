// The end of a run that a stage stopped: its message is out already.
#pragma once

#include "diagnosis/diagnosis.h"
#include "run/fault.h"

// Every open stream flushed and every gathered block written, then the line
// on standard error for why; returns the exit status, 1.
int stopped(const stop_fault &why, const outcome &o);

// The run as its line on standard error sees it, from the run state.
run_facts facts(const outcome &o);
