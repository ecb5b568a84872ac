// Mouse and keys on the route table: a click makes a row current (where inserted points go),
// keys run the edit commands, the right button opens the edit menu, and dragging moves the
// marked block of points to another place, with a pointer and the arrow showing where it would
// land and scrolling at the list's edges.
#include <QMenu>
#include <chrono>
#include <thread>

#include "mapwin/services.h"
#include "platform/uidx.h"
#include "render/services.h"
#include "routes/Routen.h"
#include "routes/services.h"
#include "routes/route_ops.h"
#include "routes/selrou.h"
#include "waypoints/wayp_store.h"

// Turns mouse and key events on the table into changes of the current row, the marks and the order
// of the points. A press sets the current row and starts a possible drag, moving shows the landing
// place, and the release either completes a click or moves the block in the record and rebuilds
// the table. The steps share the drag flag, the press data and the block limits from
// route_sel_update, which must therefore run after each change of marks.
void Routen::W_Liste2_ItemClick(int row) {
    route_point_current = row;
    route_arrow_set(-1);
    route_sel_update();
}

void Routen::W_Liste2_Click() {
    // While a leg field has the focus, a refresh would overwrite what is being typed.
    if (!speed_focus && !korr_focus && !anw_focus) route_sel_update();
}

void Routen::W_Liste2_KeyUp(int key, int shift) {
    // Delete and Backspace work with any shift state; the other keys need exactly Ctrl (2) or
    // Shift (1).
    if (key == 46 || key == 8)
        m_w_entf_Click();
    else if ((key == 67 || key == 45) && shift == 2)
        m_w_kop_Click();
    else if ((key == 86 && shift == 2) || (key == 45 && shift == 1))
        m_w_einf_Click();
    else if (key == 88 && shift == 2)
        m_w_aus_Click();
    else if (key == 65 && shift == 2)
        alle_Click();
}

void Routen::set_pointer(int p) {
    pointer = p;
    QWidget* v = W_Liste2->viewport();
    switch (p) {
        case 7:
            v->setCursor(Qt::SizeVerCursor);
            break;
        case 12:
            v->setCursor(Qt::ForbiddenCursor);
            break;
        case 99:
            v->setCursor(route_drag_cursor());
            break;
        default:
            v->unsetCursor();
            break;
    }
}

void Routen::W_Liste2_MouseDown(int button, int row, int shift) {
    if (button == 2) {
        popup_edit_menu();
        return;
    }
    if (button == 1) {
        // The marks come first, because W_Liste2_ItemClick reads them through route_sel_update.
        list_press_marks(W_Liste2, press, row, shift);
        if (row >= 0) W_Liste2_ItemClick(row);
    } else {
        press.row = -1;
        press.deferred = false;
    }
    middle_drag = button == 4;
    route_list_drag = -1;
}

void Routen::W_Liste2_MouseMove(double x, double y) {
    if (!route_list_drag) {
        route_arrow_set(-1);
        last_y = y;
        return;
    }
    const int r = W_Liste2->HitTest(x, y);
    if (r < 0) {
        set_pointer(12);
        last_y = y;
        return;
    }
    const int rows = W_Liste2->Count();
    const bool marked = W_Liste2->Selected(r);
    int d = r;
    // Dropping right before the row after the block would change nothing, so the target goes one
    // row further: with rows 2 to 3 marked, row 4 becomes 5.
    if (r == route_mark_to + 1 && r < rows - 1) d = r + 1;
    route_arrow_set(marked ? -2 : d);
    set_pointer(route_mark_from < 0 ? 12 : marked ? 7 : 99);
    const int top = W_Liste2->TopRow();
    // Scrolling follows the direction of the mouse and keeps a neighbouring row in view.
    if (y > last_y && r + 1 < rows)
        W_Liste2->EnsureVisible(r + 1);
    else if (y < last_y && r >= 2)
        W_Liste2->EnsureVisible(r - 2);
    // The pause holds scrolling to at most 20 steps a second. The direct repaint shows the step
    // before the thread sleeps.
    if (W_Liste2->TopRow() != top) {
        repaint();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    last_y = y;
}

void Routen::W_Liste2_MouseUp(double x, double y) {
    set_pointer(1);
    int b = W_Liste2->HitTest(x, y);
    const int rows = W_Liste2->Count();
    const int c = route_point_current;
    // A left drag starts on a row; a middle drag moves the block marked before it.
    const bool moves = route_list_drag && (press.row >= 0 || middle_drag) && c + 1 < rows &&
                       b != c && route_mark_from >= 0 && b >= 0;
    middle_drag = false;
    if (!moves) {
        list_release_marks(W_Liste2, press, b);
        if (press.row >= 0) W_Liste2_Click();
        route_list_drag = 0;
        press.row = -1;
        press.deferred = false;
        return;
    }
    // Runs while the record still has the old order of points; the matching call with 1 follows
    // the move.
    if (map_window_state != 0) route_zeichnen(0, -1);
    if (b == route_mark_to + 1 && b < rows - 1) ++b;
    RouteRecord& r = routes[uidx(route_current)];
    RoutePoints l = route_lists_of(r);
    const size_t from = static_cast<size_t>(route_mark_from),
                 to = static_cast<size_t>(route_mark_to);
    const size_t v = route_lists_move(l, from, to, static_cast<size_t>(b));
    const size_t w = v + (to - from + 1);
    route_lists_store(r, l);
    // With rows 2 to 3 dropped at 6 the current row becomes 5; dropped at 1 it becomes 1.
    route_point_current = b > route_mark_from ? b - 1 : b;
    Route_set_W_Liste(1);
    // The rebuild marked just the current row, so the moved block is marked again and its limits
    // read anew.
    route_table_mark_only(static_cast<store_index>(v), static_cast<store_index>(w) - 1);
    route_sel_update();
    route_arrow_set(-1);
    if (map_window_state != 0) route_zeichnen(1, -1);
    wayp_modified = -1;
    route_list_drag = 0;
    press.row = -1;
    press.deferred = false;
}
