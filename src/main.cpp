#include <QApplication>

#include "app/Form1.h"
#include "platform/dialogs.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Pelmora");
    Form1* w = form1();
    dialogs_set_parent(w);
    w->show();
    return QApplication::exec();
}
