// Which window comes to the front after a drawing asked for with the panel's Draw button: the map
// window, or the panel while a track is edited or a map calibrated and the panel's option "to the
// front while editing" is on; a drawing with a result shows it for a second before anything else.
#include <QElapsedTimer>
#include <QTest>
#include <string>
#include <vector>

#include "frame/fenster_vor.h"
#include "frame/op.h"
#include "frame/settings.h"
#include "frame/zeich_st.h"
#include "mapwin_window.h"
#include "tracks/auswert.h"

namespace {

std::vector<QWidget*> raised;
void record_raise(QWidget* w) {
    raised.push_back(w);
}

class DrawFront : public MapWin {
  protected:
    void SetUp() override {
        MapWin::SetUp();
        zeich_akt_Click();  // the panel, opened by the main window's map button
        panel = zeich_st();
        // No track: the stand-in pass hands the panel back its values, tracks off among them.
        panel->zeigen_t->SetValue(0);
        zeich_st_values.zeigen_t = 0;
        raised.clear();
        window_bring_to_front = record_raise;
    }
    void TearDown() override {
        track_edit_on = 0;
        calibrating = 0;
        op2()->OK_Click();
        MapWin::TearDown();
    }
    void draw() {
        raised.clear();
        QTest::mouseClick(panel->OK[0], Qt::LeftButton);
    }
    class zeich_st* panel = nullptr;
};

TEST_F(DrawFront, TheMapComesToTheFrontAndThePanelWhileEditingWhenItsOptionIsOn) {
    struct Case {
        int16_t editing, calibrating;
        bool option;
        bool panel_first;
    } const cases[] = {{0, 0, false, false},
                       {0, 0, true, false},
                       {-1, 0, false, false},
                       {-1, 0, true, true},
                       {0, -1, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.editing) + " " + std::to_string(c.calibrating) + " " +
                     std::to_string(c.option));
        // The option as the panel's menu sets it (and saves it with the profile).
        if ((window_raise_edit != 0) != c.option) panel->st_sel[4]->trigger();
        ASSERT_EQ(window_raise_edit != 0, c.option);
        track_edit_on = c.editing;
        calibrating = c.calibrating;
        draw();
        ASSERT_EQ(raised.size(), 1u);
        EXPECT_EQ(raised[0], c.panel_first ? static_cast<QWidget*>(panel) : z);
    }
}

TEST_F(DrawFront, AResultStaysInViewForASecondAndTheMapIgnoresTheMouseUntilAnotherWindow) {
    OpFake with_result{"ZEI", [this](const std::string&) {
                           pass();
                           op2()->set_anz("3 labels found no place");
                       }};
    QElapsedTimer t;
    t.start();
    draw();
    EXPECT_GE(t.elapsed(), 950);
    EXPECT_TRUE(op2()->isVisible());
    EXPECT_EQ(last_op_kind, 3);
    OpFake without{"ZEI", [this](const std::string&) {
                       pass();
                       op2()->set_anz("");
                   }};
    draw();
    EXPECT_FALSE(op2()->isVisible());
}

}  // namespace
