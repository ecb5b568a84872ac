// Every question to the user goes through one function each. Tests answer them from a queue and
// fail on a question nobody expected (see dialogs_test_mode).
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QMessageBox;
class QWidget;

// Buttons and icons as the program combines them.
enum MsgStyle : int {
    mb_ok = 0,
    mb_ok_cancel = 1,
    mb_abort_retry_ignore = 2,
    mb_yes_no_cancel = 3,
    mb_yes_no = 4,
    mb_retry_cancel = 5,
    mb_critical = 16,
    mb_question = 32,
    mb_exclamation = 48,
    mb_information = 64,
    mb_default2 = 256,
    mb_default3 = 512,
};
// Answers.
enum MsgResult : int {
    id_ok = 1,
    id_cancel = 2,
    id_abort = 3,
    id_retry = 4,
    id_ignore = 5,
    id_yes = 6,
    id_no = 7,
};

// Shows a message box (cp1252 texts) and returns the button chosen.
int msg_box(const std::string& prompt, int style = mb_ok, const std::string& title = "");
// The window msg_box shows (buttons, icon, default and escape button, title), not shown yet.
std::unique_ptr<QMessageBox> msg_box_window(const std::string& prompt, int style,
                                            const std::string& title);
// Asks for a line of text; "" when cancelled.
std::string input_box(const std::string& prompt, const std::string& title = "",
                      const std::string& preset = "");
// File dialogs; "" when cancelled. filter is a Qt name filter ("Waypoints (*.wp);;All (*)").
std::string file_dialog_open(const std::string& title, const std::string& dir,
                             const std::string& filter);
std::string file_dialog_save(const std::string& title, const std::string& dir,
                             const std::string& filter);

// The browse dialog of the file chooser: Qt's own (non-native) file dialog, where several files
// may be chosen. 'file' proposes the folder and name; 'filters' are Qt name filters, of which
// filter_index (0-based) is chosen at first and is the one used afterwards. Returns the chosen
// paths, none when cancelled. A scripted answer is the paths separated by "|".
std::vector<std::string> file_dialog_choose(bool save, const std::string& title,
                                            const std::string& file,
                                            const std::vector<std::string>& filters,
                                            int& filter_index);

// Shows "<message> in <procedure>" as a critical message: the report of a trapped fault.
void report_fault(const std::exception& e, const std::string& procedure);
void report_fault_text(const std::string& message, const std::string& procedure);

// Parent window of the dialogs (the main window once it exists).
void dialogs_set_parent(QWidget* w);

// The window the user works in: of the windows still shown (not minimised), the one last
// activated or last clicked or typed in, else the active window, else the main window given
// above. A question belongs to it: the window manager places the question over it and raises
// it, and no other window, with a modal question.
QWidget* working_window();
// Makes 'dialog' (a top-level window) a transient of 'owner' for the window manager, whatever
// its parent object: placed over the owner and raised with it, never with another window.
void dialog_owner_set(QWidget* dialog, QWidget* owner);
// A window with a parent (most have the main window) belongs to the window the user works in
// (the map window, the drawing panel, a dialog over them) for this showing, not to its parent.
void dialog_owner_choose(QWidget* dialog);
// The window 'dialog' is a transient of, or nullptr.
QWidget* dialog_owner(const QWidget* dialog);

// ---- Scripted answers for tests ----
struct DialogQuestion {
    enum Kind { Msg, Input, OpenFile, SaveFile } kind;
    std::string prompt;
    std::string title;
    int style = 0;
};
// In test mode no dialog is shown: each question takes the next queued answer; a question with
// an empty queue calls the handler (the test main makes it a test failure) and is answered with
// the first button / "".
void dialogs_test_mode(std::function<void(const DialogQuestion&)> unexpected);
void dialogs_expect_msg(int answer);
void dialogs_expect_input(const std::string& answer);
void dialogs_expect_file(const std::string& answer);
// Runs f once while the next message is open, standing for the events (timer ticks, ...) that
// arrive while a real message box waits for the user.
void dialogs_while_next_msg(std::function<void()> f);
// The same for the next input box (the user taking a while to type the answer).
void dialogs_while_next_input(std::function<void()> f);
// Questions asked since the last call (and forgets them).
std::vector<DialogQuestion> dialogs_take_log();
// Answers still queued (a test ends with none left over).
size_t dialogs_pending();
void dialogs_reset();
