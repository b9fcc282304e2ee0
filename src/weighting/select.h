#pragma once

// The table of one weighting in the record, 1 Wk to 7 Wb. ORDER W
double *table(long choice);

// Copies the chosen table into wsel and sets the pass band fmin, fmax.
void select_weighting();
