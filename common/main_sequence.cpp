#include "common/main_sequence.h"

#include "common/common_settings.h"

int RunMainSequence(int (*sequence)()) {
    try {
        CommonInitialization();
        sequence();
    } catch (...) {
        // Refusals are told by boxes; an unforeseen failure ends the run where it happened. The exit
        // code stays 0 on this path as on every other: no failure is ever told by the exit code.
    }
    CommonFinalization();
    return 0;
}
