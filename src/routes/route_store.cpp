/*
 * Keeps the routes as records of "$"-terminated text lists and carries out the edits made on them.
 * For most edits a record is taken apart into RoutePoints, changed by index and joined again by
 * route_lists_store; removing and renaming walk the text directly. Position alone ties a leg entry
 * to its point, so a change to the points must shift the leg lists equally. The functions share
 * the globals below, and route_last has to follow when records are added or erased. Adding or
 * erasing records can invalidate references into the vector, so a reference is taken after
 * route_ensure.
 */
#include "routes/route_store.h"

#include <algorithm>
#include <vector>

#include "frame/lang.h"
#include "app/services.h"
#include "mapwin/services.h"
#include "platform/uidx.h"
#include "render/services.h"
#include "routes/Routen.h"
#include "frame/op_state.h"
#include "frame/settings.h"
#include "platform/dialogs.h"
#include "platform/helpers.h"
#include "platform/runtime.h"
#include "platform/system.h"
#include "platform/text.h"
#include "waypoints/wayp_delete.h"
#include "waypoints/wayp_list.h"
#include "waypoints/wayp_store.h"

std::vector<RouteRecord> routes;
store_index route_last = -1;
store_index route_current = 0;
store_index route_point_current = 0;
int16_t route_window_open = 0;
int16_t route_window_loaded = 0;
int16_t route_list_drag = 0;

std::string route_name16(const std::string& name) {
    std::string s = name.substr(0, std::min<size_t>(16, name.size()));
    s.resize(16, ' ');
    return s;
}

std::string route_name_shown(const std::string& name16) {
    return trim_blanks(std::string_view(name16).substr(0, name16.find('\0')));
}

// Grows and never shrinks: an index that already exists changes nothing.
void route_ensure(store_index i) {
    if (static_cast<store_index>(routes.size()) <= i) routes.resize(static_cast<size_t>(i) + 1);
    if (route_last < i) route_last = i;
}

bool route_list_has(const std::string& list, const std::string& entry) {
    // The "$" on both sides makes whole entries match: "B" is looked up as "$B$", which "$AB$C$"
    // does not contain. A last entry without its closing "$" is not found.
    return upper("$" + list).find(upper("$" + entry + "$")) != std::string::npos;
}

std::vector<std::string_view> dlist_views(std::string_view list) {
    // Entries end at "$" or at a carriage return (a line feed after the end is dropped), as
    // feld_next reads them; one pass, so long lists stay linear.
    std::vector<std::string_view> fields;
    const size_t n = list.size();
    size_t pos = 0;
    size_t cr = list.find('\r');
    while (pos < n) {
        // The next carriage return is remembered and looked up again only when pos has passed it,
        // so a list without one is searched for it once.
        if (cr != std::string_view::npos && cr < pos) cr = list.find('\r', pos);
        size_t p = list.find('$', pos);
        size_t e =
            (cr != std::string_view::npos && (p == std::string_view::npos || cr < p)) ? cr : p;
        if (e == std::string_view::npos) {
            fields.push_back(list.substr(pos));
            pos = n;
        } else {
            fields.push_back(list.substr(pos, e - pos));
            pos = e + 1;
        }
        // The line feed goes whichever character ended the entry: "A", CR, LF, "B$" gives the two
        // entries A and B, not a B with a line feed in front.
        if (pos < n && list[pos] == '\n') ++pos;
    }
    return fields;
}

std::vector<std::string> dlist_split(const std::string& list) {
    const std::vector<std::string_view> v = dlist_views(list);
    return std::vector<std::string>(v.begin(), v.end());
}

std::string dlist_join(const std::vector<std::string>& entries) {
    size_t len = 0;
    for (const std::string& e : entries) len += e.size() + 1;
    std::string out;
    out.reserve(len);
    for (const std::string& e : entries) {
        out += e;
        out += '$';
    }
    return out;
}

std::vector<std::string> dlist_surplus(const std::vector<std::string>& l, size_t n) {
    if (l.size() <= n) return {};
    return std::vector<std::string>(l.begin() + static_cast<std::ptrdiff_t>(n), l.end());
}

RoutePoints route_lists_of(const RouteRecord& r) {
    return {dlist_split(r.points), dlist_split(r.speeds), dlist_split(r.corrections),
            dlist_split(r.texts)};
}

void route_lists_store(RouteRecord& r, const RoutePoints& l) {
    const size_t n = l.p.size();
    // A leg list that was empty comes back as one "$" per point, "$$$" for three points. The
    // tidying turns such a list into an empty one again.
    auto leg = [n](const std::vector<std::string>& v) {
        std::vector<std::string> out(v);
        if (out.size() < n) out.resize(n);
        return dlist_join(out);
    };
    r.points = dlist_join(l.p);
    r.speeds = leg(l.s);
    r.corrections = leg(l.c);
    r.texts = leg(l.t);
}

std::string dollar_liste(std::string list) {
    std::vector<std::string> e = dlist_split(list);
    std::reverse(e.begin(), e.end());
    return dlist_join(e);
}

int32_t route_farbe(int16_t index) {
    // As red is the low byte, index 3 is blue, 4 is red and 5 is cyan. An index outside 0 to 6
    // gives white.
    switch (index) {
        case 0:
            return 0xE0E0E0;
        case 1:
            return 0x000000;
        case 2:
            return 0x00FF00;
        case 3:
            return 0xFF0000;
        case 4:
            return 0x0000FF;
        case 5:
            return 0xFFFF00;
        case 6:
            return 0xFF00FF;
        default:
            return 0xFFFFFF;
    }
}

int16_t route_default_colour(int index) {
    // Runs through the colours 1 to 4 in a cycle, so that neighbouring routes differ: indices 0,
    // 1, 2, 3 give 2, 3, 4, 1.
    return static_cast<int16_t>(((index + 1) % 4) + 1);
}

namespace {
bool all_dollars(const std::string& s) {
    return s.find_first_not_of('$') == std::string::npos;
}

// Entry 0 of a leg list describes no leg: the text before the first "$" goes.
void tidy_leg_list(std::string& l) {
    size_t p = l.find('$');
    // The "$" itself stays, so the later entries keep their positions: "50$60$70$" becomes
    // "$60$70$". "50$$$" becomes "$$$", which says nothing about a leg and is cleared below.
    if (p != std::string::npos) l.erase(0, p);
    if (!l.empty() && all_dollars(l)) l.clear();
}
}  // namespace

// Both records come by value, so the tidying here does not reach the store. The test is one-sided:
// a later route without leg entries repeats an earlier one that has them, but not the other way
// round. Routes without points never count as repeats.
bool route_repeats(RouteRecord later, RouteRecord earlier) {
    for (RouteRecord* r : {&later, &earlier}) {
        tidy_leg_list(r->speeds);
        tidy_leg_list(r->corrections);
        tidy_leg_list(r->texts);
    }
    if (earlier.points.empty() || later.points != earlier.points) return false;
    return (later.speeds == earlier.speeds && later.corrections == earlier.corrections &&
            later.texts == earlier.texts) ||
           (later.speeds.empty() && later.corrections.empty() && later.texts.empty());
}

std::string route_name_tidy(std::string name, store_index index, bool has_points) {
    if (name.empty() || name[0] == '\0') name = std::string(16, ' ');
    // The cut to 16 characters comes before the search for "<" and ">", so one further back has no
    // effect. A blank name at index 4 becomes 14 dashes and "05", which fills the 16 characters
    // exactly.
    name = route_name16(name);
    for (char& c : name)
        if (c == '_') c = ' ';
    if (name.find_first_of("<>") != std::string::npos) name = std::string(16, ' ');
    if (has_points && trim_blanks(name).empty())
        name = route_name16(std::string(14, '-') + format_num(index + 1, "00"));
    return name;
}

void route_left_out_show(const std::string& name, const std::vector<std::string>& points) {
    if (points.empty()) return;
    std::string out;
    for (const std::string& n : points) out += n + " ";
    msg_box(res_text(1642, trim_blanks(name), out), mb_critical);
}

void route_pruef() {
    bool reversed_shown = false;
    std::string repeats;
    bool empty_named = false;
    // Inside a file or receiver operation: the operation cannot be cancelled while the routes
    // are tidied.
    if (op_face_visible()) {
        op_face_text(res_text(1741));
        op_face_cancel_visible(false);
    }
    do_events();
    // Every route is compared with every earlier one: each point list is reversed only once.
    std::vector<std::string> reversed(static_cast<size_t>(std::max(route_last + 1, 0)));
    std::vector<char> reversed_made(reversed.size(), 0);
    // Going upwards means that every earlier route has been tidied by the time a later one is
    // compared with it. Nothing is erased in this pass, because the numbers put into names and the
    // reversed lists go by index.
    for (int i = 0; i <= route_last; ++i) {
        RouteRecord& r = routes[uidx(i)];
        r.name = route_name_tidy(r.name, i, !r.points.empty());
        tidy_leg_list(r.speeds);
        tidy_leg_list(r.corrections);
        tidy_leg_list(r.texts);
        for (int j = 0; j < i; ++j) {
            RouteRecord& o = routes[uidx(j)];
            if (o.points.empty()) continue;
            bool repeat = route_repeats(r, o);
            // The reversed list can be kept because this loop changes names and leg lists but not
            // points. After the first reversed pair has been shown, no further list is reversed or
            // compared this way.
            if (!repeat && !reversed_shown && !reversed_made[uidx(j)]) {
                reversed[uidx(j)] = dollar_liste(o.points);
                reversed_made[uidx(j)] = 1;
            }
            if (!repeat && !reversed_shown && r.points == reversed[uidx(j)]) {
                reversed_shown = true;
                msg_box(res_text(1740, trim_blanks(o.name), trim_blanks(r.name)),
                        mb_ok | mb_information);
            }
            if (repeat) {
                if (!repeats.empty()) repeats += ", ";
                repeats += trim_blanks(r.name) + ", " + trim_blanks(o.name);
            }
            // Thirteen characters are compared, so two default names of 14 dashes and a number
            // count as equal. At index 2, the two digits go in front and the cut drops the old
            // ones: "--------------03" becomes "03--------------".
            if (route_names_unique && r.name.compare(0, 13, o.name, 0, 13) == 0) {
                r.name = route_name16(format_num(i + 1, "00") + r.name);
                o.name = route_name16(format_num(j + 1, "00") + o.name);
            }
        }
        if (r.points.empty() && !trim_blanks(r.name).empty()) empty_named = true;
    }
    // Going from the last route to the first keeps the indices still to be visited valid after an
    // erase. A route that has a name but no points stays and is reported below.
    for (int i = route_last; i >= 0; --i) {
        if (trim_blanks(routes[uidx(i)].points).empty() &&
            trim_blanks(routes[uidx(i)].name).empty()) {
            routes.erase(routes.begin() + i);
            --route_last;
        }
    }
    if (empty_named) msg_box(res_text(1750), mb_exclamation);
    if (!repeats.empty())
        msg_box(res_text(1760) + "\r\n" + repeats + "\r\n" + res_text(1761), mb_critical);
}

void route_remove_points(store_index ri, const std::string& full) {
    RouteRecord& r = routes[uidx(ri)];
    std::string p = r.points, s = r.speeds, c = r.corrections, t = r.texts;
    std::string np, ns, nc, nt;
    while (!p.empty()) {
        std::string e = feld_next(p, '$');
        // The leg entries are taken off before the name is compared, so a removed point uses up
        // its own entries and the following points keep theirs.
        std::string es = feld_next(s, '$'), ec = feld_next(c, '$'), et = feld_next(t, '$');
        if (e == full) continue;
        np += e + "$";
        ns += es + "$";
        nc += ec + "$";
        nt += et + "$";
    }
    r.points = np;
    // What is left of a leg list after the last point is its surplus, and it goes back on the end.
    r.speeds = ns + s;
    r.corrections = nc + c;
    r.texts = nt + t;
}

int route_rename_points(store_index ri, const std::string& old_full, const std::string& new_full) {
    RouteRecord& r = routes[uidx(ri)];
    std::string p = r.points, out;
    int n = 0;
    while (!p.empty()) {
        std::string e = feld_next(p, '$');
        // Every match is replaced, as a route may pass a point more than once. The leg lists need
        // no change because no entry moves.
        if (e == old_full) {
            e = new_full;
            ++n;
        }
        out += e + "$";
    }
    r.points = out;
    return n;
}

// Checks and asks first, then builds new lists around the insertion place, stores them and brings
// table, name, colour and map up to date.
void route_einfuegen(int16_t mode) {
    if (wayp_check_current() != 0) return;
    if (mode != 0 && wayp_marked_count == 0) return;
    if (mode == 1 && wayp_marked_count > 1 &&
        msg_box(res_text(3252, str_int(wayp_marked_count)), mb_ok_cancel | mb_exclamation) != id_ok)
        return;
    if (route_current < 0) route_current = 0;
    route_ensure(route_current);
    if (static_cast<int>(dlist_split(routes[uidx(route_current)].points).size()) >=
            limit_route_points &&
        msg_box(res_text(1730), mb_ok_cancel | mb_critical) != id_ok)
        return;
    // This call is paired with the one at the end of the function, so a return that gives up the
    // insertion belongs before it.
    if (map_window_state != 0) route_zeichnen(0, -1);
    RouteRecord& r = routes[uidx(route_current)];
    RoutePoints old = route_lists_of(r);
    // The table keeps the current point inside the route; a caller without the window open may
    // come with another route's row, which then means the end.
    const size_t n = old.points();
    const size_t at = static_cast<size_t>(
        std::clamp<store_index>(route_point_current, 0, static_cast<store_index>(n)));
    // The new points take over the leg entries of the point at the insertion place (the
    // final row's preset when inserting at the end).
    const std::string pre_s = dlist_at(old.s, at), pre_c = dlist_at(old.c, at),
                      pre_t = dlist_at(old.t, at);
    std::vector<std::string> names;
    // The rows are read from top to bottom, so the points enter in list order and not in the order
    // of marking.
    if (mode == 1) {
        WaypRows& rows = wayp_rows();
        for (store_index row = 0; row < rows.count(); ++row)
            if (rows.selected(row)) names.push_back(wayp_full_name(list_row_to_wayp(row)));
    } else {
        names.push_back(wayp_full_name(wayp_current));
    }
    RoutePoints nl;
    const size_t leg_len = std::max({n, old.s.size(), old.c.size(), old.t.size()});
    auto build = [&](std::vector<std::string>& out, const std::vector<std::string>& in,
                     const std::string* pre) {
        out.reserve(leg_len + names.size());
        for (size_t k = 0; k < at; ++k) out.push_back(dlist_at(in, k));
        for (const std::string& nm : names) out.push_back(pre ? *pre : nm);
        // The old entries from the insertion place on follow, surplus included. With three points,
        // a fourth speed of 120 and one point added at the end, the new point gets 120 and 120
        // also stays behind it as the preset.
        for (size_t k = at; k < std::max(n, in.size()); ++k) out.push_back(dlist_at(in, k));
    };
    build(nl.p, old.p, nullptr);
    build(nl.s, old.s, &pre_s);
    build(nl.c, old.c, &pre_c);
    build(nl.t, old.t, &pre_t);
    route_lists_store(r, nl);
    // The last inserted point becomes current: three marked rows inserted at 2 take the places 2
    // to 4, which gives 4.
    if (mode == 1)
        route_point_current = static_cast<store_index>(at) + wayp_marked_count - 1;
    else
        route_point_current = static_cast<store_index>(at);
    if (route_window_open == -1)
        Route_set_W_Liste(2);
    else  // no table to keep it: the place after the inserted points, as the refill sets it
        route_point_current = std::min<store_index>(route_point_current + 1,
                                                    static_cast<store_index>(n + names.size()));
    // This has to follow the refill of the table and precede route_sel_reorder, which finds its
    // block by reading the marked table rows.
    if (names.size() >= 2)
        route_table_mark_only(static_cast<store_index>(at),
                              static_cast<store_index>(at + names.size() - 1));
    // The name given here is provisional. Because it holds "<", route_name_tidy blanks it later
    // and, for a route with points, puts the dashes and the number in its place.
    if (trim_blanks(routes[uidx(route_current)].name) == trim_blanks(res_text(1700))) {
        routes[uidx(route_current)].name =
            route_name16("<" + res_text(1650) + format_num(route_current + 1, "00") + "?>");
        route_menu();
        Route_set_W_Liste(-1);
    }
    if (routes[uidx(route_current)].colour < 1) route_farbe_opt();
    if (mode == 1 && wayp_marked_count > 1) route_sel_reorder();
    wayp_modified = -1;
    if (map_window_state != 0) route_zeichnen(1, -1);
}

void route_store_reset() {
    // The windows are dropped while the routes still exist. The values set afterwards repeat the
    // initial values at the definitions, so a change to one belongs in both places.
    route_windows_reset();
    routes.clear();
    route_last = -1;
    route_current = 0;
    route_point_current = 0;
    route_window_open = 0;
    route_window_loaded = 0;
    route_list_drag = 0;
}
