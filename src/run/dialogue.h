#pragma once

// Banner and the four prompts; opens the input file, the output file and
// wint.out. Writes units, choice, filename and fp slots 0 to 2.
void get_inputs();
