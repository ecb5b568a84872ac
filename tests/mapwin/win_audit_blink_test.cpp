// The blink timer of the map window when a tick fails: the fault is shown once, also when the
// timer ticks again while the message is open, and blinking pauses for 30 ticks.
#include <gtest/gtest.h>

#include "mapwin/zeich.h"
#include "mapwin_window.h"
#include "platform/dialogs.h"

namespace {

TEST_F(MapWin, AFailingTickIsShownOnceAndBlinkingPausesForThirtyTicks) {
    calibrating = -1;
    map_list.clear();  // no current map: the calibration marks cannot be placed
    dialogs_take_log();
    dialogs_while_next_msg([this] { z->blink->Tick(); });  // the timer goes on meanwhile
    z->blink->Tick();
    std::vector<DialogQuestion> shown = dialogs_take_log();
    ASSERT_EQ(shown.size(), 1u);
    const std::string tail = " Error: blinking suspended";
    EXPECT_EQ(shown[0].prompt.substr(shown[0].prompt.size() - tail.size()), tail);
    EXPECT_EQ(shown[0].style & mb_critical, mb_critical);
    for (int i = 0; i < 30; ++i) z->blink->Tick();
    EXPECT_TRUE(dialogs_take_log().empty());
    z->blink->Tick();  // the pause is over: the tick runs (and fails) again
    EXPECT_EQ(dialogs_take_log().size(), 1u);
}

}  // namespace
