/*
 * Defines the one run state that main and the stages share.
 */
#include "run/run_state.h"

run_state rs;
