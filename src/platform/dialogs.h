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

// Every question belongs to a window, its owner: the window manager places the question over
// it and raises it, and no other window, with the question; the keyboard focus goes back to it
// once the question is answered. A caller names the owner (a window's handler passes its
// window); a question that names none, or a window not shown, belongs to dialog_owner_default().

// Shows a message box (cp1252 texts) and returns the button chosen.
int msg_box(const std::string& prompt, int style = mb_ok, const std::string& title = "",
            QWidget* owner = nullptr);
// The window msg_box shows (buttons, icon, default and escape button, title, owner), not shown
// yet.
std::unique_ptr<QMessageBox> msg_box_window(const std::string& prompt, int style,
                                            const std::string& title, QWidget* owner = nullptr);
// Asks for a line of text; "" when cancelled.
std::string input_box(const std::string& prompt, const std::string& title = "",
                      const std::string& preset = "", QWidget* owner = nullptr);
// File dialogs; "" when cancelled. filter is a Qt name filter ("Waypoints (*.wp);;All (*)").
std::string file_dialog_open(const std::string& title, const std::string& dir,
                             const std::string& filter, QWidget* owner = nullptr);
std::string file_dialog_save(const std::string& title, const std::string& dir,
                             const std::string& filter, QWidget* owner = nullptr);

// The browse dialog of the file chooser: Qt's own (non-native) file dialog, where several files
// may be chosen. 'file' proposes the folder and name; 'filters' are Qt name filters, of which
// filter_index (0-based) is chosen at first and is the one used afterwards. Returns the chosen
// paths, none when cancelled. A scripted answer is the paths separated by "|".
std::vector<std::string> file_dialog_choose(bool save, const std::string& title,
                                            const std::string& file,
                                            const std::vector<std::string>& filters,
                                            int& filter_index, QWidget* owner = nullptr);

// Shows "<message> in <procedure>" as a critical message: the report of a trapped fault.
void report_fault(const std::exception& e, const std::string& procedure);
void report_fault_text(const std::string& message, const std::string& procedure);

// The main window once it exists: the owner of whatever names no other.
void dialogs_set_parent(QWidget* w);

// The owner of a question, dialog or operation that names none: the window of the innermost
// DialogOwnerScope that is still shown, else the main window.
QWidget* dialog_owner_default();
// While it lives, what names no owner belongs to 'owner' (its window). A window's handler that
// reaches questions or operations through code below it (the drawing pass, a track read) opens
// one for its window; the modal runner opens one for the window it runs, so that questions from
// that window's handlers and from its operation belong to it.
class DialogOwnerScope {
  public:
    explicit DialogOwnerScope(QWidget* owner);
    ~DialogOwnerScope();
    DialogOwnerScope(const DialogOwnerScope&) = delete;
    DialogOwnerScope& operator=(const DialogOwnerScope&) = delete;
};
// A handler of the window 'owner' that reaches questions or operations through code below it:
// runs 'f' inside a DialogOwnerScope for the window.
template <class F>
auto owned_by(QWidget* owner, F f) {
    return [owner, f] {
        const DialogOwnerScope scope(owner);
        f();
    };
}
// Makes 'dialog' (a top-level window) a transient of the window of 'owner' for the window
// manager, whatever its parent object: placed over the owner and raised with it, never with
// another window. Holds for each showing from here on.
void dialog_owner_set(QWidget* dialog, QWidget* owner);
// The window 'dialog' belongs to (as set above, else its transient parent), or nullptr.
QWidget* dialog_owner(const QWidget* dialog);

// ---- Scripted answers for tests ----
struct DialogQuestion {
    enum Kind { Msg, Input, OpenFile, SaveFile } kind;
    std::string prompt;
    std::string title;
    int style = 0;
    const QWidget* owner = nullptr;  // the window the question belongs to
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
