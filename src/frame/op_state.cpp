#include "frame/op_state.h"

int16_t abort_requested = 0;
std::string op_names_old;
std::string op_names_new;
