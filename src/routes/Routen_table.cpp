// The route table W_Liste2: one row per route point with the leg arriving at it (course, leg and
// total distance, speed, leg and total time, instruction), a final row for the place after the
// last point, and the note under it (closed with its area, repeated waypoints, crossing legs, or
// the altitude range and climb). Rebuilt from the store after every change of the route.
#include <QHeaderView>
#include <QMenu>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>
#include <cmath>
#include <exception>
#include <numeric>
#include <string_view>

#include "frame/lang.h"
#include "frame/settings.h"
#include "platform/dialogs.h"
#include "platform/helpers.h"
#include "platform/runtime.h"
#include "platform/text.h"
#include "platform/twips.h"
#include "platform/uidx.h"
#include "routes/Routen.h"
#include "routes/services.h"
#include "waypoints/wayp_store.h"

namespace {
// The marks of the rows at the start of the last rebuild.
std::vector<char> row_marks;

// True when some leg crosses another leg that shares no point with it. Only latitude ranges
// that overlap can hold a crossing point; where the route stays within half a turn of longitude
// no leg is shifted by a turn, and the longitude ranges must overlap as well.
bool legs_cross(const std::vector<Position>& p) {
    const size_t n = p.size();
    // With three points or fewer, any two legs are neighbours.
    if (n < 4) return false;
    struct Leg {
        int32_t lat0, lat1;
        int64_t lon0, lon1;
        size_t i;  // the leg from point i - 1 to point i
    };
    // Wider than the coordinates, because the difference of two 32 bit longitudes can exceed 32
    // bits.
    int64_t lon_min = INT64_MAX, lon_max = INT64_MIN;
    for (const Position& q : p) {
        lon_min = std::min<int64_t>(lon_min, q.lon);
        lon_max = std::max<int64_t>(lon_max, q.lon);
    }
    const bool no_wrap = lon_max - lon_min <= (int64_t{1} << 30);
    std::vector<Leg> legs;
    legs.reserve(n - 1);
    for (size_t i = 1; i < n; ++i)
        legs.push_back({std::min(p[i - 1].lat, p[i].lat), std::max(p[i - 1].lat, p[i].lat),
                        std::min<int64_t>(p[i - 1].lon, p[i].lon),
                        std::max<int64_t>(p[i - 1].lon, p[i].lon), i});
    // Sorted by lower latitude, the inner loop can stop at the first leg that starts above the
    // current one. With ranges 0 to 10, 5 to 8 and 12 to 20, the first leg is compared with the
    // second and never with the third.
    std::sort(legs.begin(), legs.end(), [](const Leg& a, const Leg& b) { return a.lat0 < b.lat0; });
    for (size_t a = 0; a < legs.size(); ++a) {
        const Leg& x = legs[a];
        for (size_t b = a + 1; b < legs.size() && legs[b].lat0 <= x.lat1; ++b) {
            const Leg& y = legs[b];
            // Written with additions because the indexes are unsigned and a difference could wrap
            // round.
            if (x.i + 1 >= y.i && y.i + 1 >= x.i) continue;  // neighbours share a point
            if (no_wrap && (y.lon0 > x.lon1 || x.lon0 > y.lon1)) continue;
            // Sorting has mixed the legs, so the later one in the route is put first again for
            // each pair.
            const size_t k = std::max(x.i, y.i), i = std::min(x.i, y.i);
            if (leg_kreuzung(p[k - 1], p[k], p[i - 1], p[i])) return true;
        }
    }
    return false;
}

// The first waypoint of each full name (the name, and the first four characters of a comment
// that starts with "@"), looked up without copying a name: one flat table of waypoint indexes
// by the hash of the full name, made once per table. A table of a route over a hundred thousand
// waypoints took most of its time in the misses of a node per name.
class FirstByName {
  public:
    // The size is a power of two, so the mask can replace a division, and at least twice the
    // number of waypoints: 100 waypoints give 256 slots. At least half the slots stay empty, which
    // is what ends every search.
    FirstByName() {
        size_t size = 16;
        while (size < 2 * static_cast<size_t>(wayp_last + 1)) size *= 2;
        slots_.assign(size, -1);
        mask_ = size - 1;
        for (store_index w = 0; w <= wayp_last; ++w) {
            const WaypointRecord& r = waypoints[static_cast<size_t>(w)];
            size_t k = wayp_full_name_hash(r) & mask_;
            // A slot taken by another name sends the search on to the next one, round the end of
            // the table. Stopping on an equal name leaves the earlier waypoint in place, since the
            // store is read in ascending order.
            for (; slots_[k] >= 0; k = (k + 1) & mask_)
                if (wayp_same_full_name(waypoints[static_cast<size_t>(slots_[k])], r)) break;
            if (slots_[k] < 0) slots_[k] = w;
        }
    }
    // The waypoint of this full name, -1 none.
    store_index find(std::string_view full) const {
        // Follows the same path as the constructor, so the hash of a text must equal the hash of
        // the record with that full name. The slots hold indexes into the store and are valid only
        // while it is unchanged.
        for (size_t k = wayp_full_name_hash(full) & mask_; slots_[k] >= 0; k = (k + 1) & mask_)
            if (wayp_full_name_is(waypoints[static_cast<size_t>(slots_[k])], full))
                return slots_[k];
        return -1;
    }

  private:
    std::vector<store_index> slots_;
    size_t mask_ = 0;
};
}  // namespace

// The order must match the cells that route_table_build fills, since heading and cell meet by
// column number alone.
std::array<std::string, 10> route_table_headers() {
    return {"",
            res_text(1650),
            res_text(180),
            "\xB0",
            "+" + dist_unit_name,
            "=" + dist_unit_name,
            speed_unit_name,
            "+h:mm",
            "=h:mm",
            res_text(3200)};
}

void route_headings_fit(ListView* lv) {
    QHeaderView* h = lv->header();
    const QFontMetrics fm(h->font());
    // Margin on both sides plus two pixels of room.
    const int margin = 2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h) + 2;
    for (int c = 0; c < lv->ColumnCount(); ++c) {
        const QString t = lv->model()->headerData(c, Qt::Horizontal).toString();
        const int need = fm.horizontalAdvance(t) + margin;
        // A column of no width is one the user closed: it stays closed.
        const double tw = lv->ColumnWidth(c);
        // Columns are only ever widened, so a width the user made larger stays.
        if (!t.isEmpty() && tw > 0 && tw_to_px(tw) < need) lv->SetColumnWidth(c, px_to_tw(need));
    }
}

// Walks the points once, adding up distance, time and climb on the way. Entry k of each list
// belongs to the leg arriving at point k, and entry n, one past the last point, to the final row.
// The record must not change during the call, because the lists are views into its strings.
RouteTable route_table_build(const RouteRecord& r, store_index route_no) {
    RouteTable t;
    // The lists are read in place: views of their entries, no copies.
    const std::vector<std::string_view> lp = dlist_views(r.points), ls = dlist_views(r.speeds),
                                        lc = dlist_views(r.corrections), lt = dlist_views(r.texts);
    const size_t n = lp.size();
    if (n > 0) {
        t.von = trim_blanks(lp.front());
        t.bis = trim_blanks(lp.back());
    }
    const FirstByName first;
    enum Note { none, repeated, closed, crossing } note = none;
    // How often each waypoint came before in the route (a full name is one waypoint).
    std::vector<int> seen(static_cast<size_t>(wayp_last + 1), 0);
    std::string repeat_list;
    int alt_prev = 0, alt_min = 0, alt_max = 0;
    bool alt_known = false, alt_any = false;
    double climb = 0, descent = 0;
    float total = 0, total_time = 0;
    bool time_valid = true;
    t.ends.reserve((n + 1) * RouteTable::cols);
    t.text.reserve((n + 1) * 64);
    t.positions.reserve(n + 2);
    std::array<std::string, RouteTable::cols> row;
    for (size_t k = 0; k < n; ++k) {
        const std::string_view name = lp[k];
        const store_index wi = first.find(name);
        if (wi < 0) {
            // The result keeps the rows made so far but has no final row and no note. Callers must
            // check complete before they use the rest.
            t.complete = false;
            t.missing = std::string(name);
            return t;
        }
        const WaypointRecord& w = waypoints[static_cast<size_t>(wi)];
        const Position pos{w.lat, w.lon};
        t.positions.push_back(pos);
        // -32768 marks a waypoint without altitude.
        if (w.altitude != -32768) {
            const int a = w.altitude;
            if (!alt_any) alt_min = alt_max = a;
            alt_min = std::min(alt_min, a);
            alt_max = std::max(alt_max, a);
            alt_any = true;
            // Climb and descent are counted only if the first point has an altitude; later gaps
            // are bridged. Altitudes 100, none, 250, 180 give a climb of 150 and a descent of -70.
            if (alt_known) {
                if (a > alt_prev)
                    climb += a - alt_prev;
                else
                    descent += a - alt_prev;
                alt_prev = a;
            } else if (k == 0) {
                alt_prev = a;
                alt_known = true;
            }
        }
        // The row is reused for each point, so cells of the previous leg must not show through.
        for (std::string& c : row) c.clear();
        row[0] = format_num(static_cast<double>(k + 1), "00");
        row[1] = name;
        row[2] = lower(wayp_comment_text(wi));
        if (k >= 1) {
            float d = 0;
            int16_t dir = 0;
            // The current position is already stored, so k - 1 is the point before it.
            get_dist_dir(pos, t.positions[k - 1], d, dir, dist_unit_m);
            row[3] = std::to_string(kurs_korr(dir, std::string(dlist_at(lc, k))));
            row[4] = dist_format(d);
            total += d;
            row[5] = dist_format(total);
            const double v = val(dlist_at(ls, k));
            if (v > 0) {
                row[6] = localise(format_num(v * 1000 / speed_unit_m, "0.0"));
                // Distance in the shown unit, speed in km/h, result in seconds: 10 units of 1852 m
                // at 37.04 km/h take 1800.
                const float tt =
                    static_cast<float>(d / v * static_cast<double>(dist_unit_m) / 1000 * 3600);
                if (time_valid) {
                    // The sum takes the unrounded time, so rounding errors of single legs don't
                    // add up.
                    total_time += tt;
                    row[7] = dauer_text(clng(round_even(tt)));
                    row[8] = dauer_text(clng(round_even(total_time)));
                }
            } else {
                // One leg without a speed ends both time columns for the rest of the route,
                // because the total would be too short from there on.
                time_valid = false;
            }
            row[9] = dlist_at(lt, k);
            if (const int c = seen[static_cast<size_t>(wi)]; c > 0) {
                // The name is added once for each earlier visit: once at the second visit, twice
                // more at the third.
                for (int i = 0; i < c; ++i) {
                    repeat_list += ' ';
                    repeat_list += name;
                }
                note = repeated;
            }
            // Being closed outranks a repeated waypoint and is decided at the last point. At least
            // three points are needed, so a route from a point to itself isn't closed.
            if (k == n - 1 && k >= 2 && name == lp[0]) note = closed;
        }
        // Counted after the check, so that a point doesn't count as its own repetition.
        ++seen[static_cast<size_t>(wi)];
        // Cells without a value hold a blank instead of an empty string.
        for (std::string& c : row)
            if (c.empty()) c = " ";
        t.add_row(row);
    }
    // Reached without a note only if no waypoint occurs twice, so legs that aren't neighbours have
    // no waypoint in common. The costly search is skipped otherwise.
    if (note == none && legs_cross(t.positions)) note = crossing;
    switch (note) {
        case closed:
            // The last point repeats the first, so the area is taken over one point fewer.
            t.note = res_text(1670, area_of_points(t.positions, static_cast<int>(n) - 1) + " " +
                                        dist_unit_name + "^2");
            break;
        case repeated:
            t.note = res_text(1690, repeat_list);
            break;
        case crossing:
            t.note = res_text(1680);
            break;
        case none:
            break;
    }
    // Set before the altitude note is made, so that one stays without the yellow ground.
    t.note_yellow = !t.note.empty();
    // Descent is zero or negative, so the difference is the whole change in height. A level route
    // gets no note.
    if (t.note.empty() && climb - descent > 0) {
        const double m = alt_unit_m;
        t.note = res_text(2345) + ": " + format_num(alt_min / m, "0") + " ... " +
                 format_num(alt_max / m, "0 ") + alt_unit_name + " (" +
                 format_num(climb / m, "+0 ") + format_num(descent / m, "0)");
    }
    std::array<std::string, 10> fin;
    // Below the limit the final row offers the next place and shows the speed and text preset for
    // it. At the limit it says so, and beyond it tells how many points are too many: 3 for a route
    // of limit + 3.
    if (static_cast<int>(n) < limit_route_points) {
        fin.fill(" ");
        fin[0] = "";
        fin[1] = res_text(1700);
        const double v = val(dlist_at(ls, n));
        if (v > 0) fin[6] = localise(format_num(v * 1000 / speed_unit_m, "0.0"));
        if (!dlist_at(lt, n).empty()) fin[9] = dlist_at(lt, n);
    } else if (static_cast<int>(n) == limit_route_points) {
        fin[1] = res_text(1710);
    } else {
        fin[1] = res_text(1720, std::to_string(static_cast<int>(n) - limit_route_points));
    }
    t.add_row(fin);
    (void)route_no;
    return t;
}

int route_table_rows() {
    Routen* w = Routen_if_created();
    return w ? w->W_Liste2->Count() : 0;
}

// A row outside the table counts as not marked, as does any row while the window doesn't exist.
bool route_table_marked(int row) {
    Routen* w = Routen_if_created();
    return w && row >= 0 && row < w->W_Liste2->Count() && w->W_Liste2->Selected(row);
}

void route_table_mark_only(store_index from, store_index to) {
    Routen* w = Routen_if_created();
    if (!w) return;
    ListView* lv = w->W_Liste2;
    // Every row is set, so earlier marks vanish; a range with from above to clears them all.
    for (int r = 0; r < lv->Count(); ++r) lv->SetSelected(r, r >= from && r <= to);
}

// Rebuilds the table and settles the current row and the marks by mode: -1 goes to the final row,
// 1 keeps the current row, 2 steps one row on, and each of these marks that row alone. 3 restores
// the marks held before, and 0 leaves the new rows unmarked.
void Route_set_W_Liste(int16_t mode) {
    if (route_window_open != -1) return;
    Routen& f = Routen_get();
    ListView* lv = f.W_Liste2;
    try {
        if (route_point_current < 0) route_point_current = 0;
        if (route_current < 0) route_current = 0;
        if (route_current > route_last) {
            // Choosing an index past the last route starts an empty one under the default name.
            route_ensure(route_current);
            routes[uidx(route_current)].name = route_name16(res_text(1700));
            routes[uidx(route_current)].points.clear();
        }
        RouteRecord& r = routes[uidx(route_current)];
        f.Rahmen1->SetCaption(res_text(2651, format_num(route_current + 1, "00")));
        {
            // Setting the name can run nam_Change, which flags the data as modified. Merely
            // showing a route is no change, so the flag is put back.
            const int16_t saved = wayp_modified;
            f.nam->SetText(trim_blanks(r.name));
            wayp_modified = saved;
        }
        route_farbe_opt();
        const int old_rows = lv->Count();
        // Clear drops the rows with their marks, so these are saved first for mode 3.
        row_marks.assign(static_cast<size_t>(old_rows), 0);
        for (int i = 0; i < old_rows; ++i) row_marks[static_cast<size_t>(i)] = lv->Selected(i);
        RouteTable t = route_table_build(r, route_current);
        lv->BeginUpdate();
        lv->Clear();
        f.vonbis[0]->SetCaption(t.von);
        f.vonbis[1]->SetCaption(t.bis);
        for (size_t k = 0; k < t.rows(); ++k) {
            ListItem* it = lv->Add("R" + std::to_string(k), std::string(t.cell(k, 0)));
            for (size_t c = 1; c < RouteTable::cols; ++c) {
                const std::string cell(t.cell(k, c));
                it->SetSubItem(static_cast<int>(c), cell);
                // The tip repeats the cell, so a text cut off by a narrow column can still be
                // read.
                it->SetToolTip(static_cast<int>(c), cell);
            }
            it->SetToolTip(0, std::string(t.cell(k, 0)));
        }
        lv->EndUpdate();
        // The rows before the missing waypoint stay visible; headings, note, arrow and marks are
        // left alone.
        if (!t.complete) {
            msg_box(res_text(1640, std::to_string(route_current + 1), t.missing), mb_critical);
            return;
        }
        const auto headers = route_table_headers();
        lv->SetColumnText(1, headers[1]);
        for (int c = 4; c < 10; ++c) lv->SetColumnText(c, headers[static_cast<size_t>(c)]);
        route_headings_fit(lv);
        f.foot->SetCaption(t.note);
        set_ctl_back_color(f.foot, t.note_yellow ? 0x00FFFF : back_colour);
        const int rows = lv->Count();
        // The step comes before the limit below, so it can't lead past the final row.
        if (mode == 2) ++route_point_current;
        if (mode == -1 || route_point_current > rows - 1) route_point_current = rows - 1;
        route_arrow_set(-1);
        if (mode != 0) {
            for (int i = 0; i < rows; ++i) {
                // Rows that weren't there before the rebuild have no saved mark and stay unmarked.
                bool on = mode == 3 ? (static_cast<size_t>(i) < row_marks.size() &&
                                       row_marks[static_cast<size_t>(i)])
                                    : i == route_point_current;
                lv->SetSelected(i, on);
            }
            // First brings up to three following rows into view, then the current row, which wins
            // if the list is too low for both.
            lv->EnsureVisible(std::min(route_point_current + 3, rows - 1));
            lv->EnsureVisible(route_point_current);
            // Scrolling may have moved the row since the arrow was first placed.
            route_arrow_set(-1);
        }
        // A route that still has the default name and no points is not worth copying.
        f.m_r_kop->setEnabled(
            !(trim_blanks(r.name) == trim_blanks(res_text(1700)) && r.points.empty()));
        f.next[0]->setEnabled(route_current > 0);
        f.next[1]->setEnabled(route_current < route_last);
        auto tip = [](store_index i) {
            return res_text(3260) + " " + format_num(i + 1, "00") + ": " +
                   trim_blanks(routes[uidx(i)].name);
        };
        f.next[0]->setToolTip(route_current > 0 ? to_q(tip(route_current - 1)) : QString());
        f.next[1]->setToolTip(route_current < route_last ? to_q(tip(route_current + 1))
                                                         : QString());
        // Comes after the marks are set, because it reads them. While a leg field is being typed
        // in, its text must not be replaced.
        if (!speed_focus && !korr_focus && !anw_focus) route_sel_update();
    } catch (const std::exception& e) {
        msg_box(std::string(e.what()) + " in Route_set_W_Liste", mb_critical);
    }
}

// Places the arrow at the upper edge of a row: -1 means the current row, -2 hides it. Any other
// row outside the list leaves it as it is.
void route_arrow_set(store_index row) {
    Routen* f = Routen_if_created();
    if (!f) return;
    ListView* lv = f->W_Liste2;
    if (row == -2) {
        f->Pfeil[0]->hide();
        f->Pfeil[1]->hide();
        return;
    }
    if (row == -1) row = std::max<store_index>(route_point_current, -1);
    if (row < 0 || row >= lv->Count()) return;
    // The top of the row in the list's own coordinates: the header above the rows included.
    QRect rr = lv->visualRect(lv->model()->index(row, 0));
    // visualRect counts from the viewport, which begins below the header, so the viewport's offset
    // is added.
    const double y = px_to_tw(rr.top() + lv->viewport()->y());
    const double h = tw_height(lv);
    // A row scrolled under the header or below the list's lower edge gets no arrow.
    if (!rr.isValid() || y <= 0 || y >= h || rr.top() < 0) {
        f->Pfeil[0]->hide();
        f->Pfeil[1]->hide();
        return;
    }
    const double top = tw_top(lv) + y;
    // Two strokes meet at x 220 and spread 60 to the left, up and down, forming a tip that points
    // right to the list. It sits on the row's upper edge, between two rows.
    f->Pfeil[0]->SetEnds(220, top, 160, top + 60);
    f->Pfeil[1]->SetEnds(220, top, 160, top - 60);
    f->Pfeil[0]->show();
    f->Pfeil[1]->show();
    f->Pfeil[0]->raise();
    f->Pfeil[1]->raise();
}
