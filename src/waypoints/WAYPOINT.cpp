/*
 * Runs the modal dialog that edits one waypoint and writes it back into the waypoint store. Typed
 * text reaches the Change handlers, which work out the position, the bearing and distance from a
 * reference point and the three nearest waypoints again from each other. As every handler also
 * writes fields that have handlers, edit_state and the focus flags separate typing from filling:
 * -1 means the program is writing, 0 closed, 1 unchanged, 2 position changed, 3 map offsets typed.
 * OK first checks the fields, then stores, then closes; edit_target_take has to record the edited
 * waypoint beforehand, or storing is refused.
 */
#include "waypoints/WAYPOINT.h"

#include <QApplication>
#include <QFontMetrics>
#include <QScreen>
#include <QTimer>
#include <cmath>

#include "frame/lang.h"
#include "frame/settings.h"
#include "frame/zeit.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/helpers.h"
#include "platform/runtime.h"
#include "platform/system.h"
#include "platform/text.h"
#include "platform/twips.h"
#include "platform/uidx.h"
#include "routes/route_store.h"
#include "waypoints/symbols.h"
#include "waypoints/wayp_delete.h"
#include "waypoints/wayp_list.h"
#include "waypoints/wdialog_rules.h"

// The point that bearing and distance are measured from while the dialog is open. Both ways of
// closing empty its name, and bearing_from_reference then takes ref_point again at the next
// opening.
RefPointRecord wayp_dlg_ref;
// Carries the state of the relativ box from one opening to the next, because closing unticks the
// box itself.
int16_t wayp_preset_shown = 0;
int16_t wayp_dialog_loaded = 0;
// Set to -1 when a field gets the focus and used up by the first click in field_mouse_up, so that
// a second click can place the caret.
int16_t select_all_pending = 0;

namespace {
// Separates a coordinate from its map offset in the texts exchanged with koord_lesen and
// pos_to_text.
constexpr char kTab = '\t';
// Background colours of the fields (blue-green-red).
constexpr int32_t bg_white = 0xFFFFFF;
// Blue 00, green FF and red FF, which mix to yellow.
constexpr int32_t bg_yellow = 0x00FFFF;
constexpr int32_t bg_red = 0x0000FF;

// Sets a caption, with a smaller font when the text would not fit the control's width (captions
// of some languages are longer than the fixed layout allows). 'room' is taken off the width for
// a check box's mark.
void set_fitting_text(QWidget* w, const std::string& cap, int room) {
    // Starting from the parent's font, not the control's own, lets a caption that was shrunk once
    // grow back when a shorter text follows. The size falls in half points and stops at about 6; a
    // font sized in pixels reports -1 points and is left as it is.
    QFont f = w->parentWidget() ? w->parentWidget()->font() : w->font();
    while (f.pointSizeF() > 6.0 &&
           QFontMetrics(f).horizontalAdvance(to_q(cap)) > w->width() - room)
        f.setPointSizeF(f.pointSizeF() - 0.5);
    w->setFont(f);
    set_ctl_caption(w, cap);
}

// Returns the part before the first TAB and puts the part after it into rest. A text without a TAB
// comes back whole and empties rest, so an old offset does not linger there.
std::string split_tab(const std::string& s, std::string& rest) {
    size_t t = s.find(kTab);
    if (t == std::string::npos) {
        rest.clear();
        return s;
    }
    rest = s.substr(t + 1);
    return s.substr(0, t);
}
}  // namespace

std::string WAYPOINT::text(const QLineEdit* e) {
    return from_q(e->text());
}
// An equal text is not written: setText would move the caret to the end even if nothing changed.
void WAYPOINT::set_text(QLineEdit* e, const std::string& s) {
    QString q = to_q(s);
    if (e->text() != q) e->setText(q);
}

// Formats up to 2 are treated as degrees and those above 2 as grids throughout the dialog.
int WAYPOINT::format() const {
    return geo_cur.posform;
}

// ---------------------------------------------------------------- construction (Load)

WAYPOINT::WAYPOINT(QWidget* parent) : QDialog(parent) {
    setObjectName("WAYPOINT");
    setWindowFlags(fixed_dialog_flags());
    setModal(true);
    build();
    lang_texts();
    wayp_dialog_loaded = -1;

    // Place from [Main] pos_wp, kept on the screen.
    setFixedSize(tw_to_px(5760), tw_to_px(7152));
    // The key holds left and top in twips, separated by a blank. Without it the dialog is not
    // moved here.
    std::string pos = trim_blanks(ini_lesen("Main", "pos_wp"));
    if (!pos.empty()) {
        std::string rest = pos;
        // The test below is worded as "not within the limit", so a value that is not a number
        // fails it too, and the conversion to int pixels gets only moderate values.
        double l_tw = val(feld_next(rest, ' ')), t_tw = val(rest);
        // A place beyond any screen (a damaged or hand-edited key) is no place: the dialog
        // opens at the top left.
        if (!(std::fabs(l_tw) <= 1e6 * twips_per_pixel && std::fabs(t_tw) <= 1e6 * twips_per_pixel))
            l_tw = t_tw = 0;
        int left = tw_to_px(l_tw);
        int top = tw_to_px(t_tw);
        // Stands in for the screen size when Qt reports no primary screen.
        QRect scr(0, 0, 1024, 768);
        if (QScreen* s = QGuiApplication::primaryScreen()) scr = s->geometry();
        // Right and bottom are corrected first, left and top last, so a dialog larger than the
        // screen still shows its upper left corner. With a width of 400 on a 1024 pixel screen, a
        // left of 900 becomes 624. The fixed size must be set before this, as width() and height()
        // are used.
        if (left + width() > scr.width()) left = scr.width() - width();
        if (top + height() > scr.height()) top = scr.height() - height();
        if (left < 0) left = 0;
        if (top < 0) top = 0;
        move(left, top);
    }
    // One and a half lines of the fixed font, but at least 288 twips, so that a large font is not
    // cut off.
    int h = QFontMetrics(fixed_font()).height() * 3 / 2;
    for (TextBox* e : {nam, kom, zone, lon, lat, lon_rel, lat_rel, dist, bear, Prox_feld})
        e->setFixedHeight(std::max(h, tw_to_px(288)));
}

// Creates the controls at fixed places given in twips, each relative to its own box. Which of them
// are seen, and where the movable ones end up, is decided at each opening in Form_Activate.
void WAYPOINT::build() {
    // A null parent puts the box straight on the dialog.
    auto box = [this](QWidget* parent, int l, int t, int w, int h) {
        auto* g = new Frame(parent ? parent : this);
        tw_move(g, l, t, w, h);
        return g;
    };
    // Labels keep one line, centred in their height, as the designed captions are.
    auto label = [](QWidget* parent, int l, int t, int w, int h) {
        auto* x = new Label(parent);
        tw_move(x, l, t, w, h);
        x->setWordWrap(false);
        x->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        return x;
    };
    auto edit = [](QWidget* parent, int l, int t, int w, int h) {
        auto* e = new TextBox(parent);
        tw_move(e, l, t, w, h);
        e->setFont(fixed_font());
        return e;
    };

    f_wp = box(nullptr, 120, 120, 5412, 1212);
    Bezeichnung1 = label(f_wp, 0, 240, 1572, 252);
    Bezeichnung1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    nam = edit(f_wp, 1680, 240, 855, 288);
    kom_b = label(f_wp, 0, 600, 1572, 252);
    kom_b->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    kom = edit(f_wp, 1680, 600, 3552, 288);
    komlen = label(f_wp, 3800, 240, 1432, 252);  // beside the name, above the comment's end
    komlen->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    komlen->hide();
    // The kind of the date ("date and time", "averaged from 5") stands in the label column.
    dat_type = label(f_wp, 0, 920, 1572, 252);
    dat_type->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Dat = label(f_wp, 1680, 920, 3552, 252);

    Coord = box(nullptr, 120, 1440, 5412, 1812);
    T_zone = label(Coord, 480, 300, 850, 252);
    zone = edit(Coord, 1380, 240, 792, 360);
    zone_halt = label(Coord, 2400, 300, 2832, 252);
    T_zone->hide();
    zone->hide();
    zone_halt->hide();
    // Each coordinate row sits in a widget of its own, so Form_Activate can swap latitude and
    // longitude by moving two widgets.
    lon_feld = new QWidget(Coord);
    tw_move(lon_feld, 120, 600, 5172, 360);
    T_lon = label(lon_feld, 0, 0, 1100, 312);
    lon = edit(lon_feld, 1260, 0, 2115, 360);
    lon_rel = edit(lon_feld, 3660, 0, 1155, 360);
    TT_lon_rel = label(lon_feld, 4860, 0, 300, 312);
    lat_feld = new QWidget(Coord);
    tw_move(lat_feld, 180, 960, 5172, 360);
    T_lat = label(lat_feld, 0, 0, 1100, 312);
    lat = edit(lat_feld, 1200, 0, 2115, 360);
    lat_rel = edit(lat_feld, 3600, 0, 1155, 360);
    TT_lat_rel = label(lat_feld, 4800, 0, 300, 312);
    TT_lon_rel->SetCaption("mm");
    TT_lat_rel->SetCaption("mm");
    for (QWidget* w : {static_cast<QWidget*>(lon_rel), static_cast<QWidget*>(lat_rel),
                       static_cast<QWidget*>(TT_lon_rel), static_cast<QWidget*>(TT_lat_rel)})
        w->hide();
    Vorgabe = new CommandButton(Coord, "Vorgabe");
    tw_move(Vorgabe, 2100, 1332, 1392, 312);
    Vorgabe->setEnabled(false);
    relativ = new CheckBox(Coord, "relativ");
    tw_move(relativ, 3780, 1416, 1575, 255);
    relativ->hide();

    refp = box(nullptr, 120, 3360, 3732, 1035);
    bear = edit(refp, 1020, 300, 732, 360);
    label(refp, 1770, 300, 200, 252)->SetCaption("\xB0");
    dist = edit(refp, 2040, 300, 735, 360);
    dist->SetAlignment(1);
    dist_km = label(refp, 2820, 360, 600, 252);
    Massstab_akt = new CheckBox(refp, "Massstab_akt");
    tw_move(Massstab_akt, 480, 720, 1275, 255);
    Massstab_feld = edit(refp, 2040, 720, 1215, 280);
    Massstab_feld->hide();

    alt = box(nullptr, 4140, 3360, 1392, 795);
    alt_feld = edit(alt, 120, 300, 800, 300);
    alt_m = label(alt, 960, 330, 400, 252);

    f_naechst = box(nullptr, 120, 4440, 3732, 972);
    f_naechst->setCursor(Qt::UpArrowCursor);
    // Labels 0 to 2 show names and 3 to 5 the distances beside them; k % 3 gives the row. Label 4,
    // for example, stands at 240 + 180 = 420 twips and belongs to name 1.
    for (int i = 0; i < 6; ++i) {
        bool name = i < 3;
        naechst[i] =
            label(f_naechst, name ? 120 : 2040, 240 + 180 * (i % 3), name ? 1752 : 1152, 192);
        if (name) naechst[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        naechst[i]->setCursor(Qt::UpArrowCursor);
        set_ctl_back_color(naechst[i], 0xFFFF00);
        naechst[i]->hide();
    }

    prox = box(nullptr, 4140, 4440, 1392, 795);
    Prox_akt = new CheckBox(prox, "Prox_akt");
    Prox_akt->setGeometry(tw_to_px(120), tw_to_px(0) + 14, tw_to_px(1200), tw_to_px(315));
    Prox_feld = edit(prox, 180, 360, 768, 276);
    prox_km = label(prox, 1000, 420, 380, 252);
    Prox_feld->hide();
    prox_km->hide();

    symb_r = box(nullptr, 120, 5520, 3732, 1512);
    symb = new ComboBox(symb_r, "symb");
    tw_move(symb, 180, 300, 3072, 330);
    // The index is the display mode stored in the record, not the order on screen: mode 1 stands
    // on top, mode 0 in the middle, mode 2 at the bottom.
    const int mode_top[3] = {900, 660, 1140};
    for (int i = 0; i < 3; ++i) {
        const std::string name = "Symbmode_" + std::to_string(i);
        Symbmode[i] = new OptionButton(symb_r, name.c_str());
        tw_move(Symbmode[i], 180, mode_top[i], 3400, 240);
    }
    Symbmode[0]->setChecked(true);

    OK = new CommandButton(this, "OK");
    tw_move(OK, 4140, 5400, 1392, 312);
    OK->SetDefault(true);
    Abbr = new CommandButton(this, "Abbr");
    tw_move(Abbr, 4140, 5880, 1392, 312);

    // Connected last, so that the settings made while building, such as the checked mode above,
    // run no handler against controls that do not exist yet.
    wire_events();
}

void WAYPOINT::wire_events() {
    // The numbers 0 latitude, 1 longitude and 2 zone are what coord_change tests, and they index
    // its table of names for fault reports.
    lat->Change = [this] { coord_change(0); };
    lon->Change = [this] { coord_change(1); };
    zone->Change = [this] { coord_change(2); };
    lat_rel->Change = [this] { offset_change(lat_rel, lat_rel_busy, "lat_rel_change"); };
    lon_rel->Change = [this] { offset_change(lon_rel, lon_rel_busy, "lon_rel_change"); };
    dist->Change = [this] { polar_change(true); };
    bear->Change = [this] { polar_change(false); };
    kom->Change = [this] { kom_change(); };
    nam->Change = [this] { nam_change(); };
    // The altitude leaves edit_state alone: it can be stored without the position counting as
    // changed.
    alt_feld->Change = [this] { OK->setEnabled(true); };
    Prox_feld->Change = [this] { prox_feld_change(); };
    Massstab_feld->Change = [this] { Massstab_feld_change(); };
    Vorgabe->Click = [this] { Vorgabe_Click(); };
    relativ->Click = [this] { relativ_Click(); };
    Massstab_akt->Click = [this] { Massstab_akt_Click(); };
    Prox_akt->Click = [this] { Prox_akt_Click(); };
    // symbol_changed, like mode_changed below, is what later lets offer_to_marked propose the new
    // value for the other marked waypoints.
    symb->Click = [this] {
        OK->setEnabled(true);
        symbol_changed = -1;
    };
    for (OptionButton* b : Symbmode)
        b->Click = [this] {
            OK->setEnabled(true);
            mode_changed = -1;
        };
    OK->Click = [this] { OK_Click(); };
    Abbr->Click = [this] { Abbr_Click(); };

    for (TextBox* f : {nam, kom, zone, lon, lat, lon_rel, lat_rel, bear, dist, Massstab_feld,
                       alt_feld, Prox_feld}) {
        f->KeyDown = [this, f](int& key, int) {
            if (key == 13) field_enter(f, key);
        };
        f->KeyPress = [this, f](int& ascii) { field_key(f, ascii); };
        f->MouseUp = [this, f](int, int, double, double) { field_mouse_up(f); };
    }
    // The caret is remembered while the field still has the focus, since the click on Vorgabe that
    // needs it comes afterwards.
    for (TextBox* f : {lat, lon})
        f->KeyUp = [this, f](int&, int) { preset_caret = f->cursorPosition(); };
    // The flags are -1 while the user is in a field. Change handlers look at them to ignore texts
    // written by the program, so each field that can move the position needs both events.
    for (TextBox* f : {lat, lon, zone}) {
        f->GotFocus = [this, f] { coord_focus_in(f); };
        f->LostFocus = [this, f] { coord_focus_out(f); };
    }
    for (TextBox* f : {lat_rel, lon_rel}) {
        f->GotFocus = [this] {
            select_all_pending = -1;
            coord_focus = offset_focus = -1;
        };
        f->LostFocus = [this] { coord_focus = offset_focus = 0; };
    }
    for (TextBox* f : {dist, bear}) {
        f->GotFocus = [this] {
            select_all_pending = -1;
            polar_focus = -1;
        };
        f->LostFocus = [this] { polar_focus = 0; };
    }
    Prox_feld->GotFocus = [this] {
        prox_focus = -1;
        select_all_pending = -1;
    };
    Prox_feld->LostFocus = [this] { prox_focus = 0; };
    // Name and comment only take part in the selection on first click; they have no focus flag
    // because they do not affect the position.
    for (TextBox* f : {nam, kom}) f->GotFocus = [] { select_all_pending = -1; };
    Massstab_feld->GotFocus = [this] {
        // The thousands of the scale are selected once pending events ran: a click that gave
        // the focus places the caret first and would undo the selection.
        QTimer::singleShot(0, Massstab_feld, [this] {
            // By the time the timer fires the focus may have moved on, and selecting then would
            // disturb another entry.
            if (!Massstab_feld->hasFocus()) return;
            std::string t = Massstab_feld->Text();
            // In a text such as "1 : 50 000" position 4 is the 5 and the next blank follows the
            // 50, so just the 50 is selected. Without a further blank the selection runs to the
            // end; a text shorter than four characters gives length 0.
            int end = static_cast<int>(t.find(' ', 4));
            if (end < 0) end = static_cast<int>(t.size());
            Massstab_feld->SetSelStart(4);
            Massstab_feld->SetSelLength(std::max(0, end - 4));
        });
    };
    Massstab_feld->LostFocus = [this] {
        // Leaving the field writes the scale in force again, so an entry that could not be read
        // does not stay visible.
        set_text(Massstab_feld, massstab_text(scale_denominator));
    };

    f_naechst->Click = [this] { f_naechst_Click(); };
    for (int k = 0; k < 6; ++k) {
        naechst[k]->Click = [this, k] { naechst_Click(k); };
        naechst[k]->DblClick = [this, k] { naechst_DblClick(k); };
    }
}

// The text numbers of the window and its controls: caption, and after a blank the tool tip.
void WAYPOINT::lang_texts() {
    const std::pair<QObject*, const char*> tags[] = {
        {this, "4170"},         {f_wp, "4170"},
        {Bezeichnung1, "1650"}, {kom_b, "180"},
        {Coord, "2650"},        {T_zone, "4240"},
        {T_lon, "930"},         {T_lat, "940"},
        {Vorgabe, "4200 4201"}, {relativ, "4210"},
        {refp, "4220"},         {Massstab_akt, "4230"},
        {alt, "2345"},          {f_naechst, "4250 4251"},
        {Prox_akt, "2340"},     {symb_r, "2330"},
        {Symbmode[0], "4185"},  {Symbmode[1], "4190"},
        {Symbmode[2], "4180"},  {OK, "30"},
        {Abbr, "2350"}};
    for (const auto& [o, t] : tags) set_ctl_tag(o, t);
    // The tags have to be in place before lang_set_form goes over the form.
    for (Label* l : naechst) l->SetTag("4252 4252");
    lang_set_form(this);
}

// ---------------------------------------------------------------- layout (Activate)

void WAYPOINT::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    Form_Activate();
}

// Lays out the dialog for the current position format and receiver, then sets the starting state.
// The order matters: filling the fields triggers handlers that enable OK and set the change flags,
// so those are put right only after the filling.
void WAYPOINT::Form_Activate() {
    // A show event while the dialog is already in use must not reset the entry. Both ways of
    // closing set edit_state to 0, which lets the next opening through.
    if (edit_state >= 1) return;
    auto step = [](auto&& f) {
        try {
            f();
        } catch (const std::exception&) {
            // a failing layout step is skipped
        }
    };
    step([&] {
        // Wide enough for one character more than allowed, because the extra one is what makes
        // nam_change move the text to the comment.
        nam->setFixedWidth(
            QFontMetrics(nam->font()).horizontalAdvance(QString(name_length_max + 1, 'W')) + 8);
        nam->setFocus();
    });
    step([&] { bearing_from_reference(); });
    // One call serves formats 3, 4 and 7, the other format 5; the one that does not fit returns at
    // once.
    step([&] { zone_halt_update(2); });
    step([&] { zone_halt_update(1); });
    // Whoever opens the dialog says through OK whether there is already something to store. The
    // value is kept here because the steps below can enable the button.
    bool ok_was = OK->isEnabled();
    zone->hide();
    zone_halt->hide();
    T_zone->hide();
    int fmt = format();
    bool grid = fmt > 2;
    T_lon->SetCaption(res_text(grid ? 2300 : 930));
    T_lat->SetCaption(res_text(grid ? 2320 : 940));
    // Degree formats show the latitude row first, the grids the easting row.
    bool lon_above = lon_feld->y() < lat_feld->y();
    // Swaps only when the rows stand in the wrong order, so repeated openings do not flip them
    // back. As built, longitude is on top; a degree format therefore swaps once and a following
    // opening in degrees leaves them.
    if (grid != lon_above) {
        int a = lon_feld->y(), b = lat_feld->y();
        lon_feld->move(lon_feld->x(), b);
        lat_feld->move(lat_feld->x(), a);
    }
    if (grid) {
        // The tab key must follow the rows as they are now seen, each coordinate followed by its
        // offset.
        setTabOrder(zone, lon);
        setTabOrder(lon, lon_rel);
        setTabOrder(lon_rel, lat);
        setTabOrder(lat, lat_rel);
    } else {
        setTabOrder(zone, lat);
        setTabOrder(lat, lat_rel);
        setTabOrder(lat_rel, lon);
        setTabOrder(lon, lon_rel);
    }
    bool z = false, zh = false, tz = false;
    // The zone field and its label go together for formats 3, 4, 7, 8 and 9. The hint zone_halt
    // appears for 3, 4, 5 and 7, the same formats that zone_halt_update fills it for.
    switch (fmt) {
        case 3:
        case 4:
        case 7:
            z = zh = tz = true;
            break;
        case 5:
            zh = true;
            break;
        case 8:
        case 9:
            z = tz = true;
            break;
        default:
            break;
    }
    zone->setVisible(z);
    zone_halt->setVisible(zh);
    T_zone->setVisible(tz);
    alt_m->SetCaption(alt_unit_name);
    step([&] {
        prox->move(prox->x(), altitude_column_on ? f_naechst->y() : refp->y());
        // k is 1 plus the number of boxes shown in the right column, and the buttons take the
        // first free place below them. With altitude but no proximity k is 2 and OK moves level
        // with f_naechst, Abbr 480 twips lower.
        int k = 1 + (altitude_column_on ? 1 : 0) + (receiver_proximity ? 1 : 0);
        int top = k == 1 ? refp->y() : k == 2 ? f_naechst->y() : symb_r->y();
        OK->move(OK->x(), top);
        Abbr->move(Abbr->x(), top + tw_to_px(480));
        // The tall form is needed for the symbol box, or when both right-hand boxes push the
        // buttons down to its level.
        int h = (symbol_set > 0 || (receiver_proximity && altitude_column_on)) ? 7584 : 5772;
        setFixedSize(width(), tw_to_px(h));
        if (QScreen* s = QGuiApplication::primaryScreen()) {
            int sh = s->geometry().height();
            if (y() + height() > sh) move(x(), sh - height());
        }
    });
    prox->setVisible(receiver_proximity != 0);
    symb_r->setVisible(symbol_set != 0);
    alt->setVisible(altitude_column_on != 0);
    if (receiver_proximity) {
        step([&] {
            // At this point the field holds tenths as load_waypoint writes them, so "1.5" gives
            // 15, that is 15 times 100 m. prox_show then writes the value in the unit or map
            // millimetres now chosen.
            prox_value = cint(val(komma_punkt(text(Prox_feld))) * 10);
            prox_show();
        });
    }
    set_text(Massstab_feld, massstab_text(scale_denominator));
    // An enabled OK at opening counts as a changed position, so the checks and the storing of the
    // coordinates apply without any typing.
    edit_state = ok_was ? 2 : 1;
    symbol_changed = mode_changed = 0;
    prox_changed = false;
    OK->setEnabled(ok_was);
    OK->SetCaption(res_text(30));
    bool mm = Massstab_akt->Value() == 1;
    dist_km->SetCaption(mm ? "mm" : dist_unit_name);
    prox_km->SetCaption(mm ? "mm" : dist_unit_name);
    Massstab_feld->setVisible(mm);
    set_text(lon_rel, "");
    set_text(lat_rel, "");
    preset_caret = 0;
    // Relative entry needs a preset for both coordinates; with one missing the box is hidden and
    // the remembered state is dropped.
    bool can = !geo_cur.coord_preset_lat.empty() && !geo_cur.coord_preset_lon.empty();
    relativ->setVisible(can);
    if (!can) wayp_preset_shown = 0;
    relativ->SetValue(wayp_preset_shown != 0 ? 1 : 0);
    nam->selectAll();
    // Last, as the search over a long list lets events run: what the user types or clicks
    // meanwhile (OK or Escape at once) meets a dialog whose state is set, not one that is half
    // laid out and gets its state written over once it has closed.
    step([&] { nearest_waypoints(); });
}

// ---------------------------------------------------------------- keys, focus and clicks

void WAYPOINT::coord_focus_in(TextBox* f) {
    // While the preset itself is being edited the field turns white and the caption changes;
    // coord_focus_out puts both back.
    coord_focus = -1;
    set_ctl_back_color(f, bg_white);
    if (relativ->Value() == 1) set_fitting_text(relativ, res_text(4270), 24);
}

void WAYPOINT::coord_focus_out(TextBox* f) {
    coord_focus = 0;
    if (relativ->Value() == 1) {
        set_ctl_back_color(f, back_colour);
        set_fitting_text(relativ, res_text(4280), 24);
    }
}

// The caret of a coordinate field is where a preset splits it; a click into any other field
// that just got the focus selects its whole text.
void WAYPOINT::field_mouse_up(TextBox* f) {
    if (f == lat || f == lon) {
        // A drag that selected something is kept, and the zone and scale fields are left out
        // because a whole selection does not suit them.
        preset_caret = f->cursorPosition();
    } else if (select_all_pending == -1 && f->SelLength() == 0 && f != zone &&
               f != Massstab_feld) {
        f->selectAll();
        select_all_pending = 0;
    }
}

// Enter presses OK while it is enabled; in a field with OK disabled it closes the dialog as Abbr
// does. The altitude and scale fields have no Enter of their own.
void WAYPOINT::field_enter(TextBox* f, int& key) {
    // With OK enabled, Enter stores from any of the fields. With it disabled there is nothing to
    // store, which is why closing without saving is enough.
    key = 0;
    if (OK->isEnabled())
        OK_Click();
    else if (f != alt_feld && f != Massstab_feld)
        Abbr_Click();
}

// Each field's rules for typed characters: replaced, dropped, or preceded by a first letter.
void WAYPOINT::field_key(TextBox* f, int& ascii) {
    // Control characters such as backspace (8) and Enter (13) pass unchanged, or the filters would
    // block editing keys.
    if (ascii < 32 || ascii == 127) return;
    char c = static_cast<char>(ascii);
    char r = c, first = 0;
    bool beep = false;
    if (f == lat || f == lon) {
        // This filter needs the text and the caret as well, since what is allowed in a coordinate
        // depends on the place where it is typed.
        r = coord_key_filter(format(), f == lat, f->Text(), f->cursorPosition(), c, beep);
    } else if (f == zone) {
        r = zone_key_filter(c);
    } else if (f == nam) {
        r = name_key_filter(c, first);
    } else if (f == kom) {
        r = komm_key_filter(kom->Text(), c, first);
    } else if (f == dist || f == bear || f == lat_rel || f == lon_rel || f == Prox_feld) {
        // A decimal comma is taken as a point in the numeric fields.
        if (c == ',') r = '.';
    }
    if (beep) geo_beep();
    // The extra letter goes in at the caret, replacing a selection, and the typed character
    // follows through ascii.
    if (first) f->SetSelText(std::string(1, first));
    // Going through unsigned char keeps characters above 127 positive: 0xE4 becomes 228, not -28,
    // where char is signed.
    ascii = static_cast<unsigned char>(r);
}

// ---------------------------------------------------------------- coordinate fields

void WAYPOINT::zone_halt_update(int which) {
    // The hint depends on the easting in format 5 and on the zone in formats 3, 4 and 7; a change
    // in the other field has no effect on it.
    int fmt = format();
    if ((which == 1 && fmt != 5) || (which == 2 && fmt != 3 && fmt != 4 && fmt != 7)) return;
    bool shown = false;
    std::string cap = zone_halt_text(fmt, text(zone), text(lon), geo_cur.zone > 0, shown);
    if (shown) zone_halt->SetCaption(cap);
}

// The exclamation mark on the button tells the user that OK will store a different position, not
// just other texts.
void WAYPOINT::ok_changed(bool position) {
    OK->setEnabled(true);
    if (position) OK->SetCaption(res_text(30) + " !");
}

// Joins each coordinate with its map offset by a TAB, also when the offset is empty, and has the
// whole read in the current format. False means that the texts are no position and p must not be
// used. show_position is the way back.
bool WAYPOINT::typed_position(Position& p) const {
    return koord_lesen(text(zone), text(lon) + kTab + text(lon_rel),
                       text(lat) + kTab + text(lat_rel), p);
}

// Handles a change in latitude, longitude or zone. Without relative entry the text is the
// position, and bearing and nearest waypoints follow from it. With relative entry the text is only
// the preset: the position stays and the offsets are recalculated.
void WAYPOINT::coord_change(int which) {
    static const char* procs[3] = {"lat_change", "lon_change", "zone_change"};
    try {
        if (which > 0) zone_halt_update(which);
        if (edit_state == -1) return;
        // A zone written by the program comes together with coordinates and must not be taken as
        // an entry of its own.
        if (which == 2 && coord_focus != -1) return;
        if (coord_focus == -1) {
            if (relativ->Value() != 1) {
                edit_state = 2;
                bearing_from_reference();
                nearest_waypoints();
                ok_changed(true);
            } else {
                // The field holds the preset: keep the position, re-express the offsets.
                Position p;
                bool ok;
                // In state 3 offsets were typed since the abs_ texts were last set, so these are
                // out of date. The position is read once more with the old preset in place of the
                // field just changed, because that field already holds the new text. The result
                // goes into the abs_ texts, and state 2 lets later keystrokes use them directly.
                if (edit_state == 3) {
                    std::string z = which == 2 ? geo_cur.coord_preset_zone : text(zone);
                    std::string e =
                        (which == 1 ? geo_cur.coord_preset_lon : text(lon)) + kTab + text(lon_rel);
                    std::string n =
                        (which == 0 ? geo_cur.coord_preset_lat : text(lat)) + kTab + text(lat_rel);
                    ok = koord_lesen(z, e, n, p);
                    edit_state = 2;
                    if (ok) pos_to_text(p, abs_zone, abs_lon, abs_lat, -1);
                } else {
                    ok = koord_lesen(abs_zone, abs_lon, abs_lat, p);
                }
                // The new preset has to be stored before the position is converted below, as the
                // offsets are to be measured from it.
                if (which == 0) geo_cur.coord_preset_lat = text(lat);
                if (which == 1) geo_cur.coord_preset_lon = text(lon);
                if (which == 2) geo_cur.coord_preset_zone = text(zone);
                if (ok) {
                    std::string z, e, n, rest;
                    pos_to_text(p, z, e, n, 0);
                    // With -1 the offset handlers ignore these two writes; otherwise they could be
                    // taken for typed offsets.
                    int16_t saved = edit_state;
                    edit_state = -1;
                    split_tab(e, rest);
                    set_text(lon_rel, rest);
                    split_tab(n, rest);
                    set_text(lat_rel, rest);
                    edit_state = saved;
                }
            }
        }
        // A preset is cut from both coordinates, so both must hold something, and relative entry
        // must be off.
        if (which != 2)
            Vorgabe->setEnabled(!text(lat).empty() && !text(lon).empty() && relativ->Value() != 1);
    } catch (const std::exception& e) {
        report_fault(e, procs[which]);
    }
}

// Corrects the sign form of an offset while it is typed, then treats the entry as a new position.
// busy belongs to the one field and stops the nested Change that writing the corrected text
// causes.
void WAYPOINT::offset_change(TextBox* f, int16_t& busy, const char* proc) {
    try {
        if (busy == -1) return;
        std::string t = text(f);
        std::string fixed = offset_sign_fix(t);
        if (fixed != t) {
            busy = -1;
            set_text(f, fixed);
            f->SetSelStart(static_cast<int>(fixed.size()));
            busy = 0;
        }
        // Offsets filled in by the program end here: either edit_state is -1 or neither offset
        // field has the focus.
        if (edit_state == -1 || offset_focus == 0) return;
        // State 3 records that the position now lies in preset plus offset and that the abs_ texts
        // no longer match it.
        edit_state = 3;
        bearing_from_reference();
        nearest_waypoints();
        ok_changed(true);
    } catch (const std::exception& e) {
        // Releases the field again after a fault; left at -1, busy would make the handler ignore
        // all further typing.
        busy = 0;
        report_fault_text(e.what(), proc);
    }
}

// ---------------------------------------------------------------- preset

void WAYPOINT::Vorgabe_Click() {
    // Splits both coordinates at the remembered caret place and keeps the results as presets. If
    // either comes out empty, relative entry is not offered.
    PresetTexts p = preset_from_fields(format(), text(lon), text(lat), preset_caret);
    geo_cur.coord_preset_lon = p.lon;
    geo_cur.coord_preset_lat = p.lat;
    geo_cur.coord_preset_zone = text(zone);
    bool can = !p.lon.empty() && !p.lat.empty();
    relativ->setVisible(can);
    if (can) relativ->SetValue(1);
    preset_caret = 0;
}

// Switches between full coordinates and preset plus map offsets. The abs_ texts hold the full
// form, so that switching on and off without typing returns the same texts instead of a rounded
// conversion.
void WAYPOINT::relativ_Click() {
    bool on = relativ->Value() == 1;
    geo_cur.relativ = on ? 1 : 0;
    // The offsets are millimetres on the map, so their meaning depends on the scale, which is
    // shown with them.
    if (on) Massstab_feld->setVisible(true);
    Vorgabe->setEnabled(!text(lat).empty() && !text(lon).empty() && !on);
    for (QWidget* w : {static_cast<QWidget*>(lon_rel), static_cast<QWidget*>(lat_rel),
                       static_cast<QWidget*>(TT_lon_rel), static_cast<QWidget*>(TT_lat_rel)})
        w->setVisible(on);
    for (TextBox* w : {lon, lat, zone}) set_ctl_back_color(w, on ? back_colour : bg_white);
    // All fields are rewritten below; -1 keeps coord_change and offset_change from acting on
    // half-written positions.
    int16_t saved = edit_state;
    edit_state = -1;
    try {
        // When switching on, or when offsets were typed, the fields hold the valid position and
        // are converted. Otherwise the saved texts are put back as they were.
        if (on || saved == 3) {
            abs_lon = text(lon);
            abs_lat = text(lat);
            abs_zone = text(zone);
            Position p;
            if (typed_position(p)) {
                show_position(p);
            }
        } else {
            set_text(lon, abs_lon);
            set_text(lat, abs_lat);
            set_text(zone, abs_zone);
        }
    } catch (const std::exception& e) {
        report_fault(e, "relativ_Click");
    }
    // Typed offsets have been worked into the position by now, so state 3 becomes 2: still
    // changed, but no longer waiting in the offset fields.
    edit_state = saved == 3 ? 2 : saved;
    if (on) {
        set_fitting_text(relativ, res_text(4280), 24);
    } else {
        set_fitting_text(relativ, res_text(4210), 24);
        // The offsets are emptied under -1 as well, so clearing them does not look like moving the
        // point.
        int16_t s2 = edit_state;
        edit_state = -1;
        set_text(lon_rel, "");
        set_text(lat_rel, "");
        edit_state = s2;
    }
}

// ---------------------------------------------------------------- reference and nearest

void WAYPOINT::bearing_from_reference() {
    if (trim_blanks(wayp_dlg_ref.name).empty()) wayp_dlg_ref = ref_point;
    if (wayp_dlg_ref.name.empty()) return;
    if (wayp_dlg_ref.none()) {
        // "??????" names no place: no bearing or distance is shown from it.
        refp->SetCaption(res_text(6702));
        return;
    }
    refp->SetCaption(res_text(2610, wayp_dlg_ref.name));
    if (text(lat).empty() || text(lon).empty()) return;
    Position p;
    if (!typed_position(p)) return;
    float d = 0, b = 0;
    dist_dir_sphere(p, Position{wayp_dlg_ref.lat, wayp_dlg_ref.lon}, d, b);
    // Written without the focus in dist or bear, so the position does not move.
    int16_t pf = polar_focus;
    polar_focus = 0;
    // At a distance of 0.003 or less the two points practically coincide and a direction would
    // mean nothing, so the bearing stays empty.
    set_text(bear, d <= 0.003f ? "" : format_num(b, "0.0"));
    set_text(dist,
             polar_dist_text(d, Massstab_akt->Value() == 1, scale_denominator, dist_unit_m));
    polar_focus = pf;
}

// Finds the three waypoints closest to the typed position by going through the whole store. It
// lets events run, so it can be called again from inside itself: the inner call only sets
// nearest_run to 2 and returns, and the outer one starts over with the newer text.
void WAYPOINT::nearest_waypoints() {
    if (text(lat).empty() || text(lon).empty()) {
        for (Label* l : naechst) l->hide();
        return;
    }
    if (nearest_run != 0) {
        nearest_run = 2;
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // A search begun before the dialog is visible must not take the missing window for a closed
    // one.
    const bool shown = isVisible();
    for (;;) {
        nearest_run = 1;
        Position p;
        bool ok = typed_position(p);
        // This large value marks free places. With fewer than three waypoints, or an unreadable
        // position, it remains and the row is hidden below.
        for (float& d : nearest_dist) d = 1e9f;
        bool restart = false;
        int64_t last_events = mono_ms();
        for (store_index n = 0; ok && n <= wayp_last; ++n) {
            // While the position is unchanged the edited waypoint would find itself at distance 0.
            // Once it is changed, its old place is worth showing.
            if (n == wayp_current && edit_state < 2) continue;
            float d = 0;
            int16_t dir = 0;
            get_dist_dir(Position{waypoints[uidx(n)].lat, waypoints[uidx(n)].lon}, p, d, dir);
            for (int i = 0; i < 3; ++i) {
                // Keeps the three places sorted by shifting the farther ones down: with 2, 5 and 9
                // present, 4 gives 2, 4, 5 and the 9 drops out. At equal distance the waypoint
                // found first stays ahead.
                if (nearest_dist[i] > d) {
                    for (int j = 2; j > i; --j) {
                        nearest_dist[j] = nearest_dist[j - 1];
                        nearest_names[j] = nearest_names[j - 1];
                        nearest_full_names[j] = nearest_full_names[j - 1];
                        nearest_index[j] = nearest_index[j - 1];
                    }
                    nearest_dist[i] = d;
                    nearest_names[i] = waypoints[uidx(n)].name;
                    nearest_full_names[i] = wayp_full_name(n);
                    nearest_index[i] = n;
                    break;
                }
            }
            // Typing goes on during a long search; a newer position starts it over, a dialog
            // closed meanwhile ends it.
            if (mono_ms() - last_events >= 50) {
                do_events();
                last_events = mono_ms();
                // Leaves restart false, so the outer loop ends too and the wait cursor is still
                // restored below.
                if (shown && !isVisible()) break;
                if (nearest_run == 2) {
                    restart = true;
                    break;
                }
            }
        }
        if (!restart) break;
    }
    for (int j = 0; j < 3; ++j) {
        // Waypoints at 1000 or more are not shown, which also covers the places left free.
        if (nearest_dist[j] >= 1000) {
            naechst[j]->hide();
            naechst[j + 3]->hide();
            continue;
        }
        naechst[j]->SetCaption(nearest_names[j]);
        naechst[j + 3]->SetCaption(dist_format(nearest_dist[j]) + " " + dist_unit_name);
        int32_t c = back_colour;
        // Yellow marks a far waypoint or the edited one itself, red another waypoint at nearly the
        // same spot. The yellow test comes first, so the edited waypoint at distance 0 does not
        // turn red.
        if (nearest_dist[j] >= 100 || nearest_index[j] == wayp_current)
            c = bg_yellow;
        else if (nearest_dist[j] <= 0.01f)
            c = bg_red;
        set_ctl_back_color(naechst[j], c);
        set_ctl_back_color(naechst[j + 3], c);
        naechst[j]->show();
        naechst[j + 3]->show();
    }
    nearest_run = 0;
    QApplication::restoreOverrideCursor();
}

// Goes back to the general reference point. Moving the focus to the longitude and letting events
// run takes it away from dist and bear before they are rewritten.
void WAYPOINT::f_naechst_Click() {
    wayp_dlg_ref = ref_point;
    lon->setFocus();
    do_events();
    bearing_from_reference();
}

// Makes the clicked neighbour the reference for bearing and distance. It is looked up by full
// name, since its place in the store may have changed after the search; if the name is gone, the
// reference stays as it was.
void WAYPOINT::naechst_Click(int k) {
    const std::string& f = nearest_full_names[k % 3];
    for (store_index i = 0; i <= wayp_last; ++i)
        if (wayp_full_name(i) == f) {
            wayp_dlg_ref.name = f;
            wayp_dlg_ref.lat = waypoints[uidx(i)].lat;
            wayp_dlg_ref.lon = waypoints[uidx(i)].lon;
        }
    lon->setFocus();
    do_events();
    bearing_from_reference();
}

// Continues the dialog with the neighbour whose name was double-clicked; the distance labels only
// reset the reference. An enabled OK means unsaved entries, so the user is asked before they are
// lost.
void WAYPOINT::naechst_DblClick(int k) {
    wayp_dlg_ref = ref_point;
    if (k > 2) return;
    if (OK->isEnabled() &&
        msg_box(res_text(4300), mb_ok_cancel | mb_critical | mb_default2) == id_cancel)
        return;
    // A copy, because events run below and a new search could overwrite the array.
    std::string f = nearest_full_names[k];
    nam->setFocus();
    do_events();
    WaypRows& rows = wayp_rows();
    for (store_index r = 0; r < rows.count(); ++r) {
        store_index w = list_row_to_wayp(r);
        if (w < 0 || w > wayp_last || wayp_full_name(w) != f) continue;
        rows.set_selected(r, true);
        rows.ensure_visible(r);
        // wayp_current must change before loading, as the search started there compares against
        // it. Only then is the new target recorded for the check in ok_store.
        wayp_current = w;
        load_waypoint(w);
        edit_target_take();
        return;
    }
}

// Writes a position into the zone and coordinate fields, the map offsets after a TAB into the
// offset fields.
void WAYPOINT::show_position(const Position& p) {
    std::string z, e, n, rest;
    pos_to_text(p, z, e, n, 0);
    set_text(zone, z);
    set_text(lon, split_tab(e, rest));
    set_text(lon_rel, rest);
    set_text(lat, split_tab(n, rest));
    set_text(lat_rel, rest);
}

// Fills the fields from waypoint w. Before the dialog is shown that is all, and Form_Activate does
// the rest; in an open dialog the last block sets the state back to unchanged itself.
void WAYPOINT::load_waypoint(int w) {
    const WaypointRecord& rec = waypoints[uidx(w)];
    set_text(nam, trim_blanks(rec.name));
    set_text(kom, trim_blanks(rec.comment));
    int16_t saved = edit_state;
    show_position(Position{rec.lat, rec.lon});
    edit_state = saved;
    // The sign of the proximity is its on and off switch: -15 shows 1.5 with the box unticked, so
    // the distance survives being switched off.
    Prox_akt->SetValue(rec.proximity > 0 ? 1 : 0);
    set_text(Prox_feld, format_num(std::abs(rec.proximity) / 10.0, "#0.0"));
    // -32768 stands for no altitude and gives an empty field. Other values are metres: 300 with a
    // unit of 0.3048 m shows as 984.
    set_text(alt_feld, rec.altitude == -32768 ? "" : format_num(rec.altitude / alt_unit_m, "0"));
    Dat->SetCaption(zeit_text(rec.time, false));
    dat_type->SetCaption(zeit_status(rec.time));
    wayp_symb_liste(symb, Symbmode, w);
    if (isVisible()) {
        prox_value = cint(val(komma_punkt(text(Prox_feld))) * 10);
        prox_show();
        edit_state = 1;
        symbol_changed = mode_changed = 0;
        prox_changed = false;
        // With relative entry on, the saved full texts still belong to the previous waypoint and
        // would be put back when the box is unticked.
        if (relativ->Value() == 1)
            pos_to_text(Position{rec.lat, rec.lon}, abs_zone, abs_lon, abs_lat, -1);
        // Has to follow the filling, whose Change handlers enable the button.
        OK->setEnabled(false);
        OK->SetCaption(res_text(30));
        bearing_from_reference();
        nearest_waypoints();
        relativ->setVisible(!geo_cur.coord_preset_lon.empty() && !geo_cur.coord_preset_lat.empty());
    }
}

// ---------------------------------------------------------------- polar entry

void WAYPOINT::polar_change(bool is_dist) {
    if (is_dist) {
        try {
            int c = dist_range_colour(text(dist), Massstab_akt->Value() == 1, scale_denominator);
            set_ctl_back_color(dist, c == 2 ? bg_red : c == 1 ? bg_yellow : bg_white);
        } catch (const std::exception& e) {
            report_fault(e, "dist_change");
            return;
        }
    }
    if (polar_focus != -1) return;
    edit_state = 2;
    get_dist();
    nearest_waypoints();
    ok_changed(true);
}

// Works out the position from reference, bearing and distance. The focus is in dist or bear at
// that time, so coord_change does not treat the new coordinates as typed and the user's figures
// are not rewritten under the caret.
void WAYPOINT::get_dist() {
    try {
        double d =
            polar_dist_units(text(dist), Massstab_akt->Value() == 1, scale_denominator, dist_unit_m);
        float b = static_cast<float>(val(komma_punkt(text(bear))));
        Position p;
        dist_to_wgs(static_cast<float>(d), b, Position{wayp_dlg_ref.lat, wayp_dlg_ref.lon}, p,
                    dist_unit_m);
        show_position(p);
    } catch (const std::exception& e) {
        report_fault(e, "get_dist");
    }
}

// ---------------------------------------------------------------- comment, name, proximity, scale

void WAYPOINT::kom_change() {
    std::string t = trim_blanks(text(kom));
    int n = static_cast<int>(t.size());
    // A comment starting with @ gets another caption, and its first four characters are not
    // counted: nine characters show as "...5". Short ones would go negative and are held at 0,
    // where the counter is hidden.
    const bool tagged = !t.empty() && t[0] == '@';
    if (tagged) n -= 4;
    // A caption longer than its column (text 182 in some languages) gets a smaller font.
    std::string cap = res_text(tagged ? 182 : 180);
    if (kom_b->Caption() != cap) set_fitting_text(kom_b, cap, 2);
    komlen->SetCaption("..." + std::to_string(std::max(n, 0)));
    komlen->setVisible(n > 0);
    OK->setEnabled(true);
}

// Deals with a name that grows too long. If the comment is empty, the whole text moves there and
// the name is cut: with a limit of 6, HARBOUR leaves HARBOU as name and HARBOUR as comment, with
// the caret at its end. With a comment present it only beeps, and OK_Click cuts the name later.
void WAYPOINT::nam_change() {
    OK->setEnabled(true);
    if (nam_overflow_) return;
    std::string t = text(nam);
    if (static_cast<int>(t.size()) <= name_length_max) return;
    if (text(kom).empty()) {
        // Keeps the nested Change caused by cutting the name from running this step again.
        nam_overflow_ = true;
        set_text(kom, t);
        set_text(nam, t.substr(0, uidx(name_length_max)));
        nam_overflow_ = false;
        do_events();
        kom->setFocus();
        kom->SetSelStart(static_cast<int>(kom->Text().size()));
    } else {
        QApplication::beep();
    }
}

void WAYPOINT::prox_feld_change() {
    try {
        OK->setEnabled(true);
        double a = 0;
        // Only a typed text sets prox_value. Texts written by prox_show are rounded for display,
        // and reading them back would let the value drift.
        if (prox_focus == -1) {
            a = prox_units_from_text(text(Prox_feld), Massstab_akt->Value() == 1,
                                     scale_denominator, dist_unit_m);
            prox_value = cint(a);
        }
        // 999 is the largest value that ok_store keeps, that is 99.9 km; larger or negative
        // entries turn red.
        set_ctl_back_color(Prox_feld, (a > 999 || a < 0) ? bg_red : bg_white);
        prox_changed = true;
    } catch (const std::exception& e) {
        report_fault(e, "prox_feld_change");
    }
}

void WAYPOINT::prox_show() {
    if (!receiver_proximity) return;
    set_text(Prox_feld,
             prox_text(prox_value, Massstab_akt->Value() == 1, scale_denominator, dist_unit_m));
}

void WAYPOINT::Prox_akt_Click() {
    bool on = Prox_akt->Value() == 1;
    Prox_feld->setVisible(on);
    prox_km->setVisible(on);
    prox_changed = true;
    OK->setEnabled(true);
}

// Switches distance and proximity between real units and millimetres on the map. Both are written
// anew from the position and prox_value, not converted from the shown texts, so switching to and
// fro adds no rounding.
void WAYPOINT::Massstab_akt_Click() {
    bool on = Massstab_akt->Value() == 1;
    dist_km->SetCaption(on ? "mm" : dist_unit_name);
    prox_km->SetCaption(on ? "mm" : dist_unit_name);
    Massstab_feld->setVisible(on);
    bearing_from_reference();
    prox_show();
}

void WAYPOINT::Massstab_feld_change() {
    int32_t n = massstab_zahl(text(Massstab_feld));
    // Unreadable texts and the unchanged scale end here, which also makes the rewriting of the
    // field on LostFocus harmless.
    if (n < 1 || n == scale_denominator) return;
    // Offsets typed so far belong to the old scale.
    relativ->SetValue(0);
    scale_denominator = n;
    bearing_from_reference();
    prox_show();
}

// ---------------------------------------------------------------- cancel and OK

void WAYPOINT::close_dialog() {
    hide();
    coord_focus = polar_focus = prox_focus = offset_focus = 0;
    do_events();
    edit_state = 0;
    wayp_dlg_ref.name = "";
    wayp_preset_shown = relativ->Value() == 1 ? 1 : 0;
    relativ->SetValue(0);
    wayp_anz();
    done(QDialog::Accepted);
}

void WAYPOINT::Abbr_Click() {
    wayp_dlg_ref.name = "";
    hide();
    coord_focus = polar_focus = prox_focus = offset_focus = 0;
    edit_state = 0;
    wayp_preset_shown = relativ->Value() == 1 ? 1 : 0;
    relativ->SetValue(0);
    // An index one past the end stood for a new waypoint. As it was not stored, no waypoint is
    // current any more.
    if (wayp_current == wayp_last + 1) wayp_current = -1;
    done(QDialog::Rejected);
}

void WAYPOINT::OK_Click() {
    // -1 says that no new waypoint was stored; ok_store puts its index here.
    stored_new = -1;
    // First stage: the checks; the dialog stays open when one fails.
    std::string name;
    try {
        name = trim_blanks(text(nam));
        if (static_cast<int>(name.size()) > name_length_max) {
            msg_box(res_text(2035, str_int(name_length_max)), mb_exclamation);
            // The shortened name is used straight away, so this check does not keep the dialog
            // open.
            name = name.substr(0, uidx(name_length_max));
        }
        if (name.empty()) {
            msg_box(res_text(1650) + "?", mb_critical);
            return;
        }
        int fmt = format();
        std::string tlat = trim_blanks(text(lat)), tlon = trim_blanks(text(lon));
        // Coordinates are required only if the position was changed. The zone is required as well
        // in formats 3 and 4.
        if (edit_state >= 2 && (tlat.empty() || tlon.empty() ||
                                (trim_blanks(text(zone)).empty() && (fmt == 3 || fmt == 4)))) {
            msg_box(res_text(4310), mb_critical);
            return;
        }
        auto hemi = [](const std::string& s) {
            return !s.empty() && std::string("NSEW+-").find(s[0]) != std::string::npos;
        };
        // In degree formats a coordinate without a hemisphere letter or sign could be meant for
        // the other side, so the user has to confirm it. Once confirmed, the question is skipped
        // for as long as the flag stays set.
        if (edit_state >= 2 && fmt <= 2 && (!hemi(tlat) || !hemi(tlon)) && !hemisphere_warned) {
            if (msg_box(res_text(4315), mb_ok_cancel | mb_exclamation) == id_cancel) return;
            hemisphere_warned = -1;
        }
    } catch (const std::exception& e) {
        report_fault(e, "ok_click");
        return;
    }
    if (!ok_store(name)) return;
    close_dialog();
}

// Second stage: stores the waypoint. False when the dialog stays open.
void WAYPOINT::edit_target_take() {
    edit_index_ = wayp_current;
    edit_new_ = wayp_current == wayp_last + 1;
    edit_full_ = !edit_new_ && wayp_current >= 0 && wayp_current <= wayp_last
                     ? wayp_full_name(wayp_current)
                     : std::string();
}

bool WAYPOINT::edit_target_holds() const {
    if (wayp_current != edit_index_) return false;
    if (edit_new_) return wayp_current == wayp_last + 1;
    return wayp_current >= 0 && wayp_current <= wayp_last &&
           wayp_full_name(wayp_current) == edit_full_;
}

// Writes the entry into the store and updates list, reference point and routes. It returns true
// also when the user chose to drop the entry over a duplicate, since the dialog closes in that
// case too.
bool WAYPOINT::ok_store(const std::string& typed_name) {
    // The waypoint being edited went away while the dialog was open: nothing is stored.
    if (!edit_target_holds()) {
        msg_box(res_text(2050), mb_critical);
        return false;
    }
    store_index dup = -1;
    try {
        std::string name = name_garmin(typed_name, false);
        std::string comment = trim_blanks(text(kom));
        Position p;
        bool readable = typed_position(p);
        bool is_new = wayp_current == wayp_last + 1;
        // A new waypoint needs a position even if nobody touched the coordinates.
        bool pos_changed = edit_state >= 2 || is_new;
        // A comment starting with @ lets the waypoint be stored without readable coordinates.
        bool tagged = !comment.empty() && comment[0] == '@';
        bool fields_empty = trim_blanks(text(lat)).empty() || trim_blanks(text(lon)).empty();
        if (pos_changed && !readable && !tagged && !fields_empty) {
            // Texts that are no position are never stored as some other place.
            msg_box(res_text(4310), mb_critical);
            return false;
        }
        // Looks for another waypoint with this name; the edited one is passed along so that it
        // does not count as its own duplicate.
        dup = wayp_find_name(name, comment, wayp_current, wayp_last);
        int16_t altitude = -32768;
        std::string ta = trim_blanks(text(alt_feld));
        if (!ta.empty()) {
            float v = static_cast<float>(val(komma_punkt(ta)) * alt_unit_m);
            // The lower limit itself is excluded because -32768 means no altitude. A value out of
            // range is stored as 0, an empty field as no altitude.
            altitude = (v > -32768 && v <= 32767) ? cint(v) : 0;
        }
        if (dup >= 0) {
            WaypointInput in;
            in.name = name;
            in.comment = comment;
            in.lat = p.lat;
            in.lon = p.lon;
            in.altitude = altitude;
            int16_t ans = wayp_dup_dialog(waypoints[uidx(dup)], in, wayp_current);
            // Answer 0 stores nothing. A new waypoint then has no index of its own, so the
            // existing one becomes current.
            if (ans == 0) {
                if (wayp_current > wayp_last) wayp_current = dup;
                return true;
            }
            if (ans == 2) {
                // Both kept, but every name counted on from this one within the receiver's
                // length is taken: the waypoint is not stored under a name another holds.
                if (wayp_find_name(in.name, in.comment, wayp_current, wayp_last) >= 0) {
                    msg_box(res_text(2033, wayp_names_counted_text({in.name}),
                                     str_int(name_length_max)),
                            mb_exclamation);
                    return false;
                }
                name = in.name;
                comment = in.comment;
                // With both kept under different names nothing is to be deleted. For the remaining
                // answers dup stays set, and the older waypoint is removed at the end.
                dup = -1;
            }
        }
        if (fields_empty && !tagged && pos_changed) {
            msg_box(res_text(4310), mb_critical);
            return false;
        }
        std::string old_full;
        if (is_new) {
            wayp_last = wayp_current;
            waypoints.resize(uidx(wayp_last + 1));
            waypoints[uidx(wayp_last)] = WaypointRecord();
            // For a new waypoint the old name is set equal to the new one, so the renaming in
            // routes below finds nothing to do.
            old_full = wayp_full_name(name, comment);
            stored_new = wayp_current;
        } else {
            old_full = wayp_full_name(wayp_current);
            WaypRows& rows = wayp_rows();
            // Rows are found by the key "I" plus store index. The old row goes now, because
            // wayp_list_row adds a fresh one further down.
            int r = rows.row_of_key("I" + std::to_string(wayp_current));
            if (r >= 0) rows.remove_row(r);
        }
        // Taken only after the resize above, which can move the records and would invalidate an
        // earlier reference.
        WaypointRecord& rec = waypoints[uidx(wayp_current)];
        rec.name = name;
        rec.comment = comment;
        // Without the receiver's proximity capability the dialog shows no proximity: a stored
        // waypoint keeps the one it has (from a file or another receiver).
        if (receiver_proximity || is_new) {
            // Held within 0 to 999 and stored negative when switched off: 15 with the box unticked
            // becomes -15.
            int16_t pv = std::clamp<int16_t>(prox_value, 0, 999);
            rec.proximity = Prox_akt->Value() == 1 ? pv : static_cast<int16_t>(-pv);
        }
        rec.altitude = altitude;
        if (symbol_set != 0) {
            rec.symbol = symb->ListIndex() >= 0
                             ? static_cast<int16_t>(symb->ItemData(symb->ListIndex()))
                             : int16_t{0};
            rec.display = Symbmode[1]->Value() ? 1 : Symbmode[2]->Value() ? 2 : 0;
        }
        // Coordinates and time are written only for a changed position. Editing just the name or
        // comment thus keeps the exact stored values, not the ones rounded for display.
        if (edit_state >= 2 && readable) {
            rec.lat = p.lat;
            rec.lon = p.lon;
            get_dist_dir(p, Position{ref_point.lat, ref_point.lon}, rec.ref_distance,
                         rec.ref_bearing);
            rec.draw_x = 0;
            double epoch = receiver_epoch;
            // Seconds since the receiver's epoch: the difference in days times 86400, so one and a
            // half days give 129600.
            rec.time = clng((now_day_number() - epoch) * 86400.0);
        }
        wayp_index_invalidate();
        wayp_list_row(wayp_current, -1);
        wayp_modified = -1;
        {
            WaypRows& rows = wayp_rows();
            int r = rows.row_of_key("I" + std::to_string(wayp_current));
            if (r >= 0) rows.set_selected(r, true);
        }
        // Without a reference point, the waypoint just stored becomes it, and all distances are
        // calculated again.
        if (trim_blanks(wayp_refp_text()).empty()) {
            wayp_set_refp_text(rec.name);
            ref_point.name = rec.name;
            ref_point.lat = p.lat;
            ref_point.lon = p.lon;
            wayp_dist_all();
        }
        // The reference point is a copy of a waypoint, so moving that waypoint has to move the
        // copy and renew the distances.
        if (ref_point.name == rec.name && (ref_point.lat != rec.lat || ref_point.lon != rec.lon)) {
            ref_point.lat = rec.lat;
            ref_point.lon = rec.lon;
            wayp_dist_all();
        }
        std::string new_full = wayp_full_name(wayp_current);
        if (new_full != old_full) {
            std::string note;
            // Routes refer to waypoints by full name and must follow a new one. The message lists
            // route numbers counted from 1, repeated for each count returned: 2 for index 2 adds
            // "3,3".
            for (int r = 0; r <= route_last; ++r) {
                int n = route_rename_points(r, old_full, new_full);
                for (int i = 0; i < n; ++i)
                    note += (note.empty() ? "" : ",") + std::to_string(r + 1);
            }
            if (!note.empty()) msg_box(res_text(4320, old_full, note, new_full), mb_exclamation);
        }
        Route_set_W_Liste(1);
        if (route_window_open && is_new &&
            msg_box(res_text(4330, rec.name), mb_yes_no | mb_question) == id_yes)
            route_einfuegen(0);
        if (!is_new && (symbol_set > 0 || receiver_proximity)) offer_to_marked();
        if (dup >= 0) {
            // The replaced waypoint loses its name before it is deleted, as the stored one now
            // carries the same name. Deleting comes last because it changes indexes that the steps
            // above still use.
            waypoints[uidx(dup)].name = "$";
            wayp_loesch(dup);
            // The deletion moved the new waypoint from the end into the freed slot.
            if (stored_new > wayp_last) stored_new = dup;
        }
    } catch (const std::exception& e) {
        report_fault(e, "OK_Click");
    }
    // Example: with last index 9 the new waypoint gets 10; deleting duplicate 3 brings the last
    // index back to 9, and current changes from 10 to 3. Being outside the try block, this also
    // runs after a fault.
    if (dup >= 0 && wayp_current > wayp_last) wayp_current = dup;
    return true;
}

// Offers the symbol, display mode and proximity just stored to the other marked waypoints; each
// question is asked once and its answer applies to every marked row.
void WAYPOINT::offer_to_marked() {
    // A copy of the stored values, against which the marked waypoints are compared and from which
    // they are filled.
    const WaypointRecord cur = waypoints[uidx(wayp_current)];
    int ans[3] = {0, 0, 0};  // symbol, display mode, proximity: 0 not asked, 6 yes, 7 no
    bool any_yes = false;
    auto ask = [&](int k, const std::string& q) {
        // The second button is the default, so a hasty Enter does not change the other waypoints.
        if (ans[k] == 0) ans[k] = msg_box(q, mb_yes_no | mb_question | mb_default2);
        return ans[k] == id_yes;
    };
    WaypRows& rows = wayp_rows();
    for (int r = 0; r < rows.count(); ++r) {
        if (!rows.selected(r)) continue;
        int h = list_row_to_wayp(r);
        if (h == wayp_current || h < 0 || h > wayp_last) continue;
        WaypointRecord& w = waypoints[uidx(h)];
        if (symbol_set != 0) {
            // Because of the short circuit the question comes up only at the first marked waypoint
            // that really differs, and only if the user touched the symbol in this session.
            if (w.symbol != cur.symbol && symbol_changed &&
                ask(0, res_text(4340, symb_ext_text(cur.symbol, 1)))) {
                w.symbol = cur.symbol;
                any_yes = true;
            }
            if (w.display != cur.display && mode_changed &&
                ask(1, res_text(4350, symb_disp_text(cur.display)))) {
                w.display = cur.display;
                any_yes = true;
            }
        }
        if (prox_changed && receiver_proximity && w.proximity != cur.proximity) {
            std::string t;
            if (cur.proximity != 0)
                t = format_num(std::abs(cur.proximity) * 100.0 / dist_unit_m, "0.0 ") +
                    dist_unit_name;
            if (cur.proximity < 1) t = res_text(4360, t);
            if (ask(2, res_text(4370, t))) {
                w.proximity = cur.proximity;
                any_yes = true;
            }
        }
    }
    // Sorting waits until the loop is over, since it could change the order of the rows being
    // walked through.
    if (any_yes) wayp_sort();
}
