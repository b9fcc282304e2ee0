#pragma once

// Reads the pairs of fp[slot_in] into freq and amp, converts G^2/Hz to
// (m/s^2)^2/Hz, sets npts and closes the input stream.
void read_input_data();
