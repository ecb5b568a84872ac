// The one modal runner: every modal window of the program is shown through modal_run, so that a
// test can stand in for the user in any window, present or future, without code of its own.
//
// A window is known by its objectName or its class name, both the window's name ("WAYPOINT",
// "einfueg_q", "such", ...). In a test, queue what the user does before the call that opens
// the window:
//
//     modal_expect<such>([](such& d) {                 // the window expected next
//         QTest::keyClicks(d.stext, "mill");           // what the user does in it
//         QTest::mouseClick(d.nam[1], Qt::LeftButton);
//     }, "OK");                                        // how it closes: a click on OK
//     suchen_Click();                                  // returns once the window has closed
//
// The runner shows the window with its real event loop (exec), activates it, plays the script
// once the window's show handlers have run, then clicks the named button (it must be visible
// and enabled, as for a user). With no button named the script itself must close the window.
// Whatever the way, a window still open afterwards fails the test and is closed; a scripted
// window that closes before its script plays fails the test too. Scripts are taken in order, across
// windows, so a dialog opened from inside another (the duplicate dialog from the waypoint dialog's
// OK) takes the next script. A window that opens while no script waits for it, or another window
// than the one expected, fails the test and is not shown.
//
// A window closed while it is still being shown (its show handler lets events run, and the user
// is quick) ends its modal show there: exec() alone would wait for ever on the hidden window.
//
// Windows that close by themselves and ask nothing (the operation window, the start-up splash)
// run with ModalEnds::Itself: they need no script; a queued script for them is still used.
//
// A window belongs to an owner window: the one named in the call, else the one it was given when
// it was built (a message box), else dialog_owner_default(), else (no main window known yet) the
// window of its parent. A window with a parent is placed
// over its owner and raised with it; one without (the file chooser, centred on the screen) is
// the window manager's to place. While the window runs, questions and operations that name no
// owner belong to it. When it has closed, the keyboard focus goes back to its owner, whichever
// window the window manager would have chosen.
#pragma once
#include <QDialog>
#include <functional>
#include <string>
#include <vector>

enum class ModalEnds {
    ByUser,  // the window waits for the user (a script in tests)
    Itself,  // the window closes when its work is done
};

// Shows the dialog modally and returns its result (QDialog::Accepted / Rejected / done(n)).
// A window that already runs (asked for again from an event its own run delivers: a timer, a
// receiver's data, a long operation's event run) is not run a second time: it comes to the
// front as it is and the call returns Rejected, as a cancel. A window that has hidden itself
// is not running, even while its run is still returning (a request that came with the events
// of its closing): it runs again at once, and each of the two calls returns its own run's result.
int modal_run(QDialog* d, ModalEnds ends = ModalEnds::ByUser, QWidget* owner = nullptr);
// True while d runs in modal_run and is shown. Openers that fill a window before its run ask
// this first, so that the record a running window shows is never replaced under it.
bool modal_running(const QDialog* d);
// modal_running, and the running window brought to the front.
bool modal_raise_if_running(QDialog* d);
// True while any window is inside modal_run (closing ones too).
bool modal_busy();
// Runs 'request' from the event loop once no window is inside modal_run any more: a request
// from outside (a file handed over by a second start) waits for the operation or question that
// runs, without a timer that wakes the program while it waits.
void modal_when_idle(std::function<void()> request);

// ---- Tests ----
// Test mode: windows take their scripts; 'fail' is called with a message on every fault (the
// test main makes it a test failure). Off by default: modal_run is exec().
void modal_test_mode(std::function<void(const std::string&)> fail);
// Queues the script of the next window named 'window'. 'close_button' is the objectName of the
// button the runner clicks after the script ("" = the script closes the window).
void modal_expect(const std::string& window, std::function<void(QDialog&)> script,
                  const std::string& close_button = "");
template <class W>
void modal_expect(std::function<void(W&)> script, const std::string& close_button = "") {
    modal_expect(
        W::staticMetaObject.className(),
        [s = std::move(script)](QDialog& d) {
            if (auto* w = qobject_cast<W*>(&d)) s(*w);
        },
        close_button);
}
// Scripts not used yet (a test ends with none left over), and forgetting them.
size_t modal_pending();
void modal_reset();
// Names of the windows the runner has shown since the last call (and forgets them).
std::vector<std::string> modal_take_log();
