// The main window's waypoint list and the boxes over it: their events connected to the list
// commands (waypoints/list_commands.h) and to the choices of format, zone and datum.
#include "app/Form1_list.h"

#include <QCursor>
#include <QMenu>

#include "app/Form1.h"
#include "app/posform_choice.h"
#include "app/services.h"
#include "platform/controls.h"
#include "platform/listview.h"
#include "routes/route_store.h"
#include "waypoints/WAYPOINT.h"
#include "waypoints/list_commands.h"
#include "waypoints/such.h"
#include "waypoints/wayp_clip.h"
#include "waypoints/wayp_delete.h"

// Runs before the Edit menu shows, from the menu bar as well as from a right click in the list, so
// both entries follow the clipboard as it is at that moment. Each entry has its own clip_check
// call, and a non-empty result enables it.
void bbb_Click() {
    Form1* f = form1();
    f->B_einfueg->setEnabled(!clip_check(4).empty());
    f->B_test->setEnabled(!clip_check(0).empty());
}

void wdialog_install() {
    list_commands_connect();
}

void list_commands_connect() {
    // Only the signal connections stand behind this flag: QObject::connect adds a further
    // connection on each call, so a second run would carry out every command twice. The handlers
    // below are plain assignments that replace the earlier one, so they may be set again.
    static bool done = false;
    Form1* f = form1();
    if (!done) {
        done = true;
        // Skips a menu entry that was not created. h is captured by value because the connection
        // outlives this call.
        auto on = [f](QAction* a, void (*h)()) {
            if (a) QObject::connect(a, &QAction::triggered, f, [h] { h(); });
        };
        on(f->B_alle, B_alle_Click);
        on(f->mark_inv, mark_inv_Click);
        on(f->mark_g, mark_g_Click);
        on(f->B_loesch, B_loesch_Click);
        on(f->B_aus, B_aus_Click);
        on(f->B_kop, B_kop_Click);
        on(f->B_einfueg, B_einfueg_Click);
        on(f->B_test, B_test_Click);
        on(f->suchen, suchen_Click);
        on(f->neu_mitt, neu_mitt_Click);
        if (f->wayp_neu)
            QObject::connect(f->wayp_neu, &QAction::triggered, f, [] { wayp_list_clear(0); });
        if (f->bbb) QObject::connect(f->bbb, &QMenu::aboutToShow, f, [] { bbb_Click(); });
        // The title the user changes belongs to the list; a key that changes nothing (Esc,
        // Return) does not change the list, nor does a title the program sets.
        QObject::connect(f->wayp_titel, &QLineEdit::textEdited, f, [] { wayp_modified = -1; });
    }
    ListView* l = f->Waypl2;
    l->Click = [] { Waypl2_Click(); };
    l->ItemClick = [](int row) { Waypl2_ItemClick(row); };
    l->KeyUp = [](int& key, int shift) { Waypl2_KeyUp(key, shift); };
    // Button 2 opens the Edit menu as a popup at the mouse pointer; other buttons are left alone
    // here.
    l->MouseDown = [f](int button, int, double, double) {
        if (button != 2) return;
        bbb_Click();
        f->bbb->popup(QCursor::pos());
    };
    l->MouseMove = [](int, int, double x, double) {
        Form1_MouseMove();
        // Keeps the last horizontal mouse place over the list, since events such as DblClick bring
        // no position with them.
        list_state.list_mouse_x = x;
    };
    f->Rahmen1->MouseMove = [](int, int, double, double) { Form1_MouseMove(); };
    f->MouseMove = [](int, int, double, double) { Form1_MouseMove(); };
    // The decision takes the width of the first column and whether the marked rows are kept on
    // top. cancel is only ever set here, so a permitted edit leaves it as it came.
    l->BeforeLabelEdit = [f](int& cancel) {
        if (Waypl2_BeforeLabelEdit(f->Waypl2->ColumnWidth(0), f->sort_oben->Value() == 1))
            cancel = 1;
    };
    l->AfterLabelEdit = [f](int& cancel, std::string& text) {
        Waypl2_AfterLabelEdit(f->Waypl2->CurrentRow(), cancel, text);
    };
    // The list counts columns from 0 and the command from 1: a click on column 0 arrives as 1.
    l->ColumnClick = [](int c) { Waypl2_ColumnClick(c + 1); };
    l->DblClick = [] { Waypl2_DblClick(); };
    f->sort->Click = [] { sort_Click(); };
    f->sort_oben->Click = [] { sort_oben_Click(); };
    f->refp->GotFocus = [] { refp_GotFocus(); };
    f->refp_h->Click = [f] { f->refp->setFocus(); };
    f->R_W_einfueg->Click = [] { route_einfuegen(1); };
    f->Edit_w[0]->Click = [] { Edit_w_Click(0); };
    f->Edit_w[1]->Click = [] { Edit_w_Click(1); };
    // Getting the focus arms the flag with -1 and the next click uses it up. If the title then
    // begins with "<", that click selects it whole, so that typing replaces it; a second click
    // finds 0 and just places the cursor.
    f->wayp_titel->GotFocus = [] { select_all_pending = -1; };
    f->wayp_titel->Click = [f] {
        if (select_all_pending == -1 && f->wayp_titel->Text().rfind("<", 0) == 0)
            f->wayp_titel->selectAll();
        select_all_pending = 0;
    };
    f->Rahmen1->Click = [] { main_list_focus(); };
    f->wayp_big_timer->Tick = [] { wayp_big_timer_Tick(); };
    f->wayp_big_timer->SetInterval(1000);
    f->posform->Click = [] { posform_click(); };
    f->zone->Click = [] { zone_Click(); };
    f->Datum->Click = [] { Datum_Click(); };
}
