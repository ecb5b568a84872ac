// The views of the list of routes (the route window's route menu, the drawing panel's route
// list and its colour swatches), closing the route window, and the route menu's commands:
// choose a route, new route, copy, delete, sort by name, order by hand.
#include <QAction>
#include <QMenu>
#include <cctype>
#include <exception>

#include "app/services.h"
#include "frame/fenster_vor.h"
#include "frame/lang.h"
#include "mapwin/services.h"
#include "platform/dialogs.h"
#include "platform/helpers.h"
#include "platform/runtime.h"
#include "platform/text.h"
#include "platform/uidx.h"
#include "routes/Routen.h"
#include "routes/selrou.h"
#include "routes/services.h"
#include "waypoints/wayp_list.h"
#include "waypoints/wayp_store.h"

// Keeps the views of the route store in step with it and runs the commands that change which
// routes exist, their order and which one is current. A menu entry carries its meaning in a tag,
// which the click handler looks up by the entry's index, so the order of the entries and their
// indexes must agree. The commands change the store first and then redraw menu, panel and table,
// and several finish through the click handler with -3, which changes no choice but clamps the
// index and refreshes the views.
void route_menu() {
    if (route_window_open != -1) return;
    Routen& f = Routen_get();
    for (size_t i = 1; i < f.m_rlist.size(); ++i) delete f.m_rlist[i];
    // The first entry is reused on every rebuild; the ones after it are made anew.
    f.m_rlist.resize(1);
    store_index b = 0;
    if (route_last >= 30) b = route_current - 10;
    // At most 30 entries are shown. With 50 routes and current index 25 the window starts at 15
    // and ends at 44; with index 45 it is held at 20, so that it ends at the last route, 49.
    b = std::max<store_index>(0, std::min<store_index>(b, route_last - 29));
    int i = 0;
    for (; i < 30; ++i) {
        const store_index d = b + i;
        if (d > route_last) break;
        QAction* a;
        if (i == 0) {
            a = f.m_rlist[0];
        } else {
            a = new QAction(f.m_route);
            a->setObjectName("m_rlist");
            a->setProperty("Index", i);
            a->setCheckable(true);
            // The entries stand before the separator that follows the list.
            f.m_route->insertAction(f.m_route_sep, a);
            QObject::connect(a, &QAction::triggered, a, [i] { m_rlist_Click(i); });
            f.m_rlist.push_back(a);
        }
        a->setChecked(false);
        std::string caption, tag;
        // The outer entries give way to "R+" or "R-" when routes lie beyond them. The window is
        // placed so that the current route never falls on such an entry.
        if (i == 29 && d < route_last) {
            caption = res_text(3260) + " ......";
            tag = "R+";
        } else if (i == 0 && b >= 1) {
            caption = res_text(3260) + " ......";
            tag = "R-";
        } else {
            caption = res_text(3260) + " " + format_num(d + 1, "00") + ": " +
                      trim_blanks(routes[uidx(d)].name);
            tag = "R" + std::to_string(d);
            a->setChecked(d == route_current);
        }
        // Qt reads a single "&" in a menu text as a shortcut mark, so one in a route name has to
        // be escaped.
        a->setText(to_q(amp_escape(caption)));
        set_ctl_tag(a, tag);
    }
    // After the loop i is the count of entries, and so the index of this one for a new route.
    if (i > 0) {
        QAction* a = new QAction(to_q(res_text(3365)), f.m_route);
        a->setObjectName("m_rlist");
        a->setProperty("Index", i);
        a->setCheckable(true);
        // An index one past the last route stands for a route not yet in the store.
        a->setChecked(route_current == route_last + 1);
        set_ctl_tag(a, "RN");
        f.m_route->insertAction(f.m_route_sep, a);
        QObject::connect(a, &QAction::triggered, a, [i] { m_rlist_Click(i); });
        f.m_rlist.push_back(a);
    }
    f.m_r_loesch->setText(to_q(res_text(3270) + " " + res_text(3260) + " " +
                               format_num(route_current + 1, "00")));
}

void route_liste_zeich() {
    if (drawing_panel_open != -1) return;
    std::vector<std::string> names;
    for (store_index i = 0; i <= route_last; ++i)
        names.push_back(trim_blanks(routes[uidx(i)].name));
    panel_routes_fill(names, route_current);
    // The swatches are placed from the list's top row, so they follow the filling of the list.
    route_farben_zeich();
}

void route_farben_zeich() {
    if (drawing_panel_open != -1) return;
    const int top = panel_route_top();
    for (int i = 0; i < 5; ++i) {
        const store_index r = top + i;
        // Rows past the last route get colour 0: with top 3 and last route 5, the swatches 3 and 4
        // do.
        panel_route_swatch(i, route_farbe(r <= route_last && r >= 0 ? routes[uidx(r)].colour : 0));
    }
}

void route_schliessen() {
    // Cleared first, so that calls to route_menu or Route_set_W_Liste from here on return at once.
    route_window_open = 0;
    if (Routen* f = Routen_if_created()) f->hide();
    main_route_insert_show(false);
    route_pruef();
    if (wayp_sort_text() == res_text(1450)) wayp_sort();
    fenster_vor(static_cast<QWidget*>(nullptr), 0.5);
}

void m_rlist_Click(int index) {
    try {
        // Negative values are commands, not entries: -3 refreshes, -2 goes one route back, -1 one
        // route on.
        if (index == -3) {
        } else if (index == -2) {
            --route_current;
        } else if (index == -1) {
            ++route_current;
        } else {
            Routen& f = Routen_get();
            std::string tag = index < static_cast<int>(f.m_rlist.size())
                                  ? ctl_tag(f.m_rlist[static_cast<size_t>(index)])
                                  : std::string();
            std::string rest = tag.size() > 1 ? tag.substr(1) : "";
            if (rest == "+") {
                selrou_show(res_text(3260), "L");
            } else if (rest == "-") {
                selrou_show(res_text(3260), "l");
            } else if (rest == "N") {
                ++route_last;
                routes.resize(static_cast<size_t>(route_last) + 1);
                // A fresh record, so nothing is left over from an earlier use of the slot.
                routes[uidx(route_last)] = RouteRecord{};
                routes[uidx(route_last)].name = route_name16(res_text(1700));
                route_current = route_last;
                route_menu();
            } else {
                route_current = static_cast<store_index>(val(rest));
            }
        }
        // Only the lower end is held here. An index past the last route is handled in
        // Route_set_W_Liste, which sets up an empty route for it.
        if (route_current < 0) route_current = 0;
        route_liste_zeich();
        if (Routen* f = Routen_if_created())
            for (QAction* a : f->m_rlist) {
                std::string t = ctl_tag(a);
                // Only tags with a number stand for a route; the check marks of "R+", "R-" and
                // "RN" stay as they are.
                if (t.size() > 1 && (std::isdigit(static_cast<unsigned char>(t[1]))))
                    a->setChecked(static_cast<store_index>(val(t.substr(1))) == route_current);
            }
        if (route_current > 0 && route_current - 1 <= route_last) {
            // Must come before the two references are taken, since growing the store could move
            // the records.
            route_ensure(route_current);
            RouteRecord& r = routes[uidx(route_current)];
            const RouteRecord& prev = routes[uidx(route_current - 1)];
            if (r.points.empty()) {
                std::vector<std::string> ps = dlist_split(prev.speeds),
                                         pc = dlist_split(prev.corrections);
                // The last entry of the previous route is what its next leg would have had. It
                // becomes entry 0 here, which in a route without points belongs to the final row,
                // so the first point added starts with the same speed.
                if (r.speeds.empty() && !ps.empty() && !ps.back().empty())
                    r.speeds = ps.back() + "$";
                if (r.corrections.empty() && !pc.empty() && !pc.back().empty())
                    r.corrections = pc.back() + "$";
            }
        }
        Route_set_W_Liste(-1);
    } catch (const std::exception& e) {
        msg_box(std::string(e.what()) + " in m_rlist_Click", mb_critical);
    }
}

void m_r_kop_Click() {
    try {
        if (route_current < 0 || route_current > route_last) return;
        ++route_last;
        routes.resize(static_cast<size_t>(route_last) + 1);
        // Both records are looked up after the resize, which may have moved them. Copying the
        // third of five routes makes a sixth, named with "06", and makes it current.
        routes[uidx(route_last)] = routes[uidx(route_current)];
        routes[uidx(route_last)].name =
            route_name16(res_text(3320, format_num(route_last + 1, "00")));
        wayp_modified = -1;
        route_current = route_last;
        route_menu();
        route_liste_zeich();
        Route_set_W_Liste(-1);
    } catch (const std::exception& e) {
        msg_box(std::string(e.what()) + " in m_r_kop_Click", mb_critical);
    }
}

void m_r_loesch_Click() {
    try {
        if (msg_box(res_text(3340, std::to_string(route_current + 1)),
                    mb_ok_cancel | mb_information) != id_ok)
            return;
        // A new route not yet in the store has no record to erase.
        if (route_current >= 0 && route_current <= route_last) {
            routes.erase(routes.begin() + route_current);
            --route_last;
        }
        route_menu();
        route_liste_zeich();
        // Deleting a middle route lets the next one move into its index. After the last one the
        // index steps back: with index 3 of 0 to 3 deleted, it becomes 2.
        if (route_current > route_last) --route_current;
        Route_set_W_Liste(-1);
        m_rlist_Click(-3);
        wayp_modified = -1;
    } catch (const std::exception& e) {
        msg_box(std::string(e.what()) + " in m_r_loesch_Click", mb_critical);
    }
}

void m_r_sort_Click() {
    try {
        const std::string current = route_current >= 0 && route_current <= route_last
                                        ? routes[uidx(route_current)].name
                                        : "";
        // Insertion sort by whole records, so colour and leg lists travel with the name. The
        // strict comparison leaves routes of equal name in their order.
        for (store_index c = 1; c <= route_last; ++c)
            for (store_index j = c; j > 0 && routes[uidx(j)].name < routes[uidx(j - 1)].name; --j)
                std::swap(routes[uidx(j)], routes[uidx(j - 1)]);
        wayp_modified = -1;
        route_menu();
        route_liste_zeich();
        Route_set_W_Liste(-1);
        // The current route is found again by its name; among equal names the first one is taken.
        for (store_index i = 0; i <= route_last; ++i)
            if (routes[uidx(i)].name == current) {
                route_current = i;
                break;
            }
        m_rlist_Click(-3);
    } catch (const std::exception& e) {
        msg_box(std::string(e.what()) + " in m_r_sort_Click", mb_critical);
    }
}

void m_r_versch_Click() {
    try {
        // Without routes the dialog is left out, but the views are redrawn all the same.
        if (route_last >= 0) selrou_show(res_text(3850), "V");
        wayp_modified = -1;
        route_menu();
        route_liste_zeich();
        Route_set_W_Liste(-1);
    } catch (const std::exception& e) {
        msg_box(std::string(e.what()) + " in m_r_versch_Click", mb_critical);
    }
}
