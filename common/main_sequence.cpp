#include "common/main_sequence.h"

#include "common/common_settings.h"

int RunMainSequence(int (*sequence)()) {
    try {
        CommonInitialization();
        sequence();
    } catch (...) {
        // Refusals are told by boxes; an unforeseen failure ends the run where it happened.
    }
    CommonFinalization();
    return 0;
}
