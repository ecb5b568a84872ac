// Shutdown of the program (the main window's unload query): save offers, the settings written at
// exit, printer property offers, emptying the list; and the main window's key handling.
#pragma once
#include <string>
#include <vector>

class Form1;

// Runs the shutdown. Returns false when the user cancelled it (or a save failed): the program
// runs on. True: everything is written and the list emptied; the caller ends the program.
bool Form_QueryUnload_steps(Form1* f);
// Ctrl+F6: focus to the drawing panel, else the route window. True when handled.
bool Form_KeyUp_steps(int key_code, int shift);
// Follows the main window's state and size (minimise hides the child windows, restore shows
// them; controls follow the size).
void Form_Resize_steps(Form1* f);

// Key texts written at exit.
std::string opt_key_text(int sort, int posform, int datum);  // " 2 0 5"
// Place numbers in twips: each "0.0 " except the last "0.0".
std::string pos_key_text(const std::vector<double>& numbers);
// left, top, state, ",", height, width: "1200.0 800.0 0,5640.0 6060.0".
std::string pos_main_text(double left, double top, int state, double height, double width);
// Column widths, each "0.0 " (the list ends in a blank).
std::string col_key_text(const std::vector<double>& widths);
