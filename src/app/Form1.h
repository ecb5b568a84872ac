// The main window: holds the waypoint list and owns the program's life.
#pragma once
#include <QMainWindow>

class QMenu;
class QAction;

class Form1 : public QMainWindow {
    Q_OBJECT
  public:
    explicit Form1(QWidget* parent = nullptr);

    // Menus of the menu bar (entries are added by the subsystems that own them).
    QMenu* menu_datei = nullptr;  // File
    QMenu* menu_hilfe = nullptr;  // Help
    QAction* Ende = nullptr;      // File / Exit
};

// The one main window; created on first use.
Form1* form1();
