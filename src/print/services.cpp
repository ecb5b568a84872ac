#include "print/services.h"

#include "print/Print_head.h"
#include "print/Selprinter.h"
#include "print/printer.h"

std::string printer_prop_list;

void print_state_reset() {
    printer_prop_list.clear();
    print_headline.clear();
    print_head_reset();
    selprinter_reset();
    printer_reset();
}
