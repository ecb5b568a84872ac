// Printing the route lists ("DRU", after the waypoint list or alone): one list per chosen route
// with its points, each leg's distance, course, time and speed, the point's text, then the sums
// and the direct line from the first to the last point.
//
// A point whose waypoint is not in the list prints its name and a note in place of its position,
// and no leg; the next point found measures its leg from the last point found.
#include <QColor>
#include <algorithm>
#include <cmath>

#include "app/services.h"
#include "frame/lang.h"
#include "frame/settings.h"
#include "geo/geo.h"
#include "platform/controls.h"
#include "platform/helpers.h"
#include "platform/runtime.h"
#include "platform/system.h"
#include "platform/text.h"
#include "print/op_Druck_job.h"
#include "routes/route_store.h"
#include "routes/services.h"
#include "waypoints/wayp_store.h"

namespace {

struct Columns {
    double num = 0, name = 0, zone = 0, coord = 0, dist = 0, course = 0, time = 0, speed = 0;
    double leg_x() const { return druck_left_margin + num + name + zone + 2 * coord; }
    double label_x() const { return druck_left_margin + num + name + zone + coord; }
};

bool route_chosen(size_t i) {
    if (!selwp_choice.ausw_rm) return true;
    return i < selwp_choice.routes_selected.size() && selwp_choice.routes_selected[i];
}

store_index wayp_by_full_name(const std::string& full) {
    for (store_index j = 0; j <= wayp_last; ++j)
        if (wayp_full_name(j) == full) return j;
    return -1;
}

Position pos_of(store_index j) {
    const WaypointRecord& w = waypoints[static_cast<size_t>(j)];
    return Position{w.lat, w.lon};
}

std::string dist_text(double d) {
    return format_num(d, "0.0 ") + dist_unit_name;
}

std::string course_text(int16_t c) {
    return format_num(c, "000") + "\xB0";
}

// Prints s so that it ends u before the end of the column [x, x + width).
void print_right(DruckJob& j, double x, double width, const std::string& s) {
    j.doc.x = x + width - j.u - j.doc.text_width(s);
    j.doc.print(s, false);
}

// The point's text after the leg values: cut at its last blank that fits (with two blanks of
// reserve), the rest on the next line against the page edge.
void print_point_text(DruckJob& j, const std::string& text) {
    PrintDoc& d = j.doc;
    const double room = d.page_width() - d.x;
    if (room >= d.text_width(text)) {
        d.print(" " + text, true);
        return;
    }
    size_t k = text.size();
    while (d.text_width(text.substr(0, k) + "  ") > room && k != 1) --k;
    while (text[k - 1] != ' ' && k != 1) --k;
    d.print(" " + text.substr(0, k), true);
    const std::string rest = text.substr(k);
    d.x = d.page_width() - d.text_width(rest);
    d.print(rest, true);
}

void route_list(DruckJob& j, Columns& c, size_t i, int fmt) {
    PrintDoc& d = j.doc;
    const RouteRecord& r = routes[i];
    ++j.routes_printed;
    if (d.y >= j.route_break) {
        j.route_progress();
        j.new_page();
    }
    // Heading, in the route's colour (white would not show: black).
    QColor colour(0, 0, 0);
    if (print_colour) {
        const int32_t bgr = route_farbe(r.colour);
        if (bgr != 0xFFFFFF) colour = bgr_color(bgr);
    }
    d.set_colour(colour);
    j.line_end();
    d.set_underline(true);
    d.print(res_text(2651, format_num(static_cast<double>(i + 1), "00 ") +
                               route_name_shown(r.name)),
            true);
    d.set_underline(false);
    d.set_colour(QColor(0, 0, 0));
    j.line_end();

    double total = 0, total_time = 0;
    store_index first = -1, prev = -1, last = -1;
    store_index leg = 1;
    const RoutePoints pts = route_lists_of(r);
    for (size_t k = 0; k < pts.points(); ++k, ++leg) {
        const std::string& name = pts.p[k];
        const store_index w = wayp_by_full_name(name);
        if (d.y >= j.page_end) j.new_page();
        d.x = druck_left_margin;
        d.print(format_num(leg, "00 "), false);
        d.x = druck_left_margin + c.num;
        d.print(name, false);
        d.x = druck_left_margin + c.num + c.name;
        if (w < 0) {
            d.print(res_text(2654), true);
            d.x = druck_left_margin;
            continue;
        }
        std::string zone, t1, t2;
        pos_to_text(pos_of(w), zone, t1, t2, 0, -1);
        if (c.coord == 0) {
            c.coord = d.text_width(trim_blanks(t1)) + j.u;
            c.zone = d.text_width(trim_blanks(zone)) + j.u;
        }
        if (selwp_choice.r_k) {
            d.print(fmt > 2 ? zone + "  " + t1 + "  " + t2 : t2 + "  " + t1, false);
        } else {
            // A description wider than the page wraps at its edge, under its first line.
            const double x = d.x;
            const std::vector<std::string> desc =
                druck_wrap(d, druck_lower(wayp_comment_text(w)), d.page_width() - x);
            for (size_t k = 0; k < desc.size(); ++k) {
                if (k > 0) {
                    d.print("", true);
                    if (d.y >= j.page_end) j.new_page();
                    d.x = x;
                }
                d.print(desc[k], false);
            }
        }
        last = w;
        if (prev < 0) {
            first = prev = w;
            j.line_end();
            continue;
        }
        const double leg_x = c.leg_x();
        if (d.x > leg_x) d.print("", true);
        float dist = 0;
        int16_t course = 0;
        get_dist_dir(pos_of(w), pos_of(prev), dist, course);
        total += dist;
        print_right(j, leg_x, c.dist, dist_text(dist));
        d.x = leg_x + c.dist;
        d.print(course_text(kurs_korr(course, dlist_at(pts.c, k))), false);
        const double v = val(dlist_at(pts.s, k));
        if (v > 0) {
            const double t = dist / v * dist_unit_m / 1000 * 3600;
            if (total_time >= 0) total_time += t;
            print_right(j, leg_x + c.dist + c.course, c.time,
                        trim_blanks(dauer_text(clng(t))));
            print_right(j, leg_x + c.dist + c.course + c.time, c.speed,
                        format_num(v * 1000 / speed_unit_m, "##0.0 ") + speed_unit_name);
        } else {
            total_time = -1;
        }
        print_point_text(j, trim_blanks(dlist_at(pts.t, k)));
        d.x = druck_left_margin;
        prev = w;
    }

    // Sum line and, when the route has a point to measure from, the direct line.
    d.x = c.label_x();
    d.print(res_text(2652), false);
    print_right(j, c.leg_x(), c.dist, dist_text(total));
    if (total_time > 0)
        print_right(j, c.leg_x() + c.dist + c.course, c.time,
                    trim_blanks(dauer_text(clng(total_time))));
    j.line_end();
    if (first < 0) return;
    float direct = 0;
    int16_t course = 0;
    get_dist_dir(pos_of(last), pos_of(first), direct, course);
    d.x = c.label_x();
    d.print(res_text(2653), false);
    print_right(j, c.leg_x(), c.dist, dist_text(direct));
    d.x = c.leg_x() + c.dist;
    d.print(course_text(kurs_korr(course, "")), true);
    d.x = druck_left_margin;
}

}  // namespace

void druck_routes(DruckJob& j, int fmt) {
    PrintDoc& d = j.doc;
    if (!selwp_choice.ausw_w) {
        d.x = druck_left_margin;
        const WaypListChoices list = wayp_list_choices();
        d.print(list.title, true);
        j.line_end();
        d.print(res_text(2650) + "   " + list.posform + "   " + list.datum, true);
        j.line_end();
    }
    d.x = druck_left_margin;
    Columns c;
    c.num = d.text_width("00") + j.u;
    c.dist = d.text_width("000000.0") + j.u;
    c.course = d.text_width("000\xB0") + j.u;
    c.time = d.text_width("00d00:00") + j.u;
    c.speed = d.text_width("100.0 " + speed_unit_name) + j.u;
    for (store_index i = 0; i <= route_last; ++i) {
        if (!route_chosen(static_cast<size_t>(i))) continue;
        for (const std::string& p : dlist_split(routes[static_cast<size_t>(i)].points))
            c.name = std::max(c.name, d.text_width(p));
    }
    c.name += 3 * j.u;
    for (store_index i = 0; i <= route_last; ++i) {
        const size_t ri = static_cast<size_t>(i);
        if (route_chosen(ri)) route_list(j, c, ri, fmt);
        if (mono_ms() - j.clock >= 1000 || i == route_last) j.route_progress();
    }
}
