// What the other subsystems use of the printing: the list printing that the operation window
// runs for "DRU", and the printers whose driver properties were opened in this run, which the
// shutdown offers again.
//
// Every name here has exactly one definition in the library (src/print).
#pragma once
#include <cstdint>
#include <string>

class QPagedPaintDevice;

// Device names whose properties dialog was opened in this run, each followed by a TAB, in the
// order of first opening; empty at start.
extern std::string printer_prop_list;

// The printer choice, the printer settings of the run, the dialogs and the list of printers
// whose properties were opened, as the program starts.
void print_state_reset();

// Runner of "DRU": prints the waypoint list and/or the route lists chosen in selwp.
void op_Druck();
// Opens the properties dialog of the printer driver 'name', owned by the main window.
void printer_properties(const std::string& name);
// The drawing properties dialog, modal.
void selfont_show();

// The printer choice of the drawing: lets the user choose a printer (the test-strip button shown
// when strip_button), sets it to the orientation (landscape -1) and checks the page; true when a
// printer was chosen and not cancelled. printer_device() is then the chosen printer.
bool druck_setup(int16_t landscape, bool strip_button);
QPagedPaintDevice* printer_device();
// The print heading dialog for the target pri (1 the printer, 0 the map window); returns the
// heading's font size it settled on.
int16_t print_head_show(int16_t pri);
// The heading line of the map printing as the heading dialog left it; a scale at its end is
// written "<###>" (the drawing puts the scale of each sheet there).
extern std::string print_headline;
