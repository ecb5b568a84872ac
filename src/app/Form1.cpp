#include "app/Form1.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

Form1::Form1(QWidget* parent) : QMainWindow(parent) {
    setObjectName("Form1");
    setWindowTitle("Pelmora");
    resize(6060 / 15, 5640 / 15);
    menu_datei = menuBar()->addMenu("&File");
    Ende = menu_datei->addAction("E&xit");
    connect(Ende, &QAction::triggered, this, &QWidget::close);
    menu_hilfe = menuBar()->addMenu("&Help");
}

Form1* form1() {
    static Form1* w = nullptr;
    if (!w) w = new Form1();
    return w;
}
