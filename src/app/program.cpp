/*
 * Sets up, starts and ends the program around the main window; startup_program_ends, read after
 * Form_Load, decides what program_start returns.
 */
#include "app/program.h"

#include <QApplication>

#include "app/Form1.h"
#include "app/startup.h"
#include "frame/comlog.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/single_instance.h"

void program_init() {
    QApplication::setApplicationName("Pelmora");
    ui_font_install();
    QApplication::setQuitOnLastWindowClosed(false);
}

bool program_start() {
    Form1* w = form1();
    // Set before Form_Load, so that start-up messages already have their parent window.
    dialogs_set_parent(w);
    w->Form_Load();
    return !startup_program_ends;
}

void program_end() {
    single_instance_stop();
    log_close();
}
