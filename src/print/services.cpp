#include "print/services.h"

std::string printer_prop_list;

void op_Druck() {}
void printer_properties(const std::string&) {}
void selfont_show() {}
