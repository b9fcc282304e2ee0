#pragma once

// Copies the chosen table into wsel and sets the pass band fmin, fmax.
void select_weighting();
