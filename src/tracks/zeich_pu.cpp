#include "tracks/zeich_pu.h"

#include <QApplication>
#include <cstdlib>

#include "files/services.h"
#include "frame/lang.h"
#include "frame/settings.h"
#include "mapwin/services.h"
#include "platform/dialogs.h"
#include "platform/text.h"
#include "platform/twips.h"
#include "render/services.h"
#include "tracks/auswert.h"
#include "tracks/loesch.h"
#include "tracks/mark_click.h"
#include "tracks/neu_WP.h"
#include "tracks/services.h"
#include "tracks/track_menu.h"
#include "tracks/track_store.h"
#include "waypoints/wayp_clip.h"

namespace {
zeich_pu* g_frame = nullptr;
long g_beeps = 0;

template <class W>
W* place(W* w, double left, double top, double width, double height, const char* tag) {
    tw_move(w, left, top, width, height);
    if (tag) w->SetTag(tag);
    return w;
}

QAction* entry(QMenu* m, const char* name, const char* tag) {
    return menu_entry(m, name, tag, res_text(std::atoi(tag)));
}

// The stretch between breaks: hide the cross-hair and an active range before a redraw of legs.
void hide_mark_and_range() {
    zeich_mark_pos(-1, 0, 0, 0, 0);
    if (track_range_to > 0) {
        track_range_hide();
        zeich_bereich(1, -1, -1);
    }
}

bool current_valid() {
    int32_t c = get_punkt_index();
    return track_last >= 0 && c >= 0 && c <= track_last;
}

void mark_changed() {
    track_modified = -1;
}
}  // namespace

void track_beep() {
    ++g_beeps;
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) QApplication::beep();
}
long track_beep_count() {
    return g_beeps;
}

zeich_pu::zeich_pu(QWidget* parent) : Frame(parent, "zeich_pu") {
    build();
}

void zeich_pu::build() {
    SetTag("5720");
    tw_move(this, 0, 0, 4320, 7140);
    handz = place(new CheckBox(this, "handz"), 120, 260, 2220, 255, "5730");
    auto_pan = place(new CheckBox(this, "auto_pan"), 2400, 260, 1800, 255, "5791");
    auto_pan->hide();
    Pause = place(new CheckBox(this, "Pause"), 120, 580, 2040, 255, "5780");
    Abschnitt = place(new CheckBox(this, "Abschnitt"), 120, 900, 2040, 255, "5770");
    beschr = place(new CheckBox(this, "beschr"), 120, 1220, 2040, 255, nullptr);
    beschr->SetCaption("Text");
    static const char* const captions[6] = {"<<", ">>", "<<<", ">>>", "<<<", ">>>"};
    for (int k = 0; k < 6; ++k) {
        std::string name = "first" + std::to_string(k);
        first[k] = place(new CommandButton(this, name.c_str()), k % 2 == 0 ? 2220 : 3240,
                         540 + 320 * (k / 2), 960, 300, nullptr);
        first[k]->SetCaption(captions[k]);
        first[k]->Click = [this, k] { first_Click(k); };
    }
    beschr_feld = place(new TextBox(this, "beschr_feld"), 120, 1540, 4080, 300, nullptr);
    beschr_feld->hide();
    Farbe_box = new QWidget(this);
    Farbe_box->setObjectName("Farbe_box");
    tw_move(Farbe_box, 120, 1880, 4080, 300);
    Farbe_box->hide();
    for (int k = 1; k <= 6; ++k) {
        std::string name = "Farbe" + std::to_string(k);
        Farbe[k] =
            place(new OptionButton(Farbe_box, name.c_str()), 680.0 * (k - 1), 0, 640, 300, nullptr);
        Farbe[k]->SetCaption(std::to_string(k));
        Farbe_grp.Add(Farbe[k]);
    }
    Farbe_grp.Click = [this](int i) { Farbe_Click(i + 1); };
    punkt_index = place(new_hscroll(this, "punkt_index"), 120, 2240, 4080, 255, nullptr);
    punkt_index->SetMin(-1);
    punkt_index->SetMax(0);
    punkt_index->SetLargeChange(50);
    static const char* const bearb_tags[3] = {"5760", "5750", "5740"};
    for (int k = 0; k < 3; ++k) {
        std::string name = "Bearb" + std::to_string(k);
        Bearb[k] = place(new CommandButton(this, name.c_str()), 120 + 1380.0 * k, 2580, 1320, 360,
                         bearb_tags[k]);
        Bearb[k]->Click = [this, k] { Bearb_Click(k); };
    }
    ausw_sel[0] = place(new OptionButton(this, "ausw_sel0"), 120, 3040, 2040, 255, "5761");
    ausw_sel[1] = place(new OptionButton(this, "ausw_sel1"), 2220, 3040, 1980, 255, "5762");
    ausw_sel_grp.Add(ausw_sel[0]);
    ausw_sel_grp.Add(ausw_sel[1]);
    ausw_sel[0]->setChecked(true);
    ausw_sel_grp.Click = [this](int k) { ausw_sel_Click(k); };
    Ausw = new AuswBox(this, "Ausw");
    tw_move(Ausw, 120, 3380, 4080, 3180);
    schliess_pu = place(new CommandButton(this, "schliess_pu"), 2880, 6660, 1320, 360, "30");

    handz->Click = [this] { handz_Click(); };
    Pause->Click = [this] { Pause_Click(); };
    Abschnitt->Click = [this] { Abschnitt_Click(); };
    beschr->Click = [this] { beschr_Click(); };
    beschr_feld->Change = [this] { beschr_feld_Change(); };
    beschr_feld->KeyDown = [](int&, int) { track_modified = -1; };
    punkt_index->Change = [this] { punkt_index_Change(); };
    punkt_index->Scroll = [this] { punkt_index_Scroll(); };
    schliess_pu->Click = [this] { schliess_pu_Click(); };
    // Delete and Backspace on the frame delete the range or the current point, except while the
    // note field has the focus (the key then edits the note).
    KeyDown = [this](int& key, int) {
        if ((key == 46 || key == 8) && track_edit_on == -1 && !beschr_feld->hasFocus()) {
            key = 0;
            ::loesch(0);
        }
    };

    Bereich = new QMenu(this);
    Bereich->setObjectName("Bereich");
    static const char* const mark_tags[11] = {"6120",  "6130", "6140", "6150", "6160", "6170",
                                              nullptr, "556",  "561",  "570",  "565"};
    for (int k = 0; k < 11; ++k) {
        if (!mark_tags[k]) {
            mark[k] = menu_separator(Bereich);
            continue;
        }
        std::string name = "mark" + std::to_string(k);
        mark[k] = entry(Bereich, name.c_str(), mark_tags[k]);
        if (k <= 4) mark[k]->setCheckable(true);
        QObject::connect(mark[k], &QAction::triggered,
                         [k] { mark_click(static_cast<int16_t>(k)); });
    }
    loeschen = new QMenu(this);
    loeschen->setObjectName("loeschen");
    static const char* const loesch_tags[8] = {"4380", "6180", nullptr, "6190",
                                               "6200", "6201", "6210",  "6220"};
    for (int k = 0; k < 8; ++k) {
        if (!loesch_tags[k]) continue;
        std::string name = "loesch" + std::to_string(k);
        loesch[k] = entry(loeschen, name.c_str(), loesch_tags[k]);
        QObject::connect(loesch[k], &QAction::triggered,
                         [k] { ::loesch(static_cast<int16_t>(k)); });
    }
    loesch[1]->setVisible(false);
    loesch[7]->setEnabled(false);
    nwp = new QMenu(this);
    nwp->setObjectName("nwp");
    static const char* const nwp_tags[3] = {"6230", "6240", "6250"};
    for (int k = 0; k < 3; ++k) {
        std::string name = "neu_WP" + std::to_string(k);
        neu_WP[k] = entry(nwp, name.c_str(), nwp_tags[k]);
        QObject::connect(neu_WP[k], &QAction::triggered,
                         [k] { neu_WP_click(static_cast<int16_t>(k)); });
    }
    g_mitt_menu = new QMenu(this);
    g_mitt_menu->setObjectName("g_mitt_menu");
    g_mitt_menu->setProperty("Tag", "6260");
    static const char* const mitt_tags[5] = {"6261", "6262", "6263", "6264", "6265"};
    for (int k = 0; k < 5; ++k) {
        std::string name = "g_mitt" + std::to_string(k);
        g_mitt[k] = entry(g_mitt_menu, name.c_str(), mitt_tags[k]);
        g_mitt[k]->setCheckable(true);
        g_mitt[k]->setChecked(k == speed_filter);
        QObject::connect(g_mitt[k], &QAction::triggered, [this, k] { g_mitt_Click(k); });
    }
    lang_set_form(this);
}

zeich_pu& zeich_pu_form() {
    if (!g_frame) g_frame = new zeich_pu();
    return *g_frame;
}
bool zeich_pu_exists() {
    return g_frame != nullptr;
}
void zeich_pu_destroy() {
    delete g_frame;
    g_frame = nullptr;
}

void punkt_index_sync(int32_t max, int32_t value) {
    if (!g_frame) return;
    ScrollBar* s = g_frame->punkt_index;
    if (s->Max() != max) s->SetMax(max);
    s->SetValue(value);
}

void zeich_pu::Edit_t_Click() {
    show();
    track_edit_on = -1;
    auswert();
    auto_pan->SetValue(0);
    auto_pan->show();
}

void zeich_pu::schliess_pu_Click() {
    play_state = 0;  // a running playback ends at its next pass
    zeich_mark_pos(-1, 0, 0, 0, 0);
    hide();
    track_range_hide();
    track_edit_on = 0;
    handz->SetValue(0);
    zeich_bereich(1, track_range_from, track_range_to);
    panel_play_speed_hide();
    auto_pan->hide();
}

void zeich_pu::punkt_index_Change() {
    int32_t v = punkt_index->Value(), old = punkt_index_last;
    punkt_index_last = v;
    if (track_index_step <= 0) return;
    int32_t to = std::abs(v - old) > 1 ? v * track_index_step
                                       : get_punkt_index() + (v > old   ? 1
                                                              : v < old ? -1
                                                                        : 0);
    track_set_point(to);
}

void zeich_pu::punkt_index_Scroll() {
    if (auto_pan->Value() != 1) punkt_index_Change();
}

void zeich_pu::first_Click(int k) {
    const int32_t step = k % 2 == 0 ? -1 : 1;
    int32_t a = get_punkt_index() + step;
    if (a < 0 || a > track_last) {
        track_beep();
        return;
    }
    auto found = [k](const TrackPoint& p) {
        if (k <= 1) return p.section > 0 || p.pause != 0;
        if (k <= 3) return p.section > 0;
        return !p.text.empty();
    };
    while (a != 0 && a != track_last && !found(track_points[static_cast<size_t>(a)])) a += step;
    track_set_point(a);
}

void zeich_pu::Pause_Click() {
    if (auswert_busy != 0) return;
    if (!current_valid()) {
        track_beep();
        return;
    }
    const int32_t c = get_punkt_index();
    TrackPoint& p = track_points[static_cast<size_t>(c)];
    mark_changed();
    p.pause = 0;
    hide_mark_and_range();
    zeich_bereich(Pause->Value() == 1 ? 2 : 3, std::max(c - 1, 0), c);
    p.pause = (Pause->Value() == 1 || c == 0) ? -1 : 0;
    auswert();
}

namespace {
// Redraw after a change of section marks: the colours of every later leg may change.
void section_redraw() {
    if (drawing_scale <= 0) return;
    hide_mark_and_range();
    zeich_bereich(3, 0, track_last);
    const int32_t c = get_punkt_index();
    float x = 0, y = 0;
    track_point_xy(c, x, y);
    const TrackPoint& p = track_points[static_cast<size_t>(c)];
    zeich_mark_pos(x, y, p.pause, 0, 0);
}
}  // namespace

void zeich_pu::Abschnitt_Click() {
    if (auswert_busy != 0) return;
    if (!current_valid()) {
        track_beep();
        return;
    }
    const int32_t c = get_punkt_index();
    mark_changed();
    track_points[static_cast<size_t>(c)].section = (Abschnitt->Value() == 1 || c == 0) ? 1 : 0;
    section_redraw();
    auswert();
}

void zeich_pu::Farbe_Click(int k) {
    if (!current_valid()) return;
    track_points[static_cast<size_t>(get_punkt_index())].section = static_cast<int16_t>(k + 1);
    if (auswert_busy != 0 || drawing_busy != 0) return;
    mark_changed();
    section_redraw();
    auswert();
}

void zeich_pu::beschr_Click() {
    if (beschr->Value() == 1) {
        beschr_feld->show();
        beschr_feld->SetText(res_text(6290));
        beschr_feld->setFocus();
        beschr_feld->SetSelStart(0);
        beschr_feld->SetSelLength(static_cast<int>(beschr_feld->Text().size()));
    } else {
        beschr_feld->hide();
        beschr_feld->SetText("");
    }
}

void zeich_pu::beschr_feld_Change() {
    if (!current_valid()) return;
    std::string t = beschr_feld->Text();
    if (t == res_text(6290)) return;
    std::string trimmed = trim_blanks(t);
    std::string& text = track_points[static_cast<size_t>(get_punkt_index())].text;
    if (text != trimmed && auswert_busy == 0) mark_changed();
    text = trimmed;
}

void zeich_pu::handz_Click() {
    if (handz->Value() == 1 && track_last >= 0) {
        int a = msg_box(res_text(5731) + "\r\n\r\n" + res_text(5732),
                        mb_yes_no | mb_question | mb_default2);
        if (a == id_yes) {
            if (!track_save_offer()) {
                handz->SetValue(0);
                return;
            }
            // A new track of its own: the old title and file must not carry over into it, nor
            // the undo copy of a deletion on the old track (an undo would put it back over the
            // drawn points).
            track_clear();
            track_undo_drop();
            track_modified = 0;
            track_set_point(0);
            track_new_labels(res_text(1330), "Man");
        } else if (get_punkt_index() < track_last) {
            handz->SetValue(2);
        }
    }
    auswert();
}

void zeich_pu::Bearb_prepare(int k) {
    if (k != 0) return;
    mark[9]->setEnabled(!clip_check(8).empty());
    mark[10]->setEnabled(!clip_check(0).empty());
}

void zeich_pu::Bearb_Click(int k) {
    Bearb_prepare(k);
    QMenu* m = k == 0 ? Bereich : k == 1 ? loeschen : nwp;
    m->popup(Bearb[k]->mapToGlobal(QPoint(0, Bearb[k]->height())));
}

void zeich_pu::g_mitt_Click(int k) {
    for (int i = 0; i < 5; ++i) g_mitt[i]->setChecked(i == k);
    speed_filter = static_cast<int16_t>(k);
    prof_karte_schreiben();
    auswert();
}

void zeich_pu::ausw_sel_Click(int k) {
    bool shown = track_range_active();
    if ((k == 1) != shown) {
        track_range_from = -track_range_from;
        track_range_to = -track_range_to;
        if (track_range_to > track_last) track_range_to = track_last;
        if (k == 1 && !track_range_active()) {
            track_range_from = 0;
            track_range_to = track_last;
        }
    }
    mark_click(-1);
}
