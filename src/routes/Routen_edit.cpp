// The route window's edit commands on the points of the current route: copy, cut and paste
// through the route clipboard text, test the clipboard, remove, mark all, hand the marking to
// the main list and back, open a point's waypoint, reverse and optimise the marked points.
#include <QApplication>
#include <exception>
#include <optional>
#include <unordered_map>

#include "frame/lang.h"
#include "mapwin/services.h"
#include "platform/dialogs.h"
#include "platform/helpers.h"
#include "platform/runtime.h"
#include "platform/system.h"
#include "platform/text.h"
#include "platform/uidx.h"
#include "render/services.h"
#include "routes/Routen.h"
#include "routes/route_ops.h"
#include "routes/services.h"
#include "waypoints/WAYPOINT.h"
#include "waypoints/wayp_clip.h"
#include "waypoints/wayp_list.h"
#include "waypoints/wayp_store.h"

namespace {
// The commands call this before they change the stored points and call redraw_route once the
// change is stored. With map_window_state 0 neither of them draws.
void erase_route() {
    if (map_window_state != 0) route_zeichnen(0, -1);
}
void redraw_route() {
    if (map_window_state != 0) route_zeichnen(1, -1);
}

// Index of the first waypoint of each full name.
std::unordered_map<std::string, store_index> first_waypoints() {
    // emplace leaves an existing key alone, so the lowest index wins: full names A, B, A give A ->
    // 0 and B -> 1. Assigning through [] would keep the last one instead.
    std::unordered_map<std::string, store_index> m;
    m.reserve(static_cast<size_t>(wayp_last + 1));
    for (store_index w = 0; w <= wayp_last; ++w) m.emplace(wayp_full_name(w), w);
    return m;
}

// Plain scan for a single name, which saves building the whole map. It settles duplicates as
// first_waypoints does, by the lowest index, and gives -1 when no waypoint has the name.
store_index first_waypoint(const std::string& full) {
    for (store_index w = 0; w <= wayp_last; ++w)
        if (wayp_full_name(w) == full) return w;
    return -1;
}

// The name given to a route still named as a new route once it has points.
void name_new_route() {
    // Needs route_current to be a valid index; the paste calls route_ensure beforehand.
    RouteRecord& r = routes[uidx(route_current)];
    // A route whose name differs from text 1700, blanks at the ends aside, keeps that name.
    if (trim_blanks(r.name) != trim_blanks(res_text(1700))) return;
    // The number shown counts from 1, so route_current 4 puts 05 before the "?>".
    r.name = route_name16("<" + res_text(1650) + format_num(route_current + 1, "00") + "?>");
    route_menu();
    Route_set_W_Liste(-1);
}
}  // namespace

// Builds two things in step: one waypoint line per marked point, and three lists with that point's
// speed, correction and text entries. Entry n of each list belongs to line n, which the paste
// relies on.
void m_w_kop_Click() {
    try {
        const int rows = route_table_rows();
        // at() throws for an index out of range, including -1, which becomes a huge size_t. The
        // handler below then shows a message.
        const RouteRecord& r = routes.at(static_cast<size_t>(route_current));
        RoutePoints l = route_lists_of(r);
        auto first = first_waypoints();
        std::string lines;
        std::vector<std::string> s, k, t;
        // The table has one more row than the route has points; row + 1 < rows leaves that final
        // row out. The second test keeps the index inside the stored lists.
        for (int row = 0; row + 1 < rows && static_cast<size_t>(row) < l.points(); ++row) {
            if (!route_table_marked(row)) continue;
            auto it = first.find(l.p[static_cast<size_t>(row)]);
            // A point without waypoint is left out with its leg entries, so that the text's
            // leg lists stay as long as its waypoint lines.
            if (it == first.end()) continue;
            lines += wayp_to_clip_line(it->second);
            s.push_back(dlist_at(l.s, static_cast<size_t>(row)));
            k.push_back(dlist_at(l.c, static_cast<size_t>(row)));
            t.push_back(dlist_at(l.t, static_cast<size_t>(row)));
        }
        // Emptied before the test below, so copying with no usable point marked leaves an empty
        // clipboard rather than the previous content.
        clip_set("");
        // s gets one entry per copied point, even a blank one, so it is empty only if no point was
        // copied.
        if (s.empty()) return;
        clip_set(clip_text(clip_head_wayp, route_clip_body(lines, s, k, t)));
    } catch (const std::exception& e) {
        msg_box(std::string(e.what()) + " in m_w_kop_Click", mb_critical);
    }
}

// Works in two stages: each pasted line is first turned into a waypoint of the store, then the
// names those waypoints really hold are inserted into the current route. The route is untouched
// until the first stage is over.
void m_w_einf_Click() {
    try {
        const std::string body = clip_check(6);
        if (body.empty()) return;
        RouteClip clip;
        std::string why;
        if (!route_clip_parse(body, clip, why)) {
            msg_box(why, mb_critical);
            return;
        }
        // The points take the names their waypoints hold as the insert answered; a point whose
        // waypoint was left out (no free name) leaves the paste with its leg entries, and is told.
        std::vector<std::string> names, left_out;
        {
            // Both guards live only in this block, so they are gone before wayp_anz runs below.
            BusyFlag busy(wayp_list_busy);
            WaypInsertBatchGuard batch;
            std::vector<std::string>* legs[3] = {&clip.s, &clip.k, &clip.t};
            std::vector<std::string> kept_legs[3];
            // A line the text holds again (a route through one waypoint twice) is the waypoint
            // its first showing came in as, while that stands at its place under that name: a
            // second insert could count a cut name on once more, to a second waypoint.
            std::unordered_map<std::string, std::optional<std::string>> line_held;
            for (size_t i = 0; i < clip.lines.size(); ++i) {
                // Parsing gets a copy, because clip.lines[i] must stay whole as the key of
                // line_held.
                std::string rest = clip.lines[i];
                WaypointInput in = clip_line_to_wayp(rest);
                // Taken before wayp_insert, so a point left out is reported under the name the
                // pasted text gave it.
                const std::string as_pasted = wayp_full_name(trim_blanks(in.name), in.comment);
                std::optional<std::string> held;
                const auto again = line_held.find(clip.lines[i]);
                // An entry can exist and still hold no name, when the line's earlier insert was
                // refused. Such a line is tried again.
                if (again != line_held.end() && again->second) {
                    const store_index k = wayp_find_full_name(*again->second, -1);
                    if (k >= 0 && wayp_at_place(waypoints[uidx(k)], in.lat, in.lon))
                        held = again->second;
                }
                if (!held) {
                    wayp_insert(in, -1);
                    held = wayp_held(in);
                    line_held[clip.lines[i]] = held;
                }
                if (!held) {
                    left_out.push_back(as_pasted);
                    continue;
                }
                names.push_back(*held);
                for (int e = 0; e < 3; ++e)
                    if (i < legs[e]->size()) kept_legs[e].push_back((*legs[e])[i]);
            }
            if (clip.has_legs)
                for (int e = 0; e < 3; ++e) *legs[e] = std::move(kept_legs[e]);
            const std::string summary = batch.close(2);
            if (!summary.empty()) msg_box(summary, mb_information, res_text(260));
        }
        wayp_anz();
        erase_route();
        const size_t b = names.size();
        // Comes before the reference is taken: a reference obtained earlier could dangle if this
        // call made the routes grow.
        route_ensure(route_current);
        RouteRecord& r = routes[uidx(route_current)];
        RoutePoints l = route_lists_of(r);
        // The points go in before the current one; -1 becomes 0 and a value past the end appends.
        // With 5 points, current point 2 and 3 pasted, J is 2, the new points take rows 2 to 4 and
        // the current point becomes 4.
        const size_t J = static_cast<size_t>(
            std::clamp<store_index>(route_point_current, 0, static_cast<store_index>(l.points())));
        if (clip.has_legs)
            route_lists_insert(l, J, names, clip.s, clip.k, clip.t);
        else
            route_lists_insert(l, J, names, {}, {}, {});
        route_lists_store(r, l);
        route_point_current = static_cast<store_index>(J + b) - 1;
        // The table must be rebuilt first, since the rows marked next belong to the new list.
        Route_set_W_Liste(2);
        route_table_mark_only(static_cast<store_index>(J), static_cast<store_index>(J + b) - 1);
        name_new_route();
        wayp_modified = -1;
        // Runs after name_new_route, so the message carries the name the route has now.
        route_left_out_show(routes[uidx(route_current)].name, left_out);
        if (b == 0) msg_box(res_text(2870), mb_critical);
        // Only waypoints pasted without leg lists are put in order; a text with leg lists, as
        // m_w_kop_Click writes it, keeps its sequence.
        if (!clip.has_legs && b > 1) route_sel_reorder();
        route_sel_update();
        redraw_route();
    } catch (const std::exception& e) {
        msg_box(std::string(e.what()) + " in m_w__einf_Click", mb_critical);
    }
}

void m_w_entf_Click() {
    try {
        const int rows = route_table_rows();
        int m = 0;
        for (int row = 0; row < rows; ++row)
            if (route_table_marked(row)) ++m;
        // Asks only when more than one row is marked. Cancelling returns before anything is erased
        // or changed.
        if (m > 1 && msg_box(res_text(1695, std::to_string(m)), mb_ok_cancel | mb_exclamation) !=
                         id_ok)
            return;
        erase_route();
        RouteRecord& r = routes.at(static_cast<size_t>(route_current));
        RoutePoints l = route_lists_of(r);
        // Sized by the points, not by the table rows, so a marked final row never reaches the
        // removal.
        std::vector<bool> marked(l.points());
        for (size_t k = 0; k < marked.size(); ++k)
            marked[k] = route_table_marked(static_cast<int>(k));
        const long o = route_lists_remove(l, marked);
        route_lists_store(r, l);
        // A negative result leaves the current point as it was.
        if (o >= 0) route_point_current = static_cast<store_index>(o);
        Route_set_W_Liste(1);
        redraw_route();
        wayp_modified = -1;
    } catch (const std::exception& e) {
        msg_box(std::string(e.what()) + " in m_w_entf_Click", mb_critical);
    }
}

// The copy has to come first, because the removal drops the marked points. Cancelling the
// removal's question still leaves them on the clipboard.
void m_w_aus_Click() {
    m_w_kop_Click();
    m_w_entf_Click();
}

void m_w_test_Click() {
    clip_check(1);
}

void m_w_alle_Click() {
    alle_Click();
}

void m_w_mark_Click() {
    try {
        WaypRows& rows = wayp_rows();
        rows.unselect_all();
        const std::vector<std::string> names = dlist_split(routes.at(uidx(route_current)).points);
        auto first = first_waypoints();
        const int n = route_table_rows();
        for (int row = 0; row < n; ++row) {
            // The final row has no name in the list, so the size test skips it even when it is
            // marked.
            if (!route_table_marked(row) || static_cast<size_t>(row) >= names.size()) continue;
            auto it = first.find(names[static_cast<size_t>(row)]);
            if (it == first.end()) continue;
            // Rows of the waypoint list are found by "I" and the store index: waypoint 12 has the
            // key I12.
            const std::string key = "I" + std::to_string(it->second);
            rows.select_key(key, true);
            const int lr = rows.row_of_key(key);
            if (lr >= 0) rows.ensure_visible(lr);
            // Overwritten on every pass, so the last marked point that has a waypoint ends up as
            // the current one.
            wayp_current = it->second;
        }
        wayp_anz();
    } catch (const std::exception& e) {
        msg_box(std::string(e.what()) + " in m_w_mark_Click", mb_critical);
    }
}

void m_w_markw_Click() {
    try {
        Routen& f = Routen_get();
        WaypRows& rows = wayp_rows();
        const std::vector<std::string> names = dlist_split(routes.at(uidx(route_current)).points);
        auto first = first_waypoints();
        bool first_marked = true;
        // Runs over the final row too and sets each row on or off, so the previous marking is
        // fully replaced.
        for (int row = 0; row < f.W_Liste2->Count(); ++row) {
            bool on = false;
            if (static_cast<size_t>(row) < names.size()) {
                auto it = first.find(names[static_cast<size_t>(row)]);
                if (it != first.end()) {
                    const int lr = rows.row_of_key("I" + std::to_string(it->second));
                    // A waypoint without a row in the main list gives a negative lr and its point
                    // is unmarked.
                    on = lr >= 0 && rows.selected(lr);
                }
            }
            f.W_Liste2->SetSelected(row, on);
            if (on) {
                f.W_Liste2->EnsureVisible(row);
                // The first marked point becomes the current one and gets the arrow, while
                // EnsureVisible runs for every marked row.
                if (first_marked) {
                    route_point_current = row;
                    route_arrow_set(-1);
                    first_marked = false;
                }
            }
        }
        route_sel_update();
    } catch (const std::exception& e) {
        msg_box(std::string(e.what()) + " in m_w_markw_Click", mb_critical);
    }
}

void m_w_open_Click() {
    if (WAYPOINT_running()) return;
    try {
        const std::vector<std::string> names = dlist_split(routes.at(uidx(route_current)).points);
        // Covers no current point, the final row, which lies past the names, and a blank name.
        if (route_point_current < 0 || static_cast<size_t>(route_point_current) >= names.size() ||
            names[static_cast<size_t>(route_point_current)].empty()) {
            QApplication::beep();
            return;
        }
        const store_index k = first_waypoint(names[static_cast<size_t>(route_point_current)]);
        if (k < 0) {
            QApplication::beep();
            return;
        }
        wayp_current = k;
        WAYPOINT& d = WAYPOINT_form();
        d.load_waypoint(k);
        // Set after load_waypoint, so the button starts disabled whatever the loading did to it.
        d.OK->setEnabled(false);
        d.setWindowTitle(to_q(res_text(301)));
        WAYPOINT_show();
    } catch (const std::exception& e) {
        msg_box(std::string(e.what()) + " in m_w_open_Click", mb_critical);
    }
}

void m_w_umk_Click() {
    try {
        // Reversing needs at least two rows: no marking (-1) and a single row (from equal to to)
        // are both refused.
        if (route_mark_from < 0 || route_mark_from >= route_mark_to) {
            msg_box(res_text(3335), mb_critical);
            return;
        }
        erase_route();
        RouteRecord& r = routes.at(static_cast<size_t>(route_current));
        RoutePoints l = route_lists_of(r);
        route_lists_reverse(l, static_cast<size_t>(route_mark_from),
                            static_cast<size_t>(route_mark_to));
        route_lists_store(r, l);
        redraw_route();
        Route_set_W_Liste(3);
        wayp_modified = -1;
    } catch (const std::exception& e) {
        msg_box(std::string(e.what()) + " in m_w_umk_Click", mb_critical);
    }
}

void m_w_opt_Click() {
    try {
        const int rows = route_table_rows();
        // The first and last points do not count towards the block. With 6 points there are 7
        // rows, so marking everything gives from 1 and to 4 (rows - 3), the last but one point.
        // With 3 points both become 1 and the command is refused.
        const store_index from = route_mark_from == 0 ? 1 : route_mark_from;
        const store_index to = route_mark_to > rows - 3 ? rows - 3 : route_mark_to;
        if (from >= to || rows < 5 || from < 0) {
            msg_box(res_text(3335), mb_critical);
            return;
        }
        erase_route();
        // The limits above serve only the test; this call takes no arguments and works from the
        // shared marking.
        route_sel_reorder();
        redraw_route();
    } catch (const std::exception& e) {
        msg_box(std::string(e.what()) + " in m_w_opt_Click", mb_critical);
    }
}

void m_w_man_Click() {
    msg_box(res_text(3230), mb_information);
}
