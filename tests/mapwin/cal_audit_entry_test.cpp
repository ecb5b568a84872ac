// Entering the reference points in the calibration panel with real keys and clicks: the order in
// which Tab walks the coordinate boxes in degree and grid formats, and the comment of a chosen
// waypoint.
#include "cal_flow_fixture.h"
#include "platform/helpers.h"

namespace {

// Tab walks a point's boxes from top to bottom: latitude before longitude in the degree
// formats, easting before northing in the grids, whichever format the panel showed before.
TEST_F(CalFlow, TabWalksTheCoordinateBoxesFromTopToBottom) {
    struct Case {
        int16_t posform;
        bool zone_shown;
    } cases[] = {{3, true}, {0, false}, {5, false}, {1, false}};
    for (const Case& c : cases) {
        geo_cur.posform = c.posform;
        calibrate(picture);
        ASSERT_EQ(calibrating, -1);
        CalPanel* p = cal_panel();
        QApplication::setActiveWindow(p);
        for (size_t j = 0; j < 2; ++j) {
            TextBox* upper = c.posform <= 2 ? p->lat[j] : p->lon[j];
            TextBox* lower = c.posform <= 2 ? p->lon[j] : p->lat[j];
            ASSERT_LT(upper->y(), lower->y()) << c.posform;
            EXPECT_EQ(p->zone[j]->isVisible(), c.zone_shown);
            QWidget* first = c.zone_shown ? static_cast<QWidget*>(p->zone[j]) : upper;
            first->setFocus();
            ASSERT_TRUE(first->hasFocus());
            if (c.zone_shown) {
                QTest::keyClick(first, Qt::Key_Tab);
                EXPECT_TRUE(upper->hasFocus()) << "format " << c.posform << " point " << j;
            }
            QTest::keyClick(upper, Qt::Key_Tab);
            EXPECT_TRUE(lower->hasFocus()) << "format " << c.posform << " point " << j;
        }
        QTest::mouseClick(p->cal_ok[2], Qt::LeftButton);  // cancel
        ASSERT_EQ(calibrating, 0);
    }
}

// The comment of the chosen waypoint is shown in lower case, accented capitals included, with
// "&" doubled so that the label shows it.
TEST_F(CalFlow, AChosenWaypointsCommentIsShownInLowerCase) {
    const store_index i = add_waypoint("BRIDGE", deg_pos(48.05, 11.45));
    waypoints[static_cast<size_t>(i)].comment = "BR\xDC" "CKE \xC4USSERE & ALTE";
    calibrate(picture);
    CalPanel* p = cal_panel();
    choose(p->wayp[0], "BRIDGE");
    EXPECT_EQ(p->kom[0]->Caption(), "br\xFC" "cke \xE4ussere && alte");
    QTest::mouseClick(p->cal_ok[2], Qt::LeftButton);
}

// The check's rotation: point 2 straight above point 1 on the picture and 10 km away on the
// ground at a bearing; the picture is turned against the ground by minus that bearing. Beyond
// 20 degrees the label turns yellow, from 45 degrees on OK is refused.
TEST_F(CalFlow, CheckFlagsLargeRotationsAndRefusesOkFrom45Degrees) {
    struct Case {
        float bearing;
        const char* shown;  // the rotation as the label writes it, "" for 0
        int side;           // text 4730 (R >= 0) or 4720 (R < 0)
        bool yellow, ok;
    } cases[] = {{0.02f, "", 0, false, true},      {-19.9f, "19.9", 4730, false, true},
                 {30, "30.0", 4720, true, true},   {-44.9f, "44.9", 4730, true, true},
                 {45, "45.0", 4720, true, false},  {120, "120.0", 4720, true, false}};
    map_list[0].width = 1000;
    map_list[0].height = 800;
    extent_max = extent_min;  // the sphere
    cal_stretch = 0;
    cal_state = 3;
    CalPanel* p = cal_panel();
    p->x[0]->SetCaption("300/1000");
    p->y[0]->SetCaption("100/800");
    p->x[1]->SetCaption("300/1000");
    p->y[1]->SetCaption("500/800");
    const Position a = deg_pos(48.0, 11.5);
    for (const Case& c : cases) {
        Position b;
        dist_to_wgs(10, c.bearing, a, b, 1000);
        for (size_t j = 0; j < 2; ++j) {
            std::string z, t1, t2;
            pos_to_text(j == 0 ? a : b, z, t1, t2, 0);
            p->lon[j]->SetText(t1);
            p->lat[j]->SetText(t2);
        }
        const std::string want = res_text(4700) + " " +
                                 (c.side == 0 ? std::string("0\xB0")
                                              : localise(c.shown) + res_text(c.side));
        EXPECT_EQ(p->Tip[1]->Caption(), want) << c.bearing;
        EXPECT_EQ(ctl_back_color(p->Tip[1]) == 0x00FFFF, c.yellow) << c.bearing;
        EXPECT_EQ(p->cal_ok[0]->isEnabled(), c.ok) << c.bearing;
    }
}

}  // namespace
