#include "routes/services.h"

void T_to_R(std::string&) {}
