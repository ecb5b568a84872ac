/*
 * Holds the shared cancel, running and rename state, which op_state_reset returns to idle.
 */
#include "frame/op_state.h"

int16_t abort_requested = 0;
bool op_running = false;
std::string op_names_old;
std::string op_names_new;

void op_state_reset() {
    abort_requested = 0;
    op_running = false;
    op_names_old.clear();
    op_names_new.clear();
}
