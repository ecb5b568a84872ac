// The commands of the map window's popup menus: the waypoint menu, the view commands (zoom,
// centre, margin pan, back), the mouse drag mode and cursor label choices, and the calibration
// commands (points and borders at the click, pan to a point).
#include <QAction>
#include <QMenu>
#include <cmath>
#include <limits>

#include "frame/help.h"
#include "frame/lang.h"
#include "frame/settings.h"
#include "geo/lon_wrap.h"
#include "mapwin/cal_panel.h"
#include "mapwin/cal_rules.h"
#include "mapwin/services.h"
#include "mapwin/zeich.h"
#include "mapwin/zeich_gestures.h"
#include "mapwin/zeich_mouse.h"
#include "mapwin/zeich_st.h"
#include "platform/dialogs.h"
#include "platform/helpers.h"
#include "platform/runtime.h"
#include "platform/system.h"
#include "platform/text.h"
#include "render/map_canvas.h"
#include "render/services.h"
#include "render/zeich_prim.h"
#include "render/zeich_st_link.h"
#include "routes/route_store.h"
#include "tracks/auswert.h"
#include "tracks/services.h"
#include "tracks/track_store.h"
#include "tracks/zeich_pu.h"
#include "waypoints/WAYPOINT.h"
#include "waypoints/symbols.h"
#include "waypoints/wayp_clip.h"
#include "waypoints/wayp_delete.h"
#include "waypoints/wayp_list.h"
#include "waypoints/wayp_store.h"

SavedView saved_view;

namespace {

std::string dist3(double d) {
    return num_show(round_even(d * 1000) / 1000);
}

// A position rounded from double values; a latitude beyond the 32-bit range is refused, a
// longitude beyond 180 degrees lies across the meridian.
bool pos_of(double lat, double lon, Position& p) {
    const double lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
    const double a = round_even(lat), b = round_even(lon);
    if (!(a >= lo && a <= hi && std::isfinite(b))) return false;
    p = {static_cast<int32_t>(a), lon_wrap(static_cast<int64_t>(lon_wrap(b)))};
    return true;
}

// The extent centred on p with half spans hl, hn; false (nothing changed) beyond the latitude
// range or for a width of a whole circle.
bool extent_around(const Position& p, double hl, double hn) {
    Position a, b;
    if (!(2 * hn < 4294967296.0)) return false;
    if (!pos_of(p.lat - hl, p.lon - hn, a) || !pos_of(p.lat + hl, p.lon + hn, b)) return false;
    return view_set(a, b);
}

void set_mark(int row, bool on) {
    wayp_rows().set_selected(row, on);
    float x = 0, y = 0;
    wayp_xy(list_row_to_wayp(row), x, y);
    if (x >= 0 && x <= drawing_width_mm && y >= 0 && y <= drawing_height_mm) {
        DrawSurface& s = map_canvas().surface();
        s.fill_transparent = false;
        s.fill_colour = on ? 0x0000FF : 0;
        s.circle(x, y, 1, on ? 0x0000FF : 0);
        s.fill_colour = 0;
        s.fill_transparent = true;
        map_canvas().update();
    }
}

void wayp_to_track(store_index w) {
    WaypointRecord& r = waypoints.at(static_cast<size_t>(w));
    float best = 10000;
    int32_t k = -1;
    int16_t bk = 0;
    for (int32_t i = 0; i <= track_last; ++i) {
        const TrackPoint& t = track_points[static_cast<size_t>(i)];
        float d = 0;
        int16_t b = 0;
        get_dist_dir(Position{t.lat, t.lon}, Position{r.lat, r.lon}, d, b);
        if (d < best) {
            best = d;
            k = i;
            bk = b;
        }
    }
    if (best > 1 || k < 0) {
        msg_box(res_text(5501, dist_unit_name), mb_ok, "", zeich_form);
        return;
    }
    const TrackPoint& t = track_points[static_cast<size_t>(k)];
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    wgs_to_xy(Position{r.lat, r.lon}, x1, y1, -1);
    wgs_to_xy(Position{t.lat, t.lon}, x2, y2, -1);
    int16_t s = 0;
    zeich_rubber_line(x1, y1, s);
    zeich_rubber_line(x2, y2, s);
    int16_t off = 0;
    if (best > 0) {
        const int ans = msg_box(
            res_text(5500, r.name, dist3(best) + " " + dist_unit_name + "   " + std::to_string(bk)),
            mb_yes_no | mb_question, "", zeich_form);
        zeich_rubber_line(-1, -1, off);
        if (ans != id_yes) return;  // a No leaves the waypoint as it was, altitude included
        r.lat = t.lat;
        r.lon = t.lon;
        r.time = t.time;
        r.draw_x = 0;
        wayp_modified = -1;
        wayp_index_invalidate();
        get_dist_dir(Position{r.lat, r.lon}, Position{ref_point.lat, ref_point.lon},
                     r.ref_distance, r.ref_bearing);
        if (r.name == ref_point.name) {
            ref_point.lat = r.lat;
            ref_point.lon = r.lon;
            wayp_dist_all();
        } else {
            wayp_list_row_refresh(w);
        }
        if (x2 < 0 || x2 > drawing_width_mm || y2 > drawing_height_mm || y2 < 0) {
            msg_box(res_text(5510), mb_critical, "", zeich_form);
        } else {
            map_canvas().surface().line(x1, y1, x2, y2);
            map_canvas().surface().circle(x2, y2, 1);
            map_canvas().update();
        }
    } else {
        zeich_rubber_line(-1, -1, off);
    }
    if (t.alt != track_alt_none && t.alt != r.altitude) {
        const std::string old_alt =
            r.altitude == -32768 ? "---" : format_num(r.altitude / alt_unit_m, "0");
        const std::string new_alt = format_num(t.alt / alt_unit_m, "0 ") + alt_unit_name;
        if (msg_box(res_text(5499, r.name, old_alt, new_alt), mb_yes_no | mb_question, "",
                    zeich_form) == id_yes) {
            r.altitude = t.alt;
            wayp_modified = -1;
            wayp_list_row_refresh(w);
        }
    }
}

}  // namespace

void zeich_save_view() {
    saved_view = {extent_min, extent_max, sheet_x, sheet_y, massstab_akt(), quer_value()};
    if (zeich* z = zeich_if_loaded()) z->m_zoom[5]->setEnabled(true);
}

void m_wayp_Click(int index) {
    store_index w = hover_waypoint;
    // The entries of the waypoint the menu opened over: it may have gone while the menu was open.
    if (index >= 1 && index <= 4 && (w < 0 || w > wayp_last)) {
        msg_box(res_text(2050), mb_critical);
        return;
    }
    switch (index) {
        case 0:
            if (zeich* z = zeich_if_loaded()) z->Form_DblClick();
            break;
        case 1:
            wayp_current = w;
            route_einfuegen(0);
            break;
        case 2:
            wayp_to_track(w);
            break;
        case 3: {
            const WaypointRecord& r = waypoints.at(static_cast<size_t>(w));
            wayp_set_refp_text(r.name);
            ref_point = {r.name, r.lat, r.lon};
            wayp_dist_all();
            break;
        }
        case 4:
            wayp_loesch(w);
            break;
        case 5:
            wayp_loesch(-1);
            break;
        case 7: {
            const int row = wayp_to_list_row(wayp_current);
            set_mark(row, !list_row_selected(row));
            wayp_anz();
            break;
        }
        case 8: {
            BusyCursor hourglass;
            {
                BusyFlag busy(wayp_list_busy);
                for (int r = 0; r <= wayp_last; ++r) set_mark(r, false);
            }
            wayp_anz();
            break;
        }
        default:
            break;
    }
}

void m_nwp_Click() {
    if (WAYPOINT_running()) return;
    try {
        wayp_current = wayp_last + 1;
        wayp_new_name_propose("NEW-01");
        WAYPOINT& d = WAYPOINT_form();
        Position p;
        xy_to_wgs(cursor_x, cursor_y, p, 0);
        std::string z, t1, t2;
        pos_to_text(p, z, t1, t2, 0);
        WAYPOINT::set_text(d.nam, wayp_new_name);
        WAYPOINT::set_text(d.kom, "");
        WAYPOINT::set_text(d.zone, z);
        WAYPOINT::set_text(d.lon, t1);
        WAYPOINT::set_text(d.lat, t2);
        d.Prox_akt->SetValue(0);
        WAYPOINT::set_text(d.Prox_feld, "");
        d.Dat->setText("");
        d.dat_type->setText(to_q(res_text(980)));
        wayp_symb_liste(d.symb, d.Symbmode, -1);
        d.OK->setEnabled(true);
        wayp_preset_shown = 0;
        WAYPOINT::set_text(d.alt_feld, "");
        d.setWindowTitle(to_q(res_text(302)));
        const store_index before = wayp_current;
        WAYPOINT_show();
        if (wayp_current == wayp_last && wayp_current >= 0 && wayp_last == before) {
            wayp_new_name = WAYPOINT::text(d.nam);
            float x = 0, y = 0;
            wayp_xy(wayp_current, x, y);
            map_canvas().surface().circle(x, y, 2);
            map_canvas().update();
        } else {
            // Cancelled: no current waypoint beyond the list (none at all when it is empty).
            wayp_current = wayp_last >= 0 ? 0 : -1;
        }
    } catch (const std::exception& e) {
        report_fault(e, "m_nwp_click");
    }
}

void m_coord_copy_Click() {
    Position p;
    xy_to_wgs(cursor_x, cursor_y, p, 0);
    std::string z, t1, t2;
    pos_to_text(p, z, t1, t2, 0);
    if (geo_cur.posform <= 2) clip_set(t2 + " " + t1);
    else clip_set(z + (z.empty() ? "" : " ") + t1 + " " + t2);
}

void m_edit_Click(int index) {
    zeich* z = zeich_if_loaded();
    if (index == 0) {
        zeich_pu_form().show();
        track_edit_on = -1;
        if (z) {
            z->Form_mousedown(1, 0, cursor_x, cursor_y);
            z->Form_mouseup(1, 0, cursor_x, cursor_y);
        }
        auswert();
        zeich_pu_form().auto_pan->show();
        zeich_pu_form().auto_pan->SetValue(0);
        return;
    }
    // Ending track editing here is the Edit Track frame's own close: playback stops, the marks
    // and the range are hidden, and the playback speed and follow boxes go.
    zeich_pu_form().schliess_pu_Click();
}

void m_maus_Click(int index) {
    if (zeich* z = zeich_if_loaded()) {
        z->m_maus[0]->setChecked(index == 0);
        z->m_maus[1]->setChecked(index == 1);
    }
}

void pos_zeig_Click(int index) {
    const int16_t m = cursor_display_mode;
    if (index == 0) cursor_display_mode = m == 1 ? 0 : 1;
    else cursor_display_mode = m == 2 ? 0 : 2;
    if (zeich* z = zeich_if_loaded()) z->pos_zeig_show();
}

void m_pan_Click(int index) {
    try {
        zeich_save_view();
        if (massstab_akt() == 1) {
            float x = 0, y = 0;
            if (index == 0) wayp_xy(wayp_current, x, y);
            else if (index == 1) wgs_to_xy(Position{ref_point.lat, ref_point.lon}, x, y, -1);
            else if (index == 2) track_point_xy(get_punkt_index(), x, y);
            else x = cursor_x, y = cursor_y;
            if (area_width <= 0 || area_height <= 0) return;
            const double dx = (x - margin_left) / static_cast<double>(area_width) - 0.5;
            const double dy = (y - margin_bottom) / static_cast<double>(area_height) - 0.5;
            sheet_x = sheet_x + sheet_tenths(dx);
            sheet_y = sheet_y - sheet_tenths(dy);
            blatt_scroll_sync();
        } else {
            Position p;
            if (index == 0) {
                const WaypointRecord& r = waypoints.at(static_cast<size_t>(wayp_current));
                p = {r.lat, r.lon};
            } else if (index == 1) {
                p = {ref_point.lat, ref_point.lon};
            } else if (index == 2) {
                const TrackPoint& t = track_points.at(static_cast<size_t>(get_punkt_index()));
                p = {t.lat, t.lon};
            } else {
                xy_to_wgs(cursor_x, cursor_y, p, 0);
            }
            int32_t sl = 0, sn = 0;
            view_extent(sl, sn);
            if (!extent_around(p, sl / 2.0, sn / 2.0)) return;
            massstab_akt_set(2);
        }
        zeich_zeichnen(0);
    } catch (const std::exception& e) {
        report_fault(e, "m_pan_click");
    }
}

void m_rand_Click(int index) {
    try {
        int h = 0, v = 0;
        margin_side(cursor_x, cursor_y, margin_left, area_width, drawing_height_mm, margin_bottom,
                    area_height, h, v);
        zeich_save_view();
        const double f = index == 0 ? 1 : index == 1 ? 0.5 : 0.1;
        if (massstab_akt() == 1) {
            sheet_x = sheet_tenths(sheet_x + h * f);
            sheet_y = sheet_tenths(sheet_y + v * f);
            blatt_scroll_sync();
        } else {
            int32_t sl = 0, sn = 0;
            view_extent(sl, sn);
            Position a, b;
            if (!pos_of(f * sl * v + extent_min.lat, f * sn * h + extent_min.lon, a) ||
                !pos_of(f * sl * v + extent_max.lat, f * sn * h + extent_max.lon, b))
                return;
            massstab_akt_set(2);
            view_set(a, b);
        }
        zeich_zeichnen(0);
    } catch (const std::exception& e) {
        report_fault(e, "m_rand_click");
    }
}

void m_zoom_Click(int index) {
    try {
        if (index != 5) zeich_save_view();
        int32_t sl = 0, sn = 0;
        Position p;
        switch (index) {
            case 0:
            case 1: {
                view_extent(sl, sn);
                if (sl == 0 || sn == 0) return;  // no visible area: nothing to zoom about
                xy_to_wgs(cursor_x, cursor_y, p, 0);
                const double k = index == 0 ? 0.25 : 1.0;
                if (!extent_around(p, sl * k, sn * k)) return;
                massstab_akt_set(2);
                break;
            }
            case 2: {
                const int32_t n = massstab_zahl(zeich_st_values.massstab_feld);
                if (n <= 0 || area_width <= 0 || area_height <= 0) return;
                massstab_akt_set(1);
                const double sx = (cursor_x - margin_left) / static_cast<double>(area_width) *
                                  drawing_scale / n;
                const double sy = (drawing_height_mm - margin_bottom - cursor_y) /
                                  static_cast<double>(area_height) * drawing_scale / n;
                sheet_x = sheet_half_steps(sx);
                sheet_y = sheet_half_steps(sy);
                blatt_scroll_sync();
                break;
            }
            case 3: {
                PositionBox box;  // the short way round the 180th meridian
                for (int32_t i = track_range_from; i <= track_range_to && i <= track_last; ++i) {
                    if (i < 0) continue;
                    const TrackPoint& t = track_points[static_cast<size_t>(i)];
                    box.add(Position{t.lat, t.lon});
                }
                Position a, b;
                if (!box.take(a, b)) return;
                massstab_akt_set(2);
                view_set(a, b);
                break;
            }
            case 4:
                massstab_akt_set(0);
                break;
            case 5:
                extent_min = saved_view.extent_min;
                extent_max = saved_view.extent_max;
                sheet_x = saved_view.sheet_x;
                sheet_y = saved_view.sheet_y;
                quer_set(saved_view.quer);
                massstab_akt_set(saved_view.scale_mode);
                if (zeich* z = zeich_if_loaded()) z->m_zoom[5]->setEnabled(false);
                break;
            default:
                return;
        }
        zeich_zeichnen(0);
    } catch (const std::exception& e) {
        report_fault(e, "m_zoom_click");
    }
}

// ---- calibration commands ----

void calp_Click(int j) {
    CalPanel* p = cal_panel();
    const PicCorners c = cal_pic_corners();
    const size_t jj = static_cast<size_t>(j);
    const double w = cal_label_field(p->x[jj], 2), h = cal_label_field(p->y[jj], 2);
    if (w == 0 || h == 0 || c.x1 == c.x0 || c.y1 == c.y0) return;
    double px = (cursor_x - c.x0) * w / (c.x1 - c.x0);
    const std::string ws = std::to_string(static_cast<long long>(round_even(w)));
    const std::string hs = std::to_string(static_cast<long long>(round_even(h)));
    bool both = false;
    if (j == 0 && p->fest->Value() == 1) {
        both = msg_box(res_text(5561), mb_yes_no | mb_information, "", zeich_form) == id_yes;
        if (both) {
            const double nx = round_even(cal_label_field(p->x[1], 1) + px - cal_label_field(p->x[0], 1));
            p->x[1]->SetCaption(num_text_short(static_cast<float>(nx)) + "/" + ws);
        }
    }
    px = round_even(px);
    p->x[jj]->SetCaption(num_text_short(static_cast<float>(px)) + "/" + ws);
    double py = (cursor_y - c.y0) * h / (c.y1 - c.y0);
    if (both) {
        const double ny = round_even(cal_label_field(p->y[1], 1) + py - cal_label_field(p->y[0], 1));
        p->y[1]->SetCaption(num_text_short(static_cast<float>(ny)) + "/" + hs);
    }
    py = round_even(py);
    p->y[jj]->SetCaption(num_text_short(static_cast<float>(py)) + "/" + hs);
    blink_phase = static_cast<int16_t>(2 - j);
    if (zeich* z = zeich_if_loaded()) z->blink_Timer();
    cal_check();
    cal_changed();
}

void bord_Click(int i) {
    CalPanel* p = cal_panel();
    const PicCorners c = cal_pic_corners();
    const double w = cal_label_field(p->x[0], 2), h = cal_label_field(p->y[0], 2);
    if (w == 0 || h == 0 || c.x1 == c.x0 || c.y1 == c.y0) return;
    const double px = (cursor_x - c.x0) * w / (c.x1 - c.x0);
    const double py = (cursor_y - c.y0) * h / (c.y1 - c.y0);
    MapRecord& m = map_list.at(0);
    double b[4] = {m.border[0], m.border[1], m.border[2], m.border[3]};
    cal_border_apply(i, px, py, b);
    for (size_t k = 0; k < 4; ++k) m.border[k] = b[k];
}

void cal_pan_Click(int j) {
    CalPanel* p = cal_panel();
    const PicCorners c = cal_pic_corners();
    const size_t jj = static_cast<size_t>(j);
    const double w = cal_label_field(p->x[jj], 2), h = cal_label_field(p->y[jj], 2);
    if (w == 0 || h == 0) return;
    const double x = c.x0 + (c.x1 - c.x0) * cal_label_field(p->x[jj], 1) / w;
    const double y = c.y0 + (c.y1 - c.y0) * cal_label_field(p->y[jj], 1) / h;
    Position pos;
    xy_to_wgs(static_cast<float>(x), static_cast<float>(y), pos, 0);
    massstab_akt_set(2);
    int32_t sl = 0, sn = 0;
    view_extent(sl, sn);
    if (!extent_around(pos, sl / 2.0, sn / 2.0)) return;
    zeich_zeichnen(0);
}

void zeich_menus_connect(zeich& z) {
    // What the map window's menus start belongs to the map window.
    auto on = [w = &z](QAction* a, auto f) {
        QObject::connect(a, &QAction::triggered, [w, f] {
            const DialogOwnerScope owner(w);
            f();
        });
    };
    for (int i = 0; i < 10; ++i) on(z.m_wayp[static_cast<size_t>(i)], [i] { m_wayp_Click(i); });
    on(z.m_nwp, [] { m_nwp_Click(); });
    on(z.m_coord_copy, [] { m_coord_copy_Click(); });
    for (int i = 0; i < 2; ++i) on(z.m_edit[static_cast<size_t>(i)], [i] { m_edit_Click(i); });
    for (int i = 0; i < 6; ++i) on(z.m_zoom[static_cast<size_t>(i)], [i] { m_zoom_Click(i); });
    for (int i = 0; i < 2; ++i) on(z.m_maus[static_cast<size_t>(i)], [i] { m_maus_Click(i); });
    for (int i = 0; i < 4; ++i) on(z.m_pan[static_cast<size_t>(i)], [i] { m_pan_Click(i); });
    for (int i = 0; i < 2; ++i) on(z.cal_pan[static_cast<size_t>(i)], [i] { cal_pan_Click(i); });
    for (int i = 0; i < 2; ++i) on(z.pos_zeig[static_cast<size_t>(i)], [i] { pos_zeig_Click(i); });
    on(z.m_help, [] { help_show_context(600); });
    for (int i = 0; i < 3; ++i) on(z.m_rand[static_cast<size_t>(i)], [i] { m_rand_Click(i); });
    for (int i = 0; i < 2; ++i) on(z.calp[static_cast<size_t>(i)], [i] { calp_Click(i); });
    for (int i = 0; i < 13; ++i) on(z.bord[static_cast<size_t>(i)], [i] { bord_Click(i); });
}
