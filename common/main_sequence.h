#pragma once

// Runs a program's main sequence between the common initialisation and finalisation. Whatever
// escapes ends the program there, quietly: no box, nothing more written, exit code 0.
int RunMainSequence(int (*sequence)());
