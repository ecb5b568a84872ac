// A fault that escapes an event handler is reported and the program runs on.
#include "platform/fault_guard.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/runtime.h"
#include "platform/twips.h"

TEST(FaultGuard, AFaultLeavingAHandlerIsReportedWithTheControlsName) {
    QWidget win;
    win.resize(300, 200);
    auto* c = new CheckBox(&win, "sort_oben");
    tw_move(c, 150, 150, 2000, 300);
    win.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&win));
    int clicks = 0;
    // The count rises before the conversion, so it proves that the handler ran; 40000 is beyond
    // the 16-bit maximum of 32767, which raises the overflow.
    c->Click = [&] {
        ++clicks;
        cint(40000);
    };
    // Taking the log empties it, so the single entry expected below can only come from this click.
    dialogs_take_log();
    bool handled = fault_guard_notify(c, [&] {
        QTest::mouseClick(c, Qt::LeftButton, Qt::NoModifier, QPoint(8, c->height() / 2));
        return true;
    });
    // The function passed in would return true, but the fault leaves it before its return; false
    // is the guard's own answer.
    EXPECT_FALSE(handled);
    EXPECT_EQ(clicks, 1);
    auto log = dialogs_take_log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].prompt, "Overflow in sort_oben");
    EXPECT_EQ(log[0].style & mb_critical, mb_critical);

    // Nothing escapes: the same control works on.
    c->Click = [&] { ++clicks; };
    EXPECT_TRUE(fault_guard_notify(c, [&] {
        QTest::mouseClick(c, Qt::LeftButton, Qt::NoModifier, QPoint(8, c->height() / 2));
        return true;
    }));
    EXPECT_EQ(clicks, 2);
    EXPECT_TRUE(dialogs_take_log().empty());
}
