/*
 * Keeps the main window's controls in their designed relation to its edges, and moves list
 * choices, column widths and window placement between the controls and the stored settings.
 * form1_design_record measures the untouched window into form1_design; from then on form1_resize
 * passes the current client size to design_apply, which works out new places from those
 * measurements. Resizing does nothing until the recording has been made. A separate snapshot,
 * taken and put back by the pristine functions, returns the window to its state as created.
 */
#include "app/layout.h"

#include <QAction>
#include <QLayout>
#include <QMainWindow>
#include <QPointer>
#include <algorithm>
#include <cmath>

#include "app/Form1.h"
#include "app/about.h"
#include "app/settings_menus.h"
#include "app/shutdown.h"
#include "frame/help.h"
#include "frame/lang.h"
#include "frame/settings.h"
#include "geo/geo.h"
#include "platform/helpers.h"
#include "platform/runtime.h"
#include "platform/text.h"
#include "platform/twips.h"
#include "routes/route_store.h"
#include "routes/services.h"

DesignLayout form1_design;

namespace {

QWidget* client_of(Form1* f) {
    return f->centralWidget() ? f->centralWidget() : f;
}
// A control of the main window itself (op and the other windows owned by it have controls of
// the same names).
QWidget* child(Form1* f, const char* name) {
    // The search is recursive and also finds controls of owned dialogs, hence the window() test.
    // The result may be null, which design_record and design_apply accept for the frame and the
    // list.
    const auto all = f->findChildren<QWidget*>(name);
    for (QWidget* w : all)
        if (w->window() == f) return w;
    return nullptr;
}
}  // namespace

// Fills controls, design_top and design_left in step, so one index k addresses the same control in
// all three. Only direct children of the client and of the frame are taken, each with coordinates
// relative to its own parent. Recording again replaces the earlier lists.
void design_record(DesignLayout& d, QWidget* client, QWidget* frame, QWidget* list) {
    d.controls.clear();
    d.design_top.clear();
    d.design_left.clear();
    auto add = [&](QWidget* parent) {
        const auto kids = parent->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        for (QWidget* w : kids) {
            // An owned dialog is a child too, but its position is on the screen, not in the client
            // area.
            if (w->isWindow()) continue;
            d.controls.push_back(w);
            d.design_top.push_back(w->y() * twips_per_pixel);
            d.design_left.push_back(w->x() * twips_per_pixel);
        }
    };
    add(client);
    if (frame) add(frame);
    d.design_height = client->height() * twips_per_pixel;
    d.design_width = client->width() * twips_per_pixel;
    if (frame) {
        d.frame_design_height = frame->height() * twips_per_pixel;
        d.frame_design_width = frame->width() * twips_per_pixel;
    }
    if (list) {
        d.list_design_height = list->height() * twips_per_pixel;
        d.list_design_width = list->width() * twips_per_pixel;
    }
    // The size of the whole top-level window, which can exceed the client's, for instance by a
    // menu bar.
    d.window_minimum = client->window()->size();
    d.recorded = true;
}

void design_apply(const DesignLayout& d, int w, int h, QWidget* frame, QWidget* list,
                  QWidget* title, QWidget* count) {
    if (!d.recorded) return;
    double H = h * twips_per_pixel, W = w * twips_per_pixel;
    // Places are worked out from the design, not from the last position, so rounding does not add
    // up over many resizes. A control designed at top 3000 in a client 5000 high goes to 4000 when
    // the client is 6000 high: its distance of 2000 to the bottom edge stays. The same sum serves
    // controls inside the frame, because the frame grows by as much as the window.
    for (size_t k = 0; k < d.controls.size(); ++k) {
        QWidget* c = d.controls[k];
        int x = c->x(), y = c->y();
        if (d.design_top[k] > 2500) y = tw_to_px(H + d.design_top[k] - d.design_height);
        if (c->objectName().contains("_akt") || d.design_left[k] > 3500)
            x = tw_to_px(W + d.design_left[k] - d.design_width);
        if (x != c->x() || y != c->y()) c->move(x, y);
    }
    if (frame)
        frame->resize(tw_to_px(W + d.frame_design_width - d.design_width),
                      tw_to_px(H + d.frame_design_height - d.design_height));
    if (list)
        list->resize(tw_to_px(W + d.list_design_width - d.design_width),
                     tw_to_px(H + d.list_design_height - d.design_height));
    // Comes after the frame and list have been resized, since title and count copy their new
    // widths.
    if (title && frame) title->resize(frame->width(), title->height());
    if (count && list) count->resize(list->width(), count->height());
}

void form1_fill_choices(Form1* f) {
    for (const char* name : posform_builtin) f->posform->AddItem(name);
    f->refp->AddItem(" ");
    f->refp->SetListIndex(0);
}
void col_widths_save() {
    form1_column_widths_save(form1());
    if (route_window_loaded && !profile_name.empty())
        ini_schreiben(profile_name, "col_rou", col_key_text(route_column_widths()));
}

void col_widths_restore() {
    form1_column_widths_restore(form1());
    if (!route_window_loaded || profile_name.empty()) return;
    std::string t = ini_lesen(profile_name, "col_rou");
    // A profile without this key leaves the route window's widths as they are.
    if (trim_blanks(t).empty()) return;
    std::vector<double> w;
    while (!trim_blanks(t).empty()) w.push_back(val(feld_next(t, ' ')));
    route_column_widths_set(w);
}

void hilf_Click(int index) {
    // The index is the entry's position in the hilf menu array; positions without a case do
    // nothing.
    switch (index) {
        case 0:
            help_show_contents();
            break;
        case 2:
            help_show_context(170);
            break;
        case 5:
            about_show_box();
            break;
        case 7:
            help_show_context(100);
            break;
        case 8:
            help_show_context(200);
            break;
        case 9:
            help_show_context(300);
            break;
        case 10:
            help_show_context(400);
            break;
        case 11:
            help_show_context(103);
            break;
        default:
            break;
    }
}

void form1_help_menu_connect(Form1* f) {
    // Connected once: a second load of the window does not open a topic twice.
    static std::vector<QMetaObject::Connection> done;
    for (auto& c : done) QObject::disconnect(c);
    done.clear();
    for (int i = 0; i < static_cast<int>(f->hilf.size()); ++i)
        if (QAction* a = f->hilf[static_cast<size_t>(i)])
            done.push_back(QObject::connect(a, &QAction::triggered, f, [i] { hilf_Click(i); }));
}

// The user's grid names go behind the formats already in posform. Datum is filled in the order of
// datums, so geo_cur.datum serves directly as list index; an index outside the list selects
// nothing here.
void form1_datum_choices(Form1* f) {
    for (const std::string& n : user_grid_names) f->posform->AddItem(n);
    f->Datum->Clear();
    for (const DatumRecord& d : datums) f->Datum->AddItem(d.name);
    if (geo_cur.datum >= 0 && geo_cur.datum < f->Datum->ListCount())
        f->Datum->SetListIndex(geo_cur.datum);
    if (f->posform->ListCount() > 0) f->posform->SetListIndex(0);
}
void form1_list_options(Form1* f, const std::optional<ListOptions>& o) {
    if (!o) return;
    auto choose = [](ComboBox* c, int i) {
        // A stored index may be -1 for "nothing chosen" or lie beyond a list that is now shorter;
        // the present choice then stays. The lists must therefore be filled before the options are
        // applied.
        if (i >= 0 && i < c->ListCount()) c->SetListIndex(i);
    };
    choose(f->sort, o->sort);
    choose(f->posform, o->posform);
    choose(f->Datum, o->datum);
}
ListOptions form1_list_options_get(Form1* f) {
    int sort = f->sort->ListIndex();
    std::string t = f->sort->Text();
    // Compared by displayed text in the current language, not by position in the list.
    if (t == res_text(1080) || t == res_text(1090) || t == res_text(1100)) sort = 0;
    return {sort, f->posform->ListIndex(), f->Datum->ListIndex()};
}

void form1_design_record(Form1* f) {
    // Before the window is first shown its client area has not been laid out yet.
    if (QLayout* l = f->layout()) l->activate();
    QWidget* client = client_of(f);
    // Must run while the controls still stand as designed, because every later resize is measured
    // against this.
    design_record(form1_design, client, child(f, "Rahmen1"), child(f, "Waypl2"));
    f->setMinimumSize(form1_design.window_minimum);
}

double form1_design_width() {
    // 6060 twips stands in until the design has been recorded.
    return form1_design.recorded ? form1_design.window_minimum.width() * twips_per_pixel : 6060;
}

void form1_place(Form1* f, const WindowPlace& p) {
    f->move(tw_to_px(p.left), tw_to_px(p.top));
    if (p.sized) f->resize(tw_to_px(p.width), tw_to_px(p.height));
    // Maximised last, so that the place and size set above remain the ones to restore to.
    if (p.state == 2) f->setWindowState(Qt::WindowMaximized);
}

int form1_column_count(Form1* f) {
    return f->Waypl2->ColumnCount();
}
void form1_column_widths(Form1* f, const std::vector<std::optional<double>>& w) {
    // Columns with no value, or beyond the end of w, keep their width; surplus values are ignored.
    for (size_t k = 0; k < w.size() && static_cast<int>(k) < f->Waypl2->ColumnCount(); ++k)
        if (w[k]) f->Waypl2->SetColumnWidth(static_cast<int>(k), *w[k]);
}
std::vector<double> form1_column_widths_get(Form1* f) {
    std::vector<double> w;
    for (int k = 0; k < f->Waypl2->ColumnCount(); ++k) w.push_back(f->Waypl2->ColumnWidth(k));
    return w;
}

void form1_resize(Form1* f) {
    if (!form1_design.recorded) return;
    QWidget* client = client_of(f);
    int w = client->width(), h = client->height();
    // The window snaps back to its designed size: the minimum size is only a hint that a window
    // manager may ignore, and below the design the controls would pile up over each other.
    int dw = tw_to_px(form1_design.design_width), dh = tw_to_px(form1_design.design_height);
    if (!f->isMinimized() && !f->isMaximized() && (w < dw || h < dh)) {
        // Adds what the client lacks to the window's own size, so menu bar and the like keep their
        // share: with a design height of 300, a client of 280 and a window of 310, the window
        // becomes 330.
        f->resize(f->width() + std::max(0, dw - w), f->height() + std::max(0, dh - h));
        // The client may not have its new size yet, so the layout below continues with the size it
        // is meant to get.
        w = std::max(w, dw);
        h = std::max(h, dh);
    }
    design_apply(form1_design, w, h, child(f, "Rahmen1"), child(f, "Waypl2"),
                 child(f, "wayp_titel"), child(f, "anz"));
}

void form1_column_widths_restore(Form1* f) {
    std::string cols = profile_name.empty() ? std::string() : ini_lesen(profile_name, "col_main");
    // Without a profile the text is empty, and the widths are whatever col_main_parse makes of an
    // empty text and the column count.
    form1_column_widths(f, col_main_parse(cols, form1_column_count(f), altitude_column_on != 0));
}

void form1_column_widths_save(Form1* f) {
    if (!profile_name.empty())
        ini_schreiben(profile_name, "col_main", col_key_text(form1_column_widths_get(f)));
}

namespace {
// The controls' places and the window's size as created, before any layout moved them.
struct Pristine {
    QSize window;
    // QPointer turns null when its control is destroyed, which lets the restore skip it.
    std::vector<std::pair<QPointer<QWidget>, QRect>> controls;
};
Pristine& pristine() {
    static Pristine p;
    return p;
}
}  // namespace

void form1_pristine_record(Form1* f) {
    Pristine& p = pristine();
    p.window = f->size();
    p.controls.clear();
    // Unlike design_record this takes controls at every depth, each with its geometry relative to
    // its parent.
    for (QWidget* w : client_of(f)->findChildren<QWidget*>())
        p.controls.emplace_back(w, w->geometry());
}

void form1_pristine_restore(Form1* f) {
    Pristine& p = pristine();
    f->Waypl2->Clear();
    form1_list_columns(f);
    // The minimum set by form1_design_record would otherwise limit the resize that follows. The
    // controls come after the resize, since a resize can itself move them.
    f->setMinimumSize(0, 0);
    f->resize(p.window);
    for (auto& [w, r] : p.controls)
        if (w) w->setGeometry(r);
}
