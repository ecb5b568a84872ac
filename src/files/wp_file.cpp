// The "Waypoints" branches: the own waypoint/route file read into the list and written from it.
// The file carries the list's own settings, so reading it sets them (the file becomes the list)
// and writing stores them; there is no datum fixing.
#include <QMenu>
#include <optional>

#include "app/services.h"
#include "files/file_op.h"
#include "files/formats.h"
#include "files/wp_codec.h"
#include "frame/lang.h"
#include "frame/settings.h"
#include "geo/geo.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/helpers.h"
#include "platform/runtime.h"
#include "platform/system.h"
#include "platform/text.h"
#include "waypoints/wayp_list.h"

namespace {
int find_entry(MainBox b, const std::string& text) {
    for (int i = 0; i < main_box_count(b); ++i)
        if (main_box_entry(b, i) == text) return i;
    return -1;
}

// Steps 3 to 7 of reading: the header's settings become the list's.
void apply_header(const WpHeader& h, bool list_empty) {
    if (h.version >= 203) {
        int p = find_entry(MainBox::posform, h.posform_name);
        if (p >= 0) main_box_set_index(MainBox::posform, p);
        int d = find_entry(MainBox::datum, h.datum_name);
        if (d >= 0) main_box_set_index(MainBox::datum, d);
    } else {
        if (h.posform_index >= 0 && h.posform_index < main_box_count(MainBox::posform))
            main_box_set_index(MainBox::posform, h.posform_index);
        if (h.datum_index >= 0 && h.datum_index < main_box_count(MainBox::datum))
            main_box_set_index(MainBox::datum, h.datum_index);
    }
    if (h.has_zone) {
        list_zone = h.list_zone;
        if (list_empty && h.sort_index >= 0 && h.sort_index < main_box_count(MainBox::sort))
            main_box_set_index(MainBox::sort, h.sort_index);
    } else {
        list_zone = home_zone;
    }
    main_list_zone_caption_set(res_text(1370, list_zone));
    if (list_empty) {
        ref_point = h.ref;
        wayp_set_refp_text(h.ref.name);
    }
    scale_denominator = h.scale;
    std::string title = list_empty ? h.title : main_list_title() + " & " + h.title;
    if (trim_blanks(title).empty()) title = res_text(1330);
    main_list_title_set(title);
}

bool nearest_criterion(const std::string& sort_text) {
    return sort_text == res_text(1080) || sort_text == res_text(1090) ||
           sort_text == res_text(1100);
}
}  // namespace

void wp_read_branch(WaypReadOp& op) {
    op.keeps_choice = true;  // the header's format and datum become the list's
    WpReader rd(op.bytes);
    // Held from the header on until the read is handed over, however the read ends.
    std::optional<BusyFlag> busy;
    try {
        WpHeader h;
        int fault = rd.header(h);
        if (fault) {
            msg_box(res_text(fault), fault == 2390 ? mb_exclamation : mb_critical);
            wayp_anz();
            op.stopped_early = true;
            return;
        }
        apply_header(h, op.list_was_empty);
        busy.emplace(wayp_list_busy);
        op_progress_text("");
        for (;;) {
            WaypointInput w;
            RouteRecord r;
            char block = 0;
            WpItem it = rd.next(w, r, block);
            if (it == WpItem::End) break;
            if (it == WpItem::BadMarker) {
                msg_box(res_text(2430), mb_critical);
                wayp_anz();
                busy.reset();
                op.stopped_early = true;
                return;
            }
            if (it == WpItem::Waypoint) {
                ++op.wcount;
                op.waypoint(w, true);
            } else if (it == WpItem::Route) {
                // A route saved without points (its points were left out when it was read, or
                // it was named before it got any) comes back as it was saved.
                op.route(r, true);
            } else {
                op_progress_bar(static_cast<double>(rd.pos()) / static_cast<double>(rd.size()));
                op_progress_text(res_text(2530, res_count(op.wcount, 2531, 2532),
                                              res_count(op.rcount, 2533, 2534)));
                do_events();
                if (msg_box(res_text(block == 'A' ? 2540 : 2550), mb_yes_no | mb_question) !=
                    id_yes)
                    break;
                rd.block_version();
                WaypointInput open;
                int16_t mode = block == 'A' ? wi_open : wi_open_update;
                wayp_insert(open, mode);
                op.list_was_empty = false;
                wayp_modified = -1;
            }
            if (!op.tick(rd.pos())) break;
        }
    } catch (const BinTruncated& e) {
        // A file cut inside a record: the records before the cut are whole and stay in the
        // list, which is told and counted as after any read.
        msg_box(res_text(2435, datei_name(op.path), std::to_string(e.at)), mb_exclamation);
        file_op_last.incomplete = true;
    }
    op.finish(1);
}

void wp_write_branch(WaypWriteOp& op) {
    const std::string& l = op.letters;
    bool update = l.find('U') != std::string::npos;
    bool append = update || l.find('A') != std::string::npos;
    if (append && op.target_has_data) {
        wp_write_block(op.out, update ? 'U' : 'A');
        op.append_to_target = true;
    } else {
        WpHeader h;
        h.datum_name = main_box_text(MainBox::datum);
        h.posform_name = main_box_text(MainBox::posform);
        h.list_zone = list_zone;
        std::string sort_text = main_box_text(MainBox::sort);
        h.sort_index = nearest_criterion(sort_text)
                           ? int16_t{0}
                           : static_cast<int16_t>(main_box_index(MainBox::sort));
        h.ref = ref_point;
        h.scale = scale_denominator;
        h.title = main_list_title();
        wp_write_header(op.out, h);
    }
    op_progress_text("");
    op.out.reserve(op.out.size() + op.waypoints.size() * 40);
    for (size_t i = 0; i < op.waypoints.size(); ++i) {
        const WaypChosen& c = op.waypoints[i];
        wp_write_waypoint(op.out, waypoints[static_cast<size_t>(c.index)]);
        ++op.wcount;
        if (!op.tick(c.row, i + 1 == op.waypoints.size())) break;
    }
    if (l.find('R') != std::string::npos && !update) {
        for (int32_t r : op.routes) {
            wp_write_route(op.out, routes[static_cast<size_t>(r)]);
            ++op.rcount;
        }
    }
    op.ok_when_written = op.clears_modified = l == "WR";
}
