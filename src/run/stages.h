// The stages of the dialogue run after the dialogue (run/dialogue.h), in
// the order main calls them. Each works on the run state, prints its progress
// and figures, and puts what it learns into the outcome; false when the run
// stops, its message printed and why set.
#pragma once

#include "diagnosis/diagnosis.h"
#include "run/fault.h"

// Reads the input stream into freq, amp and npts and closes it; sets left
// and stuck.
bool read_input_data(outcome &o, stop_fault &why);

// Fills the tables and writes them to wk.out .. wb.out in dB, converts them
// to power factors and selects the chosen weighting with its pass band.
bool calculate_weights(stop_fault &why);

// The overall input level from freq and amp (the first frequency raised to
// 0.0001 Hz where below): lin and falls.
bool integrate_input_psd(outcome &o, stop_fault &why);

// Weights amp in place, writing wint.out and the output file: nout.
bool apply_weights(outcome &o, stop_fault &why);

// The overall weighted level over the pass band: lout and nseg.
bool integrate_output_psd(outcome &o, stop_fault &why);
