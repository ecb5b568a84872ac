// The main list on the main window's real list view: rows, keys, marks, deletion and re-sort.
#include <QCoreApplication>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include "app/Form1.h"
#include "app/op.h"
#include "app/services.h"
#include "platform/controls.h"
#include "platform/listview.h"
#include "platform/text.h"
#include "wayp_fixture.h"
#include "waypoints/list_commands.h"
#include "waypoints/wayp_clip.h"
#include "waypoints/wayp_delete.h"

namespace {

class ViewTest : public WaypTest {
  protected:
    void SetUp() override {
        WaypTest::SetUp();
        wayp_list_attach_form1();  // re-sorts run through the operation window
        Form1* f = form1();
        f->Waypl2->Clear();
        f->sort_oben->SetValue(0);
        f->sort->Clear();
        f->sort->AddItem(res_text(1650));
        f->sort->AddItem(res_text(2220));
        f->sort->SetListIndex(0);
        f->refp->Clear();
    }
    void TearDown() override {
        wayp_rows_attach(wayp_rows_memory());
        WaypTest::TearDown();
    }
    ListView* lv() { return form1()->Waypl2; }
};

TEST_F(ViewTest, BatchRowsAreSortedAndKeyed) {
    for (const char* n : {"DELTA", "ALPHA", "CHARLIE", "BRAVO"})
        ins(wp(n, semi(47 + (n[0] - 'A') * 0.01), semi(8)), -3);
    end_batch(1);
    ASSERT_EQ(lv()->Count(), 4);
    EXPECT_EQ(lv()->Item(0)->Text(), "ALPHA");
    EXPECT_EQ(lv()->Item(3)->Key(), "I0");
    EXPECT_EQ(lv()->SelectedCount(), 4);  // mode -3 marks the rows of the batch
    EXPECT_EQ(from_q(form1()->refp->currentText()), "DELTA");
    EXPECT_EQ(ref_point.name, "DELTA");
    EXPECT_EQ(lv()->ColumnText(0), res_text(1650));
    form1()->sort->SetListIndex(1);  // distance from DELTA
    wayp_sort_do();
    EXPECT_EQ(lv()->Item(0)->Text(), "DELTA");
    EXPECT_EQ(lv()->Item(3)->Text(), "ALPHA");
    EXPECT_EQ(lv()->SelectedCount(), 4);
    wayp_anz();
    EXPECT_EQ(form1()->anz->Caption(), " 4 / 4");
}

// The list holds its sorting while a batch runs, also through a loop of the batch that lets
// pending events run (a file read's progress: each release would sort every row once more), and
// lets it go when the program next waits for input.
TEST_F(ViewTest, BatchLeftOpenDoesNotHideTheList) {
    ins(wp("B", 0, 0), -1);
    ins(wp("A", 1000000, 0), -1);
    EXPECT_TRUE(lv()->Updating());  // sorting held while the batch runs
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    EXPECT_TRUE(lv()->Updating());
    QEventLoop wait;
    QTimer::singleShot(20, &wait, &QEventLoop::quit);
    wait.exec();
    EXPECT_FALSE(lv()->Updating());
    EXPECT_EQ(lv()->Item(0)->Text(), "A");
    ins(wp("C", 2000000, 0), -1);
    end_batch(1);
    EXPECT_FALSE(lv()->Updating());
    EXPECT_EQ(lv()->Item(2)->Text(), "C");
}

TEST_F(ViewTest, ResortRunsThroughTheOperationWindow) {
    for (const char* n : {"DELTA", "ALPHA", "CHARLIE"})
        ins(wp(n, semi(47 + (n[0] - 'A') * 0.01), semi(8)), -1);
    end_batch(1);
    wayp_list_attach_form1();  // with the operation window's progress and "SOR"
    form1()->sort->SetListIndex(1);
    wayp_sort();
    EXPECT_EQ(lv()->Item(0)->Text(), "DELTA");
    EXPECT_EQ(lv()->Item(2)->Text(), "ALPHA");
    EXPECT_FALSE(op()->isVisible());
}

TEST_F(ViewTest, DeletionRekeysRows) {
    for (const char* n : {"A", "B", "C", "D"}) ins(wp(n, semi(47 + (n[0] - 'A') * 0.01), 0), -1);
    end_batch(1);
    lv()->FindKey("I1")->SetSelected(true);
    dialogs_expect_msg(id_ok);
    wayp_loesch(-1);
    ASSERT_EQ(lv()->Count(), 3);
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "D", "C"}));
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(lv()->Item(r)->Text(), waypoints[list_row_to_wayp(r)].name);
}

// Paste scrolls the list to the last waypoint it handed in, in its sorted place.
TEST_F(ViewTest, PasteScrollsToItsLastWaypoint) {
    for (int i = 0; i < 400; ++i) {
        char n[8];
        std::snprintf(n, sizeof n, "A%03d", i);
        ins(wp(n, semi(40) + i * 20000, 0), -1);
    }
    end_batch(1);
    form1()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form1()));
    lv()->EnsureVisible(0);
    ASSERT_EQ(lv()->TopRow(), 0);
    std::string body = "ZZZ\t\t" + std::to_string(semi(30)) + "\t" + std::to_string(semi(5)) +
                       "\t0\t0\t-32768\t0\r\n";
    clip_set(clip_text(clip_head_wayp, body));
    B_einfueg_Click();
    dialogs_take_log();
    ASSERT_EQ(wayp_last, 400);
    int row = lv()->FindKey("I400")->Index();
    EXPECT_EQ(row, 400);  // sorts last
    QRect r = lv()->visualRect(lv()->model()->index(row, 0));
    EXPECT_TRUE(lv()->viewport()->rect().intersects(r)) << "top row " << lv()->TopRow();
    form1()->hide();
}

}  // namespace
