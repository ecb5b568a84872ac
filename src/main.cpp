#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "app/startup.h"
#include "frame/Form1.h"
#include "frame/comlog.h"
#include "frame/zeich_st.h"
#include "mapwin/services.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/fault_guard.h"
#include "platform/helpers.h"
#include "platform/modal.h"
#include "platform/single_instance.h"

namespace {
// For tests that start the program as a process: PELMORA_TEST_ANSWERS holds the answers to its
// questions, comma-separated ("yes", "no", "ok", "cancel", or "file:<path>" for a file dialog).
// The questions are then written to standard error instead of being shown.
void test_answers(const char* answers) {
    dialogs_test_mode([](const DialogQuestion& q) {
        std::fprintf(stderr, "unanswered: %s\n", q.prompt.c_str());
    });
    // A window that waits for the user cannot be answered from outside: it is reported and not
    // shown (the file chooser at start-up is then cancelled).
    modal_test_mode([](const std::string& fault) { std::fprintf(stderr, "%s\n", fault.c_str()); });
    std::string rest = answers;
    while (!rest.empty()) {
        std::string a = feld_next(rest, ',');
        if (a.rfind("file:", 0) == 0)
            dialogs_expect_file(a.substr(5));
        else
            dialogs_expect_msg(a == "yes"      ? id_yes
                               : a == "no"     ? id_no
                               : a == "cancel" ? id_cancel
                                               : id_ok);
    }
}

// A click of the left mouse button in the middle of a widget, as the window system hands it in.
void test_click(QWidget* w) {
    const QPointF c = QRectF(w->rect()).center();
    QMouseEvent press(QEvent::MouseButtonPress, c, w->mapToGlobal(c), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, c, w->mapToGlobal(c), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}
}  // namespace

int main(int argc, char** argv) {
    GuardedApplication app(argc, argv);
    QApplication::setApplicationName("Pelmora");
    ui_font_install();
    // The main window's shutdown ends the program; op2 or another window left up does not keep
    // it running, and nothing else ends it.
    QApplication::setQuitOnLastWindowClosed(false);
    const char* answers = std::getenv("PELMORA_TEST_ANSWERS");
    if (answers) test_answers(answers);

    Form1* w = form1();
    dialogs_set_parent(w);
    w->Form_Load();
    int rc = 0;
    if (!startup_program_ends) {
        // For tests: draws the map (the main window's map button, then the panel's Draw button)
        // once the start-up is done.
        if (std::getenv("PELMORA_TEST_MAP"))
            QTimer::singleShot(0, w, [w] {
                test_click(w->zeich_akt);
                if (zeich_st_form) test_click(zeich_st()->OK[0]);
                if (zeich_form && zeich_form->isVisible()) frame_test_trace("map shown");
            });
        // For tests: chooses File / Exit once the start-up is done.
        if (std::getenv("PELMORA_TEST_EXIT")) QTimer::singleShot(0, w, [w] { w->Ende->trigger(); });
        rc = QApplication::exec();
    }
    single_instance_stop();
    log_close();
    if (answers)
        for (const DialogQuestion& q : dialogs_take_log())
            std::fprintf(stderr, "question: %s\n", q.prompt.c_str());
    return rc;
}
