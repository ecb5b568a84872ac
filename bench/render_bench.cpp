// The drawing pass on a 1 600 x 1 100 px map window: a pass over a track of 1 000 000 points and
// 100 000 waypoints (the projection of every point through its cache and every track leg drawn
// clipped on the backing image, as the track phase does; the counters give points per second and
// the share spent in QPainter), the full pass as it stands, and the placing of a 5 000 x 5 000 px
// map picture after its first load; and the full pass with the labels, routes, grid and track
// colours switched on. Targets: under 0.5 s for the pass, under 0.3 s for the map.
#include <QImage>
#include <QWidget>
#include <chrono>
#include <cmath>

#include "bench_app.h"
#include "mapwin/services.h"
#include "platform/system.h"
#include "render/draw_options.h"
#include "render/line_colours.h"
#include "render/map_canvas.h"
#include "render/services.h"
#include "render/zeich_prim.h"
#include "render/zeich_st_link.h"
#include "routes/route_store.h"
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

void content() {
    track_points.clear();
    track_points.reserve(1000000);
    for (int32_t i = 0; i < 1000000; ++i) {
        TrackPoint p;
        const double a = i * 2 * 3.14159265358979 / 1000000;
        p.lat = static_cast<int32_t>(572662306 + 20000000 * std::sin(7 * a));
        p.lon = static_cast<int32_t>(131235199 + 30000000 * (1 - std::cos(a)));
        track_points.push_back(p);
    }
    track_last = 999999;
    waypoints.assign(100000, WaypointRecord{});
    for (int32_t i = 0; i < 100000; ++i) {
        waypoints[static_cast<size_t>(i)].lat = 552662306 + (i % 317) * 130000;
        waypoints[static_cast<size_t>(i)].lon = 131235199 + (i / 317) * 190000;
    }
    wayp_last = 99999;
    // The waypoint phase walks the rows of the main list.
    wayp_rows_attach(wayp_rows_memory());
    for (int32_t i = 0; i <= wayp_last; ++i) wayp_list_row(i, 0);
}

void set_up() {
    zeich_form = window();
    map_window_state = 2;
    karte_proj = 2;
    zeich_st_values.zeigen_w = zeich_st_values.gesamt_w = 1;
    zeich_st_values.zeigen_t = zeich_st_values.gesamt_t = 1;
    zeich_st_values.quer = 1;
    content();
    zeich_zeichnen_do(0);  // lays the drawing out
}

// Every point projected afresh (caches dropped, as after a change of view) and every leg drawn.
void BM_pass_track_and_waypoints(benchmark::State& state) {
    set_up();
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
    state.counters["points/s"] = benchmark::Counter(static_cast<double>(points),
                                                    benchmark::Counter::kIsRate);
    state.counters["painter_s/iter"] = painter_s / static_cast<double>(state.iterations());
}
BENCHMARK(BM_pass_track_and_waypoints)->Unit(benchmark::kMillisecond);

// The whole pass through its frame, with the phases built so far.
void BM_full_pass(benchmark::State& state) {
    set_up();
    for (auto _ : state) {
        drawing_scale = 0;  // a changed view: every cached position goes
        zeich_zeichnen_do(0);
    }
}
BENCHMARK(BM_full_pass)->Unit(benchmark::kMillisecond);

// The whole pass with the object phases of a full drawing switched on: the track coloured by
// speed (thresholds 30 and 60 km/h, a point every 2 s), 100 routes of 20 points with their names,
// the coordinate grid with its labels, and every waypoint with its name label placed.
void BM_full_pass_all_phases(benchmark::State& state) {
    set_up();
    for (int32_t i = 0; i <= track_last; ++i) track_points[static_cast<size_t>(i)].time = 2 * i;
    for (int32_t i = 0; i <= wayp_last; ++i) {
        std::string name = std::to_string(i);
        waypoints[static_cast<size_t>(i)].name = "W" + std::string(5 - name.size(), '0') + name;
    }
    route_ensure(99);
    for (int32_t r = 0; r < 100; ++r) {
        RouteRecord& rr = routes[static_cast<size_t>(r)];
        rr.name = route_name16("ROUTE " + std::to_string(r + 1));
        rr.colour = static_cast<int16_t>(r % 6 + 1);
        rr.points.clear();
        for (int32_t k = 0; k < 20; ++k) rr.points += waypoints[static_cast<size_t>(r * 997 + k * 31)].name + "$";
    }
    zeich_st_values.zeigen_r = zeich_st_values.gesamt_r = 1;
    zeich_st_values.zeigen_g = 1;
    draw_opt.Zeigen_wn = 1;
    draw_opt.zeigen_rn = 1;
    draw_opt.Lfarbe_sel = 1;
    lfarbe_schwelle_text[0] = "30";
    lfarbe_schwelle_text[1] = "60";
    for (auto _ : state) {
        drawing_scale = 0;
        zeich_zeichnen_do(0);
    }
    state.counters["points/s"] = benchmark::Counter(
        static_cast<double>(track_last + 1 + wayp_last + 1) * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate);
    zeich_st_values.zeigen_r = zeich_st_values.gesamt_r = zeich_st_values.zeigen_g = 0;
    draw_opt = DrawOptions{};
    route_last = -1;
}
BENCHMARK(BM_full_pass_all_phases)->Unit(benchmark::kMillisecond);

// A calibrated 5 000 x 5 000 px picture placed over the drawing, the picture already cached.
void BM_place_big_map(benchmark::State& state) {
    set_up();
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
        for (int x = 0; x < img.width(); x += 10) green += img.pixelColor(x, y) == QColor(Qt::darkGreen);
    state.counters["map_share"] = static_cast<double>(green) / ((img.height() / 10 + 1) * (img.width() / 10 + 1));
}
BENCHMARK(BM_place_big_map)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return bench_app_main(argc, argv);
}
