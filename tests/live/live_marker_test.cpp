// The live-position marker on the map window across a new drawing: the marker holds drawing
// millimetres of the drawing it was placed on, so a zoom while the receiver is silent hides it
// until the next position arrives, rather than leaving it where the old drawing put it.
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <functional>

#include "frame/lang.h"
#include "frame/settings.h"
#include "live_fixture.h"
#include "mapwin/services.h"
#include "mapwin/zeich.h"
#include "mapwin/zeich_st.h"
#include "platform/ini.h"
#include "platform/serial.h"
#include "platform/system.h"
#include "pty.h"
#include "receiver/garmin_link.h"
#include "receiver/rx_settings.h"
#include "render/map_canvas.h"
#include "render/services.h"
#include "test_support.h"
#include "tracks/live_pos.h"
#include "tracks/services.h"
#include "tracks/zeich_pu.h"
#include "waypoints/wayp_list.h"
#include "waypoints/wayp_store.h"

namespace {

// One GPRMC sentence with its checksum: a fix at lat/lon degrees north and east.
std::string gprmc(double lat, double lon) {
    char body[128];
    const int la = static_cast<int>(lat), lo = static_cast<int>(lon);
    std::snprintf(body, sizeof body, "GPRMC,123456,A,%02d%06.3f,N,%03d%06.3f,E,0.0,0.0,010524,,",
                  la, (lat - la) * 60, lo, (lon - lo) * 60);
    unsigned sum = 0;
    for (const char* c = body; *c; ++c) sum ^= static_cast<unsigned char>(*c);
    char line[160];
    std::snprintf(line, sizeof line, "$%s*%02X\r\n", body, sum);
    return line;
}

// A waypoint entered as the waypoint dialog enters it.
void waypoint_add(const std::string& name, double lat, double lon) {
    WaypointInput in;
    in.name = name;
    in.lat = semi(lat);
    in.lon = semi(lon);
    wayp_insert(in, 0);
    int16_t end = 2;
    wayp_insert(in, end);
}

bool any_mark_shown() {
    const MapCanvas& c = map_canvas();
    bool shown = c.mark_q.visible;
    for (const auto& l : c.mark_l) shown = shown || l.visible;
    for (const auto& b : c.mark_k) shown = shown || b.visible;
    return shown;
}

class LiveMarker : public LiveTest {
  protected:
    void SetUp() override {
        LiveTest::SetUp();
        datum_ini_lesen_file(PELMORA_SOURCE_DIR "/data/Datum.ins");
        geo_cur.datum = datum_wgs84;
        position_protocol = 1;
        profile_name = "Standard";
        zeich_pu_destroy();
        wayp_store_reset();
        wayp_rows_attach(wayp_rows_memory());
        waypoint_add("BRIDGE", 48.05, 11.45);
        waypoint_add("TOWER", 48.15, 11.65);
        zeich_akt_Click();
        f = zeich_st();
        f->rec_interv->SetListIndex(0);  // no recording
        QApplication::processEvents();
    }
    void TearDown() override {
        garmin().set_PortOpen(false);
        garmin_link_reset();
        nmea_receive_on = 0;
        com_port = 0;
        if (auto* p = zeich_st_if_created()) p->hide();
        if (zeich_form) zeich_form->hide();
        zeich_pu_destroy();
    }
    // A right click at (x, y) mm on the map window choosing an entry of its popup.
    static void popup_choose(double x, double y, std::function<QAction*(zeich&)> pick) {
        zeich* z = zeich_win();
        QTimer::singleShot(0, [z, pick] {
            auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(m, nullptr);
            QAction* a = pick(*z);
            QTest::mouseClick(m, Qt::LeftButton, {}, m->actionGeometry(a).center());
        });
        QTest::mouseClick(z, Qt::RightButton, {}, map_canvas().to_px(x, y).toPoint());
    }
    class zeich_st* f = nullptr;
    TempHome home;
};

TEST_F(LiveMarker, AZoomWhileTheReceiverIsSilentHidesTheMarkerUntilTheNextPosition) {
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    ini_write(prog_file("pelmora.ini"), "Main", "COM1", pty.slave);
    com_port = 1;
    QTest::mouseClick(f->OK[0], Qt::LeftButton);  // the panel's draw button
    QApplication::processEvents();
    const int32_t overview = drawing_scale;
    ASSERT_GT(overview, 0);

    // The receiver sends one position near the bridge, then falls silent.
    const std::string fix = gprmc(48.06, 11.47);
    enum class Step { send, placed, zoomed, sent_again, done } step = Step::send;
    float placed_x = 0, placed_y = 0;
    bool shown_after_zoom = false, shown_again = false;
    int32_t zoomed = 0;
    const int64_t t0 = mono_ms();
    int64_t last_sent = 0;
    auto send = [&] {
        last_sent = mono_ms();
        ASSERT_EQ(::write(pty.master, fix.data(), fix.size()), static_cast<ssize_t>(fix.size()));
    };
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!live_position_on) return;
        if (mono_ms() - t0 > 120000) {
            ADD_FAILURE() << "stopped at step " << static_cast<int>(step) << ": " << live_pos_text
                          << " marker " << live_marker_x;
            step = Step::done;
        }
        switch (step) {
            case Step::send:
                // Until the loop has the port open and reads it.
                send();
                step = Step::placed;
                return;
            case Step::placed:
                if (live_marker_x < 0) {
                    if (mono_ms() - last_sent > 300) send();
                    return;
                }
                placed_x = live_marker_x;
                placed_y = live_marker_y;
                poll.stop();
                popup_choose(placed_x, placed_y, [](zeich& z) { return z.m_zoom[0]; });
                zoomed = drawing_scale;
                // Two ticks of the blink timer: the marker blinks between its two looks.
                for (int i = 0; i < 2; ++i) {
                    zeich_win()->blink->Tick();
                    shown_after_zoom = shown_after_zoom || any_mark_shown();
                }
                step = Step::zoomed;
                poll.start(20);
                return;
            case Step::zoomed:
                // The next position places it on the new drawing.
                send();
                step = Step::sent_again;
                return;
            case Step::sent_again:
                if (live_marker_x < 0) return;
                for (int i = 0; i < 2; ++i) {
                    zeich_win()->blink->Tick();
                    shown_again = shown_again || any_mark_shown();
                }
                step = Step::done;
                return;
            case Step::done:
                poll.stop();
                pos_ok_Click();
                return;
        }
    });
    poll.start(20);
    f->akt_pos->trigger();
    EXPECT_EQ(live_position_on, 0);
    ASSERT_GT(placed_x, 0) << "no position arrived";
    EXPECT_LT(zoomed, overview) << "the popup's zoom did not draw";
    EXPECT_FALSE(shown_after_zoom) << "marker left at " << placed_x << ", " << placed_y;
    EXPECT_TRUE(shown_again);
}

}  // namespace
