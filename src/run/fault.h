// Why the dialogue run stopped early: what its line on standard error
// explains after the stop's own message on standard output.
#pragma once

enum class stop_kind {
    no_answer,      // standard input ended before an answer
    low_amp,        // an amplitude below 1e-60, input stage
    low_freq,       // a frequency below 1e-60
    low_weighted,   // a weighted amplitude below 1e-60, output stage
    interp,         // an interpolated factor above both neighbouring band factors
    file,           // a call on the file of slot failed with errno err
    clash,          // the file of slot is that of slot other, opened already
};

struct stop_fault {
    stop_kind kind;
    long point;   // low_*: the point the check failed at
    int slot;     // file, clash: the file's slot
    int err;      // file: the errno of the failed call
    int other;    // clash: the slot whose file it is
};
