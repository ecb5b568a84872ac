#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "app/Form1.h"
#include "app/comlog.h"
#include "app/shutdown.h"
#include "app/startup.h"
#include "platform/dialogs.h"
#include "platform/helpers.h"
#include "platform/single_instance.h"

namespace {
// For tests that start the program as a process: PELMORA_TEST_ANSWERS holds the answers to its
// questions, comma-separated ("yes", "no", "ok", "cancel", or "file:<path>" for a file dialog).
// Every question is then written to standard error instead of being shown.
void test_answers(const char* answers) {
    dialogs_test_mode([](const DialogQuestion& q) {
        std::fprintf(stderr, "unanswered: %s\n", q.prompt.c_str());
    });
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

class CloseFilter : public QObject {
  public:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Close && o == form1()) {
            if (!Form_QueryUnload_steps(form1())) {
                e->ignore();
                return true;
            }
            QApplication::quit();
        }
        if (e->type() == QEvent::Resize && o == form1()) Form_Resize_steps(form1());
        if (e->type() == QEvent::WindowStateChange && o == form1()) Form_Resize_steps(form1());
        return false;
    }
};
}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Pelmora");
    if (const char* a = std::getenv("PELMORA_TEST_ANSWERS")) test_answers(a);

    // The command line: one file name (the shell has removed any quotes).
    std::string command_line;
    for (int i = 1; i < argc; ++i) command_line += (i > 1 ? " " : "") + std::string(argv[i]);

    Form1* w = form1();
    dialogs_set_parent(w);
    CloseFilter filter;
    w->installEventFilter(&filter);
    int rc = 0;
    if (Form_Load_steps(w, command_line)) {
        QApplication::setQuitOnLastWindowClosed(false);
        // For tests: chooses File / Exit once the start-up is done.
        if (std::getenv("PELMORA_TEST_EXIT")) QTimer::singleShot(0, w, [w] { w->Ende->trigger(); });
        rc = QApplication::exec();
    }
    single_instance_stop();
    log_close();
    if (std::getenv("PELMORA_TEST_ANSWERS"))
        for (const DialogQuestion& q : dialogs_take_log())
            std::fprintf(stderr, "question: %s\n", q.prompt.c_str());
    return rc;
}
