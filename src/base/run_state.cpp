/*
 * Defines the one run record, which starts zero-filled as a static object.
 */
#include "base/run_state.h"

run_state rs;
