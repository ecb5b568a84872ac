// The drawing pass on a 1 600 x 1 100 px map window over a track of 1 000 000 points and 100 000
// waypoints (other sizes in the scaling series), and the placing of a 5 000 x 5 000 px map
// picture after its first load.
//
// What a user waits for after a zoom or a pan: view_change/<projection>/<content>/<change> runs the
// whole pass after the view was changed as the map window changes it. zoom: the map window's
// zoom step about the middle of the map area, in and out in turn (half, then twice the span);
// pan: the margin pan by half a view, east and west in turn. Projections: lambert (the default
// projection of the degree formats, Conic), sinus (the projection this bench drew in before,
// projection 2) and utm (the UTM grid). Content: track_wayp (track and waypoints only) or
// all_phases (the track coloured by speed with thresholds 30 and 60 km/h and a point every 2 s,
// 100 routes of 20 points with their names, the coordinate grid with its labels, every waypoint
// with its name label). Every cached drawing position is marked before such a pass; a mark that
// survives the pass means the pass kept a position of the old view, and the benchmark fails.
// Each run times three passes of each direction (in and out, east and west) and gives their
// minimum and median processor time as counters (in_min_ms, in_med_ms, out_..., east_...,
// west_...); after each, untimed, the same view is drawn again from the positions the pass
// computed: the pass without any projection (in_again_min_ms, ...), and <direction>_ratio is
// the median pass over that median.
// Every pass paints as it goes, so its maths run between paints, as in the program; each view
// benchmark first checks that the pass's maths clear the state Qt's paint leaves (bench_app.h).
// repaint: the pass again with an unchanged view, which keeps every cached position (checked).
// Scaling: the zoom pass in the default projection at 10 k, 100 k, 1 M and 4 M track points
// (a tenth as many waypoints). projection/...: the projection alone, in stages (see
// BM_projection). Goal: after a change of view the default projection within
// 1.5 x the pass over the same view without projection (<direction>_ratio), every phase within
// 2.5 x the track-and-waypoints pass without projection; the repaint as fast as before.
#include <QImage>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "bench_app.h"
#include "mapwin/services.h"
#include "platform/system.h"
#include "render/draw_options.h"
#include "render/line_colours.h"
#include "render/map_canvas.h"
#include "render/services.h"
#include "render/wgs_to_xy.h"
#include "render/zeich_prim.h"
#include "render/zeich_st_link.h"
#include "routes/route_store.h"
#include "tracks/track_speed.h"
#include "tracks/track_store.h"
#include "waypoints/wayp_list.h"
#include "waypoints/wayp_store.h"

namespace {

using clk = std::chrono::steady_clock;

QWidget* window() {
    static QWidget* w = [] {
        auto* x = new QWidget;
        x->resize(1600, 1100);
        x->show();
        return x;
    }();
    return w;
}

// A track winding over 5 x 2.4 degrees near 48 N 11 E and a grid of waypoints beside it.
void content(int32_t n_track, int32_t n_wayp) {
    track_points.clear();
    track_points.reserve(static_cast<size_t>(n_track));
    for (int32_t i = 0; i < n_track; ++i) {
        TrackPoint p;
        const double a = i * 2 * 3.14159265358979 / n_track;
        p.lat = static_cast<int32_t>(572662306 + 20000000 * std::sin(7 * a));
        p.lon = static_cast<int32_t>(131235199 + 30000000 * (1 - std::cos(a)));
        track_points.push_back(p);
    }
    track_last = n_track - 1;
    waypoints.assign(static_cast<size_t>(n_wayp), WaypointRecord{});
    // The waypoints fill the same area whatever their number.
    const int32_t rows =
        std::max(1, static_cast<int32_t>(std::lround(std::sqrt(n_wayp * 317.0 / 315.0))));
    const double step = 317.0 / rows;
    for (int32_t i = 0; i < n_wayp; ++i) {
        waypoints[static_cast<size_t>(i)].lat =
            552662306 + static_cast<int32_t>((i % rows) * step * 130000);
        waypoints[static_cast<size_t>(i)].lon =
            131235199 + static_cast<int32_t>((i / rows) * step * 190000);
    }
    wayp_last = n_wayp - 1;
    // The waypoint phase walks the rows of the main list.
    wayp_rows_attach(wayp_rows_memory());
    for (int32_t i = 0; i <= wayp_last; ++i) wayp_list_row(i, 0);
}

int32_t whole(double v) {
    return static_cast<int32_t>(std::lround(v));
}

// The point the zoom benchmarks zoom about: the middle of the content's overview, so that
// zooming in and out in turn shows the same two views however often it is repeated.
Position zoom_point;

enum class Proj { lambert, sinus, utm };
enum class Content { track_wayp, all_phases };
enum class Change { zoom, pan, none };

// Everything the pass reads as the program starts, then the drawing options of the case; the
// overview of the content is drawn once (it lays the drawing out).
void set_up(Proj proj, Content what, int32_t n_track = 1000000) {
    zeich_form = window();
    map_window_state = 2;
    zeich_st_values_reset();
    draw_opt = DrawOptions{};
    route_last = -1;
    line_colours_reset();
    geo_cur.posform = proj == Proj::utm ? 3 : 0;
    geo_cur.zone = 0;
    karte_proj = proj == Proj::sinus ? 2 : 0;
    zeich_st_values.zeigen_w = zeich_st_values.gesamt_w = 1;
    zeich_st_values.zeigen_t = zeich_st_values.gesamt_t = 1;
    zeich_st_values.quer = 1;
    content(n_track, n_track / 10);
    if (what == Content::all_phases) {
        for (int32_t i = 0; i <= track_last; ++i) track_points[static_cast<size_t>(i)].time = 2 * i;
        for (int32_t i = 0; i <= wayp_last; ++i) {
            std::string name = std::to_string(i);
            waypoints[static_cast<size_t>(i)].name =
                "W" + std::string(name.size() < 5 ? 5 - name.size() : 0, '0') + name;
        }
        route_ensure(99);
        for (int32_t r = 0; r < 100; ++r) {
            RouteRecord& rr = routes[static_cast<size_t>(r)];
            rr.name = route_name16("ROUTE " + std::to_string(r + 1));
            rr.colour = static_cast<int16_t>(r % 6 + 1);
            rr.points.clear();
            for (int32_t k = 0; k < 20; ++k)
                rr.points +=
                    waypoints[static_cast<size_t>((r * 997 + k * 31) % (wayp_last + 1))].name + "$";
        }
        zeich_st_values.zeigen_r = zeich_st_values.gesamt_r = 1;
        zeich_st_values.zeigen_g = 1;
        draw_opt.Zeigen_wn = 1;
        draw_opt.zeigen_rn = 1;
        draw_opt.Lfarbe_sel = 1;
        lfarbe_schwelle_text[0] = "30";
        lfarbe_schwelle_text[1] = "60";
    }
    zeich_zeichnen_do(0);
    zoom_point = {whole(extent_min.lat / 2.0 + extent_max.lat / 2.0),
                  whole(extent_min.lon / 2.0 + extent_max.lon / 2.0)};
}

// The map window's zoom about a point (the map window takes the point of the last click): the
// visible spans halved (in) or doubled (out), the scale mode switched to zoom and pan.
void zoom(bool in) {
    int32_t sl = 0, sn = 0;
    view_extent(sl, sn);
    const Position& p = zoom_point;
    const double k = in ? 0.25 : 1.0;
    extent_min = {whole(p.lat - sl * k), whole(p.lon - sn * k)};
    extent_max = {whole(p.lat + sl * k), whole(p.lon + sn * k)};
    zeich_st_values.massstab_akt = 2;
}

// The map window's margin pan by half a view, east (+1) or west (-1).
void pan(int side) {
    int32_t sl = 0, sn = 0;
    view_extent(sl, sn);
    const int32_t d = whole(0.5 * sn * side);
    extent_min.lon += d;
    extent_max.lon += d;
    zeich_st_values.massstab_akt = 2;
}

// Passes per run of a view benchmark: in and out (or east and west) three times each, so that
// every run times the same views whatever the pass costs, and each direction gets a minimum and
// a median of three.
constexpr int view_turns = 6;

// A value no projection gives: a cached position that still holds it after a pass was kept.
constexpr float kept_mark = -7654321.0f;

void mark_cached_positions() {
    for (int32_t i = 0; i <= track_last; ++i)
        track_points[static_cast<size_t>(i)].draw_x = kept_mark;
    for (store_index i = 0; i <= wayp_last; ++i)
        waypoints[static_cast<size_t>(i)].draw_x = kept_mark;
}

int64_t kept_positions() {
    int64_t n = 0;
    for (int32_t i = 0; i <= track_last; ++i)
        n += track_points[static_cast<size_t>(i)].draw_x == kept_mark;
    for (store_index i = 0; i <= wayp_last; ++i)
        n += waypoints[static_cast<size_t>(i)].draw_x == kept_mark;
    return n;
}

void counters(benchmark::State& state) {
    state.counters["points/s"] =
        benchmark::Counter(static_cast<double>(track_last + 1 + wayp_last + 1) *
                               static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}

// Processor time of this thread in milliseconds: the pass runs in it alone, and on a machine
// shared with other work its processor time varies far less than the time on the clock.
double thread_cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Minimum and median (the lower middle of an even count) of the pass times of one direction, in
// milliseconds of processor time, as counters name_min_ms and name_med_ms.
void min_median(benchmark::State& state, const std::string& name, std::vector<double> ms) {
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    state.counters[name + "_min_ms"] = ms.front();
    state.counters[name + "_med_ms"] = ms[(ms.size() - 1) / 2];
}

// After a paint, the maths of the pass clear the state Qt's paint leaves (bench_app.h): the
// projection of a position, and with every phase on the speed colours and the label search.
bool maths_checked(benchmark::State& state, Content what) {
    float x = 0, y = 0;
    if (!bench_maths_clears(state, "the drawing's projection",
                            [&] { wgs_to_xy(zoom_point, x, y, -1); }))
        return false;
    if (what == Content::track_wayp) return true;
    return bench_maths_clears(state, "the speed colours",
                              [] { track_speed_value(track_last / 2, ' '); }) &&
           bench_maths_clears(state, "the label search", bench_label_search);
}

// The pass after a change of view; fails when a cached position of the old view survived it.
// The pass paints as it goes: its maths run between paints, as in the program.
void BM_view_change(benchmark::State& state, Proj proj, Content what, Change change,
                    int32_t n_track) {
    set_up(proj, what, n_track);
    if (!maths_checked(state, what)) return;
    int turn = 0;
    // Pass times by direction: zoom in or pan east [0], zoom out or pan west [1]; and of the
    // same view drawn again from the positions the pass computed.
    std::vector<double> ms[2], again[2];
    for (auto _ : state) {
        state.PauseTiming();
        if (change == Change::zoom)
            zoom(turn % 2 == 0);
        else
            pan(turn % 2 == 0 ? 1 : -1);
        mark_cached_positions();
        state.ResumeTiming();
        const double t0 = thread_cpu_ms();
        zeich_zeichnen_do(0);
        ms[turn % 2].push_back(thread_cpu_ms() - t0);
        ++turn;
        state.PauseTiming();
        const int64_t kept = kept_positions();
        const double t1 = thread_cpu_ms();
        zeich_zeichnen_do(0);
        again[(turn - 1) % 2].push_back(thread_cpu_ms() - t1);
        state.ResumeTiming();
        if (kept != 0) {
            state.SkipWithError(
                ("a changed view kept " + std::to_string(kept) + " cached drawing positions")
                    .c_str());
            break;
        }
    }
    counters(state);
    for (int k = 0; k < 2; ++k) {
        const std::string dir = change == Change::zoom ? (k ? "out" : "in") : (k ? "west" : "east");
        min_median(state, dir, ms[k]);
        min_median(state, dir + "_again", again[k]);
        // The pass over the pass that projects nothing.
        if (!ms[k].empty() && !again[k].empty())
            state.counters[dir + "_ratio"] =
                state.counters[dir + "_med_ms"] / state.counters[dir + "_again_med_ms"];
    }
}

// The y of every cached drawing position moved by one step of the float: a projection writes
// the exact value over it, a pass that takes the point from its cache leaves it. Points the pass
// left without a position (culled beyond an edge: draw_x 0) and points without a projection value
// keep theirs. Returns the positions so marked, of every track point, then of every waypoint.
std::vector<std::pair<float, float>> mark_cached_positions_y() {
    std::vector<std::pair<float, float>> marked;
    auto mark = [&](float x, float& y) {
        if (x != 0 && x != no_xy) y = std::nextafter(y, HUGE_VALF);
        marked.emplace_back(x, y);
    };
    for (auto& p : track_points) mark(p.draw_x, p.draw_y);
    for (store_index i = 0; i <= wayp_last; ++i)
        mark(waypoints[static_cast<size_t>(i)].draw_x, waypoints[static_cast<size_t>(i)].draw_y);
    return marked;
}

// The drawing positions computed since mark_cached_positions_y: a marked y written over, or a
// point without a position that got one.
int64_t positions_computed(const std::vector<std::pair<float, float>>& marked) {
    int64_t n = 0;
    size_t k = 0;
    auto computed = [&](float x, float y) { return std::make_pair(x, y) != marked[k++]; };
    for (const auto& p : track_points) n += computed(p.draw_x, p.draw_y);
    for (store_index i = 0; i <= wayp_last; ++i)
        n += computed(waypoints[static_cast<size_t>(i)].draw_x,
                      waypoints[static_cast<size_t>(i)].draw_y);
    return n;
}

// The pass again with the view unchanged: every point from its cache (checked: the pass computes
// no drawing position).
void BM_repaint(benchmark::State& state, Proj proj, Content what) {
    set_up(proj, what);
    zoom(true);  // a view of zoom mode, which the repaint keeps
    zeich_zeichnen_do(0);
    const std::vector<std::pair<float, float>> marked = mark_cached_positions_y();
    for (auto _ : state) zeich_zeichnen_do(0);
    if (const int64_t n = positions_computed(marked); n != 0)
        state.SkipWithError(
            ("the repaint computed " + std::to_string(n) + " drawing positions again").c_str());
    counters(state);
}

// Every point projected afresh (caches dropped, as after a change of view) and every leg drawn,
// without the rest of the pass; the counters give points per second and the share spent in
// QPainter.
void BM_pass_track_and_waypoints(benchmark::State& state) {
    set_up(Proj::sinus, Content::track_wayp);
    double painter_s = 0;
    int64_t points = 0;
    for (auto _ : state) {
        for (auto& p : track_points) p.draw_x = 0;
        for (auto& w : waypoints) w.draw_x = 0;
        DrawSurface& s = map_canvas().surface();
        float x0 = 0, y0 = 0, x = 0, y = 0;
        track_point_xy(0, x0, y0);
        clk::duration paint{};
        for (int32_t i = 1; i <= track_last; ++i) {
            track_point_xy(i, x, y);
            const auto t = clk::now();
            line_clipped(s, x0, y0, x, y, 0x0000FF);
            paint += clk::now() - t;
            x0 = x;
            y0 = y;
        }
        for (store_index i = 0; i <= wayp_last; ++i) {
            wayp_xy(i, x, y);
            const auto t = clk::now();
            s.box(x - 1, y - 1, x + 1, y + 1, 0, false);
            paint += clk::now() - t;
        }
        painter_s += std::chrono::duration<double>(paint).count();
        points += track_last + 1 + wayp_last + 1;
    }
    state.counters["points/s"] =
        benchmark::Counter(static_cast<double>(points), benchmark::Counter::kIsRate);
    state.counters["painter_s/iter"] = painter_s / static_cast<double>(state.iterations());
}
BENCHMARK(BM_pass_track_and_waypoints)->Unit(benchmark::kMillisecond);

// The whole pass through its frame after a zoom, track and waypoints, in the sinus projection.
void BM_full_pass(benchmark::State& state) {
    BM_view_change(state, Proj::sinus, Content::track_wayp, Change::zoom, 1000000);
}
BENCHMARK(BM_full_pass)->Iterations(view_turns)->Unit(benchmark::kMillisecond);

// The same with every phase on.
void BM_full_pass_all_phases(benchmark::State& state) {
    BM_view_change(state, Proj::sinus, Content::all_phases, Change::zoom, 1000000);
}
BENCHMARK(BM_full_pass_all_phases)->Iterations(view_turns)->Unit(benchmark::kMillisecond);

// A calibrated 5 000 x 5 000 px picture placed over the drawing, the picture already cached.
void BM_place_big_map(benchmark::State& state) {
    set_up(Proj::sinus, Content::track_wayp);
    zeich_st_values.massstab_akt = 1;
    zeich_st_values.massstab_feld = "1 : 25 000";
    extent_min = {572662306, 131235199};
    extent_max = {582662306, 151235199};
    zeich_zeichnen_do(0);
    zeich_st_values.zeigen_w = zeich_st_values.zeigen_t = 0;
    QImage big(5000, 5000, QImage::Format_RGB32);
    big.fill(Qt::darkGreen);
    const std::string file = prog_file("big.bmp");
    big.save(QString::fromStdString(file), "BMP");
    MapRecord& m = map_list[0];
    m.width = m.height = 5000;
    xy_to_wgs(20, 180, m.corner_ll, 0);
    xy_to_wgs(220, 10, m.corner_ur, 0);
    m.image_file = map_image_path = file;
    cal_points[0] = {0, 0, m.corner_ll.lat, m.corner_ll.lon, ""};
    cal_points[1] = {5000, 5000, m.corner_ur.lat, m.corner_ur.lon, ""};
    cal_state = 3;
    calibrating = -1;
    zeich_st_values.zeigen_k = 1;
    zeich_zeichnen_do(0);  // first load
    for (auto _ : state) zeich_zeichnen_do(0);
    // How much of the window the map covers: a check that the picture was placed at all.
    const QImage& img = map_canvas().backing_ref();
    int64_t green = 0;
    for (int y = 0; y < img.height(); y += 10)
        for (int x = 0; x < img.width(); x += 10)
            green += img.pixelColor(x, y) == QColor(Qt::darkGreen);
    state.counters["map_share"] =
        static_cast<double>(green) / ((img.height() / 10 + 1) * (img.width() / 10 + 1));
    cal_state = 0;
    calibrating = 0;
    map_image_path.clear();
}
BENCHMARK(BM_place_big_map)->Unit(benchmark::kMillisecond);

// The projection alone, after a zoom in, per position (ns/pos): every track point and waypoint
// through wgs_to_xy with the map under the point (whole), through wgs_to_xy_m (metres), through
// the cone's forward function alone (cone, the conic only); every point of the track through
// its cache in turn, as a reader asks for it, the caches reset first (track, per track point; the
// pass's own track phase leaves the points beyond an edge unprojected); and the reset of every
// cached position alone (reset, per position). The maths run clear of Qt's state (checked), but
// in one loop with nothing drawn between: what the pass adds to them shows in view_change.
enum class Stage { whole, metres, cone, track, reset };

void BM_projection(benchmark::State& state, Proj proj, Stage stage) {
    set_up(proj, Content::track_wayp);
    zoom(true);
    zeich_zeichnen_do(0);
    if (!maths_checked(state, Content::track_wayp)) return;
    std::vector<Position> pos;
    for (const TrackPoint& p : track_points) pos.push_back({p.lat, p.lon});
    for (const WaypointRecord& w : waypoints) pos.push_back({w.lat, w.lon});
    const LambertConstants cone = lambert_cone_extent(datums[0], extent_min, extent_max);
    double sum = 0;
    size_t per_iteration = pos.size();
    for (auto _ : state) {
        if (stage == Stage::reset) {
            for (auto& w : waypoints) w.draw_x = 0;
            for (auto& p : track_points) p.draw_x = 0;
            benchmark::ClobberMemory();
            continue;
        }
        if (stage == Stage::track) {
            per_iteration = track_points.size();
            for (auto& p : track_points) p.draw_x = 0;
            for (int32_t i = 0; i <= track_last; ++i) {
                float x = 0, y = 0;
                track_point_xy(i, x, y);
                sum += x;
            }
            continue;
        }
        for (const Position& p : pos) {
            float x = 0, y = 0;
            if (stage == Stage::whole) {
                wgs_to_xy(p, x, y, -1);
            } else if (stage == Stage::metres) {
                wgs_to_xy_m(p, x, y, extent_min, extent_max);
            } else {
                double xx = 0, yy = 0;
                lambert_forward(cone, p.lat * semicircle_rad, p.lon * semicircle_rad, xx, yy);
                x = static_cast<float>(xx);
                y = static_cast<float>(yy);
            }
            sum += x + y;
        }
    }
    benchmark::DoNotOptimize(sum);
    state.counters["ns/pos"] = benchmark::Counter(
        static_cast<double>(per_iteration) * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

const char* name_of(Proj p) {
    return p == Proj::lambert ? "lambert" : p == Proj::sinus ? "sinus" : "utm";
}

void register_view_benches() {
    for (Proj p : {Proj::lambert, Proj::sinus, Proj::utm})
        for (Content c : {Content::track_wayp, Content::all_phases}) {
            const std::string base = std::string("view_change/") + name_of(p) + "/" +
                                     (c == Content::track_wayp ? "track_wayp" : "all_phases");
            for (Change ch : {Change::zoom, Change::pan})
                benchmark::RegisterBenchmark(
                    (base + (ch == Change::zoom ? "/zoom" : "/pan")).c_str(), BM_view_change, p, c,
                    ch, 1000000)
                    ->Iterations(view_turns)
                    ->Unit(benchmark::kMillisecond);
        }
    for (Proj p : {Proj::lambert, Proj::sinus})
        for (Content c : {Content::track_wayp, Content::all_phases})
            benchmark::RegisterBenchmark((std::string("repaint/") + name_of(p) + "/" +
                                          (c == Content::track_wayp ? "track_wayp" : "all_phases"))
                                             .c_str(),
                                         BM_repaint, p, c)
                ->Unit(benchmark::kMillisecond);
    const std::pair<Stage, const char*> stages[] = {{Stage::whole, "whole"},
                                                    {Stage::metres, "metres"},
                                                    {Stage::cone, "cone"},
                                                    {Stage::track, "track"},
                                                    {Stage::reset, "reset"}};
    for (Proj p : {Proj::lambert, Proj::sinus})
        for (const auto& [stage, name] : stages)
            if (stage != Stage::cone || p == Proj::lambert)
                benchmark::RegisterBenchmark(
                    (std::string("projection/") + name_of(p) + "/" + name).c_str(), BM_projection,
                    p, stage)
                    ->Unit(benchmark::kMillisecond);
    for (int32_t n : {10000, 100000, 1000000, 4000000})
        benchmark::RegisterBenchmark(
            ("scaling/lambert/track_wayp/zoom/" + std::to_string(n)).c_str(), BM_view_change,
            Proj::lambert, Content::track_wayp, Change::zoom, n)
            ->Iterations(view_turns)
            ->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
    register_view_benches();
    return bench_app_main(argc, argv);
}
