// The hand drawing box of the Edit Track frame as the drawing pass takes it from the panel: while
// it is ticked every track point is drawn as a small circle.
#include <QApplication>
#include <QTest>

#include "draw_fixture.h"
#include "mapwin/services.h"
#include "mapwin/zeich_st.h"
#include "platform/dialogs.h"
#include "render/draw_layers.h"
#include "tracks/zeich_pu.h"

namespace {
class HandDrawing : public DrawTest {
  protected:
    void SetUp() override {
        DrawTest::SetUp();
        for (const Position& p : {deg(48.01, 11.42), deg(48.015, 11.44), deg(48.02, 11.43)}) {
            TrackPoint t;
            t.lat = p.lat;
            t.lon = p.lon;
            track_append(t);
        }
        lang_index = 0;
        profile_name = "Standard";
        zeich_akt_Click();
        panel = zeich_st();
        panel->zeigen_t->SetValue(1);
        panel->zeich_pu->show();  // the Edit Track frame as its command opens it
        QApplication::processEvents();
    }
    // Track points drawn as circles by a track phase run now with the panel's settings.
    size_t circles_drawn() {
        zeich_st_read();
        record.clear();
        DrawPass p;
        zeich_tracks(p);
        return of_kind(recs(), "circle").size();
    }
    class zeich_st* panel = nullptr;
};
}  // namespace

TEST_F(HandDrawing, TickingTheBoxDrawsEveryTrackPointAsACircle) {
    EXPECT_EQ(circles_drawn(), 0u);
    EXPECT_EQ(zeich_st_values.handz, 0);
    track_set_point(1);
    dialogs_expect_msg(id_no);  // keep the track: new points go in after point 1
    QTest::mouseClick(panel->zeich_pu->handz, Qt::LeftButton);
    ASSERT_EQ(dialogs_take_log().size(), 1u);
    EXPECT_EQ(panel->zeich_pu->handz->Value(), 2);  // grey: the current point is not the last
    EXPECT_EQ(zeich_st_handz(), 2);
    EXPECT_EQ(circles_drawn(), 3u);
    EXPECT_EQ(zeich_st_values.handz, 2);
}
