/*
 * Runs the calibration panel, in which two picture points are given map coordinates.
 * karte_kalibrieren_Click chooses the picture, reads its calibration and fills the panel. Edits
 * then pass through lat_change, wayp_Click and dehn_w_Change to cal_changed, which notes them, and
 * the first two also to cal_check, which tries the fit. cal_ok_Click tests the entries, applies
 * them through cal_vorschau and, for OK, writes the file. The handlers share cal_edit_state,
 * cal_panel_pos, calibrating and the busy flags; these keep the panel's own filling from being
 * taken for edits.
 */
#include "mapwin/cal_panel.h"

#include <QApplication>
#include <QFileInfo>
#include <QPointer>
#include <QThread>
#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "files/selfil.h"
#include "files/services.h"
#include "frame/lang.h"
#include "frame/settings.h"
#include "mapwin/cal_file.h"
#include "mapwin/cal_rules.h"
#include "mapwin/services.h"
#include "mapwin/zeich.h"
#include "mapwin/zeich_mouse.h"
#include "mapwin/zeich_view.h"
#include "platform/dialogs.h"
#include "platform/helpers.h"
#include "platform/ini.h"
#include "platform/runtime.h"
#include "platform/system.h"
#include "platform/text.h"
#include "platform/twips.h"
#include "render/services.h"
#include "render/zeich_prim.h"
#include "render/zeich_st_link.h"
#include "tracks/auswert.h"
#include "tracks/services.h"
#include "waypoints/wayp_store.h"

// The calibration that a panel button last dealt with, offered as a template for a picture that
// has none.
std::string cal_last_path;
// -1 while the panel is being set up, 0 untouched, 1 changed since the last preview, 2 previewed.
int16_t cal_edit_state = 0;
// The exact positions behind the coordinate boxes. The boxes hold formatted text, so the preview
// takes these; a box that does not read as a position leaves the last good one here.
Position cal_panel_pos[2];
// Set to -1 by cal_changed when the automatic preview is ticked.
int16_t cal_preview_pending = 0;

namespace {

// Turns null by itself when the widget is destroyed, so cal_panel then builds a new one instead of
// returning a dead pointer.
QPointer<CalPanel> g_panel;
constexpr int32_t yellow = 0x00FFFF;  // blue-green-red

bool degree_format() {
    return geo_cur.posform <= 2;
}

void back_normal(QWidget* w) {
    set_ctl_back_color(w, -1);
}

// The common zone: for formats below 8 chosen for the drawing's centre, then shared.
int16_t zone_mode_for_points() {
    // The texts are thrown away: the call is made for the zone it settles on, so it has to come
    // before the conversions with mode 1.
    if (geo_cur.posform < 8) {
        std::string z, a, b;
        pos_to_text(extent_centre, z, a, b, 0);
        return 1;
    }
    return 0;
}

// pos_to_text gives longitude or easting first, then latitude or northing. Each SetText also runs
// lat_change unless cal_wayp_busy holds it back, so callers set cal_panel_pos afterwards.
void point_texts(CalPanel& p, int j, const Position& pos, int16_t zone_mode) {
    std::string z, t1, t2;
    pos_to_text(pos, z, t1, t2, zone_mode);
    const auto jj = static_cast<size_t>(j);
    p.lon[jj]->SetText(t1);
    p.lat[jj]->SetText(t2);
    p.zone[jj]->SetText(z);
}

}  // namespace

// Picture positions live in captions of the form position/size: from "120/800" field 1 gives 120
// and field 2 gives 800.
double cal_label_field(const Label* l, int field) {
    return val(komma_punkt(feld_nr(l->Caption(), '/', field)));
}

// Does not create the panel just to ask for its text.
std::string karte_titel_text() {
    return g_panel ? g_panel->karte_titel->Text() : std::string();
}

// Map 0's lower left corner becomes x0, y0 and its upper right x1, y1. An empty map list throws.
PicCorners cal_pic_corners() {
    const MapRecord& m = map_list.at(0);
    PicCorners c;
    wgs_to_xy(m.corner_ll, c.x0, c.y0, -1);
    wgs_to_xy(m.corner_ur, c.x1, c.y1, -1);
    return c;
}

CalPanel::CalPanel(QWidget* parent) : QWidget(parent) {
    setObjectName("zeich_cal");
    set_ctl_tag(this, "5550");
    // Made top to bottom: the creation order is the tab order.
    make_title();
    make_points();
    make_fit_controls();
    make_tips();
    make_show_boxes();
    make_buttons();
    tw_move(this, 0, 0, 4800, 6400);
    lang_set_form(this);
}

// An empty tag is left off, for labels whose caption is set by code.
Label* CalPanel::add_label(const char* name, const std::string& tag, double l, double t, double w,
                           double h) {
    Label* x = new Label(this, name);
    if (!tag.empty()) x->SetTag(tag);
    tw_move(x, l, t, w, h);
    return x;
}

// The title box; its first click selects a "<placeholder>" at its start, so typing replaces it.
void CalPanel::make_title() {
    karte_titel = new TextBox(this, "karte_titel");
    karte_titel->SetText("<Title?>");
    tw_move(karte_titel, 60, 60, 4680, 285);
    // Marks the next click as the first one since the box got the focus; the click handler clears
    // the mark, so later clicks place the caret as usual.
    karte_titel->GotFocus = [this] { select_all_pending = -1; };
    karte_titel->Click = [this] {
        if (select_all_pending == -1) {
            const std::string t = karte_titel->Text();
            const size_t gt = t.find('>');
            // In "<Title?>" the ">" is at index 7, so 8 characters are selected. A title without
            // the leading "<" is left alone.
            if (!t.empty() && t[0] == '<' && gt != std::string::npos) {
                karte_titel->SetSelStart(0);
                karte_titel->SetSelLength(static_cast<int>(gt + 1));
            }
        }
        select_all_pending = 0;
    };
}

// Per point: the coloured heading, the picture position labels, the coordinate boxes, the waypoint
// list and its comment; the row captions to their left.
void CalPanel::make_points() {
    for (int j = 0; j < 2; ++j) {
        const auto jj = static_cast<size_t>(j);
        // Point 1's column starts at 1200 and point 2's at 3000.
        const double c = 1200 + j * 1800;
        Punkt_l[jj] = add_label("Punkt_l", j == 0 ? "5670" : "5680", c, 420, 1740, 240);
        Punkt_l[jj]->setStyleSheet(j == 0 ? "color: white; background: red;"
                                          : "color: white; background: blue;");
        x[jj] = add_label("x", "", c, 690, 1740, 240);
        y[jj] = add_label("y", "", c, 960, 1740, 240);
        zone[jj] = new TextBox(this, "zone");
        lat[jj] = new TextBox(this, "lat");
        lon[jj] = new TextBox(this, "lon");
        tw_move(zone[jj], c, 1230, 1740, 285);
        tw_move(lat[jj], c, 1545, 1740, 285);
        tw_move(lon[jj], c, 1860, 1740, 285);
        for (TextBox* b : {zone[jj], lat[jj], lon[jj]}) b->setFont(fixed_font());
        wayp[jj] = new ComboBox(this, "wayp", 0);
        // Sorting means that a list index is not a store index; the store index travels as item
        // data.
        wayp[jj]->SetSorted(true);
        tw_move(wayp[jj], c, 2220, 1740, 315);
        kom[jj] = add_label("kom", "", c, 2565, 1740, 240);
        // All three boxes share one handler, since a position can only be read from zone, latitude
        // and longitude together.
        lat[jj]->Change = [this, j] { lat_change(j); };
        lon[jj]->Change = [this, j] { lat_change(j); };
        zone[jj]->Change = [this, j] { lat_change(j); };
        lat[jj]->KeyPress = [this, j](int& k) { key_filter(j, true, k); };
        lon[jj]->KeyPress = [this, j](int& k) { key_filter(j, false, k); };
        zone[jj]->KeyPress = [](int& k) { cal_zone_key_filter(k); };
        wayp[jj]->Click = [this, j] { wayp_Click(j); };
        // Swallows each key, so the user can only pick from the list while code can still set
        // other text.
        wayp[jj]->KeyPress = [](int& k) { k = 0; };
    }
    Bezeichnung3 = add_label("Bezeichnung3", "5660", 60, 690, 1080, 240);
    T_zone = add_label("T_zone", "4240", 60, 1230, 1080, 240);
    T_lat = add_label("T_lat", "940", 60, 1545, 1080, 240);
    T_lon = add_label("T_lon", "930", 60, 1860, 1080, 240);
    kopiert = add_label("kopiert", "5650", 60, 2220, 1080, 240);
}

// Point 2 coupled to point 1, the y stretch bar and the projection list.
void CalPanel::make_fit_controls() {
    fest = new CheckBox(this, "fest");
    fest->SetTag("5560");
    tw_move(fest, 60, 2850, 4680, 255);
    fest->Click = [this] { fest_Click(); };
    Label1 = add_label("Label1", "5640", 60, 3180, 1080, 240);
    dehn_t = add_label("dehn_t", "5630 5635", 1200, 3180, 1000, 240);
    dehn_w = new ScrollBar(Qt::Horizontal, this, "dehn_w");
    // The bar counts tenths of a percent: -700 to 1500 is -70.0 to +150.0 percent.
    dehn_w->SetMin(-700);
    dehn_w->SetMax(1500);
    dehn_w->SetSmallChange(1);
    dehn_w->SetLargeChange(10);
    tw_move(dehn_w, 2280, 3180, 2460, 240);
    dehn_w->Change = [this] { dehn_w_Change(); };
    dehn_w->Scroll = [this] { dehn_w_Change(); };
    dehn_t->DblClick = [this] { dehn_w->SetValue(0); };
    Label3 = add_label("Label3", "3746", 60, 3480, 1080, 240);
    Proj = new ComboBox(this, "Proj", 2);
    tw_move(Proj, 1200, 3450, 3540, 315);
    // calibrating stays 0 until the set-up is done, so filling the list draws nothing. The first
    // entry stands for no projection and is stored as an empty name.
    Proj->Click = [this] {
        if (calibrating == 0) return;
        const DialogOwnerScope owner(window());
        map_list.at(0).projection = Proj->ListIndex() <= 0 ? "" : Proj->Text();
        zeich_zeichnen(0);
    };
}

// The hint lines and the scan resolution.
void CalPanel::make_tips() {
    Rahmen2 = new Frame(this, "Rahmen2");
    Rahmen2->SetTag("5570");
    tw_move(Rahmen2, 60, 3840, 4680, 1500);
    for (size_t i = 0; i < 5; ++i) {
        Tip[i] = new Label(Rahmen2, "Tip");
        Tip[i]->setWordWrap(true);
    }
    tw_move(Tip[0], 60, 240, 4560, 240);
    tw_move(Tip[1], 60, 480, 4560, 240);
    tw_move(Tip[2], 60, 720, 4560, 240);
    tw_move(Tip[3], 60, 960, 4560, 240);
    Tip[4]->SetTag("5580");
    tw_move(Tip[4], 60, 1180, 2000, 240);
    scanres = new ComboBox(Rahmen2, "scanres", 0);
    tw_move(scanres, 2100, 1150, 1500, 315);
    // cal_check reads the resolution from the box itself, so it does not matter that cal_scan_dpi
    // is set after it. "300 dpi" gives 300.
    auto scan_changed = [this] {
        if (calibrating == 0) return;
        cal_check();
        cal_scan_dpi = cint(val(scanres->Text()));
    };
    scanres->Change = scan_changed;
    scanres->Click = scan_changed;
}

// Automatic preview and the boxes that show waypoints, tracks and the grid during calibration.
void CalPanel::make_show_boxes() {
    zeigen_pend = new CheckBox(this, "zeigen_pend");
    zeigen_pend->SetTag("5620");
    tw_move(zeigen_pend, 60, 5400, 4680, 255);
    // Ticking the box with an edit waiting previews at once instead of waiting for the next
    // change.
    zeigen_pend->Click = [this] {
        if (cal_edit_state == 1 && zeigen_pend->Value() == 1) cal_ok_Click(1);
    };
    const char* show_names[3] = {"zeigen_cal_w", "zeigen_cal_t", "zeigen_cal_g"};
    const char* show_tags[3] = {"5590", "5605", "5600"};
    std::array<CheckBox*, 3> show{};
    for (size_t i = 0; i < 3; ++i) {
        show[i] = new CheckBox(this, show_names[i]);
        show[i]->SetTag(show_tags[i]);
        tw_move(show[i], 60 + static_cast<double>(i) * 1560, 5700, 1500, 255);
    }
    zeigen_cal_w = show[0];
    zeigen_cal_t = show[1];
    zeigen_cal_g = show[2];
    // Ticked before the click handlers are attached, so building the panel draws nothing.
    zeigen_cal_w->SetValue(1);
    // A show box's drawing of a picture without calibration clears the waypoints, tracks and
    // grid again; the boxes then say so instead of staying ticked.
    auto show_click = [this](CheckBox* cal_box, CheckBox* zeich_st::*box,
                             int16_t ZeichStValues::*field) {
        panel_box_set(box, field, static_cast<int16_t>(cal_box->Value()));
        const DialogOwnerScope owner(window());
        zeich_zeichnen(0);
        const int16_t saved_state = map_window_state;
        map_window_state = 0;  // the boxes' own clicks draw nothing
        // Copied after the drawing, so these are the values it left behind.
        const std::array<std::pair<CheckBox*, int16_t>, 3> now{
            {{zeigen_cal_w, zeich_st_values.zeigen_w},
             {zeigen_cal_t, zeich_st_values.zeigen_t},
             {zeigen_cal_g, zeich_st_values.zeigen_g}}};
        // Only boxes that differ are set, because setting one runs its click handler again.
        for (const auto& [b, v] : now)
            if (b->Value() != v) b->SetValue(v);
        map_window_state = saved_state;
    };
    zeigen_cal_w->Click = [this, show_click] {
        show_click(zeigen_cal_w, &zeich_st::zeigen_w, &ZeichStValues::zeigen_w);
    };
    zeigen_cal_t->Click = [this, show_click] {
        show_click(zeigen_cal_t, &zeich_st::zeigen_t, &ZeichStValues::zeigen_t);
    };
    zeigen_cal_g->Click = [this, show_click] {
        show_click(zeigen_cal_g, &zeich_st::zeigen_g, &ZeichStValues::zeigen_g);
    };
}

// OK, preview, cancel.
void CalPanel::make_buttons() {
    const char* ok_tags[3] = {"30", "5610", "2350"};
    for (size_t i = 0; i < 3; ++i) {
        cal_ok[i] = new CommandButton(this, "cal_ok");
        cal_ok[i]->SetTag(ok_tags[i]);
        tw_move(cal_ok[i], 60 + static_cast<double>(i) * 1560, 6000, 1500, 375);
        // The index tells cal_ok_Click which button it was: 0 OK, 1 preview, 2 cancel.
        const int idx = static_cast<int>(i);
        cal_ok[i]->Click = [this, idx] { cal_ok_Click(idx); };
    }
}

// Builds the panel hidden on first use, so the result is not null. cal_panel_loaded gives null
// instead of building one.
CalPanel* cal_panel() {
    if (!g_panel) {
        g_panel = new CalPanel();
        g_panel->hide();
    }
    return g_panel;
}
CalPanel* cal_panel_loaded() {
    return g_panel;
}
// Returns panel and shared state to the start; the next cal_panel call builds afresh.
void cal_panel_reset() {
    delete g_panel.data();
    g_panel = nullptr;
    cal_last_path.clear();
    cal_edit_state = 0;
    cal_panel_pos[0] = cal_panel_pos[1] = Position{};
    cal_preview_pending = 0;
}

// Works on the box that has the focus, not on the point number. The key goes by reference, so the
// filter can change it, and a true result beeps.
void CalPanel::key_filter(int, bool is_lat, int& key) {
    TextBox* box = qobject_cast<TextBox*>(focusWidget());
    const std::string text = box ? box->Text() : std::string();
    const int sel = box ? box->SelStart() : 0;
    if (cal_key_filter(geo_cur.posform, is_lat, text, sel, key)) QApplication::beep();
}

// Runs on each change to a point's zone, latitude or longitude. A change at point 1 first moves a
// coupled point 2; after that the changed point's own position is read, checked and marked as
// edited.
void CalPanel::lat_change(int j) {
    try {
        const auto jj = static_cast<size_t>(j);
        Position p1;
        // Point 2 follows only a point 1 that reads as a position: while point 1 is being
        // retyped, point 2 keeps its coordinates.
        if (j == 0 && fest->Value() == 1 &&
            koord_lesen(zone[0]->Text(), lon[0]->Text(), lat[0]->Text(), p1)) {
            Position p2 = p1;
            int16_t zm = 0;
            // The offset has two meanings, set by fest_Click: distance and direction in degree
            // formats, kilometres east and north in grid formats.
            if (degree_format()) {
                dist_to_wgs(cal_fest_offset[0], cal_fest_offset[1], p1, p2);
                zm = zone_mode_for_points();
            } else {
                zm = zone_mode_for_points();
                std::string z, e, n;
                pos_to_text(p1, z, e, n, zm);
                double ev = val(e), nv = val(n);
                // Grid values in metres are brought to kilometres before the offset is added:
                // 500000 becomes 500, and with an offset of 1.25 the text is "501.250".
                if (geo_cur.grid_dot_km == 0) {
                    ev /= 1000;
                    nv /= 1000;
                }
                koord_lesen(z, komma_punkt(format_num(ev + cal_fest_offset[0], "#.000")),
                            komma_punkt(format_num(nv + cal_fest_offset[1], "#.000")), p2);
            }
            std::string z, t1, t2;
            pos_to_text(p2, z, t1, t2, geo_cur.posform < 8 ? 1 : 0);
            // These calls run lat_change for point 2, which skips the coupling because j is 1
            // there.
            lon[1]->SetText(t1);
            lat[1]->SetText(t2);
            zone[1]->SetText(z);
            // Set after the texts, because their handlers store positions read from rounded or
            // half-filled boxes.
            cal_panel_pos[1] = p2;
        }
        // While a waypoint fills the boxes the rest is left to wayp_Click. The coupling above
        // still runs, so point 2 also follows a waypoint chosen for point 1.
        if (cal_wayp_busy != 0) return;
        kom[jj]->SetCaption("");
        // Typed coordinates no longer belong to a waypoint, so the list shows the mark for a typed
        // point.
        wayp[jj]->SetText(res_text(6370));
        // Starts from the old position and is stored only if the text reads, so half-typed input
        // changes nothing.
        Position p = cal_panel_pos[jj];
        if (koord_lesen(zone[jj]->Text(), lon[jj]->Text(), lat[jj]->Text(), p))
            cal_panel_pos[jj] = p;
        cal_check();
        cal_changed();
    } catch (const std::exception& e) {
        report_fault(e, "lat_change");
    }
}

// Takes over the chosen waypoint's position and comment, with the boxes' handlers held back until
// all three are filled.
void CalPanel::wayp_Click(int j) {
    try {
        const auto jj = static_cast<size_t>(j);
        ComboBox* b = wayp[jj];
        const int li = b->ListIndex();
        if (li < 0 || li >= b->ListCount()) return;
        {
            // The coordinate boxes' change handlers hold back while the waypoint fills them.
            BusyFlag busy(cal_wayp_busy);
            const int32_t w = b->ItemData(li);
            // The list is a copy made at set-up. If the store has changed since, its index may be
            // out of range or carry another name, and the choice is cleared.
            if (w < 0 || w > wayp_last || waypoints[static_cast<size_t>(w)].name != b->List(li)) {
                kom[jj]->SetCaption("");
                b->SetText("");
            } else {
                const WaypointRecord& r = waypoints[static_cast<size_t>(w)];
                // The flag is set when the set-up selects an entry just to show it: the boxes
                // already hold the point, so only the comment is filled in.
                if (cal_wayp_select_busy == 0) {
                    point_texts(*this, j, Position{r.lat, r.lon}, 0);
                    // Taken from the store and not read back from the boxes, whose text may be
                    // rounded.
                    cal_panel_pos[jj] = Position{r.lat, r.lon};
                }
                kom[jj]->SetCaption(amp_escape(::lower(r.comment)));
            }
        }
        // Outside the busy block, so the fit is tried once for the finished point and not once per
        // box.
        cal_check();
        cal_changed();
    } catch (const std::exception& e) {
        report_fault(e, "wayp_Click");
    }
}

// Measures the offset from point 1 to point 2 at the moment of ticking; lat_change uses it from
// then on. Unticking needs no work, since lat_change looks at the box.
void CalPanel::fest_Click() {
    if (fest->Value() != 1) return;
    Position p1, p2;
    koord_lesen(zone[0]->Text(), lon[0]->Text(), lat[0]->Text(), p1);
    koord_lesen(zone[1]->Text(), lon[1]->Text(), lat[1]->Text(), p2);
    if (degree_format()) {
        dist_dir_sphere(p2, p1, cal_fest_offset[0], cal_fest_offset[1]);
    } else {
        std::string z, e1, n1, e2, n2;
        // Settles the zone at the drawing's centre first, so both points are given in the same one
        // and their difference makes sense.
        pos_to_text(extent_centre, z, e1, n1, 0);
        pos_to_text(p1, z, e1, n1, 1);
        pos_to_text(p2, z, e2, n2, 1);
        // Eastings of 500000 and 512500 metres give an offset of 12.5 kilometres.
        double de = val(e2) - val(e1), dn = val(n2) - val(n1);
        if (geo_cur.grid_dot_km == 0) {
            de /= 1000;
            dn /= 1000;
        }
        cal_fest_offset[0] = static_cast<float>(de);
        cal_fest_offset[1] = static_cast<float>(dn);
    }
}

// 25 shows as +2.5%, -30 as -3.0%, and 0 shows a text instead. More than 5 percent either way is
// marked yellow.
void CalPanel::dehn_show() {
    const int v = dehn_w->Value();
    if (v == 0) {
        dehn_t->SetCaption(res_text(5630));
    } else {
        dehn_t->SetCaption((v > 0 ? "+" : "") + localise(format_num(v / 10.0, "0.0")) + "%");
    }
    if (std::abs(v) > 50) set_ctl_back_color(dehn_t, yellow);
    else back_normal(dehn_t);
}

void CalPanel::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if (e->type() != QEvent::LanguageChange) return;
    // After the language step has set every caption, the stretch label says the stretch in use
    // again rather than its caption's text, and a typed point says so in the new language.
    dehn_show();
    for (ComboBox* b : wayp)
        if (cal_typed_mark(b->Text())) b->SetText(res_text(6370));
}

// True for the text that stands for a typed point, with or without its angle brackets. The name is
// saved in the file, so one written under another language has to be recognised too; an empty name
// is not a mark.
bool cal_typed_mark(const std::string& text) {
    std::string t = trim_blanks(text);
    if (t.size() >= 2 && t.front() == '<' && t.back() == '>') t = t.substr(1, t.size() - 2);
    if (t.empty()) return false;
    if (t == res_text(6370)) return true;
    const std::vector<std::string> every = res_text_every_language(6370);
    return std::find(every.begin(), every.end(), t) != every.end();
}

void CalPanel::dehn_w_Change() {
    const int v = dehn_w->Value();
    dehn_show();
    cal_changed();
    // True for 0, 10, -20 and so on; a hidden panel does not wait.
    if (v % 10 == 0 && isVisible()) {
        // The bar rests briefly on each whole percent.
        repaint();
        QThread::msleep(500);
    }
}

// Notes an edit and makes preview the default button. During the set-up (-1) it does nothing, so
// the panel's own filling does not count as an edit.
void cal_changed() {
    if (cal_edit_state == -1) return;
    cal_edit_state = 1;
    CalPanel* p = cal_panel();
    p->cal_ok[1]->SetCaption(res_text(5190));
    p->cal_ok[1]->SetDefault(true);
    if (p->zeigen_pend->Value() == 1) {
        if (zeich* z = zeich_if_loaded()) {
            // Off and on again starts the timer's interval anew from this change.
            z->blink->SetEnabled(false);
            z->blink->SetEnabled(true);
        }
        cal_preview_pending = -1;
    }
}

// Tries the fit with what the panel shows, without touching cal_points. The hints then show
// rotation, scale and map scale, and OK is enabled or barred by the result.
void cal_check() {
    try {
        CalPanel* p = cal_panel();
        p->Tip[1]->SetCaption(res_text(3541));
        p->Tip[2]->SetCaption(res_text(3542));
        // Before a calibration has been read or previewed there is nothing to fit, and the general
        // hints stay.
        if (cal_state < 3) return;
        // Stays 0 when a box is empty or unreadable, and is used below as the sign that there is
        // no fit.
        float scale = 0;
        bool filled = true;
        for (size_t i = 0; i < 2; ++i)
            filled = filled && !p->lon[i]->Text().empty() && !p->lat[i]->Text().empty();
        float rot = 0;
        if (filled) {
            CalPoint w[2];
            for (size_t i = 0; i < 2; ++i) {
                w[i].x = cal_label_field(p->x[i], 1);
                w[i].y = cal_label_field(p->y[i], 1);
                Position pos;
                if (!koord_lesen(p->zone[i]->Text(), p->lon[i]->Text(), p->lat[i]->Text(), pos))
                    filled = false;
                w[i].lat = pos.lat;
                w[i].lon = pos.lon;
            }
            if (filled) {
                MapRecord& m = map_list.at(0);
                // cal_set writes the rotation into map 0. It is picked up there and the old value
                // put back, so a mere check leaves the map as it was.
                const float saved = m.rotation;
                cal_set(w[0], w[1], scale, -1);
                rot = m.rotation;
                m.rotation = saved;
            }
        }
        if (scale == 0) {
            p->Tip[3]->SetCaption("");
            set_ctl_back_color(p->Tip[1], yellow);
            p->cal_ok[0]->setEnabled(false);
            return;
        }
        const float ar = std::fabs(rot);
        std::string t = res_text(degree_format() ? 4700 : 4710) + " ";
        // Below 0.05 the number would round to 0.0, so a plain zero without a direction is shown.
        if (ar < 0.05f) t += "0\xB0";
        else t += localise(format_num(ar, "0.0")) + res_text(rot >= 0 ? 4730 : 4720);
        p->Tip[1]->SetCaption(t);
        // A rotation above 20 degrees is only marked, while one of 45 or more bars OK: 30 is
        // yellow but can be saved, 50 cannot.
        if (ar > 20) set_ctl_back_color(p->Tip[1], yellow);
        else back_normal(p->Tip[1]);
        p->Tip[2]->SetCaption(res_text(4740, format_num(scale, "0"), dist_unit_name));
        p->cal_ok[0]->setEnabled(ar < 45);
        const int32_t dpi = cint(val(p->scanres->Text()));
        // Without a scan resolution no map scale can be worked out, so a hint takes its place.
        if (dpi == 0) {
            p->Tip[3]->SetCaption(res_text(4760));
            return;
        }
        p->Tip[3]->SetCaption(res_text(4750, massstab_text(cal_map_scale(dist_unit_m, dpi, scale))));
    } catch (const std::exception& e) {
        report_fault(e, "cal_check");
    }
}

// Applies the panel's values to the shared calibration and draws with them, moving the view so
// that the map comes into sight. No file is written; cal_ok_Click runs this first for OK too,
// because the saved data is taken from cal_points and cal_stretch.
void cal_vorschau() {
    CalPanel* p = cal_panel();
    for (size_t j = 0; j < 2; ++j) {
        cal_points[j].x = cal_label_field(p->x[j], 1);
        cal_points[j].y = cal_label_field(p->y[j], 1);
        cal_points[j].name = p->wayp[j]->Text();
        // The exact positions and not the boxes' text, so saving adds no rounding.
        cal_points[j].lat = cal_panel_pos[j].lat;
        cal_points[j].lon = cal_panel_pos[j].lon;
    }
    cal_stretch = static_cast<float>(p->dehn_w->Value() / 10.0);
    // Only the first preview of a picture without calibration changes the view mode, so this has
    // to stand before cal_state becomes 3.
    if (cal_state < 3) massstab_akt_set(0);
    cal_state = 3;
    const Position pt{cal_points[0].lat, cal_points[0].lon};
    // True when view and map do not overlap at all. Both are read afresh on each call.
    auto outside = [] {
        const MapRecord& m = map_list.at(0);
        return extent_max.lon < m.corner_ll.lon || extent_min.lon > m.corner_ur.lon ||
               extent_max.lat < m.corner_ll.lat || extent_min.lat > m.corner_ur.lat;
    };
    // Shifts the view without changing its size so that point 1 is its lower left corner. With
    // latitudes 100 to 300 and the point at 1000 it becomes 1000 to 1200; extent_min has to be
    // replaced last, as the shift is measured from it.
    auto move_to_point = [&pt] {
        extent_max.lat += pt.lat - extent_min.lat;
        extent_max.lon += pt.lon - extent_min.lon;
        extent_min = pt;
    };
    if (massstab_akt() == 1) {
        float x = 0, y = 0;
        wgs_to_xy(pt, x, y, -1);
        if (area_width > 0 && area_height > 0) {
            // Shifts the sheet by the point's distance from the middle of the drawing area: at
            // three quarters of the width this is 0.75 - 0.5, a quarter of the width.
            sheet_x += sheet_tenths((x - margin_left) / static_cast<double>(area_width) - 0.5);
            sheet_y -= sheet_tenths((y - margin_bottom) / static_cast<double>(area_height) - 0.5);
            blatt_scroll_sync();
        }
    } else if (outside()) {
        move_to_point();
    }
    zeich_zeichnen(0);
    // The test is repeated after the drawing; if map and view still lie apart, the view is moved
    // and drawn once more.
    if (massstab_akt() == 2 && outside()) {
        move_to_point();
        zeich_zeichnen(0);
    }
    // Set after the drawing. It is above 0, so cancelling after a preview still counts as giving
    // up changes.
    cal_edit_state = 2;
    p->cal_ok[1]->SetCaption(res_text(5610));
    p->cal_ok[0]->SetDefault(true);
    cal_check();
}

// Serves all three buttons. Preview returns with the panel open; OK and cancel go on to the
// closing steps at the end. An exception skips those steps, so the panel stays open after a failed
// save.
void CalPanel::cal_ok_Click(int index) {
    const DialogOwnerScope owner(window());  // the drawing and its questions belong to the panel
    try {
        // A click that arrives while a drawing is running is ignored.
        if (drawing_busy != 0) return;
        cal_last_path = map_cal_path;
        if (index == 2) {
            // With nothing changed the panel just closes; after an edit or a preview cal_state
            // goes back to 0 and the map is drawn again.
            if (cal_edit_state > 0) {
                msg_box(res_text(1220), mb_critical, "", zeich_st_form);
                cal_state = 0;
                zeich_zeichnen(0);
            }
        } else {
            for (size_t j = 0; j < 2; ++j) {
                // In formats 3 and 4 a position also needs its zone, so an empty zone box is
                // refused there.
                const bool zone_needed = geo_cur.posform == 3 || geo_cur.posform == 4;
                const std::string la = trim_blanks(lat[j]->Text()), lo = trim_blanks(lon[j]->Text());
                if (la.empty() || lo.empty() || (zone_needed && trim_blanks(zone[j]->Text()).empty())) {
                    msg_box(res_text(4310), mb_critical, "", zeich_st_form);
                    return;
                }
                // In degree formats a value without a leading letter or sign is queried: "N48"
                // passes, "48" asks. One OK settles it for later clicks while question_4315_ok
                // stays set. The first characters exist, as empty texts were refused above.
                if (degree_format() && !question_4315_ok) {
                    const std::string signs = "NSEW+-";
                    if (signs.find(la[0]) == std::string::npos ||
                        signs.find(lo[0]) == std::string::npos) {
                        if (msg_box(res_text(4315), mb_ok_cancel | mb_exclamation, "",
                                    zeich_st_form) != id_ok)
                            return;
                        question_4315_ok = true;
                    }
                }
            }
            cal_vorschau();
            if (index == 1) return;
            CalData d;
            const MapRecord& m = map_list.at(0);
            d.title = karte_titel->Text();
            d.width = m.width;
            d.height = m.height;
            d.p[0] = cal_points[0];
            d.p[1] = cal_points[1];
            d.stretch = cal_stretch;
            d.dpi = cal_scan_dpi;
            for (size_t i = 0; i < 4; ++i) d.borders[i] = m.border[i];
            const bool chosen = Proj->ListIndex() > 0;
            d.projection = chosen ? Proj->Text() : "";
            // The picture's own file is written before the folder is touched, so if this fails the
            // other calibrations are unchanged.
            if (!write_file_atomic(map_cal_path, cal_text_make(d, chosen)))
                throw Fault("Path/File access error");
            // Compared with the values noted at set-up, so only what the user really changed is
            // offered to the other files.
            cal_apply_to_folder(d.projection != cal_start_projection,
                                cal_stretch != cal_start_stretch, d.projection);
            // Saved as "2.5 300", which cal_stretch_and_scan reads back for the next picture
            // without calibration.
            ini_schreiben(profile_name, "Scan",
                          cal_num1(cal_stretch) + " " + std::to_string(cal_scan_dpi));
            const bool best = zeich_st_values.zeigen_k_best == 1;
            karte_titel23_set(best ? datei_pfad(map_image_path) : datei_name(map_image_path),
                              best ? "" : karte_titel->Text());
        }
        calibrating = 0;
        zeich_mark_pos(-1, 0, 0);
        hide();
        if (zeich* z = zeich_if_loaded()) {
            for (ZeichLine& l : z->borderline) l.visible = false;
            z->update();
        }
    } catch (const std::exception& e) {
        report_fault(e, "OK_Click");
    }
}

// Ends a calibration from outside the panel: clears the mode, the mark and the border lines, and
// works whether or not panel and map window exist.
void calibration_end() {
    calibrating = 0;
    zeich_mark_pos(-1, 0, 0);
    if (g_panel) g_panel->hide();
    if (zeich* z = zeich_if_loaded()) {
        for (ZeichLine& l : z->borderline) l.visible = false;
        z->update();
    }
}

// Ends the mode first, so the message appears with the panel already closed.
void cal_abort() {
    calibration_end();
    msg_box(res_text(1220), mb_critical, "", zeich_st_form);
}

// i is 0 for best-map mode and 1 for a fixed picture, hence 1 - i. A running calibration is given
// up before the file choice. datei_wahl carries the suggestion in and the choice out.
void karte_oeffnen_Click(int i) {
    zeich_st_zeigen_k_best_set(static_cast<int16_t>(1 - i));
    if (calibrating != 0) cal_abort();
    selfil()->setWindowTitle(to_q(res_text(6360)));
    selfil()->set_akt("K_O");
    if (map_image_path.empty()) {
        std::string key = ini_lesen("Main", "Last_K0");
        map_image_path = feld_next(key, '|');
    }
    datei_wahl = map_image_path;
    selfil_run();
    // Empty means nothing was chosen. karte_kalibrieren_Click tests the same variable, so it must
    // not be changed on the way out.
    if (datei_wahl.empty()) return;
    map_image_path = datei_wahl;
    map_cal_path = datei_ohne_ext(map_image_path) + ".cal";
    karte_titel23_set(zeich_st_values.zeigen_k_best == 1 ? datei_pfad(map_image_path)
                                                         : datei_name(map_image_path),
                      "");
    // The points still belong to the previous picture, so they are marked as not valid for this
    // one.
    cal_state = 0;
    panel_box_set(&zeich_st::zeigen_k, &ZeichStValues::zeigen_k, 1);
    zeich_st_values.best4_caption = res_text(5926, std::to_string(best_map_count));
}

namespace {

// A picture without its own calibration file may take the last one saved as a template. Returns
// the calibration file to read; 'templ' says whether that is the template.
std::string cal_template_offer(bool& templ) {
    templ = false;
    // Asked only if the picture has no calibration file and some other one was used before in this
    // run.
    if (map_cal_path != cal_last_path && !cal_last_path.empty() && !file_exists(map_cal_path)) {
        if (msg_box(res_text(6340, datei_ohne_ext(datei_name(cal_last_path))),
                    mb_yes_no | mb_question, "", zeich_st_form) == id_yes) {
            templ = true;
            return cal_last_path;
        }
    }
    return map_cal_path;
}

// The coordinate rows in the order of the position format: latitude above longitude for degree
// formats, easting above northing for grids; the zone row only for zoned grids.
void cal_rows_for_format(CalPanel& p) {
    const bool deg = degree_format();
    p.T_lon->SetCaption(res_text(deg ? 930 : 2300));
    p.T_lat->SetCaption(res_text(deg ? 940 : 2320));
    const int f = geo_cur.posform;
    const bool zoned = f == 3 || f == 4 || f == 7 || f == 8 || f == 9;
    for (size_t j = 0; j < 2; ++j) {
        QWidget* upper = deg ? static_cast<QWidget*>(p.lat[j]) : p.lon[j];
        QWidget* lower = deg ? static_cast<QWidget*>(p.lon[j]) : p.lat[j];
        // Swaps only when the order is wrong, so calling this again with the same format moves
        // nothing. The captions are shared by both points and are swapped once, with point 1.
        if (upper->y() > lower->y()) {
            const int a = upper->y();
            upper->move(upper->x(), lower->y());
            lower->move(lower->x(), a);
            if (j == 0) {
                const int t = p.T_lon->y();
                p.T_lon->move(p.T_lon->x(), p.T_lat->y());
                p.T_lat->move(p.T_lat->x(), t);
            }
        }
        // Tab goes down the rows: the zone, then the upper box, then the lower one.
        QWidget::setTabOrder(p.zone[j], upper);
        QWidget::setTabOrder(upper, lower);
        p.zone[j]->setVisible(zoned);
    }
    p.T_zone->setVisible(zoned);
}

// The map window shows the picture alone in the overview and reads the calibration 'to_read'
// for it; the picture keeps its own calibration file for saving.
void cal_read_for_picture(const std::string& to_read) {
    panel_box_set(&zeich_st::zeigen_r, &ZeichStValues::zeigen_r, 0);
    panel_box_set(&zeich_st::zeigen_k, &ZeichStValues::zeigen_k, 1);
    panel_box_set(&zeich_st::gesamt_w, &ZeichStValues::gesamt_w, 0);
    panel_box_set(&zeich_st::gesamt_t, &ZeichStValues::gesamt_t, 0);
    panel_box_set(&zeich_st::gesamt_r, &ZeichStValues::gesamt_r, 0);
    panel_box_set(&zeich_st::gesamt_k, &ZeichStValues::gesamt_k, 1);
    massstab_akt_set(0);
    zeich* z = zeich_win();
    z->show();
    if (z->isMinimized()) z->showNormal();
    map_window_state = 2;
    // The path is exchanged only for the drawing, which reads the calibration. Afterwards the
    // picture's own path is back in both places, so OK writes there and not over the template.
    const std::string own = map_cal_path;
    map_cal_path = to_read;
    cal_state = 0;
    zeich_zeichnen(0);
    map_cal_path = own;
    map_list.at(0).cal_file = own;
}

// Point j's waypoint list: every waypoint by name; with a calibration read, the point's own
// waypoint selected when it still lies where the point does, else its name in "<...>".
void cal_wayp_list(CalPanel& p, size_t j) {
    ComboBox* b = p.wayp[j];
    b->Clear();
    for (store_index i = 0; i <= wayp_last; ++i) {
        b->AddItem(waypoints[static_cast<size_t>(i)].name);
        // NewIndex gives the place the sorted list chose for the entry just added.
        b->SetItemData(b->NewIndex(), i);
    }
    // Without a calibration the points have no names, and the list stays without a choice.
    if (cal_state != 3) return;
    b->SetText(res_text(6370));
    const std::string& name = cal_points[j].name;
    if (cal_typed_mark(name)) return;  // typed, whatever language it was saved in
    int found = -1;
    for (int e = 0; e < b->ListCount(); ++e)
        if (b->List(e) == name) {
            found = e;
            break;
        }
    if (found >= 0) {
        const WaypointRecord& r = waypoints[static_cast<size_t>(b->ItemData(found))];
        // A waypoint that was moved since the calibration keeps its name in brackets but is not
        // selected, because the point no longer lies there.
        if (r.lat == cal_points[j].lat && r.lon == cal_points[j].lon) {
            // Selecting runs wayp_Click; the flag keeps it from writing the coordinates again.
            BusyFlag selecting(p.cal_wayp_select_busy);
            b->SetListIndex(found);
        } else {
            b->SetText("<" + trim_blanks(name) + ">");
        }
    } else {
        std::string t = trim_blanks(name);
        // "Hill" becomes "<Hill>", while a name saved with its bracket is not given a second one.
        if (t.empty() || t[0] != '<') t = "<" + t + ">";
        b->SetText(t);
    }
}

// The two points' rows from the calibration read, or at the picture's corners without one.
void cal_point_rows(CalPanel& p) {
    const MapRecord& m = map_list.at(0);
    for (int j = 0; j < 2; ++j) {
        const auto jj = static_cast<size_t>(j);
        if (cal_state == 3) {
            const Position pos{cal_points[jj].lat, cal_points[jj].lon};
            point_texts(p, j, pos, zone_mode_for_points());
            p.x[jj]->SetCaption(num_text_short(static_cast<float>(cal_points[jj].x)) + "/" +
                                std::to_string(m.width));
            p.y[jj]->SetCaption(num_text_short(static_cast<float>(cal_points[jj].y)) + "/" +
                                std::to_string(m.height));
            p.Tip[1]->SetCaption("");
            back_normal(p.Tip[1]);
            // After the texts, whose change handlers may have stored rounded positions.
            cal_panel_pos[jj] = pos;
        } else {
            p.lon[jj]->SetText("");
            p.lat[jj]->SetText("");
            p.zone[jj]->SetText("");
            const std::string w = std::to_string(m.width), h = std::to_string(m.height);
            // For an 800 wide picture the points read "0 / 800" and "800 / 800", so they start at
            // the lower left and upper right corners.
            p.x[jj]->SetCaption(j == 0 ? "0 / " + w : w + " / " + w);
            p.y[jj]->SetCaption(j == 0 ? "0 / " + h : h + " / " + h);
            p.Tip[1]->SetCaption(res_text(3540));
            set_ctl_back_color(p.Tip[1], yellow);
        }
        // Comes last, because filling the boxes runs lat_change, which sets the list's text to the
        // typed mark.
        cal_wayp_list(p, jj);
    }
}

// Stretch and scan resolution: the calibration's, or without one those of the last calibration
// saved (profile key "Scan").
void cal_stretch_and_scan(CalPanel& p) {
    // The bar counts tenths, so a stretch of 2.5 percent is 25.
    p.dehn_w->SetValue(clng(cal_stretch * 10.0));
    p.dehn_show();  // also when the bar held that value already
    p.Tip[0]->SetCaption(datei_name(map_image_path));
    p.Tip[2]->SetCaption("");
    p.Tip[3]->SetCaption("");
    // A saved "2.5 300" sets the bar to 25 and the resolution to 300. cal_stretch itself takes the
    // bar's value at the next preview.
    if (cal_state < 3) {
        std::string key = ini_lesen(profile_name, "Scan");
        const std::string first = feld_next(key, ' ');
        p.dehn_w->SetValue(clng(val(first) * 10));
        cal_scan_dpi = cint(val(key));
    }
    p.scanres->Clear();
    p.scanres->AddItem(res_text(6350));
    for (const char* s : {"75 dpi", "100 dpi", "150 dpi", "200 dpi", "254 dpi", "300 dpi"})
        p.scanres->AddItem(s);
    p.scanres->SetListIndex(0);
    // Starts at 1, since the first entry stands for an unknown resolution.
    for (int e = 1; e < p.scanres->ListCount(); ++e)
        if (cint(val(p.scanres->List(e))) == cal_scan_dpi) {
            p.scanres->SetListIndex(e);
            break;
        }
    // Also covers a resolution that is not in the list, such as 120, which then stands as text
    // only.
    if (cal_scan_dpi != 0) p.scanres->SetText(std::to_string(cal_scan_dpi) + " dpi");
}

// The projection list at map 0's projection and the show boxes at the panel's, without drawing.
void cal_projection_and_show(CalPanel& p) {
    p.Proj->Clear();
    for (const std::string& s : {res_text(6350), std::string("Conic"), std::string("Mercator"),
                                 std::string("Pelmora old")})
        p.Proj->AddItem(s);
    const int16_t saved_state = map_window_state;
    map_window_state = 0;  // the set-up's own changes draw nothing
    p.Proj->SetListIndex(0);
    // Stays empty unless the map's projection is found in the list, so an unlisted one counts as
    // none.
    p.cal_start_projection.clear();
    for (int e = 1; e < p.Proj->ListCount(); ++e)
        if (p.Proj->List(e) == map_list.at(0).projection) {
            p.Proj->SetListIndex(e);
            p.cal_start_projection = map_list.at(0).projection;
            break;
        }
    // Together with cal_start_projection this is what OK compares with to see whether other files
    // need the change.
    p.cal_start_stretch = cal_stretch;
    // The projection can be chosen only in degree formats.
    p.Proj->setEnabled(degree_format());
    p.Label3->setEnabled(degree_format());
    p.zeigen_cal_w->SetValue(zeich_st_values.zeigen_w);
    p.zeigen_cal_t->SetValue(zeich_st_values.zeigen_t);
    p.zeigen_cal_g->SetValue(zeich_st_values.zeigen_g);
    map_window_state = saved_state;
}

}  // namespace

// The order matters: choose the picture, read its calibration, then fill the rows from it, and
// only at the end let the handlers treat changes as edits.
void karte_kalibrieren_Click() {
    if (calibrating != 0) {
        QApplication::beep();
        return;
    }
    panel_box_set(&zeich_st::zeigen_diag, &ZeichStValues::zeigen_diag, 0);
    CalPanel* p = cal_panel();
    // Unticked first, so that filling point 1 cannot move point 2 by the offset of an earlier
    // calibration.
    p->fest->SetValue(0);
    zeich_st_zeigen_k_best_set(0);
    karte_oeffnen_Click(1);
    if (datei_wahl.empty()) return;
    bool templ = false;
    const std::string to_read = cal_template_offer(templ);
    // From here to the end cal_changed ignores the changes that the filling causes.
    cal_edit_state = -1;
    p->show();
    if (track_edit_on != 0) m_edit_Click(1);
    if (live_position_on != 0) live_stop_requested = -1;
    cal_rows_for_format(*p);
    cal_check();
    cal_read_for_picture(to_read);
    cal_point_rows(*p);
    // Barred until cal_check finds a usable fit. Without a calibration that takes a preview first,
    // since cal_check stops while cal_state is below 3.
    p->cal_ok[0]->setEnabled(false);
    cal_stretch_and_scan(*p);
    cal_projection_and_show(*p);
    // With a template the points are coupled, so entering point 1 carries point 2 along. Ticking
    // measures the offset from the boxes, so they have to be filled by now.
    p->fest->SetValue(templ ? 1 : 0);
    cal_check();
    blink_phase = 1;
    if (p->isVisible()) p->karte_titel->setFocus();
    // Set after the filling, because the projection and resolution handlers act only once this is
    // not 0.
    calibrating = -1;
    cal_edit_state = 0;
}
