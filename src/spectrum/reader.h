#pragma once

// Opens the input, name_of(slot_in), to read into fp[slot_in], keeping
// which file it is; 0, or the errno why not (EISDIR for a folder, which
// opens on some systems but reads as nothing).
int open_spectrum();

// Reads the pairs of fp[slot_in] into freq and amp, converts G^2/Hz to
// (m/s^2)^2/Hz, sets npts, left and stuck and closes the input stream.
// False when a read failed (fault_file, its errno in err): what was read
// before it is not a spectrum.
bool read_spectrum();

// read_spectrum, stopping the run when a read fails.
void read_input_data();
