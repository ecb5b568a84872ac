// Store indexes that a gesture took at its press and that no longer fit the store at its release:
// the release reports the fault and changes nothing with the stale index.
#include <QTest>

#include "frame/lang.h"
#include "mapwin_window.h"
#include "platform/dialogs.h"
#include "render/zeich_st_link.h"
#include "tracks/auswert.h"
#include "tracks/services.h"
#include "tracks/track_store.h"
#include "tracks/zeich_pu.h"

namespace {

// The last track point is pressed, and Delete removes it while the button is still down.
TEST_F(MapWin, AReleaseAfterThePressedTrackPointWasDeletedReportsAndChangesNothing) {
    for (const int hand : {0, 2}) {  // track gestures; hand drawing (a drag moves the point)
        SCOPED_TRACE(hand);
        zeich_st_values.zeigen_t = 1;
        track_edit_on = -1;
        zeich_pu_form().handz->SetValue(hand);
        track_along(5);
        track_range_from = track_range_to = 0;
        track_set_point(4);
        float x = 0, y = 0;
        track_point_xy(4, x, y);
        QTest::mousePress(z, Qt::LeftButton, {}, px(x, y));
        ASSERT_EQ(drag_track_point, 4);
        dialogs_expect_msg(id_ok);  // "1 point deleted"
        QTest::keyClick(z, Qt::Key_Delete);
        ASSERT_EQ(track_last, 3);
        const std::vector<TrackPoint> kept = track_points;
        dialogs_take_log();
        QTest::mouseRelease(z, Qt::LeftButton, {}, px(70, 100));  // on point 2
        const std::vector<DialogQuestion> asked = dialogs_take_log();
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_NE(asked[0].prompt.find(" in Form_mouseup"), std::string::npos) << asked[0].prompt;
        EXPECT_EQ(track_last, 3);
        EXPECT_LE(track_range_to, track_last);
        for (int32_t i = 0; i <= track_last; ++i) {
            EXPECT_EQ(track_points[static_cast<size_t>(i)].lat, kept[static_cast<size_t>(i)].lat);
            EXPECT_EQ(track_points[static_cast<size_t>(i)].time, kept[static_cast<size_t>(i)].time);
        }
        cursor_x = -1;
        drag_track_point = -1;
    }
    zeich_pu_form().handz->SetValue(0);
}

}  // namespace
