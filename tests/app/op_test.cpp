// The operation window: one run per request however often op is activated, Cancel, results
// read by the requester, the progress ring, and the ways op2 closes.
#include "app/op.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <cmath>

#include "app/Form1.h"
#include "app/Form1_list.h"
#include "app/op_dispatch.h"
#include "waypoints/wayp_store.h"
#include "frame/lang.h"
#include "frame/op_state.h"
#include "platform/dialogs.h"
#include "platform/modal.h"
#include "platform/system.h"
#include "platform/text.h"
#include "test_support.h"

TEST(OpWindow, OperationRunsOnceCancelsAndLeavesItsResult) {
    int runs = 0;
    std::string params, akt_during, anz_first, anz_second;
    int16_t flag_first = 0;
    {
        OpFake fake("W_C", [&](const std::string& p) {
            ++runs;
            params = p;
            akt_during = op()->akt_text();
            // A dialog of the operation opens and closes: op becomes active again.
            QDialog d(op());
            d.show();
            do_events();
            d.close();
            op()->activateWindow();
            do_events_for(30);
            op()->Form_Activate();
            QTest::keyClick(op()->anz, Qt::Key_X);       // typed characters are discarded
            QTest::keyClick(op()->anz, Qt::Key_Escape);  // Esc is the Cancel button
            flag_first = abort_requested;
            anz_first = from_q(op()->anz->text());
            QTest::mouseClick(op()->Abbr, Qt::LeftButton);
            anz_second = from_q(op()->anz->text());
            op()->set_akt("OK");  // what a successful file write leaves
        });
        abort_requested = -1;  // left over from an earlier operation: cleared at the start
        op_names_old = "A$";
        op_names_new = "B$";
        op_request("W_CWR");
    }
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(params, "WR");
    EXPECT_EQ(akt_during, "");
    EXPECT_EQ(flag_first, -1);
    EXPECT_EQ(anz_first, "");
    EXPECT_EQ(op2()->anz_text(), "");
    EXPECT_EQ(anz_second, res_text(2360));
    EXPECT_EQ(op()->akt_text(), "OK");
    EXPECT_FALSE(op()->isVisible());
    EXPECT_TRUE(op2()->isVisible());
    EXPECT_EQ(op_names_old, "");
    EXPECT_EQ(op_names_new, "");
    EXPECT_EQ(last_op_kind, 1);
    // An activation after the end (akt "OK") starts nothing.
    op()->Form_Activate();
    EXPECT_EQ(runs, 1);
    op2()->OK_Click();
    EXPECT_FALSE(op2()->isVisible());
    EXPECT_EQ(last_op_kind, 0);
}

TEST(OpWindow, FailedOperationReportsWithCodeAndHides) {
    {
        OpFake fake("T_O", [](const std::string&) {
            op()->set_akt("X");
            throw std::runtime_error("Bad file");
        });
        op_request("T_O");
    }
    auto log = dialogs_take_log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].prompt, "Bad file in op/form_activate/X");
    EXPECT_FALSE(op()->isVisible());
    op2()->OK_Click();
}

TEST(OpWindow, CodesWithoutOp2AndUnknownCodesRunNothingVisible) {
    op2()->OK_Click();
    int runs = 0;
    {
        OpFake fake("SOR", [&](const std::string&) { ++runs; });
        op_request("SOR");
    }
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(op2()->isVisible());
    op_request("XYZ");  // names no operation: ends at once
    EXPECT_FALSE(op()->isVisible());
    op_request("CLE");
    EXPECT_FALSE(op()->isVisible());
    EXPECT_FALSE(op2()->isVisible());
}

TEST(OpWindow, RequestsFromInsideARunningOperation) {
    int sorts = 0, ranges = 0, draws = 0;
    int16_t flag_after_second_draw = 0;
    OpFake sor("SOR", [&](const std::string&) { ++sorts; });
    OpFake zbe("ZBE", [&](const std::string&) { ++ranges; });
    OpFake zei("ZEI", [&](const std::string&) {
        if (++draws > 1) return;
        op_request("SOR");          // runs at once
        op_request("ZBE 1 10 20");  // dropped
        op_request("ZEI0");         // the running pass is asked to start over
        flag_after_second_draw = abort_requested;
    });
    op_request("ZEI0");
    EXPECT_EQ(draws, 1);
    EXPECT_EQ(sorts, 1);
    EXPECT_EQ(ranges, 0);
    EXPECT_EQ(flag_after_second_draw, -2);
    EXPECT_EQ(last_op_kind, 3);
    EXPECT_EQ(op()->running_code(), "");
    last_op_kind = 0;
}

// A request that comes while the operation window hides itself at the end of an operation, its
// modal run not yet returned (a timer due after a long stretch without events, a key that waited),
// runs: the closing window is not a running one.
TEST(OpWindow, ARequestArrivingAsTheWindowClosesIsServed) {
    std::vector<std::string> ran;
    OpFake sor("SOR", [&](const std::string&) { ran.push_back("SOR"); });
    OpFake zei("ZEI", [&](const std::string&) { ran.push_back("ZEI"); });
    // The request comes in the moment op is hidden, before its run returns.
    struct AtHide : QObject {
        bool fired = false;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Hide && !fired) {
                fired = true;
                op_request("ZEI0");
            }
            return false;
        }
    } at_hide;
    op()->installEventFilter(&at_hide);
    op_request("SOR");
    op()->removeEventFilter(&at_hide);
    ASSERT_TRUE(at_hide.fired);
    EXPECT_EQ(ran, (std::vector<std::string>{"SOR", "ZEI"}));
    EXPECT_FALSE(op()->isVisible());
    EXPECT_FALSE(modal_running(op()));
    EXPECT_EQ(last_op_kind, 3);
    last_op_kind = 0;
}

TEST(OpWindow, RangeDrawingParameters) {
    ZbeParams z = op_zbe_params(" 1 10 250");
    EXPECT_EQ(z.mode, 1);
    EXPECT_EQ(z.first, 10);
    EXPECT_EQ(z.last, 250);
}

TEST(OpWindow, Op2ClosesOnSecondMouseMoveWithinOneSecondOrKey) {
    struct Case {
        int which1, which2;
        int64_t gap_ms;
        bool closes;
    };
    const Case cases[] = {
        {0, 0, 500, true}, {1, 1, 500, true}, {0, 0, 2000, false}, {0, 1, 500, false}};
    int64_t t = 100000;
    for (const Case& c : cases) {
        class op2* w = op2();
        w->show();
        last_op_kind = 2;
        t += 10000;  // long after the movements of the case before
        w->mouse_moved(c.which1, t);
        w->mouse_moved(c.which2, t + c.gap_ms);
        EXPECT_EQ(!w->isVisible(), c.closes) << c.which1 << c.which2 << " " << c.gap_ms;
        EXPECT_EQ(last_op_kind, c.closes ? 0 : 2);
        w->OK_Click();
    }
    op2()->show();
    op2()->OK->setFocus();
    QTest::keyClick(op2()->OK, Qt::Key_A);
    EXPECT_FALSE(op2()->isVisible());
}

// The result comes up without taking the keyboard: Esc pressed to put it away reaches the
// window the user works in. There it closes the finished result as OK does and nothing else:
// the title box and the list take it for no change of the list. Any other key stays the
// window's, and Esc with no result up or while an operation runs is what it always was.
TEST(OpWindow, EscInTheWindowOfTheFinishedResultClosesItAsOkDoes) {
    Form1* f = form1();
    list_commands_connect();
    f->show();
    QApplication::setActiveWindow(f);
    for (QWidget* focus : {static_cast<QWidget*>(f->wayp_titel), static_cast<QWidget*>(f->Waypl2)}) {
        SCOPED_TRACE(focus->objectName().toStdString());
        {
            OpFake fake("W_O", [](const std::string&) { op2()->set_anz("6 waypoints read"); });
            op_request("W_O");
        }
        ASSERT_TRUE(op2()->isVisible());
        focus->setFocus();
        wayp_modified = 0;
        last_op_kind = 1;
        QTest::keyClick(focus, Qt::Key_Escape);
        EXPECT_FALSE(op2()->isVisible());
        EXPECT_EQ(last_op_kind, 0);
        EXPECT_EQ(wayp_modified, 0);
        // With no result up, Esc there changes nothing either.
        QTest::keyClick(focus, Qt::Key_Escape);
        EXPECT_EQ(wayp_modified, 0);
    }
    // A typed title is the list's, with the result up or not.
    {
        OpFake fake("W_O", [](const std::string&) {});
        op_request("W_O");
    }
    f->wayp_titel->setFocus();
    QTest::keyClick(f->wayp_titel, Qt::Key_T);
    EXPECT_EQ(wayp_modified, -1);
    EXPECT_TRUE(op2()->isVisible());
    // While an operation runs, Esc is its Cancel button, the result of the one before still up.
    int16_t flag = 0;
    bool result_up = false;
    {
        OpFake fake("W_O", [&](const std::string&) {
            QTest::keyClick(f->wayp_titel, Qt::Key_Escape);
            flag = abort_requested;
            result_up = op2()->isVisible();
        });
        op_request("W_O");
    }
    EXPECT_EQ(flag, -1);
    EXPECT_TRUE(result_up);
    op2()->OK_Click();
    wayp_modified = 0;
    f->hide();
}

// A mouse event over a control of op2, as the window system delivers it.
static void mouse_at(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button,
                     Qt::MouseButtons held) {
    QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

TEST(OpWindow, Op2StaysUpForAClickOnItsResult) {
    class op2* w = op2();
    for (QWidget* target : {static_cast<QWidget*>(w->anz), static_cast<QWidget*>(w)}) {
        w->show();
        const QPoint at(12, 6);
        // The pointer comes to rest on the window, then the user clicks there; the hand shakes
        // a little while the button is down.
        mouse_at(target, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
        mouse_at(target, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        mouse_at(target, QEvent::MouseMove, at + QPoint(1, 0), Qt::NoButton, Qt::LeftButton);
        mouse_at(target, QEvent::MouseButtonRelease, at + QPoint(1, 0), Qt::LeftButton,
                 Qt::NoButton);
        EXPECT_TRUE(w->isVisible()) << target->objectName().toStdString();
        // Moving on over it closes it, as a second movement within a second does.
        mouse_at(target, QEvent::MouseMove, at + QPoint(4, 0), Qt::NoButton, Qt::NoButton);
        EXPECT_FALSE(w->isVisible()) << target->objectName().toStdString();
    }
}

TEST(OpWindow, LongResultsWidenOp2ToTheLeftAndFurtherLinesGoBelow) {
    Form1* f = form1();
    f->move(300, 80);
    op_request("SOR");
    class op2* w = op2();
    w->show();
    const QRect design = w->frameGeometry();
    const int ok_gap = w->width() - w->OK->geometry().right();
    const std::string wide = res_text(2980, "Garmin", " 1000", " 997");
    w->set_anz(wide);
    const QFontMetrics fm(w->anz->font());
    EXPECT_GE(w->anz->width(), fm.horizontalAdvance(to_q(wide)));
    EXPECT_GT(w->width(), design.width());
    EXPECT_EQ(w->frameGeometry().right(), design.right()) << "stays by the main window's edge";
    EXPECT_EQ(w->width() - w->OK->geometry().right(), ok_gap) << "OK stays at the right end";
    // The routes read in the same operation, then the PC clock: both lines stay.
    w->show_second_line(res_text(2740, "3"));
    w->show_second_line(res_text(1570, "+", "00:00:07"));
    EXPECT_EQ(w->anz2_text(), res_text(2740, "3") + "\n" + res_text(1570, "+", "00:00:07"));
    EXPECT_GE(w->anz2->height(), 2 * fm.height());
    EXPECT_LE(w->anz2->geometry().bottom(), w->height());
    // The next operation brings the designed window back.
    op_request("SOR");
    EXPECT_EQ(w->frameGeometry(), design);
    EXPECT_EQ(w->anz2_text(), "");
    w->OK_Click();
}

TEST(OpWindow, SecondLineEnlargesOp2) {
    op2()->show_second_line("Clock set");
    EXPECT_EQ(op2()->height(), static_cast<int>(std::lround(432 * 1.7 / 15)));
    op_request("SOR");  // the next operation resets it
    EXPECT_EQ(op2()->height(), static_cast<int>(std::lround(432 / 15.0)));
    EXPECT_EQ(op2()->anz2_text(), "");
}

// ---- progress ring ----

namespace {
const QRgb white = qRgb(255, 255, 255);
const QRgb blue = qRgb(0, 0, 255);

struct Ring {
    QImage img{333, 30, QImage::Format_RGB32};
    RingState st;
    Ring() {
        img.fill(white);
        st.cx = 333 / 2.0;
        st.cy = 15;
        st.radius = 333 / 2.0;
    }
    // Pixel at the ellipse's parametric angle deg (counter-clockwise from 3 o'clock), at 'part'
    // of the way from the centre to the rim.
    bool filled(double deg, double part = 0.4) const {
        double a = deg * 3.14159265358979 / 180;
        int x = static_cast<int>(st.cx + part * st.radius * std::cos(a));
        int y = static_cast<int>(st.cy - part * 0.2 * st.radius * std::sin(a));
        return img.pixel(x, y) == blue;
    }
    int count() const {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) n += img.pixel(x, y) == blue;
        return n;
    }
};
}  // namespace

TEST(ProgressRing, SectorsGrowClockwiseFromTwelve) {
    Ring r;
    progress_ring_draw(r.img, r.st, 0.2, blue);
    // 0.2 of the ring: from 18 degrees to 90 degrees.
    EXPECT_TRUE(r.filled(80));
    EXPECT_TRUE(r.filled(30));
    EXPECT_FALSE(r.filled(10));
    EXPECT_FALSE(r.filled(100));
    EXPECT_FALSE(r.filled(270));

    progress_ring_draw(r.img, r.st, 0.252, blue);  // the first quarter and nothing else
    EXPECT_TRUE(r.filled(5));
    EXPECT_TRUE(r.filled(45));
    EXPECT_FALSE(r.filled(350));
    EXPECT_FALSE(r.filled(180));
    EXPECT_TRUE(r.st.first_quarter);

    // Later calls above 0.25 do not draw the quarter again.
    r.img.fill(white);
    progress_ring_draw(r.img, r.st, 0.3, blue);
    EXPECT_FALSE(r.filled(45));
    EXPECT_TRUE(r.filled(348));
    EXPECT_FALSE(r.filled(330));
    // A call at or below 0.25 clears the flag: the next call above draws the quarter again.
    progress_ring_draw(r.img, r.st, 0.1, blue);
    r.img.fill(white);
    progress_ring_draw(r.img, r.st, 0.3, blue);
    EXPECT_TRUE(r.filled(45));
}

TEST(ProgressRing, LimitsAndNothingAtTheStart) {
    Ring whole;
    progress_ring_draw(whole.img, whole.st, 1.5, blue);
    for (double deg : {10.0, 100.0, 200.0, 300.0, 359.0}) EXPECT_TRUE(whole.filled(deg)) << deg;
    EXPECT_EQ(whole.img.pixel(2, 1), white);  // outside the ellipse

    Ring none;
    none.st.first_quarter = true;
    progress_ring_draw(none.img, none.st, 0.005, blue);
    EXPECT_EQ(none.count(), 0);
    EXPECT_FALSE(none.st.first_quarter);

    Ring half;
    progress_ring_draw(half.img, half.st, 0.5, blue);
    EXPECT_TRUE(half.filled(45));
    EXPECT_TRUE(half.filled(300));
    EXPECT_FALSE(half.filled(200));
}

TEST(ProgressRing, OnTheOperationWindowsFace) {
    class op* o = op();
    o->face_clear();
    o->ring.first_quarter = false;
    o->progress_ring(1.0);
    EXPECT_EQ(o->face.pixel(o->face.width() / 2, o->face.height() / 2), blue);
    o->progress_bar(0.5);
    EXPECT_EQ(o->face.pixel(5, 2), blue);
    o->face_clear();
    EXPECT_NE(o->face.pixel(5, 2), blue);
    // Paced: the second bar within a second is not drawn.
    o->bar_time = 0;
    o->progress_bar_paced(0.1);
    o->progress_bar_paced(0.9);
    EXPECT_EQ(o->face.pixel(5, 2), blue);
    EXPECT_NE(o->face.pixel(o->face.width() / 2, 2), blue);
    o->face_clear();
}

// What the user sees of the face: the progress text keeps its light ground, and the figure shows
// around it rather than behind the text box, which covers the middle of the face.
TEST(ProgressRing, TheWindowShowsTheFigureBesideTheProgressText) {
    class op* o = op();
    o->show();
    o->face_clear();
    o->ring.first_quarter = false;
    o->anz->SetText("eTrex : 50");
    o->progress_ring(1.0);
    QApplication::processEvents();
    const QImage seen = o->grab().toImage();
    const QRgb ground = qRgb(192, 255, 255);
    EXPECT_EQ(seen.pixel(o->width() / 2, o->height() / 2), blue);  // the ring's middle
    const QRect text = o->anz->geometry();
    EXPECT_EQ(seen.pixel(text.left() + 1, text.top() + 1), ground);
    // A bar shows beside the text too.
    o->face_clear();
    o->progress_bar(0.9);
    const QImage bar = o->grab().toImage();
    EXPECT_EQ(bar.pixel(o->width() / 2, o->height() / 2), blue);
    o->anz->SetText("");
    o->face_clear();
    o->hide();
}

TEST(OpWindow, PlacedAtTheMainWindowsTopRightAndOp2WithIt) {
    Form1* f = form1();
    f->move(100, 80);
    QPoint at_op, at_op2;
    {
        OpFake fake("W_O", [&](const std::string&) {
            at_op = op()->pos();
            at_op2 = op2()->pos();
        });
        op_request("W_O");
    }
    QRect fg = f->frameGeometry();
    EXPECT_EQ(at_op, QPoint(fg.left() + fg.width() - op()->frameGeometry().width(), fg.top()));
    EXPECT_EQ(at_op2, at_op);
    op2()->OK_Click();
}
