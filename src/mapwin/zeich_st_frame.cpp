// The drawing control panel as a window: loading and placing, activation, the keys it sees
// before its controls, coming to the front when the mouse rests on it, dropped track files,
// help, the draw and print buttons with the printing of all sheets, the route list and closing.
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QScreen>
#include <QScrollBar>
#include <QUrl>

#include "app/services.h"
#include "files/services.h"
#include "frame/fenster_vor.h"
#include "frame/help.h"
#include "frame/lang.h"
#include "frame/op_state.h"
#include "frame/settings.h"
#include "geo/geo.h"
#include "mapwin/services.h"
#include "mapwin/zeich_st.h"
#include "mapwin/zeich_st_internal.h"
#include "platform/dialogs.h"
#include "platform/helpers.h"
#include "platform/runtime.h"
#include "platform/text.h"
#include "platform/twips.h"
#include "print/services.h"
#include "receiver/garmin_xfer.h"
#include "render/drawing_state.h"
#include "render/line_colours.h"
#include "render/services.h"
#include "routes/route_store.h"
#include "routes/services.h"
#include "tracks/auswert.h"
#include "tracks/loesch.h"
#include "tracks/mark_click.h"
#include "tracks/services.h"
#include "tracks/zeich_pu.h"

// Runs the drawing panel from its opening by zeich_akt_Click to its hiding by schliess_Click.
// Opening shows the window, reads the profile into the controls if the panel was not already open,
// and then has the route list drawn. While it is open, Qt events pass through eventFilter, which
// turns them into the Form_ handlers, and wire_frame connects buttons, lists and menu entries to
// their Click methods. The steps share global state such as drawing_panel_open, map_window_state
// and track_file_pending, where 0 is off and -1 is on for most flags. Closing writes the profile
// back, so the next opening finds the same options.
int16_t cursor_display_mode = 1;
std::string print_head_settings = "A";

// Sets the same defaults that prof_karte_lesen falls back on: 4 best maps for a missing K_MAX, "A"
// for an empty Print_head. Keep the two places in step.
void drawing_settings_reset() {
    drawing_settings_changed = 0;
    best_map_count = 4;
    best_map_flags[0] = best_map_flags[1] = 0;
    cursor_display_mode = 1;
    print_head_settings = "A";
    line_colour_mode = 0;
    line_colours_reset();
}

namespace {
// The place of the window from [Main] "pos_mapc", pulled into the screen (right and bottom edge
// first, then left and top); an empty value puts it at the right edge.
void place_from_settings(QWidget* w) {
    // Everything here is reckoned in twips, including the two saved numbers, and turned back to
    // pixels for the move at the end.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const double sw = px_to_tw(screen.width()), sh = px_to_tw(screen.height());
    const QRect fr = w->frameGeometry();
    const double width = px_to_tw(fr.width()), height = px_to_tw(fr.height());
    double left = px_to_tw(fr.left()), top = px_to_tw(fr.top());
    std::string v = ini_lesen("Main", "pos_mapc");
    if (!v.empty()) {
        left = val(feld_next(v, ' '));
        top = val(v);
        // The order decides what happens to a window larger than the screen: with a width of 16000
        // on a screen of 15000, left becomes -1000 here and then 0 below, so the upper left corner
        // stays visible.
        if (left + width > sw) left = sw - width;
        if (top + height > sh) top = sh - height;
        if (left < 0) left = 0;
        if (top < 0) top = 0;
    } else {
        // Only the left edge is set; the top stays where the frame already is.
        left = sw - width;
    }
    w->move(tw_to_px(left), tw_to_px(top));
}

// The order of the URLs is kept, because the callers judge a drop by its first entry. A URL that
// is no local file gives an empty name, which ends_in_t refuses.
std::vector<std::string> files_of(const QMimeData* m) {
    std::vector<std::string> r;
    if (!m || !m->hasUrls()) return r;
    for (const QUrl& u : m->urls()) r.push_back(from_q(u.toLocalFile()));
    return r;
}

// The dot must be the last character but one: "a.t" and "a.T" pass, "a.txt" does not. The length
// test comes first so that the index cannot run below zero.
bool ends_in_t(const std::string& name) {
    return name.size() >= 2 && name[name.size() - 2] == '.' &&
           (name.back() == 't' || name.back() == 'T');
}
}  // namespace

// Returns 1 for copy and 0 for no drop. The first file alone decides, as it does in
// Form_OLEDragDrop.
int zeich_st::drop_effect(const std::vector<std::string>& files) {
    return !files.empty() && ends_in_t(files.front()) ? 1 : 0;
}

void zeich_st::Form_Load() {
    lang_set_form(this);
    if (zeich_pu->Farbe[5]) set_ctl_back_color(zeich_pu->Farbe[5], colour_cyan);
    set_tw_height(Routen_m, 1100);
    // Centres swatch i at (2i + 1) tenths of the list height: with 1100 twips, swatch 0 is centred
    // 110 below the list's top, swatch 1 at 330, swatch 2 at 550.
    for (size_t i = 0; i < route_farbe.size(); ++i)
        set_tw_top(route_farbe[i], tw_top(Routen_m) + tw_height(Routen_m) *
                                                            static_cast<double>(2 * i + 1) / 10.0 -
                                       tw_height(route_farbe[i]) / 2);
    drawing_panel_loaded = -1;
    // The size must be settled before placing, since place_from_settings works with the frame's
    // width and height.
    adjustSize();
    place_from_settings(this);
    // The lists are filled before zeich_st_live_load, which applies their selected entries at once
    // and skips a list that has no selection.
    zeich_st_fill_speed_lists(this);
    zeich_st_live_load(this);
    best_p->menuAction()->setVisible(ini_lesen("Main", "map_options") == "yes");
}

void zeich_st::Form_Activate() {
    const bool symbols = symbol_set > 0;
    Zeigen_ws->setVisible(symbols);
    zeigen_wss->setVisible(symbols);
    // A hidden box must not stay ticked, as its value is still saved in the profile.
    if (!symbols) Zeigen_ws->SetValue(0);
    meil_e->SetCaption(dist_unit_name);
    // OK_Click leaves the state at 2 after showing the map window; the panel's next activation
    // brings it down to 1.
    if (map_window_state == 2) map_window_state = 1;
    if (!track_file_pending.empty()) Track_Datei_lesen_Click();
}

// Takes Visual Basic key codes and a shift mask in which 2 is Ctrl. The editing keys do nothing
// unless track_edit_on is set; Ctrl+F6 and Esc work without it.
void zeich_st::Form_KeyUp(int key, int shift) {
    const bool editing = track_edit_on != 0;
    QWidget* focus = QApplication::focusWidget();
    if (key == 46 || key == 8) {
        // In the two text boxes Delete and Backspace belong to the text being typed, so they must
        // not reach the track.
        if (editing && focus != track_titel && focus != zeich_pu->beschr_feld) loesch(0);
    } else if (key == 123) {  // F12
        if (editing) {
            if (zeich_pu->ausw_sel[1]->Value())
                zeich_pu->ausw_sel[0]->SetValue(true);
            else
                zeich_pu->ausw_sel[1]->SetValue(true);
        }
    } else if (key == 120) {  // F9
        if (editing && shift == 0) mark_click(2);
        else if (editing && shift == 2) mark_click(3);
    } else if (key == 122) {  // F11
        if (editing) mark_click(4);
    } else if (key == 117 && shift == 2) {  // Ctrl+F6
        if (route_window_open && Routen_form)
            Routen_form->activateWindow();
        else
            if (QWidget* w = main_window()) w->activateWindow();
    } else if (key == 27) {
        if (map_window_state != 0 && zeich_form) zeich_form->activateWindow();
    }
}

void zeich_st::Form_MouseMove() {
    // Operation kinds 2 and 3 are left untouched and also keep the window from being raised; any
    // other kind is reset to 0.
    if (last_op_kind == 2 || last_op_kind == 3) return;
    last_op_kind = 0;
    if (window_raise_mode >= 1) fenster_vor(this, 0.5);
}

void zeich_st::Form_OLEDragDrop(const std::vector<std::string>& files) {
    if (files.empty()) return;
    // A file with another ending does not replace a name already waiting, and a waiting name is
    // still opened by the next line.
    if (ends_in_t(files.front())) track_file_pending = files.front();
    if (!track_file_pending.empty()) Track_Datei_lesen_Click();
}

void zeich_st::hilf_Click(int index) {
    static const int topics[5] = {400, 500, 600, 700, 610};
    if (index >= 0 && index < 5) help_show_context(topics[index]);
}

void zeich_st::font_s_Click() {
    selfont_show();
}

// Entries 0 to 2 exclude each other and set the raise mode; entry 4 is a switch of its own. Both
// are saved in one number: speed filter 2, mode 1 and the switch on give 2 + 5 + 15 = 22.
void zeich_st::st_sel_Click(int index) {
    if (index >= 0 && index <= 2) {
        window_raise_mode = static_cast<int16_t>(index);
        for (int i = 0; i <= 2; ++i) st_sel[static_cast<size_t>(i)]->setChecked(i == index);
    } else if (index == 4) {
        window_raise_edit = window_raise_edit ? 0 : -1;
        st_sel[4]->setChecked(window_raise_edit != 0);
    }
    prof_karte_schreiben();
}

void zeich_st::Routen_m_Click() {
    settings_changed();
}

void zeich_st::Routen_m_DblClick() {
    // The list index serves directly as the route number, which holds because panel_routes_fill
    // adds a row for every name it gets, even an empty one.
    int i = Routen_m->ListIndex();
    if (i < 0) return;
    route_window_open = -1;
    route_current = i;
    route_menu();
    Route_set_W_Liste(-1);
    if (Routen_form) Routen_form->show();
    main_route_insert_show(true);
}

void zeich_st::OK_alle_Click() {
    OK_leer->setVisible(OK_alle->Value() == 1);
}

void zeich_st::OK_Click(int index) {
    const DialogOwnerScope owner(this);  // the drawing and its questions belong to the panel
    try {
        if (index == 1) op_progress_text(res_text(5180));
        // The flag covers just the showing of the map window; the handler below clears it too, or
        // a failure there would leave it set.
        drawing_busy = -1;
        map_window_show();
        map_window_state = 2;
        drawing_busy = 0;
        // The loop over all sheets needs three things together: button 1, the second scale option
        // and the ticked OK_alle. Every other case is a single call with the button's index.
        if (!(index == 1 && Massstab_akt[1]->Value() && OK_alle->Value() != 0)) {
            zeich_zeichnen(static_cast<int16_t>(index));
            return;
        }
        if (zeigen_t->Value() != 0 && zeigen_diag->Value() != 0) {
            msg_box(res_text(5801), mb_critical, "", this);
            op_progress_text("");
            return;
        }
        // All sheets, column by column, each column from the bottom sheet upwards.
        const int xmax = blatt_x->Max();
        // Ten scroll units make one sheet, so a maximum of 20 gives x = 0, 10, 20 and the sheet
        // columns 0, 1 and 2.
        for (int x = 0; x <= xmax; x += 10) {
            const int ymax = blatt_y->Max();
            for (int y = 0; y <= ymax; y += 10) {
                sheet_x = static_cast<float>(x) / 10.0f;
                sheet_y = static_cast<float>(y) / 10.0f;
                // Runs after both sheet numbers are set and before the sheet is drawn.
                blatt_scroll_sync();
                zeich_zeichnen(1);
                // An abort leaves OK_alle ticked; a full run clears it after the loop, so the next
                // press handles a single sheet.
                if (abort_requested) return;
            }
        }
        OK_alle->SetValue(0);
    } catch (const std::exception& e) {
        drawing_busy = 0;
        report_fault(e, "zeich_st_OK_click");
    }
}

void zeich_st::schliess_Click() {
    live_stop = -1;
    OK[1]->hide();
    OK_alle->hide();
    drawing_settings_changed = -1;
    OK[0]->setFocus();
    if (zeich_form && zeich_form->isVisible()) map_window_hide();
    zeich_pu->hide();
    hide();
    map_window_state = 0;
    track_edit_on = 0;
    zeich_pu->handz->SetValue(0);
    // With this at 0, the next zeich_akt_Click reads the profile again, and route rows and
    // swatches are no longer updated.
    drawing_panel_open = 0;
    op_result_hide();
    prof_karte_schreiben();
    // Calibration cannot go on without the panel, so it is ended and reported; the profile has
    // already been written by then.
    if (calibrating) {
        calibrating = 0;
        zeich_mark_pos(-1, 0, 0, 0, 0);
        zeich_cal->hide();
        msg_box(res_text(1220), mb_critical);  // the panel is gone: the main window's
    }
    fenster_vor(0, 0);
}

void zeich_st::closeEvent(QCloseEvent* e) {
    // The close box only hides the panel, as its close button does; the program's end proceeds.
    if (e->spontaneous()) {
        // Ignoring the event stops Qt from closing the window itself; schliess_Click then hides it
        // after its own tidying up.
        e->ignore();
        schliess_Click();
        return;
    }
    QMainWindow::closeEvent(e);
}

void zeich_st::changeEvent(QEvent* e) {
    QMainWindow::changeEvent(e);
    // Qt sends this event on gaining and on losing activation, hence the second test.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) Form_Activate();
    // The language step refills the lists that hold language texts.
    if (e->type() == QEvent::LanguageChange) zeich_st_lang_lists(this);
}

// Returns true, which ends an event's handling, just for file drags over the panel's background;
// all else goes on to the widget. Widgets of other windows are passed by at once.
bool zeich_st::eventFilter(QObject* o, QEvent* e) {
    auto* w = qobject_cast<QWidget*>(o);
    if (!w || w->window() != this) return false;
    if ((e->type() == QEvent::ShowToParent || e->type() == QEvent::HideToParent) &&
        (w == zeich_pu || w == zeich_pos || w == zeich_cal)) {
        // Showing or hiding one of these three frames changes the room needed, so the panel is
        // laid out again.
        task_layout();
        return false;
    }
    switch (e->type()) {
    case QEvent::KeyRelease: {
        auto* k = static_cast<QKeyEvent*>(e);
        // Key preview: the window sees the key once, from the widget that had it first.
        if (k->isAutoRepeat() || w != QApplication::focusWidget()) break;
        if (int code = vb_key_code(k)) Form_KeyUp(code, vb_shift(k->modifiers()));
        break;
    }
    case QEvent::MouseMove:
        if (w == client || w == Rahmen1 || w == Rahmen4 || w == Rahmen_w || w == Rahmen_r ||
            w == Rahmen_t || w == Rahmen_diag || w == rahmen_k || w == zeich_cal ||
            w == zeich_pos || w == zeich_pu || w == zeich_pu->Ausw)
            Form_MouseMove();
        break;
    case QEvent::DragEnter:
    case QEvent::DragMove:
        if (w == this || w == client || w == Rahmen1 || w == Rahmen4) {
            // Drag enter and drag move events both derive from QDropEvent, so one cast serves the
            // two cases.
            auto* d = static_cast<QDropEvent*>(e);
            if (!d->mimeData()->hasUrls()) break;
            if (drop_effect(files_of(d->mimeData())) == 1) {
                d->setDropAction(Qt::CopyAction);
                d->accept();
            } else {
                d->ignore();
            }
            return true;
        }
        break;
    case QEvent::Drop:
        if (w == this || w == client || w == Rahmen1 || w == Rahmen4) {
            auto* d = static_cast<QDropEvent*>(e);
            std::vector<std::string> files = files_of(d->mimeData());
            d->acceptProposedAction();
            try {
                Form_OLEDragDrop(files);
            } catch (const std::exception&) {
                // A dropped file that cannot be opened is ignored.
            }
            return true;
        }
        break;
    default:
        break;
    }
    return false;
}

void zeich_st::wire_frame() {
    client->setAcceptDrops(true);
    // Without tracking, Qt reports mouse moves only while a button is held, and resting the mouse
    // on the panel would not raise it.
    for (QWidget* w : {static_cast<QWidget*>(client), static_cast<QWidget*>(Rahmen1),
                       static_cast<QWidget*>(Rahmen4), static_cast<QWidget*>(Rahmen_w),
                       static_cast<QWidget*>(Rahmen_r), static_cast<QWidget*>(Rahmen_t),
                       static_cast<QWidget*>(Rahmen_diag), static_cast<QWidget*>(rahmen_k),
                       static_cast<QWidget*>(zeich_pos), static_cast<QWidget*>(zeich_cal),
                       static_cast<QWidget*>(zeich_pu)})
        w->setMouseTracking(true);
    OK[0]->Click = [this] { OK_Click(0); };
    OK[1]->Click = [this] { OK_Click(1); };
    OK[0]->SetDefault(true);
    OK_alle->Click = [this] { OK_alle_Click(); };
    schliess->Click = [this] { schliess_Click(); };
    Routen_m->Click = [this] { Routen_m_Click(); };
    Routen_m->DblClick = [this] { Routen_m_DblClick(); };
    // The swatches stand beside the visible rows: they follow the list when it scrolls.
    connect(Routen_m->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [] { route_farben_zeich(); });
    Edit_t->Click = owned_by(this, [this] { zeich_pu->Edit_t_Click(); });
    connect(font_s, &QAction::triggered, this, owned_by(this, [this] { font_s_Click(); }));
    // Entry 3 gets no connection, matching st_sel_Click, which has no case for it.
    for (size_t i = 0; i < st_sel.size(); ++i)
        if (i != 3)
            connect(st_sel[i], &QAction::triggered, this,
                    [this, i] { st_sel_Click(static_cast<int>(i)); });
    for (size_t i = 0; i < hilf.size(); ++i)
        connect(hilf[i], &QAction::triggered, this,
                [this, i] { hilf_Click(static_cast<int>(i)); });
    // The track commands' choosers, questions and operations belong to the panel.
    connect(Track_datei_lesen, &QAction::triggered, this,
            owned_by(this, [] { Track_Datei_lesen_Click(); }));
    for (int16_t i = 0; i < 2; ++i)
        connect(Track_Datei_speich[static_cast<size_t>(i)], &QAction::triggered, this,
                owned_by(this, [i] { track_datei_speichern(i); }));
    connect(Track_Garmin_lesen, &QAction::triggered, this,
            owned_by(this, [] { Track_Garmin_lesen_Click(); }));
    connect(tr_split, &QAction::triggered, this, [this] {
        // Kept as 0 or -1 and saved at once, in the form prof_karte_lesen expects.
        split_at_pauses = split_at_pauses ? 0 : -1;
        tr_split->setChecked(split_at_pauses != 0);
        prof_karte_schreiben();
    });
}

// ---- The main window's drawing command ----

void zeich_akt_Click() {
    // The maps of a folder are listed again by the next drawing; the current single map stays.
    if (map_list.size() > 1) map_list.resize(1);
    if (map_last > 0) map_last = 0;
    class zeich_st* f = zeich_st();
    f->show();
    // An already open panel keeps its current controls; reading here would overwrite changes not
    // yet saved.
    if (!drawing_panel_open) prof_karte_lesen();
    // Must be set before route_liste_zeich is called, because panel_routes_fill and
    // panel_route_swatch do nothing while it is not -1.
    drawing_panel_open = -1;
    f->gar->setTitle(to_q("&" + receiver_brand));
    f->gar_off->setEnabled(transfer_protocol == 0);
    f->Massstab_feld->SetText(massstab_text(scale_denominator));
    f->Massstab_akt[0]->SetValue(true);
    // Done after the profile is read, since that sets both boxes: a ticked quer_auto turns quer
    // grey (2).
    if (f->quer_auto->Value() == 1) f->quer->SetValue(2);
    route_liste_zeich();
    fenster_vor(static_cast<QWidget*>(nullptr), 0.5);
}

int panel_route_top() {
    // Asks for an existing panel without creating one; with none, the first visible row counts as
    // 0.
    class zeich_st* f = zeich_st_if_created();
    return f ? f->Routen_m->TopIndex() : 0;
}

void panel_routes_fill(const std::vector<std::string>& names, int selected) {
    class zeich_st* f = zeich_st_if_created();
    if (!f || drawing_panel_open != -1) return;
    f->Routen_m->Clear();
    // Entry i is route i, also for a route without a name, so that the routes after it are
    // listed and selected under their own numbers.
    for (const std::string& n : names) f->Routen_m->AddItem(n);
    // A selection outside the list, such as -1, leaves no row selected after the refill.
    if (selected >= 0 && selected < f->Routen_m->ListCount()) f->Routen_m->SetSelected(selected, true);
}

void panel_route_swatch(int i, int32_t colour) {
    class zeich_st* f = zeich_st_if_created();
    if (!f || drawing_panel_open != -1 || i < 0 || i >= static_cast<int>(f->route_farbe.size()))
        return;
    // The guard above lets callers pass any row number; rows without a swatch are skipped.
    set_ctl_back_color(f->route_farbe[static_cast<size_t>(i)], colour);
}
