// Frame handlers of the main window: start-up, shutdown, layout on resize, window keys.
#include <QApplication>

#include "app/Form1.h"
#include "app/op.h"
#include "app/shutdown.h"
#include "app/startup.h"

void Form1::Form_Load() {
    QStringList args = QCoreApplication::arguments();
    std::vector<std::string> a;
    for (int i = 1; i < args.size(); ++i) a.push_back(args[i].toLocal8Bit().toStdString());
    if (!Form_Load_steps(this, command_line_from_args(a))) startup_program_ends = true;
}

bool Form1::Form_QueryUnload() {
    if (!Form_QueryUnload_steps(this)) return true;
    // The shutdown has run to its end: the program ends, whatever windows are open. The event
    // loop is left directly: a quit would first ask every window to close, and the map window,
    // which only minimises on close, would cancel it.
    op2()->hide();
    if (startup_finished) QCoreApplication::exit(0);
    return false;
}

void Form1::Form_Resize() {
    Form_Resize_steps(this);
}

void Form1::Form_KeyUp(int key, int shift) {
    Form_KeyUp_steps(key, shift);
}
