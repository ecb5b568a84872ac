// Entering the reference points in the calibration panel with real keys and clicks: the order in
// which Tab walks the coordinate boxes in degree and grid formats, and the comment of a chosen
// waypoint.
#include "cal_flow_fixture.h"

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

}  // namespace
