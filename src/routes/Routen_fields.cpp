// The route window's upper frame (name, drawing colour) and the fields under the table that set
// speed, bearing correction and instruction text of every marked leg at once; route_sel_update
// shows in those fields what the marked legs share and enables the edit menu's entries.
#include <QAction>
#include <QApplication>
#include <exception>

#include "frame/lang.h"
#include "frame/settings.h"
#include "mapwin/services.h"
#include "platform/dialogs.h"
#include "platform/helpers.h"
#include "platform/runtime.h"
#include "platform/text.h"
#include "platform/uidx.h"
#include "routes/Routen.h"
#include "routes/services.h"
#include "routes/services.h"
#include "waypoints/wayp_store.h"

// Carries leg data both ways between the route record and the three entry fields: typing rewrites
// a list of the route with one entry per table row and has the table rebuilt, and a change of
// marks reads the entries back into the fields. The focus flags decide whether typing counts,
// since a field whose flag is 0 writes nothing to the route. The two mark variables hold the
// marked block for the table's drag code: -1 stands for no block, and -2 in route_mark_from for
// marks with a gap between them.
store_index route_mark_from = -1, route_mark_to = -1;
int16_t speed_focus = 0, korr_focus = 0, anw_focus = 0;

namespace {
int16_t nam_guard = 0;

// The number a leg field holds: its leading number after a "," became ".", single precision.
float field_number(const std::string& typed) {
    return static_cast<float>(val(komma_punkt(typed)));
}

std::string& leg_list(RouteRecord& r, int which) {
    return which == 0 ? r.speeds : which == 1 ? r.corrections : r.texts;
}
}  // namespace

// Converts typed text to the form kept in the route's lists. An empty result means the leg has no
// value of its own.
std::string leg_entry_of(int which, const std::string& typed) {
    if (which == 2) {
        std::string t = trim_blanks(typed);
        // "$" separates the entries of a list. Left in a text it would cut the entry in two and
        // shift the entries of all later legs.
        for (char& c : t)
            if (c == '$') c = '-';
        return t;
    }
    const float v = field_number(typed);
    if (which == 0) {
        // Also turns away text without a leading number, as long as that reads as 0.
        if (!(v > 0 && v < 1000)) return "";
        // Speeds are stored in km/h whatever unit is shown: 10 typed with a unit of 1852 m is kept
        // as 18.52.
        const float kmh = v * speed_unit_m / 1000;
        return komma_punkt(format_num(kmh, "0.00"));
    }
    return v != 0 ? num_text(v, 7) : "";
}

// The way back from leg_entry_of. State 0 means no marked leg, 1 one common value, 2 differing
// values.
std::string leg_field_text(int which, int state, const std::string& value) {
    if (state == 0) return "";
    if (state == 2) return "<var>";
    if (which == 2) return value;
    const double v = val(value);
    if (v == 0) return "0";
    // Undoes the conversion to km/h: 18.52 with a unit of 1852 m shows as 10.0.
    if (which == 0) return localise(format_num(v * 1000 / speed_unit_m, "0.0"));
    return (v > 0 ? "+" : "") + num_show(v, 7);
}

void route_farbe_opt() {
    if (route_current < 0) return;
    route_ensure(route_current);
    RouteRecord& r = routes[uidx(route_current)];
    // A route without a colour gets its default here, and the record keeps it.
    if (r.colour < 1) r.colour = route_default_colour(route_current);
    Routen* f = Routen_if_created();
    if (!f || r.colour < 1 || r.colour > 6) return;
    OptionButton* b = f->Farbe[static_cast<size_t>(r.colour)];
    // Farbe_Click comes through here too, so a button that is already on is left alone.
    if (!b->Value()) b->SetValue(true);
}

void Farbe_Click(int c) {
    if (route_current < 0) return;
    route_ensure(route_current);
    routes[uidx(route_current)].colour = static_cast<int16_t>(c);
    route_farbe_opt();
    route_farben_zeich();
    Routen& f = Routen_get();
    // Black lettering on colours 2 and 5, white on the others.
    const int32_t fore = (c == 5 || c == 2) ? 0x000000 : 0xFFFFFF;
    f.Farbe_box->Show(route_farbe(static_cast<int16_t>(c)), fore, res_text(3310));
    for (LineShape* p : f.Pfeil) p->SetColour(route_farbe(static_cast<int16_t>(c)));
}

void alle_Click() {
    try {
        Routen& f = Routen_get();
        f.W_Liste2->SetAllSelected(true);
        route_sel_update();
        f.W_Liste2->setFocus();
    } catch (const std::exception& e) {
        msg_box(std::string(e.what()) + " alle_click", mb_critical);
    }
}

// Runs on each change of a leg field. route_sel_update also sets these texts, and the focus flag
// keeps such a change from being written back into the route.
void leg_change(int which) {
    const int16_t* flags[3] = {&speed_focus, &korr_focus, &anw_focus};
    if (!*flags[which]) return;
    Routen& f = Routen_get();
    TextBox* fields[3] = {f.speed_feld, f.korr_feld, f.anw};
    wayp_modified = -1;
    const std::string entry = leg_entry_of(which, fields[which]->Text());
    RouteRecord& r = routes[uidx(route_current)];
    std::vector<std::string> old = dlist_split(leg_list(r, which));
    // One entry per table row, the final row's preset included. A table that stopped at a
    // point without waypoint still keeps an entry for every point of the route.
    const int rows = std::max(f.W_Liste2->Count(),
                              static_cast<int>(dlist_split(r.points).size()) + 1);
    bool applied = false;
    std::vector<std::string> out;
    out.reserve(static_cast<size_t>(rows));
    for (int k = 0; k < rows; ++k) {
        const bool marked = k < f.W_Liste2->Count() && f.W_Liste2->Selected(k);
        // Row 0 is the first point, where no leg arrives, so its mark doesn't count. A table with
        // a single row needs no mark: the entry then becomes the preset for the first point to
        // come.
        if ((k > 0 && marked) || rows < 2) {
            out.push_back(entry);
            applied = true;
        } else {
            out.push_back(dlist_at(old, static_cast<size_t>(k)));
        }
    }
    leg_list(r, which) = dlist_join(out);
    // Mode 3 puts the marks back on the same rows after the rebuild, so the next keystroke reaches
    // the same legs.
    if (applied)
        Route_set_W_Liste(3);
    else
        msg_box(res_text(3290), mb_critical);
}

void nam_KeyPress(int& a) {
    if (a < 32 || a == 127) return;  // Backspace, Delete: editing keys, no characters
    Routen& f = Routen_get();
    char c = static_cast<char>(a);
    char first = 0;
    umlaut_ersatz(c, first);
    // One key can become two characters: the first goes into the field here, the second replaces
    // the key.
    if (first) f.nam->SetSelText(std::string(1, first));
    name_zeichen(c, true);
    // The unsigned step keeps a character above 127 from becoming a negative key code.
    a = static_cast<unsigned char>(c);
}

void nam_Change() {
    // SetText below can raise this change again; the guard ends that inner call at once.
    if (nam_guard) return;
    nam_guard = -1;
    Routen& f = Routen_get();
    const std::string text = f.nam->Text();
    if (text.size() > 16) QApplication::beep();
    route_ensure(route_current);
    RouteRecord& r = routes[uidx(route_current)];
    r.name = route_name16(text);
    bool same = false;
    if (route_names_unique)
        for (store_index i = 0; i <= route_last; ++i)
            if (i != route_current && routes[uidx(i)].name.compare(0, 13, r.name, 0, 13) == 0)
                same = true;
    f.warn->setVisible(route_names_unique && same);
    // The caret is read before the views are redrawn and put back last, because setting the text
    // may move it.
    const int caret = f.nam->SelStart();
    route_menu();
    route_liste_zeich();
    if (f.nam->Text() != text) f.nam->SetText(text);
    f.nam->SetSelStart(caret);
    wayp_modified = -1;
    nam_guard = 0;
}

void route_sel_update() {
    try {
        Routen& f = Routen_get();
        ListView* lv = f.W_Liste2;
        // An index outside the store throws here, and the handler below then leaves fields and
        // menu as they were.
        const RouteRecord& r = routes.at(static_cast<size_t>(route_current));
        const std::vector<std::string> lists[3] = {dlist_split(r.speeds),
                                                   dlist_split(r.corrections),
                                                   dlist_split(r.texts)};
        const int rows = lv->Count();
        int state[3] = {0, 0, 0};
        std::string value[3];
        int marked = 0;
        for (int k = 0; k < rows; ++k) {
            const bool m = lv->Selected(k);
            if (m) ++marked;
            // The same choice of rows as in leg_change, so the fields show exactly the entries
            // that typing would replace.
            if (!((k > 0 && m) || rows < 2)) continue;
            for (int i = 0; i < 3; ++i) {
                const std::string& e = dlist_at(lists[i], static_cast<size_t>(k));
                if (state[i] == 0) {
                    state[i] = 1;
                    value[i] = e;
                } else if (state[i] == 1) {
                    // Numbers are compared by value: "18.5" and "18.50" are no difference.
                    const bool differs = i == 2 ? e != value[i] : val(e) != val(value[i]);
                    if (differs) state[i] = 2;
                }
            }
        }
        f.speed_feld->SetText(leg_field_text(0, state[0], value[0]));
        f.korr_feld->SetText(leg_field_text(1, state[1], value[1]));
        f.anw->SetText(leg_field_text(2, state[2], value[2]));
        // The final row is no point, so with it alone marked there is nothing to delete, copy, cut
        // or open.
        const bool one = marked == 1, at_end = route_point_current == rows - 1;
        for (QAction* a : {f.m_w_entf, f.m_w_mark, f.m_w_kop, f.m_w_aus})
            a->setEnabled(!(one && at_end));
        f.m_w_open->setEnabled(one && !at_end);
        route_mark_from = -1;
        route_mark_to = -1;
        for (int k = 0; k < rows; ++k) {
            if (lv->Selected(k) && k != rows - 1) {
                // A mark after the block has ended means a gap. Rows 1 and 2 marked give 1 to 2;
                // rows 1 and 3 give -2.
                if (route_mark_to != -1)
                    route_mark_from = -2;
                else if (route_mark_from == -1)
                    route_mark_from = k;
            } else if (!lv->Selected(k)) {
                if (route_mark_to == -1 && route_mark_from >= 0) route_mark_to = k - 1;
            }
        }
        // The block runs up to the last point, and a mark on the final row didn't close it.
        if (route_mark_to == -1 && route_mark_from >= 0) route_mark_to = rows - 2;
    } catch (const std::exception&) {
    }
}
