#include "routes/T_to_R.h"

#include <QApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <optional>
#include <set>

#include "app/services.h"
#include "frame/lang.h"
#include "frame/op_state.h"
#include "frame/settings.h"
#include "geo/geo.h"
#include "mapwin/services.h"
#include "platform/dialogs.h"
#include "platform/helpers.h"
#include "platform/modal.h"
#include "platform/runtime.h"
#include "platform/system.h"
#include "platform/text.h"
#include "platform/twips.h"
#include "render/services.h"
#include "routes/route_store.h"
#include "routes/services.h"
#include "tracks/track_store.h"
#include "tracks/zeich_pu.h"
#include "waypoints/wayp_delete.h"
#include "waypoints/wayp_list.h"
#include "waypoints/wayp_store.h"

// ---------------------------------------------------------------------------------------------
// The dialogs

namespace {

class T_to_R* g_form = nullptr;
class T_to_R2* g_form2 = nullptr;

template <class W>
W* place(W* w, double l, double t, double wd, double h) {
    tw_move(w, l, t, wd, h);
    return w;
}

// A typed character of a name field: spelt-out umlauts (the first letter goes in before the
// key), upper case, anything but letters, digits and "-" (and the blank where allowed) as "-".
void name_key(TextBox* box, int& ascii, bool allow_blank) {
    if (ascii < 32 || ascii == 127) return;
    char c = static_cast<char>(ascii), first = 0;
    umlaut_ersatz(c, first);
    name_zeichen(c, allow_blank);
    if (first) {
        name_zeichen(first, allow_blank);
        box->SetSelText(std::string(1, first));
    }
    ascii = static_cast<unsigned char>(c);
}

void centre(QWidget* w) {
    if (QScreen* s = QApplication::primaryScreen()) {
        QRect r = s->availableGeometry();
        w->move(r.center() - QPoint(w->width() / 2, w->height() / 2));
    }
}

}  // namespace

T_to_R::T_to_R(QWidget* parent) : QDialog(parent) {
    setObjectName("T_to_R");
    set_ctl_tag(this, "4080");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    tw_move(this, 0, 0, 4680, 3972);
    Label3 = place(new Label(this, "Label3"), 240, 120, 4200, 240);
    Label3->SetTag("4120");
    Rounam = place(new TextBox(this, "Rounam"), 240, 360, 2172, 288);
    Label1 = place(new Label(this, "Label1"), 240, 840, 4200, 240);
    Label1->SetTag("4140");
    limit = place(new TextBox(this, "limit"), 240, 1080, 1092, 288);
    einh = place(new Label(this, "einh"), 1440, 1120, 1200, 240);
    Label_nam = place(new Label(this, "Label_nam"), 240, 1560, 4200, 240);
    Label_nam->SetTag("4130");
    nam = place(new TextBox(this, "nam"), 240, 1800, 1092, 288);
    Frame1 = place(new Frame(this, "Frame1"), 240, 2280, 4092, 852);
    Frame1->SetTag("4090");
    erzeug[1] = place(new OptionButton(Frame1, "erzeug1"), 120, 240, 3840, 240);
    erzeug[1]->SetTag("4110");
    erzeug[0] = place(new OptionButton(Frame1, "erzeug0"), 120, 480, 3840, 240);
    erzeug[0]->SetTag("4100");
    erzeug_grp.Add(erzeug[0]);
    erzeug_grp.Add(erzeug[1]);
    erzeug[0]->SetValue(true);
    OK = place(new CommandButton(this, "OK"), 3360, 3240, 972, 312);
    OK->SetTag("30");
    OK->SetDefault(true);
    Abbr = place(new CommandButton(this, "Abbr"), 3360, 3600, 972, 312);
    Abbr->SetTag("2350");
    Abbr->SetCancel(true);
    OK->Click = [this] { OK_Click(); };
    Abbr->Click = [this] { Abbr_Click(); };
    Rounam->KeyPress = [this](int& a) { name_key(Rounam, a, true); };
    nam->KeyPress = [this](int& a) { name_key(nam, a, false); };
    lang_set_form(this);
    centre(this);
}

void T_to_R::OK_Click() {
    hide();
    accept();
}

void T_to_R::Abbr_Click() {
    nam->SetText("");
    hide();
    reject();
}

T_to_R2::T_to_R2(QWidget* parent) : QDialog(parent) {
    setObjectName("T_to_R2");
    set_ctl_tag(this, "4080");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    tw_move(this, 0, 0, 5604, 2496);
    anw = place(new Label(this, "anw"), 120, 120, 5052, 492);
    anw->setWordWrap(true);
    const double tops[4] = {840, 1080, 1320, 1560};
    for (int k = 0; k < 4; ++k) {
        std::string name = "akt" + std::to_string(k);
        akt[k] = place(new OptionButton(this, name.c_str()), 120, tops[k], 5052, 240);
        akt_grp.Add(akt[k]);
    }
    akt[0]->SetTag("4160");
    akt[3]->SetTag("4150");
    akt[0]->SetValue(true);
    OK = place(new CommandButton(this, "OK"), 4320, 2040, 972, 312);
    OK->SetTag("30");
    OK->SetDefault(true);
    OK->Click = [this] { OK_Click(); };
    lang_set_form(this);
    centre(this);
}

void T_to_R2::OK_Click() {
    hide();
    accept();
}

class T_to_R& T_to_R_form() {
    if (!g_form) g_form = new class T_to_R();
    return *g_form;
}

class T_to_R2& T_to_R2_form() {
    if (!g_form2) g_form2 = new class T_to_R2();
    return *g_form2;
}

void T_to_R_forms_reset() {
    delete g_form;
    g_form = nullptr;
    delete g_form2;
    g_form2 = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Pure parts

TtoRParams T_to_R_params(std::string text) {
    TtoRParams p;
    if (!text.empty() && text[0] == 'W') {
        p.reuse = true;
        text.erase(0, 1);
    }
    p.dist = static_cast<float>(val(feld_next(text, ' ')));
    p.name = text;
    return p;
}

int32_t T_to_R_split_count(int32_t n, int32_t limit) {
    return static_cast<int32_t>(
        std::trunc(static_cast<double>(n - 1) / static_cast<double>(limit - 1) + 0.999));
}

std::vector<RouteLists> T_to_R_split(const RouteLists& all, int32_t limit) {
    std::vector<RouteLists> parts;
    const size_t n = all.points.size();
    const size_t l = static_cast<size_t>(std::max(limit, 2));
    size_t s = 0;
    while (true) {
        RouteLists part;
        size_t e = std::min(s + l, n);
        for (size_t i = s; i < e; ++i) {
            part.points.push_back(all.points[i]);
            part.speeds.push_back(i == s && s > 0 ? std::string() : all.speeds[i]);
        }
        parts.push_back(std::move(part));
        if (e >= n) break;
        s = e - 1;
    }
    return parts;
}

std::string T_to_R_part_name(const std::string& name, int32_t k) {
    std::string s = trim_blanks(name) + "-" + std::to_string(k);
    return s.substr(0, std::min<size_t>(s.size(), 16));
}

// ---------------------------------------------------------------------------------------------
// The operation "T_R"

namespace {

Position track_pos(int32_t t) {
    const TrackPoint& p = track_points[static_cast<size_t>(t)];
    return Position{p.lat, p.lon};
}

Position wayp_pos(store_index w) {
    const WaypointRecord& r = waypoints[static_cast<size_t>(w)];
    return Position{r.lat, r.lon};
}

float dist(const Position& a, const Position& b) {
    float d = 0, dir = 0;
    dist_dir_sphere(a, b, d, dir);
    return d;
}

// Whether every track point from..to lies within d of the leg a-b; 'fail' gets the first that
// does not.
bool corridor_ok(const Position& a, const Position& b, int32_t from, int32_t to, float d) {
    for (int32_t t = from; t <= to; ++t)
        if (leg_abstand(b, a, track_pos(t)) > d) return false;
    return true;
}

bool has_time_of_day(int32_t t) {
    return t >= 0 && t % 86400 > 1;
}

// One run of the operation.
class RouteFromTrack {
  public:
    RouteFromTrack(const TtoRParams& p) : reuse_(p.reuse), d_(p.dist), name_(p.name) {}

    void run();
    // A cancelled run: the result text, and everything the run made is removed again.
    void cancel();

  private:
    enum class PassEnd { complete, cancelled };
    PassEnd pass();
    store_index new_waypoint(int32_t t);
    void remove_pass();
    void finish();
    void status(int32_t n, int32_t m);

    bool reuse_;
    float d_;
    std::string name_;
    std::string first_name_;
    store_index routes_before_ = -1, route_current_before_ = -1, wayp_before_ = -1;
    std::set<store_index> marked_before_;
    bool remembered_ = false;  // the state above is known: a cancel can restore it
    int32_t f_ = 0, z_ = 0;
    int32_t retry_ = 0;
    int32_t n_ = 0, m_ = 0;
    std::vector<store_index> table_;  // nearby waypoint per track point of the range, -1 none
    // The points of this pass left out with their waypoints: the name tried and the track point.
    std::vector<std::string> left_out_;
    RefPointRecord ref_before_;
    std::string refp_text_before_;
};

// A new waypoint on track point t, through the insert as every waypoint comes in: beside any
// other, under wayp_new_name counted on to a free name (which stays in wayp_new_name, so that
// the next one counts on from it), its row marked. -1 when every name counted on from it is
// taken: the waypoint is left out.
store_index RouteFromTrack::new_waypoint(int32_t t) {
    const TrackPoint& p = track_points[static_cast<size_t>(t)];
    WaypointInput in;
    in.name = wayp_new_name;
    in.lat = p.lat;
    in.lon = p.lon;
    in.time = p.time;
    in.altitude = p.alt;
    in.beside = true;
    wayp_insert(in, -3);
    const std::optional<std::string> held = wayp_held(in);
    if (!held) return -1;
    wayp_new_name = in.name;
    return wayp_find_full_name(*held, -1);
}

void RouteFromTrack::status(int32_t n, int32_t m) {
    std::string s;
    if (retry_ > 0)
        s = res_text(3060, std::to_string(n), format_num(d_, "0.0"), dist_unit_name);
    else if (n == m)
        s = res_text(3040, std::to_string(n));
    else
        s = res_text(3050, std::to_string(n), std::to_string(m));
    op_progress_text(s);
}

RouteFromTrack::PassEnd RouteFromTrack::pass() {
    wayp_new_name = first_name_;
    int32_t n = 0, m = 0;
    const int32_t count = z_ - f_ + 1;
    if (reuse_) {
        if (retry_ == 0) op_progress_text(res_text(3030));
        table_.assign(static_cast<size_t>(count), -1);
        for (store_index w = 0; w <= wayp_last; ++w) {
            const Position wp = wayp_pos(w);
            int32_t best = -1;
            float best_d = 0;
            for (int32_t t = f_; t <= z_; ++t) {
                float d = dist(wp, track_pos(t));
                if (d < d_ && (best < 0 || d < best_d)) {
                    best = t;
                    best_d = d;
                }
            }
            if (best >= 0) table_[static_cast<size_t>(best - f_)] = w;
            op_progress_bar(wayp_last > 0 ? static_cast<double>(w) / wayp_last : 1.0);
            if (abort_requested) return PassEnd::cancelled;
        }
    }
    wayp_modified = -1;
    ++route_last;
    route_current = route_last;
    route_ensure(route_last);
    RouteRecord& r0 = routes[static_cast<size_t>(route_last)];
    r0 = RouteRecord();
    r0.name = route_name16(name_);
    int16_t c = track_points[static_cast<size_t>(f_)].line_colour;
    r0.colour = c != 0 ? c : static_cast<int16_t>(((route_last + 1) & 3) + 1);
    wayp_rows().unselect_all();

    int32_t cur = f_;
    store_index next = -1, pending = -1;
    if (reuse_) {
        store_index k = -1;
        float best_d = 0;
        const Position pf = track_pos(f_);
        for (store_index w = 0; w <= wayp_last; ++w) {
            float d = dist(wayp_pos(w), pf);
            if (d < d_ && (k < 0 || d < best_d)) {
                k = w;
                best_d = d;
            }
        }
        if (k >= 0) {
            next = k;
            for (store_index& e : table_)
                if (e == k) {
                    e = -1;
                    break;
                }
            cur = f_ + 1;
        }
    }
    int32_t start = cur;
    op_face_clear();
    left_out_.clear();
    Position p{};       // the route's last point, one left out included: the next leg's start
    Position p_kept{};  // the last point the route holds, and its time: the next leg's speed
    int32_t tp = 0;
    while (true) {
        if (abort_requested) return PassEnd::cancelled;
        // The route point: a new waypoint on track point 'start', or the waypoint chosen.
        bool made = next < 0;
        const std::string name_tried = wayp_new_name;
        store_index w = made ? new_waypoint(start) : next;
        if (w < 0) {
            // Every name counted on from the one proposed is taken: the point is left out of
            // the route (and told at the end), which goes on from its place.
            left_out_.push_back(name_tried + " (" + std::to_string(start + 1) + ")");
            p = track_pos(start);
        } else {
            if (made) ++m;
            RouteRecord& r = routes[static_cast<size_t>(route_last)];
            r.points += wayp_full_name(w) + "$";
            const WaypointRecord& wr = waypoints[static_cast<size_t>(w)];
            double v = 0;
            if (n > 0 && has_time_of_day(wr.time) && has_time_of_day(tp)) {
                int64_t dt = static_cast<int64_t>(wr.time) - tp;
                if (dt > 0)
                    v = dist(wayp_pos(w), p_kept) / static_cast<double>(dt) * 3.6 * dist_unit_m;
            }
            p = p_kept = wayp_pos(w);
            tp = wr.time;
            r.speeds += (v > 0 ? komma_punkt(format_num(v, "0.00")) : std::string()) + "$";
            r.corrections += "$";
            r.texts += "$";
            ++n;
        }
        n_ = n;
        m_ = m;
        status(n, m);
        op_progress_bar(z_ > f_ ? static_cast<double>(start - f_) / (z_ - f_) : 1.0);
        if (start >= z_) return PassEnd::complete;

        // The next point: a nearby waypoint further along the range when its leg keeps to the
        // corridor, else the farthest track point whose leg does.
        if (reuse_ && pending < 0) {
            for (int32_t t = f_; t <= z_; ++t) {
                store_index& e = table_[static_cast<size_t>(t - f_)];
                if (e >= 0) {
                    pending = e;
                    e = -1;
                    cur = t;
                    break;
                }
            }
        }
        if (pending < 0) cur = z_;
        next = -1;
        if (pending >= 0 && corridor_ok(p, wayp_pos(pending), start, cur, d_)) {
            next = pending;
            pending = -1;
            start = cur;
            continue;
        }
        int32_t s = start;
        for (int32_t e = cur; e > s; --e) {
            // From a route point on track point s, the leg to the neighbouring point always
            // keeps to the track (rounding must not hold the route on one point forever).
            bool on_track = e == s + 1 && made && p == track_pos(s);
            if (on_track || corridor_ok(p, track_pos(e), s, e, d_)) {
                start = e;
                break;
            }
        }
    }
}

void RouteFromTrack::remove_pass() {
    // The waypoints this pass made are the last ones of the store: mark them alone and delete
    // them (with their rows and the route points that name them).
    if (wayp_last > wayp_before_) {
        wayp_rows().unselect_all();
        for (store_index w = wayp_before_ + 1; w <= wayp_last; ++w)
            wayp_rows().select_key("I" + std::to_string(w), true);
        int32_t all = -2;
        wayp_loesch(all);
    }
    route_last = routes_before_;
    routes.resize(static_cast<size_t>(std::max<store_index>(route_last + 1, 0)));
    route_current = route_current_before_ <= route_last ? route_current_before_ : route_last;
    // The first waypoint of an empty list became the reference point: it is gone again.
    ref_point = ref_before_;
    wayp_set_refp_text(refp_text_before_);
}

void RouteFromTrack::cancel() {
    op_result(res_text(2656));
    if (!remembered_) return;  // nothing made yet
    remove_pass();
    wayp_rows().unselect_all();
    for (store_index w : marked_before_)
        if (w <= wayp_last) wayp_rows().select_key("I" + std::to_string(w), true);
    wayp_new_name = first_name_;
}

void RouteFromTrack::finish() {
    if (retry_ > 0) msg_box(res_text(3110, format_num(d_, "0.0"), dist_unit_name), mb_information);
    route_left_out_show(name_, left_out_);
    route_liste_zeich();
    std::string result = op_progress_text_shown();
    if (map_window_state != 0) {
        // The map shows the routes, and of them only the new ones.
        panel_routes_show_only(route_current, route_last);
        zeich_zeichnen_do(0);
        op_progress_text(result);
    }
    op_result(result);
}

void RouteFromTrack::run() {
    f_ = track_range_from;
    z_ = track_range_to;
    if (!track_range_active(f_, z_, track_last) || f_ >= z_) {
        track_beep();
        msg_box(res_text(23010), mb_critical);
        return;
    }
    if (d_ < 0) {
        msg_box(res_text(23011, format_num(d_, "0.0##"), dist_unit_name), mb_critical);
        return;
    }
    if (limit_route_points < 2) {
        msg_box(res_text(23012, receiver_brand, std::to_string(limit_route_points)), mb_critical);
        return;
    }
    first_name_ = wayp_new_name;
    ref_before_ = ref_point;
    refp_text_before_ = wayp_refp_text();
    wayp_before_ = wayp_last;
    routes_before_ = route_last;
    route_current_before_ = route_current;
    for (int row = 0; row < wayp_rows().count(); ++row)
        if (wayp_rows().selected(row)) marked_before_.insert(list_row_to_wayp(row));
    remembered_ = true;
    const int32_t limit = limit_route_points;
    while (true) {
        if (pass() == PassEnd::cancelled) {
            cancel();
            return;
        }
        if (n_ <= limit) break;
        if (retry_ > 0) {
            remove_pass();
            if (retry_ < 20)
                d_ = n_ > 2 * limit ? static_cast<float>(d_ * std::sqrt(double(n_) / limit))
                                    : static_cast<float>(d_ * 1.9);
            else if (retry_ < 40)
                d_ = d_ * 2;
            else {
                msg_box(res_text(3070, format_num(d_, "0.0"), dist_unit_name), mb_critical);
                wayp_new_name = first_name_;
                return;
            }
            ++retry_;
            continue;
        }
        class T_to_R2& q = T_to_R2_form();
        q.anw->SetCaption(
            res_text(3080, std::to_string(n_), receiver_brand, std::to_string(limit)));
        q.akt[1]->SetCaption(res_text(3090, std::to_string(T_to_R_split_count(n_, limit))));
        q.akt[2]->SetCaption(res_text(3100, std::to_string(limit)));
        modal_run(&q);
        const int choice = q.akt_grp.Value();
        if (choice == 1) {
            // Split: the first route keeps the first points, further routes follow it.
            RouteRecord& r = routes[static_cast<size_t>(route_last)];
            RouteLists all;
            std::string pl = r.points, sl = r.speeds;
            while (!pl.empty()) {
                all.points.push_back(feld_next(pl, '$'));
                all.speeds.push_back(feld_next(sl, '$'));
            }
            std::vector<RouteLists> parts = T_to_R_split(all, limit);
            const int16_t colour = r.colour;
            const store_index first = route_last;
            for (size_t k = 0; k < parts.size(); ++k) {
                store_index ri = first + static_cast<store_index>(k);
                route_ensure(ri);
                RouteRecord& rk = routes[static_cast<size_t>(ri)];
                if (k > 0) {
                    rk = RouteRecord();
                    rk.name = route_name16(T_to_R_part_name(name_, static_cast<int32_t>(k + 1)));
                    rk.colour = colour;
                }
                rk.points.clear();
                rk.speeds.clear();
                rk.corrections.clear();
                rk.texts.clear();
                for (size_t i = 0; i < parts[k].points.size(); ++i) {
                    rk.points += parts[k].points[i] + "$";
                    rk.speeds += parts[k].speeds[i] + "$";
                    rk.corrections += "$";
                    rk.texts += "$";
                }
                route_last = ri;
            }
            break;
        }
        if (choice == 2) {
            remove_pass();
            d_ = static_cast<float>(d_ * std::sqrt(double(n_) / limit));
            retry_ = 1;
            continue;
        }
        if (choice == 3) {
            abort_requested = -1;
            cancel();
            return;
        }
        break;  // keep
    }
    finish();
}

}  // namespace

void T_to_R(std::string& params) {
    // The waypoints the run makes come in as one insert batch.
    WaypInsertBatchGuard batch;
    RouteFromTrack run(T_to_R_params(params));
    try {
        run.run();
    } catch (const std::exception& e) {
        msg_box(std::string(e.what()) + " in T_to_R", mb_critical);
        // The user asked to cancel: the failure does not leave half a route behind.
        if (abort_requested) run.cancel();
    }
    batch.close(wi_end_no_kept);
}
