// Program folder, data-file lookup, letting events run, and the clocks.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

// Lets pending events run (input, timers, serial receive, repaint), as loops that wait must.
void do_events();
// The same without the user's input: clicks and keys wait in the window system's queue until
// events run in full again, and come then in their order (timers, serial receive and repaint
// run now).
void do_events_no_input();
// Waits ms milliseconds while letting events run. The wait sleeps in the event loop and wakes
// only for events and at its end, so a program waiting this way rests.
void do_events_for(int ms);
// Lets events run until done() holds or ms milliseconds have passed (ms < 0: no time limit);
// done() is asked after each wake of the event loop, which sleeps in between. True when done()
// held.
bool do_events_until(const std::function<bool()>& done, int ms);

// The hourglass pointer for the life of the object, over every window of the program. Nests
// (each restores what it set); does nothing without a graphical application (console tools,
// tests without widgets).
struct BusyCursor {
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

// A busy flag of the program's kind (-1 while the program itself changes what the flag guards,
// so that the change handlers it raises hold back; 0 otherwise) set for the life of the object.
// The flag gets its earlier value back when the scope ends, an exception included; nests.
class BusyFlag {
  public:
    explicit BusyFlag(int16_t& flag) : flag_(flag), before_(flag) { flag_ = -1; }
    ~BusyFlag() { flag_ = before_; }
    BusyFlag(const BusyFlag&) = delete;
    BusyFlag& operator=(const BusyFlag&) = delete;

  private:
    int16_t& flag_;
    int16_t before_;
};

// The program folder: $PELMORA_HOME when set, else ~/.local/share/pelmora; created when missing.
// Ends with no "/".
std::string prog_dir();
// Folder of the delivered data files beside the executable (build/data), or $PELMORA_DATA.
std::string delivered_data_dir();
// Path of the file named 'name' in 'dir', matched without regard to case ("SYMBOL_2.INI" finds
// "symbol_2.ini"); the exact path dir/name when nothing matches.
std::string find_file_nocase(const std::string& dir, const std::string& name);
// prog_dir() joined with find_file_nocase.
std::string prog_file(const std::string& name);
// The program folder exists (prog_dir creates it when it can).
bool prog_dir_exists();

// Monotonic milliseconds, for time-outs, pacing and progress.
int64_t mono_ms();
// Time of day in seconds since local midnight (VB's Timer), for what is shown.
double timer_seconds();
// Local date and time now as a day number (days since 1899-12-30).
double now_day_number();
// The PC clock as the receiver clock compares and sets it: now as a local day number, and setting
// it (needs CAP_SYS_TIME; false with the reason when refused). Tests of the receiver clock stand
// in for the PC's clock here; the defaults are now_day_number and the system call.
extern double (*pc_clock_now)();
extern bool (*pc_clock_set)(double local_day, std::string& error);
// Both back to the real PC clock.
void pc_clock_reset();
