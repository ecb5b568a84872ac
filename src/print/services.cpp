#include "print/services.h"

std::string printer_prop_list;

void printer_properties(const std::string&) {}
void selfont_show() {}
