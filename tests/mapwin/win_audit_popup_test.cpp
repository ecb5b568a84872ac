// Commands of the map window's popup menus chosen with real mouse events.
#include <QMenu>
#include <QTest>

#include "mapwin/zeich_st.h"
#include "mapwin_window.h"
#include "render/zeich_st_link.h"
#include "tracks/auswert.h"
#include "tracks/services.h"
#include "tracks/track_store.h"
#include "tracks/zeich_pu.h"

namespace {

// Ending track editing from the popup of a small selection box closes the Edit Track frame as
// its own close button does: playback stops, the range is kept but hidden, and the playback
// speed list of the panel goes away with the frame.
TEST_F(MapWin, EndingTrackEditingFromThePopupClosesItAsTheFrameDoes) {
    class zeich_st* panel = zeich_st();
    zeich_st_values.zeigen_t = 1;
    track_along(5);
    zeich_pu_form().Edit_t_Click();
    track_range_from = 1;
    track_range_to = 3;
    panel->play_speed->show();  // as a playback shows it
    play_state = 1;
    popup_answer([this](QMenu&) { return z->m_edit[1]; });
    drag(Qt::LeftButton, px(150, 40), px(152, 42));
    EXPECT_EQ(track_edit_on, 0);
    EXPECT_EQ(play_state, 0);
    EXPECT_FALSE(zeich_pu_form().isVisible());
    EXPECT_TRUE(zeich_pu_form().auto_pan->isHidden());
    EXPECT_TRUE(panel->play_speed->isHidden());
    EXPECT_EQ(track_range_from, -1);
    EXPECT_EQ(track_range_to, -3);
}

}  // namespace
