#pragma once

// Reads the pairs of fp[slot_in] into freq and amp, converts G^2/Hz to
// (m/s^2)^2/Hz, sets npts, left and stuck and closes the input stream.
// False when a read failed (fault_file, its errno in err): what was read
// before it is not a spectrum.
bool read_spectrum();

// read_spectrum, stopping the run when a read fails.
void read_input_data();
