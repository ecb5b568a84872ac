/*
 * Builds the texts shown beside waypoints and route legs from values the caller passes in. A
 * waypoint's first line and its second text come from two independent calls; the second fits
 * description, coordinates and date into the two lines a label has. The leg texts also depend on a
 * RouteLabelRun that carries sums from one call to the next, so the legs of a route must be
 * composed in order with the same run object.
 */
#include "render/label_texts.h"

#include "geo/geo.h"
#include "platform/helpers.h"
#include "platform/runtime.h"
#include "platform/text.h"
#include "render/label_place.h"

std::string wayp_label_name_of(const std::string& symbol_name, bool symbols_known,
                               const std::string& name, int16_t display,
                               const WaypLabelOptions& o) {
    std::string t;
    if (symbols_known && o.symbol != 0) t = trim_blanks(symbol_name) + " ";
    if (o.name == 1 || (o.name == 2 && display == 0)) t += name;
    return trim_blanks(t);
}

std::string wayp_label_compose(const std::string& d, int16_t display, bool printing,
                               const WaypLabelOptions& o, const std::string& zone,
                               const std::string& t1, const std::string& t2, bool degree,
                               const std::string& date) {
    bool want_descr = o.descr == 2 ? display == 2 : o.descr == 1;
    if (o.print_only == 1) want_descr = want_descr && printing;
    std::string s = want_descr ? label_split_description(d) : "";
    if (o.coords == 1 && (printing || o.print_only == 0)) {
        const std::string east = zone.empty() ? t1 : zone + " " + t1;
        const std::string& first = degree ? t2 : east;
        const std::string& second = degree ? east : t2;
        // When both are wanted, the coordinates take the whole first line and the description
        // shrinks to its first 16 characters, replacing the split text set above.
        if (want_descr)
            s = first + " " + second + "\t" + d.substr(0, 16);
        else
            s = first + "\t" + second;
    }
    if (!date.empty()) {
        if (!s.empty()) {
            // The date needs the second line, so the lines already there are joined: "N 48", TAB,
            // "E 11" becomes "N 48 E 11", TAB, date.
            std::string head = feld_next(s, '\t');
            s = head + " " + s + "\t";
        }
        s += date;
    }
    return s;
}

RouteLegTexts route_leg_texts(const RouteLabelOptions& o, RouteLabelRun& run, float dist,
                              int16_t bearing, const std::string& speed_text,
                              const std::string& correction, const std::string& point_text,
                              double dist_unit_m, double speed_unit_m,
                              const std::string& dist_unit_name,
                              const std::string& speed_unit_name) {
    RouteLegTexts t;
    if (o.durations) {
        const double v = val(speed_text);
        if (v > 0) {
            run.any_speed = true;
            // The speed counts in km/h: 10 units of 1852 m at 20 give 10 / 20 * 1.852 * 3600 =
            // 3333.6 s.
            const double secs = dist / v * dist_unit_m / 1000 * 3600;
            if (o.per_leg) {
                t.a = trim_blanks(dauer_text(clng(secs)));
                t.b = format_num(v * 1000 / speed_unit_m, "0.0 ") + speed_unit_name;
            }
            if (run.duration >= 0) {
                run.duration += secs;
                if (o.sums)
                    t.c = trim_blanks(dauer_text(clng(run.duration)));
            }
        } else {
            // -1 sticks, because the test for >= 0 above then fails for the rest of the run: no
            // later total can pass for the whole route, while per-leg times go on.
            run.duration = -1;
        }
    }
    if (o.distances) {
        run.distance += dist;
        if (o.per_leg) {
            if (!t.a.empty()) t.a += " ";
            t.a += dist_format(dist) + dist_unit_name +
                   format_num(kurs_korr(bearing, correction), " 000") + "\xB0";
        }
        if (o.sums) {
            if (!t.c.empty()) t.c += " ";
            t.c += dist_format(run.distance) + dist_unit_name;
        }
    }
    if (o.texts) t.b = t.b.empty() ? point_text : t.b + "\t" + point_text;
    return t;
}
