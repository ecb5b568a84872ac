// Whole drawing passes with the object phases: on the map window a waypoint gets its dot and its
// label, the track its line; printed to a PDF sheet the heading carries the scale and the
// waypoint names stand where they were placed; an empty sheet yields no paper.
#include <QFile>
#include <QProcess>
#include <QWidget>

#include "app/op.h"
#include "draw_fixture.h"
#include "frame/op_state.h"
#include "platform/helpers.h"
#include "platform/system.h"
#include "print/services.h"
#include "print_script.h"
#include "test_support.h"

namespace {
struct PassWindow {
    std::unique_ptr<QWidget> w = std::make_unique<QWidget>();
    PassWindow() {
        w->resize(1058, 748);
        zeich_form = w.get();
        w->show();
        map_window_state = 2;
        map_canvas().resize_px(1058, 748);
        map_canvas().surface().record = nullptr;
        karte_proj = 2;
        zeich_st_values.zeigen_w = 1;
        zeich_st_values.gesamt_w = 1;
        zeich_st_values.zeigen_t = 1;
        zeich_st_values.gesamt_t = 1;
        zeich_st_values.massstab_akt = 0;
        zeich_st_values.quer = 1;
    }
    ~PassWindow() { zeich_form = nullptr; }
};

std::string pdf_text(const std::string& path) {
    QProcess p;
    p.start("pdftotext", {QString::fromStdString(path), "-"});
    p.waitForFinished(20000);
    return p.readAllStandardOutput().toStdString();
}
}  // namespace

TEST_F(DrawTest, ScreenPassDrawsDotsLabelsAndTrack) {
    PassWindow win;
    add_waypoints({{"ALPHA", deg(48.01, 11.42)}, {"BRAVO", deg(48.03, 11.47)}});
    TrackPoint p;
    for (int k = 0; k < 20; ++k) {
        const Position q = deg(48.012 + 0.0008 * k, 11.43 + 0.002 * k);
        p.lat = q.lat;
        p.lon = q.lon;
        track_append(p);
    }
    zeich_zeichnen_do(0);
    EXPECT_EQ(drawing_busy, 0);
    float x = 0, y = 0;
    wayp_xy(0, x, y);
    EXPECT_EQ(drawing_grid.get(nint(x), nint(y), 0) >= 1000, true);
    // The name's box lies right of the dot and answers clicks for it.
    EXPECT_EQ(drawing_grid.get(nint(x + 4), nint(y + 1), 1), 1);
    const QImage img = map_canvas().backing();
    int dark = 0;
    for (double dx = 1.2; dx < 8; dx += 0.25)
        for (double dy = 0.2; dy < 2.5; dy += 0.25) {
            const QPointF px = map_canvas().to_px(x + dx, y + dy);
            if (img.pixelColor(static_cast<int>(px.x()), static_cast<int>(px.y())).lightness() < 100)
                ++dark;
        }
    EXPECT_GT(dark, 5);  // the letters of ALPHA
    track_point_xy(10, x, y);
    EXPECT_EQ(drawing_grid.get(nint(x), nint(y), 0) >= 1, true);
    EXPECT_EQ(track_points[10].line_colour, 4);
}

TEST_F(DrawTest, TheGridsBusyBitsFollowItsCostCells) {
    // Every phase that enters the cost layer (track, route points and their labels, waypoint
    // dots and labels) keeps the bits the label search reads.
    PassWindow win;
    std::vector<std::string> names;
    for (int k = 0; k < 60; ++k) names.push_back("P" + std::to_string(k));
    std::vector<WaypSpec> list;
    for (int k = 0; k < 60; ++k)
        list.push_back({names[k].c_str(), deg(48.01 + 0.0004 * (k % 8), 11.42 + 0.0011 * k)});
    add_waypoints(list);
    TrackPoint p;
    for (int k = 0; k < 200; ++k) {
        const Position q = deg(48.012 + 0.0001 * k, 11.43 + 0.0002 * k);
        p.lat = q.lat;
        p.lon = q.lon;
        track_append(p);
    }
    route_ensure(0);
    routes[0].name = route_name16("ROUTE");
    routes[0].colour = 1;
    routes[0].points = "P3$P17$P40$";
    zeich_st_values.zeigen_r = zeich_st_values.gesamt_r = 1;
    draw_opt.Zeigen_wn = 1;
    draw_opt.zeigen_rn = 1;
    zeich_zeichnen_do(0);
    EXPECT_EQ(drawing_busy, 0);
    const BusyRows bits = drawing_grid.busy();
    int occupied = 0;
    for (int32_t x = -2; x <= drawing_grid.x_max(); ++x)
        for (int32_t y = -2; y <= drawing_grid.y_max(); ++y) {
            const bool cell = drawing_grid.get(x, y, 0) != 0;
            occupied += cell;
            ASSERT_EQ(bits.test(x, y), cell) << x << "," << y;
        }
    EXPECT_GT(occupied, 300);
    zeich_st_values.zeigen_r = zeich_st_values.gesamt_r = 0;
}

TEST_F(DrawTest, PrintPassWritesTheSheetWithHeadingAndNames) {
    PassWindow win;
    add_waypoints({{"ALPHA", deg(48.01, 11.42)}, {"BRAVO", deg(48.03, 11.47)}});
    zeich_st_values.zeigen_t = 0;
    zeich_st_values.gesamt_t = 0;
    expect_print_to_pdf(prog_file("drawing.pdf"), "Isar walk");
    zeich_zeichnen_do(1);
    const std::string text = pdf_text(prog_file("drawing.pdf"));
    EXPECT_NE(text.find("ALPHA"), std::string::npos) << text;
    EXPECT_NE(text.find("BRAVO"), std::string::npos);
    EXPECT_NE(text.find("Isar walk 1 : "), std::string::npos);
    EXPECT_EQ(op2()->anz_text(), "");
}

TEST_F(DrawTest, APrinterThatCannotBeOpenedIsReportedAndNothingPrinted) {
    PassWindow win;
    add_waypoints({{"ALPHA", deg(48.01, 11.42)}});
    zeich_st_values.zeigen_t = 0;
    zeich_st_values.gesamt_t = 0;
    const std::string pdf = prog_file("no such folder/drawing.pdf");
    expect_print_choice_pdf(pdf);
    modal_expect<Print_head>([](Print_head&) {}, "OKButton");
    dialogs_take_log();
    dialogs_expect_msg(id_ok);
    zeich_zeichnen_do(1);
    const std::vector<DialogQuestion> q = dialogs_take_log();
    ASSERT_FALSE(q.empty());
    EXPECT_EQ(q.back().prompt, res_text(2591));
    EXPECT_FALSE(file_exists(pdf));
}

TEST_F(DrawTest, PrintingAnEmptySheetYieldsNoPaper) {
    PassWindow win;
    add_waypoints({{"ALPHA", deg(48.01, 11.42)}});
    zeich_st_values.zeigen_w = 0;
    zeich_st_values.gesamt_w = 1;
    zeich_st_values.zeigen_t = 0;
    zeich_st_values.zeigen_g = 1;
    zeich_st_values.gesamt_t = 0;
    zeich_zeichnen_do(1);
    const std::string text = pdf_text(prog_file("drawing.pdf"));
    EXPECT_EQ(text.find("Isar"), std::string::npos);
    EXPECT_EQ(text.find("WGS"), std::string::npos) << text;
}

// The cone over a quarter of the globe from the equator to Sydney, kept when the pass asks
// whether to keep it: its inverse once overflowed where the scale bar hangs, and every pass that
// started over for a request made while the message was open (the map window settling, a click)
// met the fault again, a message storm. The pass asks its one question, draws both waypoints and
// ends; a request made while the question is open starts it over once, and it ends again.
TEST_F(DrawTest, AConeOverAQuarterOfTheGlobeIsDrawnWithoutAFaultAndEnds) {
    add_waypoints({{"DLE10", deg(0, 0.000005)}, {"CHARLI", deg(-33.8568, 151.2153)}});
    for (const bool request_meanwhile : {false, true}) {
        SCOPED_TRACE(request_meanwhile ? "a request while the question is open" : "alone");
        PassWindow win;
        karte_proj = 0;
        zeich_st_values.quer = 0;
        zeich_st_values.zeigen_g = 1;
        dialogs_take_log();
        dialogs_expect_msg(id_no);  // keep the cone over more than 90 degrees of longitude
        if (request_meanwhile) {
            dialogs_expect_msg(id_no);  // asked again by the pass that starts over
            dialogs_while_next_msg([] { zeich_zeichnen_do(0); });
        }
        zeich_zeichnen_do(0);
        const std::vector<DialogQuestion> q = dialogs_take_log();
        ASSERT_EQ(q.size(), request_meanwhile ? 2u : 1u);
        for (const DialogQuestion& x : q) EXPECT_EQ(x.prompt, q[0].prompt);
        EXPECT_EQ(drawing_busy, 0);
        EXPECT_EQ(abort_requested, 0);
        for (store_index i = 0; i <= wayp_last; ++i)
            EXPECT_NE(waypoints[static_cast<size_t>(i)].draw_x, 0) << "waypoint " << i;
        dialogs_reset();
    }
}

// A track close to the North Pole in the cone, drawn as an overview, lies between the margin
// lines of the map area (before, the overview's centring turned the extent about the pole, and
// the track reached over the top margin line to the drawing's edge).
TEST_F(DrawTest, ATrackNearThePoleLiesBetweenTheMarginLines) {
    struct Case {
        const char* what;
        double lat0, lat1, lon0, lon1;
    };
    for (const Case& c :
         {Case{"northwards along a meridian", 88.5, 89.85, 10, 10},
          Case{"north-east", 88.5, 89.85, 10, 40}, Case{"along a parallel", 88.5, 88.5, -20, 30},
          Case{"southwards to 88.5 N", 89.85, 88.5, 120, 100}}) {
        SCOPED_TRACE(c.what);
        track_store_reset();
        PassWindow win;
        karte_proj = 0;
        TrackPoint p;
        for (int k = 0; k <= 30; ++k) {
            const Position q =
                deg(c.lat0 + (c.lat1 - c.lat0) * k / 30.0, c.lon0 + (c.lon1 - c.lon0) * k / 30.0);
            p.lat = q.lat;
            p.lon = q.lon;
            track_append(p);
        }
        dialogs_take_log();
        zeich_zeichnen_do(0);
        dialogs_take_log();
        ASSERT_EQ(drawing_busy, 0);
        ASSERT_GT(drawing_scale, 0);
        const float top = drawing_height_mm - margin_bottom - area_height;
        const float bottom = drawing_height_mm - margin_bottom;
        for (int32_t k = 0; k <= track_last; ++k) {
            float x = 0, y = 0;
            track_point_xy(k, x, y);
            EXPECT_GE(y, top - 0.5f) << "point " << k << " above the top margin line";
            EXPECT_LE(y, bottom + 0.5f) << "point " << k << " below the bottom margin line";
        }
    }
}
