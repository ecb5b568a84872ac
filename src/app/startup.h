// Start-up of the program (the main window's load) and the receiving side of the
// single-instance hand-over.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class Form1;

extern std::string start_dir;           // current folder at program start, restored at shutdown
extern int32_t system_menu_colour;      // the system's menu-bar colour (blue-green-red)
extern std::string wayp_file_pending;   // waypoint file named on the command line, to be opened
extern std::string track_file_pending;  // track file named on the command line, to be opened

// The main window's file-open command: opens wayp_file_pending without the chooser, or shows the
// file chooser for a waypoint file.
void Wayp_Datei_lesen_Click();
// Writes one line to standard error while frame_test_trace_on is set, so that a test that starts
// the program as a separate process can follow the single-instance hand-over; silent otherwise.
// Only the test host (tests/host) sets it.
extern bool frame_test_trace_on;
void frame_test_trace(const std::string& line);

// The start-up: steps 0 to 19. A run-time fault shows "<message> in Form_Load at <step>" and
// skips the remaining steps (the window stays and the program runs on). Returns false when the
// program ends inside the start-up (a second start handed over, or Datum.ini missing).
bool Form_Load_steps(Form1* f, const std::string& command_line);
// Step of the start-up reached (for the fault report), -1 before it began.
extern int startup_step;
// True once the start-up has shown the main window.
extern bool startup_finished;
// Set when the program ends inside the start-up (Form_Load): the caller ends it.
extern bool startup_program_ends;

// Installs a delivered data file base & ".ins" as base & ".ini" in the program folder when the
// program folder holds no such ".ini" yet; an existing ".ini" of the user is never overwritten.
// Errors are ignored.
void install_ini_from_ins(const std::string& base);
// The delivered tables Datum, symbol_2 and symbol_3 (".ins" to ".ini").
void install_delivered_files();

// Defaults of the recent-file keys Last_W0, Last_T0, Last_K0 when they are empty.
void recent_file_defaults(const std::string& ini);

// Step 5: when another instance runs, asks (text 990, No default). No: hands the command line
// over and returns false (the program ends; when nobody answers, a message says the file was not
// opened). Yes: returns true, the caller captions the window "Pelmora2". A sole instance starts
// listening for hand-overs and returns true.
bool second_start(const std::string& command_line, bool& second_instance);

// [Main] Opt: sort index, position format index, datum index.
struct ListOptions {
    int sort, posform, datum;
};
std::optional<ListOptions> list_options_parse(const std::string& opt);

// [Main] pos_main, in twips: place clamped onto the screen, the state, and the size when given.
struct WindowPlace {
    double left, top;
    int state;
    bool sized;
    double height, width;
};
WindowPlace pos_main_parse(const std::string& text, double screen_width, double screen_height,
                           double design_width, double window_height);

// Profile key col_main: the width for each of 'columns' columns (none where the text ran out).
// A list of seven widths saved without the altitude column gets 500 for column 3.
std::vector<std::optional<double>> col_main_parse(const std::string& text, int columns,
                                                  bool altitude_on);

// The command line of this start from the program's arguments, joined by blanks. A file named
// by a relative path is made absolute against the current folder (taken before the start-up
// changes it), so that the name still finds the file in the program folder and in a running
// instance it is handed to; a bare name that is not found there is kept for the lookup in the
// folder of the last file.
std::string command_line_from_args(const std::vector<std::string>& args);
// Takes a command line (or a handed-over text): a named ".wp" file becomes wayp_file_pending, a
// ".t" file track_file_pending (a bare name is looked for in the folder of the last such file);
// then the file-open command runs when a waypoint file is pending or force is set, and the
// drawing panel opens for a pending track.
void wayp_open_named_file(std::string& text, bool force);
// The text handed over by a second start: the main window comes to the front and opens it.
// Texts that arrive before the start-up has finished are kept until then.
void handover_received(const std::string& text);
