#include "waypoints/wayp_delete.h"

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <vector>

#include "files/services.h"
#include "frame/lang.h"
#include "frame/op_state.h"
#include "frame/settings.h"
#include "mapwin/services.h"
#include "platform/dialogs.h"
#include "platform/helpers.h"
#include "platform/runtime.h"
#include "platform/system.h"
#include "platform/text.h"
#include "platform/uidx.h"
#include "render/services.h"
#include "routes/route_store.h"
#include "waypoints/services.h"
#include "waypoints/wayp_list.h"
#include "waypoints/wayp_store.h"

namespace {
const char* const crlf = "\r\n";

void map_redraw() {
    if (map_window_state > 0) zeich_zeichnen(0);
}
}  // namespace

int16_t wayp_check_current() {
    if (wayp_current >= 0 && wayp_current <= wayp_last) return 0;
    msg_box(res_text(2050), mb_critical);
    return -1;
}

std::string wayp_loesch_text(int32_t index) {
    std::string text;
    WaypRows& rows = wayp_rows();
    if (index < 0) {
        for (int r = 0; r < rows.count(); ++r) {
            if (!rows.selected(r)) continue;
            if (text.size() >= 140) {
                text += " ...";
                break;
            }
            text += " " + waypoints[uidx(list_row_to_wayp(r))].name;
        }
    } else if (index <= wayp_last) {
        text = waypoints[uidx(index)].name;
    }
    return text;
}

void wayp_loesch(int32_t& index) {
    try {
        WaypRows& rows = wayp_rows();
        std::string text = wayp_loesch_text(index);
        // Nothing to delete: no marked row, or no such waypoint. A waypoint without a name is
        // still a waypoint and can be deleted (without a question, as its name is blank).
        if (index >= 0 ? index > wayp_last : text.empty()) {
            if (index != -2) msg_box(res_text(2050), mb_critical);
            return;
        }
        std::string trimmed = trim_blanks(text);
        if (!trimmed.empty() && text != "$" && index != -2 &&
            msg_box(res_text(2060, text), mb_ok_cancel | mb_question) != id_ok) {
            map_redraw();
            return;
        }
        // One pass over the rows in row order: the waypoints to delete, and the order of all
        // rows, which the compaction below follows.
        std::vector<int32_t> row_wayp, gone;
        row_wayp.reserve(static_cast<size_t>(rows.count()));
        for (int r = 0; r < rows.count(); ++r) {
            int32_t w = list_row_to_wayp(r);
            row_wayp.push_back(w);
            if (index < 0 ? rows.selected(r) : w == index) gone.push_back(w);
        }
        if (index >= 0 && gone.size() > 1) gone.resize(1);
        std::string route_text;
        for (int32_t w : gone) {
            std::string full = wayp_full_name(w);
            for (int k = 0; k <= route_last; ++k)
                if (route_list_has(routes[uidx(k)].points, full))
                    route_text += " " + std::to_string(k + 1);
        }
        if (!route_text.empty() && index != -2 &&
            msg_box(res_text(2070, route_text), mb_ok_cancel | mb_information) != id_ok) {
            if (!trimmed.empty()) map_redraw();
            return;
        }
        std::optional<BusyFlag> busy(std::in_place, wayp_list_busy);
        // Rows go and change keys by key inside one update of the list, so that deleting many
        // rows of a long list shifts no rows one by one.
        rows.begin_update();
        struct UpdateEnd {
            WaypRows& rows;
            bool open = true;
            void end() {
                if (open) rows.end_update();
                open = false;
            }
            ~UpdateEnd() { end(); }
        } update_end{rows};
        int32_t first_hole = -1;
        for (int32_t w : gone) {
            std::string full = wayp_full_name(w);
            for (int k = 0; k <= route_last; ++k)
                if (route_list_has(routes[uidx(k)].points, full)) route_remove_points(k, full);
            rows.remove_key("I" + std::to_string(w));
            waypoints[static_cast<size_t>(w)].deleted = true;
            if (first_hole < 0 || w < first_hole) first_hole = w;
            --wayp_last;
        }
        // Fill the holes below the new end with the records beyond it, in row order, so the
        // store is dense. A record is a hole by its deleted mark only: a waypoint without a name
        // stays.
        int32_t hole = first_hole < 0 ? 0 : first_hole;
        for (int32_t w : row_wayp) {
            if (w <= wayp_last || waypoints[static_cast<size_t>(w)].deleted) continue;
            while (hole <= wayp_last && !waypoints[static_cast<size_t>(hole)].deleted) ++hole;
            if (hole > wayp_last) break;
            waypoints[static_cast<size_t>(hole)] = waypoints[static_cast<size_t>(w)];
            waypoints[static_cast<size_t>(w)].deleted = true;
            rows.rekey("I" + std::to_string(w), "I" + std::to_string(hole));
            ++hole;
        }
        update_end.end();
        busy.reset();
        wayp_modified = -1;
        if (wayp_last >= 0)
            waypoints.resize(uidx(wayp_last + 1));
        else
            waypoints.clear();
        wayp_index_invalidate();
        wayp_anz();
        wayp_current = -1;
        Route_set_W_Liste(1);
        if (!trimmed.empty() && index != -2) map_redraw();
    } catch (const std::exception& e) {
        wayp_index_invalidate();
        report_fault(e, "wayp_loesch");
    }
}

bool wayp_list_clear(int16_t no_redraw) {
    if (route_window_open) route_schliessen();
    if (wayp_last >= 0 && wayp_modified) {
        int a = msg_box(res_text(2080, datei_name(wayp_datei)), mb_yes_no_cancel | mb_exclamation);
        if (a == id_yes) {
            if (!Wayp_Datei_Speichern(0)) {
                msg_box(res_text(1050), mb_critical);
                return false;
            }
        } else if (a == id_no) {
            wayp_modified = 0;
        } else {
            return false;
        }
    }
    wayp_last = -1;
    wayp_current = -1;
    route_last = -1;
    routes.clear();
    waypoints.clear();
    wayp_index_invalidate();
    wayp_read_forget();
    wayp_rows().clear_for_new_list();
    wayp_anz();
    // The new list has no file yet: a save asks for one instead of overwriting the old list's.
    wayp_datei = "";
    ref_point = RefPointRecord{"", 0, 0};
    wayp_set_refp_text("");
    list_zone = home_zone;
    wayp_rows().new_list_started();
    if (!no_redraw) map_redraw();
    return true;
}

namespace {
bool names_shorten(int16_t mode, bool cancelable) {
    int count = 0, kept = 0;
    std::vector<std::string> kept_from;  // the cut names whose countings found none free
    bool cancelled = false;
    size_t lim = static_cast<size_t>(std::max<int16_t>(name_length_max, 1));
    // Old full name -> new full name of every waypoint cut here, so that the routes follow.
    std::unordered_map<std::string, std::string> renamed;
    // Cut form (full name) -> the name the last waypoint with that cut form got. Within the pass
    // names are only taken, never freed (a freed name is longer than the limit), so every name
    // the count-up passed on the way there is still taken: the next waypoint with the same cut
    // form goes on from there, and the pass stays linear however many share a cut form.
    std::unordered_map<std::string, std::string> resume;
    wayp_index_build();
    int64_t last_events = mono_ms();
    for (int i = 0; i <= wayp_last; ++i) {
        if (cancelable && (i & 255) == 0 && mono_ms() - last_events >= 1000) {
            last_events = mono_ms();
            do_events();
        }
        if (cancelable && abort_requested) {
            cancelled = true;
            break;
        }
        WaypointRecord& w = waypoints[uidx(i)];
        if (w.name.size() <= lim) continue;
        if (count + kept == 0 && mode != -1)
            msg_box(res_text(2035, str_int(name_length_max)) + crlf + crlf + res_text(2760),
                    mb_exclamation);
        // A cut that ends in a blank leaves the name trimmed, as the insert stores it.
        std::string name = trim_blanks(w.name.substr(0, lim)), comment = w.comment;
        const std::string cut = wayp_full_name(name, comment);
        const auto before = resume.find(cut);
        if (before != resume.end()) name = wayp_name_next(before->second, lim);
        if (!wayp_unique_name(name, comment, i)) {
            // Every name counted on from the cut one is taken: the waypoint keeps its name
            // (and its route points), and is told.
            ++kept;
            const std::string from = trim_blanks(w.name.substr(0, lim));
            if (std::find(kept_from.begin(), kept_from.end(), from) == kept_from.end())
                kept_from.push_back(from);
            continue;
        }
        resume[cut] = name;
        const std::string old_full = wayp_full_name(i);
        wayp_rename(i, name);
        renamed.emplace(old_full, wayp_full_name(i));
        ++count;
    }
    wayp_index_invalidate();
    // A route names its points by full name: left alone, every point of a cut waypoint would
    // name no waypoint any more, and the route would lose it on the map, in the route window and
    // in the next file written. Each new name is unique, so one pass over each list serves.
    if (!renamed.empty())
        for (int32_t r = 0; r <= route_last; ++r) {
            std::vector<std::string> points = dlist_split(routes[static_cast<size_t>(r)].points);
            bool changed = false;
            for (std::string& e : points) {
                auto it = renamed.find(e);
                if (it == renamed.end()) continue;
                e = it->second;
                changed = true;
            }
            if (changed) routes[static_cast<size_t>(r)].points = dlist_join(points);
        }
    if (mode != -1 && count + kept > 0) {
        wayp_sort();
        std::string result = count > 0 ? res_text(2036, str_int(count)) : std::string();
        if (kept > 0) {
            if (!result.empty()) result += "  ";
            result += res_text(2032, str_int(kept), wayp_names_counted_text(kept_from),
                               str_int(name_length_max));
        }
        wayp_rows().show_result(result);
    }
    return !cancelled;
}
}  // namespace

void wayp_names_shorten(int16_t mode) {
    names_shorten(mode, false);
}

bool wayp_names_shorten_in_op(int16_t mode) {
    return names_shorten(mode, true);
}
