// A drawing whose projection fails for the positions it draws: the fault is told once, with the
// text of what failed, and the pass ends; the next Draw tells it once again.
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <functional>

#include "frame/op_state.h"
#include "frame/settings.h"
#include "mapwin/zeich.h"
#include "mapwin/zeich_st.h"
#include "mapwin_fixture.h"
#include "platform/dialogs.h"
#include "render/services.h"
#include "test_support.h"
#include "waypoints/wayp_list.h"
#include "waypoints/wayp_store.h"

namespace {

struct FaultCase {
    const char* name;
    int16_t projection;  // 0 conic, 1 Mercator
    const char* told;    // the one message of a pass
};

// An extent that reaches the South Pole gives neither projection a reference there: the cone's
// isometric latitude and Mercator's ln tan of the pole are infinite. The conic fails in its
// inverse (the positions under the scale bar and the cursor), Mercator in the forward
// projection of every position.
const FaultCase fault_cases[] = {
    {"ConicToTheSouthPole", 0, "Overflow in xy_to_wgs"},
    {"MercatorToTheSouthPole", 1, "Invalid procedure call or argument in wgs_to_xy_m"},
};

class PassFault : public testing::TestWithParam<FaultCase> {
  protected:
    void SetUp() override {
        wgs84_datums();
        geo_cur.posform = 0;
        wayp_rows_attach(wayp_rows_memory());
        // A research station at the pole and a few waypoints on the ice north of it, as a file
        // from a polar expedition brings them.
        for (int i = 0; i < 12; ++i) {
            WaypointInput in;
            in.name = "ICE" + std::to_string(i);
            const Position p = i == 0 ? deg_pos(-90, 0) : deg_pos(-89 + 0.5 * i, 7.0 * i);
            in.lat = p.lat;
            in.lon = p.lon;
            wayp_insert(in, -1);
        }
        WaypointInput end;
        wayp_insert(end, 1);
        map_image_path.clear();
        map_cal_path.clear();
        cal_state = 0;
        zeich_akt_Click();
        panel = zeich_st();
        for (CheckBox* b : {panel->zeigen_w, panel->gesamt_w, panel->zeigen_g}) b->SetValue(1);
        panel->Massstab_akt[0]->SetValue(true);
        karte_proj = GetParam().projection;
    }
    void TearDown() override {
        dialogs_reset();
        wayp_store_reset();
        wayp_rows_attach(wayp_rows_memory());
    }
    // A click on the panel's Draw button: the pass runs to its end before the click returns.
    // The messages it showed. A pass that went on after the fault would not end by itself (a
    // storm of messages, or a grid of a scale of 1 : 100 over ten degrees): the user's Cancel
    // ends it then, at the 20th message or after 20 seconds, and the test sees the cancel.
    std::vector<std::string> draw() {
        dialogs_take_log();
        int shown = 0;
        std::function<void()> count = [&] {
            if (++shown >= 20) abort_requested = 1;
            dialogs_while_next_msg(count);
        };
        dialogs_while_next_msg(count);
        QTimer cancel;
        cancel.setSingleShot(true);
        QObject::connect(&cancel, &QTimer::timeout, [] { abort_requested = 1; });
        cancel.start(20000);
        QTest::mouseClick(panel->OK[0], Qt::LeftButton);
        std::vector<std::string> told;
        for (const DialogQuestion& q : dialogs_take_log()) told.push_back(q.prompt);
        dialogs_reset();  // the counter goes with this call
        return told;
    }
    class zeich_st* panel = nullptr;
};

TEST_P(PassFault, IsToldOnceAndEndsThePass) {
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "first Draw" : "Draw again");
        EXPECT_EQ(draw(), std::vector<std::string>{GetParam().told});
        EXPECT_EQ(drawing_busy, 0);
        EXPECT_EQ(abort_requested, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Projection, PassFault, testing::ValuesIn(fault_cases),
                         [](const testing::TestParamInfo<FaultCase>& i) {
                             return std::string(i.param.name);
                         });

}  // namespace
