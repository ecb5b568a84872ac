// The route chooser `selrou`: the routes as a list, one row per route, in one of four modes set
// by the caller in its label `com`: pick one route among the later ("L") or earlier ("l") ones
// than the route menu shows (a click picks and closes), reorder the routes by dragging ("V"),
// or select several routes ("S", the waypoint list's sort by the nearest leg of chosen routes).
#pragma once
#include <QDialog>
#include <string>

#include "platform/controls.h"
#include "platform/listview.h"
#include "routes/route_listmarks.h"

class selrou : public QDialog {
    Q_OBJECT
  public:
    explicit selrou(QWidget* parent = nullptr);
    ListView* routen_m = nullptr;
    CommandButton* OK = nullptr;
    Label* com = nullptr;  // the mode letter (hidden)

    void Form_Activate();
    // Rows of the routes 0..route_last, selected as 'sel' says (one flag per route), then the
    // empty last row unless the mode picks.
    void fill(const std::vector<bool>& sel);
    int16_t drag = 0;      // -1 while a drag runs in mode "V"
    double last_y = 0;     // twips
    int pointer = 1;       // 1 arrow, 7 up-down, 12 no drop, 99 drag picture
    ListPress press;

  protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

  private:
    void mouse_down(int row, int shift);
    void mouse_move(double y);
    void mouse_up(double x, double y);
};

selrou& selrou_form();
// Shows the chooser modally with the caption and the mode letter.
void selrou_show(const std::string& caption, const std::string& mode);
// Pure: the new order of the routes 0..last after selected ones are dropped on row a (0-based;
// last + 1 is the empty last row). order[k] is the old index of the route now at k.
std::vector<int> selrou_drop_order(const std::vector<bool>& selected, int a);
// The drop picture of the route lists (pointer 99).
QCursor route_drag_cursor();
void selrou_reset();
