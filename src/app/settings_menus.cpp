#include "app/settings_menus.h"

#include <QAction>
#include <QDateTime>
#include <QLabel>
#include <QMenu>

#include "app/Form1.h"
#include "app/sellang.h"
#include "frame/help.h"
#include "frame/lang.h"
#include "frame/settings.h"
#include "frame/zeit.h"
#include "geo/services.h"
#include "mapwin/services.h"
#include "mapwin/zeich_st.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/helpers.h"
#include "platform/modal.h"
#include "platform/runtime.h"
#include "platform/text.h"
#include "receiver/services.h"
#include "routes/route_store.h"
#include "waypoints/services.h"
#include "waypoints/wayp_list.h"

namespace {

std::vector<QMetaObject::Connection>& connections() {
    static std::vector<QMetaObject::Connection> c;
    return c;
}

void tick(const QPointer<QAction>& a, bool on) {
    if (a) {
        a->setCheckable(true);
        a->setChecked(on);
    }
}

template <size_t N>
void tick_only(QPointer<QAction> (&arr)[N], int index) {
    for (size_t i = 0; i < N; ++i) tick(arr[i], static_cast<int>(i) == index);
}

void on_click(const QPointer<QAction>& a, std::function<void()> f) {
    if (!a) return;
    connections().push_back(QObject::connect(a.data(), &QAction::triggered, a.data(), f));
}

// Today as a UTC day number, for the zone messages.
double today_utc() {
    QDateTime n = QDateTime::currentDateTimeUtc();
    QDate d = n.date();
    return date_serial(d.year(), d.month(), d.day()) + n.time().msecsSinceStartOfDay() / 86400000.0;
}

// After a unit change: distances in the list, the route window, the drawing panel's labels.
void units_changed() {
    wayp_dist_all();
    if (route_window_open) route_schliessen();
    if (drawing_panel_open && zeich_st_form) lang_set_form(zeich_st_form);
}

// The typed zone string of the "other" entry; "" when cancelled or empty.
// The typed zone; "" (nothing changes) for Cancel, an empty answer, or hours beyond any zone.
std::string zone_input(int prompt, const std::string& current) {
    std::string z = trim_blanks(komma_punkt(input_box(res_text(prompt), "UTC +-", current)));
    if (!z.empty() && !zone_hours_check(z)) return "";
    return z;
}

}  // namespace

SettingsMenus& settings_menus() {
    static SettingsMenus m;
    return m;
}

std::vector<QAction*>& prof() {
    static std::vector<QAction*> p;
    return p;
}

void settings_menus_bind(const SettingsMenus& m) {
    for (auto& c : connections()) QObject::disconnect(c);
    connections().clear();
    settings_menus() = m;
    SettingsMenus& s = settings_menus();
    for (int i = 0; i < 3; ++i) {
        on_click(s.einh[i], [i] { einh_Click(i); });
        on_click(s.einh_s[i], [i] { einh_s_Click(i); });
    }
    for (int i = 0; i < 2; ++i) on_click(s.einh_alt[i], [i] { einh_alt_Click(i); });
    on_click(s.back_b, [] { back_b_Click(); });
    on_click(s.backup, [] { backup_Click(); });
    on_click(s.dotyes, [] { dotyes_Click(); });
    on_click(s.pc, [] { pc_Click(); });
    for (int i = 0; i < 6; ++i) {
        on_click(s.Zeit_LZ[i], [i] { Zeit_LZ_Click(i); });
        on_click(s.Zeit_Z[i], [i] { Zeit_Z_Click(i); });
    }
    on_click(s.prof_neu, [] { prof_neu_Click(); });
    on_click(s.prof_loesch, [] { prof_loesch_Click(); });
    settings_menus_refresh();
    prof_menu_rebuild();
    zeit_ls_caption();
}

void settings_menus_connect(Form1& f) {
    SettingsMenus m;
    for (size_t i = 0; i < 3; ++i) {
        m.einh[i] = f.einh[i];
        m.einh_s[i] = f.einh_s[i];
    }
    for (size_t i = 0; i < 2; ++i) m.einh_alt[i] = f.einh_alt[i];
    m.ei_alt = f.ei_alt;
    m.back_b = f.back_b;
    m.backup = f.backup;
    m.dotyes = f.dotyes;
    m.pc = f.pc;
    m.gar = f.gar;
    m.gar_off = f.gar_off;
    for (size_t i = 0; i < 10; ++i) m.menu_com[i] = f.menu_com[i];
    m.Zeit_LS = f.Zeit_LS;
    m.Zeit_S = f.Zeit_S;
    for (size_t i = 0; i < 6; ++i) {
        m.Zeit_LZ[i] = f.Zeit_LZ[i];
        m.Zeit_Z[i] = f.Zeit_Z[i];
    }
    m.Zeit_LH = f.Zeit_LH;
    m.Zeit_H = f.Zeit_H;
    m.prof_menu = f.prof_menu;
    m.prof_neu = f.prof_neu;
    m.prof_loesch = f.prof_loesch;
    m.profil_anz = f.profil_anz;

    // Entries whose captions are words of the user's language carry their text numbers here;
    // place names, port names and unit symbols stay as they are.
    static const char* const dist_tags[3] = {"780", "781", "782"};
    static const char* const speed_tags[3] = {"783", "784", "785"};
    static const char* const alt_tags[2] = {"786", "787"};
    for (size_t i = 0; i < 3; ++i) {
        if (f.einh[i]) set_ctl_tag(f.einh[i], dist_tags[i]);
        if (f.einh_s[i]) set_ctl_tag(f.einh_s[i], speed_tags[i]);
    }
    for (size_t i = 0; i < 2; ++i)
        if (f.einh_alt[i]) set_ctl_tag(f.einh_alt[i], alt_tags[i]);
    const std::pair<QAction*, const char*> tags[] = {{f.back_b, "680"},     {f.backup, "690"},
                                                     {f.dotyes, "700"},     {f.pc, "710"},
                                                     {f.Zeit_LZ[5], "730"}, {f.Zeit_Z[5], "730"}};
    for (const auto& [a, t] : tags)
        if (a) set_ctl_tag(a, t);

    settings_menus_bind(m);
    on_click(m.Zeit_LH, [] { help_show_context(160); });
    on_click(m.Zeit_H, [] { help_show_context(160); });
    if (!f.m_lang_sel.empty()) lang_menu_attach(f.m_lang, f.m_lang_sel[0], &f.m_lang_sel);
}

void settings_menus_refresh_ei_alt() {
    SettingsMenus& s = settings_menus();
    if (s.ei_alt) s.ei_alt->setEnabled(receiver_altitude != 0 || altitude_column_on != 0);
}

void settings_menus_refresh() {
    SettingsMenus& s = settings_menus();
    tick_only(s.einh, dist_unit);
    tick_only(s.einh_s, speed_unit);
    tick_only(s.einh_alt, alt_unit);
    settings_menus_refresh_ei_alt();
    tick(s.dotyes, grid_dot_km != 0);
    tick(s.back_b, back_colour == colour_cyan);
    tick(s.backup, backup_files != 0);
    tick(s.pc, pc_clock_option != 0);
    if (s.gar) s.gar->setTitle(to_q("&" + receiver_brand));
    if (s.gar_off) s.gar_off->setEnabled(transfer_protocol == 0);
    if (s.pc) s.pc->setEnabled(transfer_protocol == 0);
    // The drawing panel's receiver menu follows the same choice (a hidden panel too, so that
    // it is right when shown again by any way).
    if (class zeich_st* p = zeich_st_if_created()) {
        p->gar->setTitle(to_q("&" + receiver_brand));
        p->gar_off->setEnabled(transfer_protocol == 0);
    }
    for (int i = 1; i <= 8; ++i) tick(s.menu_com[i], i == com_port);
    zeit_s_caption();
}

void prof_menu_rebuild() {
    SettingsMenus& s = settings_menus();
    auto& entries = prof();
    for (QAction* a : entries) delete a;
    entries.clear();
    if (s.prof_menu) {
        std::vector<std::string> names = prof_names();
        QAction* before = s.prof_menu->actions().isEmpty() ? nullptr : s.prof_menu->actions()[0];
        entries.resize(names.size());
        // From the last to the first, each before the one made last: the menu finds the place
        // at its top rather than searching through the entries made so far (tens of thousands).
        for (size_t i = names.size(); i-- > 0;) {
            // A "&" in a name is a character of the name, not an access key.
            auto* a = new QAction(to_q(names[i]).replace('&', QStringLiteral("&&")), s.prof_menu);
            a->setObjectName(QStringLiteral("prof_%1").arg(i));
            a->setCheckable(true);
            a->setChecked(names[i] == profile_name);
            int idx = static_cast<int>(i);
            QObject::connect(a, &QAction::triggered, a, [idx] { prof_Click(idx); });
            s.prof_menu->insertAction(before, a);
            entries[i] = a;
            before = a;
        }
    }
    if (s.prof_loesch) s.prof_loesch->setEnabled(profile_last > 0);
    prof_anz_refresh();
}

void prof_menu_check(int index) {
    auto& entries = prof();
    for (size_t i = 0; i < entries.size(); ++i)
        entries[i]->setChecked(static_cast<int>(i) == index);
}

void prof_anz_refresh() {
    SettingsMenus& s = settings_menus();
    if (s.profil_anz) s.profil_anz->setText(profile_last > 0 ? to_q(profile_name) : QString());
}

// ---- Units ----

namespace {
// A distance or speed unit chosen: the unit of the other kind with the same index is offered.
void unit_pair_click(int index, int16_t& chosen, int16_t& other,
                     QPointer<QAction> (&chosen_menu)[3], QPointer<QAction> (&other_menu)[3],
                     int question, const std::string& other_name) {
    tick_only(chosen_menu, index);
    chosen = static_cast<int16_t>(index);
    if (index != other &&
        msg_box(res_text(question, other_name), mb_yes_no | mb_question) == id_yes) {
        other = static_cast<int16_t>(index);
        tick_only(other_menu, index);
    }
    prof_schreiben();
    units_set_tables();
    units_changed();
}
}  // namespace

void einh_Click(int index) {
    SettingsMenus& s = settings_menus();
    unit_pair_click(index, dist_unit, speed_unit, s.einh, s.einh_s, 746, speed_unit_name_of(index));
}

void einh_s_Click(int index) {
    SettingsMenus& s = settings_menus();
    unit_pair_click(index, speed_unit, dist_unit, s.einh_s, s.einh, 745, dist_unit_name_of(index));
}

void einh_alt_Click(int index) {
    tick_only(settings_menus().einh_alt, index);
    alt_unit = static_cast<int16_t>(index);
    prof_schreiben();
    units_set_tables();
    units_changed();
}

// ---- Options ----

void back_b_Click() {
    if (system_menu_colour < 0) system_menu_colour_init();
    back_colour = back_colour == colour_cyan ? system_menu_colour : colour_cyan;
    tick(settings_menus().back_b, back_colour == colour_cyan);
    prof_schreiben();
    lang_set_forms();
}

void backup_Click() {
    backup_files = backup_files ? 0 : -1;
    tick(settings_menus().backup, backup_files != 0);
    prof_schreiben();
}

void dotyes_Click() {
    grid_dot_km = grid_dot_km ? 0 : -1;
    tick(settings_menus().dotyes, grid_dot_km != 0);
    prof_schreiben();
    geo_options_sync();
    wayp_list_follow_settings();
}

void pc_Click() {
    SettingsMenus& s = settings_menus();
    pc_clock_option = pc_clock_option ? 0 : -1;
    tick(s.pc, pc_clock_option != 0);
    prof_schreiben();
    if (!pc_clock_option) return;
    if (msg_box(res_text(1210, home_zone), mb_ok_cancel | mb_question) == id_ok) {
        std::string r = garmin_uhr();
        if (!r.empty()) msg_box(r, mb_ok | mb_information);
    } else {
        pc_clock_option = 0;
        tick(s.pc, false);
        prof_schreiben();
    }
}

// ---- Time zones ----

void zeit_ls_caption() {
    SettingsMenus& s = settings_menus();
    if (s.Zeit_LS) s.Zeit_LS->setTitle(to_q(res_text(1370, list_zone)));
}

void zeit_s_caption() {
    SettingsMenus& s = settings_menus();
    if (s.Zeit_S) s.Zeit_S->setTitle(to_q(res_text(1390, home_zone)));
}

void Zeit_LZ_Click(int index) {
    if (index >= 0 && index <= 4) {
        list_zone = zone_presets[index];
    } else {
        std::string z = zone_input(1360, list_zone);
        if (!z.empty()) list_zone = z;
    }
    zeit_ls_caption();
    // Every row shows its time in the new zone, also those already shown.
    wayp_list_follow_settings();
    time_zone_offset(today_utc(), true);
    wayp_modified = -1;
}

void Zeit_Z_Click(int index) {
    wayp_list_texts_now();  // the list zone is borrowed below while a message shows
    if (index >= 0 && index <= 4) {
        home_zone = zone_presets[index];
    } else {
        home_zone = ini_lesen(profile_name, "Time");
        std::string z = zone_input(1380, home_zone);
        if (!z.empty()) home_zone = z;
    }
    zeit_s_caption();
    ini_schreiben(profile_name, "Time", home_zone);
    std::string keep = list_zone;
    list_zone = home_zone;
    time_zone_offset(today_utc(), true);
    list_zone = keep;
}
