// The report list view: rows by key, sorting by a column's text, marks set from code and by the
// mouse, label editing with its cancelable before/after pair, and a 100 000-row fill.
#include "platform/listview.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <memory>

#include "platform/runtime.h"
#include "platform/twips.h"

namespace {

class ListViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        win = std::make_unique<QWidget>();
        win->resize(600, 400);
        lv = new ListView(win.get(), "Waypl2");
        tw_move(lv, 0, 0, 8000, 5500);
        lv->ColumnAdd("Name", 1500);
        lv->ColumnAdd("Comment", 2000);
        lv->ColumnAdd("Sort", 0);
        win->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(win.get()));
    }
    void add(const std::string& key, const std::string& name, const std::string& sortkey) {
        ListItem* it = lv->Add(key, name);
        it->SetSubItem(1, "c " + name);
        it->SetSubItem(2, sortkey);
        it->SetToolTip(0, "tip " + name);
    }
    std::vector<std::string> keys() const {
        std::vector<std::string> k;
        for (int r = 0; r < lv->Count(); ++r) k.push_back(lv->Item(r)->Key());
        return k;
    }
    QPoint row_point(int row) const { return lv->visualRect(lv->model()->index(row, 0)).center(); }
    std::unique_ptr<QWidget> win;
    ListView* lv = nullptr;
};

TEST_F(ListViewTest, KeysTextsAndToolTips) {
    add("I0", "ALPHA", "b");
    add("I1", "BETA", "a");
    EXPECT_EQ(lv->Count(), 2);
    EXPECT_EQ(lv->FindKey("I1")->Text(), "BETA");
    EXPECT_EQ(lv->FindKey("I9"), nullptr);
    EXPECT_THROW(lv->Add("I0", "again"), Fault);
    EXPECT_EQ(lv->Item(0)->SubItem(1), "c ALPHA");
    EXPECT_EQ(lv->Item(0)->SubItem(5), "");  // beyond the columns: empty
    // A text beyond the columns is kept, and the row's other texts and tips stay as they were.
    lv->Item(0)->SetSubItem(5, "far");
    lv->Item(0)->SetSubItem(1, "a longer comment than before");
    lv->Item(0)->SetToolTip(5, "far tip");
    EXPECT_EQ(lv->Item(0)->SubItem(5), "far");
    EXPECT_EQ(lv->Item(0)->SubItem(1), "a longer comment than before");
    EXPECT_EQ(lv->Item(0)->SubItem(2), "b");
    EXPECT_EQ(lv->Item(0)->ToolTip(0), "tip ALPHA");
    EXPECT_EQ(lv->Item(0)->ToolTip(5), "far tip");
    lv->Item(0)->SetSubItem(1, "");
    EXPECT_EQ(lv->Item(0)->SubItem(1), "");
    EXPECT_EQ(lv->Item(0)->SubItem(2), "b");
    EXPECT_EQ(lv->model()->data(lv->model()->index(1, 0), Qt::ToolTipRole).toString(), "tip BETA");
    EXPECT_EQ(lv->model()->data(lv->model()->index(1, 1), Qt::DisplayRole).toString(), "c BETA");
    EXPECT_TRUE(lv->isColumnHidden(2));
    EXPECT_THROW(lv->Item(2), std::out_of_range);
    lv->Remove(0);
    EXPECT_EQ(keys(), (std::vector<std::string>{"I1"}));
    EXPECT_EQ(lv->FindKey("I0"), nullptr);
}

TEST_F(ListViewTest, SortedByHiddenKeyColumnWithoutRegardToCase) {
    lv->SetSortKey(2);
    lv->SetSorted(true);
    add("I0", "W0", "NEW 02 ");
    add("I1", "W1", "new 01 ");
    add("I2", "W2", "* ZULU ");    // marked rows carry "* " and come first
    add("I3", "W3", "\xB7 ABC ");  // unmarked rows a middle dot
    add("I4", "W4", "new 01 ");    // equal keys keep the order they came in
    EXPECT_EQ(keys(), (std::vector<std::string>{"I2", "I1", "I4", "I0", "I3"}));
    // Changing the key text moves the row at once.
    lv->FindKey("I3")->SetSubItem(2, "A");
    EXPECT_EQ(lv->FindKey("I3")->Index(), 1);
    // Another sort column re-sorts everything.
    lv->SetSortKey(0);
    EXPECT_EQ(keys(), (std::vector<std::string>{"I0", "I1", "I2", "I3", "I4"}));
}

TEST_F(ListViewTest, BatchedFillSortsAtTheEnd) {
    lv->SetSortKey(2);
    lv->SetSorted(true);
    lv->BeginUpdate();
    add("I0", "A", "3");
    add("I1", "B", "1");
    add("I2", "C", "2");
    // Inside the batch rows keep the order they were added, and the view shows none.
    EXPECT_EQ(keys(), (std::vector<std::string>{"I0", "I1", "I2"}));
    EXPECT_EQ(lv->model()->rowCount(), 0);
    lv->FindKey("I0")->SetSelected(true);
    lv->EndUpdate();
    EXPECT_EQ(keys(), (std::vector<std::string>{"I1", "I2", "I0"}));
    EXPECT_EQ(lv->model()->rowCount(), 3);
    EXPECT_TRUE(lv->selectionModel()->isRowSelected(2, QModelIndex()));
    EXPECT_EQ(lv->SelectedCount(), 1);
}

// Rows whose texts are made from their data when first read: placed by their sort text alone,
// the data never read as a text, a text set before the first read kept over the made one.
int pending_fills = 0;
void fill_from(std::string_view data, std::string* texts, int n) {
    ++pending_fills;
    // "name|comment": cells 0 and 1, a tip for cell 0; the last tip stays empty.
    const size_t bar = data.find('|');
    if (n > 0) texts[0] = std::string(data.substr(0, bar));
    if (n > 1) texts[1] = std::string(data.substr(bar + 1));
    if (n > 3) texts[3] = "tip " + texts[0];
}

TEST_F(ListViewTest, PendingRowsMakeTheirTextsWhenFirstRead) {
    pending_fills = 0;
    lv->SetSortKey(2);
    lv->SetSorted(true);
    lv->AddPending("I0", 2, "b", "ZULU|far away", fill_from);
    lv->AddPending("I1", 2, "a", "ALPHA|near", fill_from);
    add("I2", "MID", "ab");
    // Placed by the sort text, which is read without making the others.
    EXPECT_EQ(keys(), (std::vector<std::string>{"I1", "I2", "I0"}));
    EXPECT_EQ(lv->Item(2)->cell(2), "b");
    EXPECT_EQ(pending_fills, 0);
    // The last tip (the field the data follows) reads empty, not the data; one fill a row.
    EXPECT_EQ(lv->Item(2)->ToolTip(2), "");
    EXPECT_EQ(pending_fills, 1);
    EXPECT_EQ(lv->Item(2)->Text(), "ZULU");
    EXPECT_EQ(lv->Item(2)->SubItem(1), "far away");
    EXPECT_EQ(lv->Item(2)->ToolTip(0), "tip ZULU");
    EXPECT_EQ(lv->Item(2)->SubItem(2), "b");
    EXPECT_EQ(pending_fills, 1);
    // A text set before the first read: the others are made first, the set one wins.
    lv->FindKey("I1")->SetSubItem(1, "changed");
    EXPECT_EQ(pending_fills, 2);
    EXPECT_EQ(lv->FindKey("I1")->SubItem(1), "changed");
    EXPECT_EQ(lv->FindKey("I1")->Text(), "ALPHA");
    EXPECT_EQ(lv->model()->data(lv->model()->index(0, 0), Qt::ToolTipRole).toString(),
              "tip ALPHA");
    // A pending row added while sorted and shown goes to its place at once.
    lv->AddPending("I3", 2, "0", "FIRST|x", fill_from);
    EXPECT_EQ(keys(), (std::vector<std::string>{"I3", "I1", "I2", "I0"}));
    EXPECT_EQ(lv->model()->data(lv->model()->index(0, 0), Qt::DisplayRole).toString(), "FIRST");
    EXPECT_THROW(lv->AddPending("I3", 2, "z", "DUP|y", fill_from), Fault);
}

TEST_F(ListViewTest, MarksFromCodeRaiseNothingAndReachTheView) {
    for (int i = 0; i < 5; ++i) add("I" + std::to_string(i), "N" + std::to_string(i), "");
    int clicks = 0, items = 0;
    lv->Click = [&] { ++clicks; };
    lv->ItemClick = [&](int) { ++items; };
    lv->SetSelected(1, true);
    lv->SetSelected(3, true);
    lv->SetSelected(3, true);
    EXPECT_EQ(lv->SelectedCount(), 2);
    QTest::qWait(1);  // the view follows once events run
    EXPECT_TRUE(lv->selectionModel()->isRowSelected(3, QModelIndex()));
    EXPECT_FALSE(lv->selectionModel()->isRowSelected(2, QModelIndex()));
    lv->SetAllSelected(true);
    EXPECT_EQ(lv->SelectedCount(), 5);
    lv->SetAllSelected(false);
    lv->SetCurrentRow(4);
    EXPECT_EQ(lv->CurrentRow(), 4);
    EXPECT_TRUE(lv->Selected(4));
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(items, 0);
}

TEST_F(ListViewTest, MouseClicksSelectAndRaiseItemClickThenClick) {
    for (int i = 0; i < 5; ++i) add("I" + std::to_string(i), "N" + std::to_string(i), "");
    std::vector<std::string> events;
    lv->ItemClick = [&](int row) { events.push_back("item" + std::to_string(row)); };
    lv->Click = [&] { events.push_back("click"); };
    lv->MouseDown = [&](int button, int shift, double, double) {
        events.push_back("down" + std::to_string(button) + "/" + std::to_string(shift));
    };
    lv->DblClick = [&] { events.push_back("dbl"); };
    lv->MouseUp = [&](int, int, double x, double y) {
        events.push_back("hit" + std::to_string(lv->HitTest(x, y)));
    };
    QTest::mouseClick(lv->viewport(), Qt::LeftButton, Qt::NoModifier, row_point(1));
    QTest::mouseClick(lv->viewport(), Qt::LeftButton, Qt::ControlModifier, row_point(3));
    EXPECT_EQ(lv->SelectedCount(), 2);
    EXPECT_TRUE(lv->Selected(1));
    EXPECT_TRUE(lv->Selected(3));
    EXPECT_EQ(lv->CurrentRow(), 3);
    QTest::mouseClick(lv->viewport(), Qt::LeftButton, Qt::ShiftModifier, row_point(4));
    EXPECT_TRUE(lv->Selected(4));
    QTest::mouseClick(lv->viewport(), Qt::LeftButton, Qt::NoModifier, row_point(0));
    QTest::mouseDClick(lv->viewport(), Qt::LeftButton, Qt::NoModifier, row_point(0));
    EXPECT_EQ(lv->SelectedCount(), 1);
    std::vector<std::string> want{"down1/0", "hit1",  "item1",   "click", "down1/2", "hit3",
                                  "item3",   "click", "down1/1", "hit4",  "item4",   "click",
                                  "down1/0", "hit0",  "item0",   "click"};
    ASSERT_GE(events.size(), want.size());
    EXPECT_EQ(std::vector<std::string>(events.begin(), events.begin() + 16), want);
    EXPECT_EQ(events.back(), "dbl");
}

TEST_F(ListViewTest, AClickReplacesManyScatteredMarks) {
    lv->BeginUpdate();
    for (int i = 0; i < 2000; ++i) {
        ListItem* it = lv->Add("I" + std::to_string(i), "N" + std::to_string(i));
        it->SetSelected(i % 4 == 0);
    }
    lv->EndUpdate();
    EXPECT_EQ(lv->SelectedCount(), 500);
    QTest::mouseClick(lv->viewport(), Qt::LeftButton, Qt::NoModifier, row_point(2));
    EXPECT_EQ(lv->SelectedCount(), 1);
    EXPECT_TRUE(lv->Selected(2));
    EXPECT_FALSE(lv->Selected(0));
    EXPECT_EQ(lv->CurrentRow(), 2);
    QTest::keyClick(lv, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(lv->SelectedCount(), 2);
    EXPECT_EQ(lv->selectionModel()->selectedRows().size(), 2);
}

// A plain click on one of several marked rows marks just that row, as in every desktop list; the
// rename it may schedule does not keep the other marks.
TEST_F(ListViewTest, AClickOnOneOfSeveralMarkedRowsMarksJustThatRow) {
    for (int i = 0; i < 4; ++i) add("I" + std::to_string(i), "N" + std::to_string(i), "");
    int befores = 0;
    lv->BeforeLabelEdit = [&](int& cancel) {
        ++befores;
        cancel = 1;  // the name column refuses, as beside the name
    };
    for (int i = 0; i < 3; ++i) lv->SetSelected(i, true);
    QApplication::processEvents();
    QTest::mouseClick(lv->viewport(), Qt::LeftButton, Qt::NoModifier, row_point(1));
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    EXPECT_EQ(lv->SelectedCount(), 1);
    EXPECT_TRUE(lv->Selected(1));
    EXPECT_FALSE(lv->Selected(0));
    EXPECT_EQ(lv->selectionModel()->selectedRows().size(), 1);
    // With Ctrl the click toggles that row's mark and keeps the others.
    lv->SetSelected(0, true);
    QApplication::processEvents();
    QTest::mouseClick(lv->viewport(), Qt::LeftButton, Qt::ControlModifier, row_point(1));
    EXPECT_EQ(lv->SelectedCount(), 1);
    EXPECT_TRUE(lv->Selected(0));
}

// Rows removed and added during an update keep the others in place; the count, the marks and
// the lookups by key hold all along, and the end of the update sorts.
TEST_F(ListViewTest, RemovalsDuringAnUpdateShiftNothingAndStayConsistent) {
    lv->SetSortKey(2);
    lv->SetSorted(true);
    for (int i = 0; i < 6; ++i) add("I" + std::to_string(i), "N" + std::to_string(i), std::to_string(9 - i));
    lv->FindKey("I1")->SetSelected(true);
    lv->FindKey("I4")->SetSelected(true);
    lv->BeginUpdate();
    lv->Remove(lv->FindKey("I1"));
    lv->Remove(lv->FindKey("I3"));
    EXPECT_EQ(lv->Count(), 4);
    EXPECT_EQ(lv->SelectedCount(), 1);
    EXPECT_EQ(lv->FindKey("I1"), nullptr);
    add("I9", "N9", "0");
    EXPECT_EQ(lv->FindKey("I4")->Text(), "N4");
    lv->Remove(lv->FindKey("I0"));
    EXPECT_EQ(keys(), (std::vector<std::string>{"I5", "I4", "I2", "I9"}));  // as they stand
    EXPECT_EQ(lv->FindKey("I2")->Index(), 2);
    lv->Remove(lv->FindKey("I5"));
    lv->EndUpdate();
    EXPECT_EQ(keys(), (std::vector<std::string>{"I9", "I4", "I2"}));
    EXPECT_EQ(lv->model()->rowCount(), 3);
    EXPECT_EQ(lv->SelectedCount(), 1);
    EXPECT_TRUE(lv->selectionModel()->isRowSelected(1, QModelIndex()));
}

TEST_F(ListViewTest, KeysMoveTheCurrentRowAndReachKeyDown) {
    for (int i = 0; i < 3; ++i) add("I" + std::to_string(i), "N" + std::to_string(i), "");
    lv->setFocus();
    lv->SetCurrentRow(0);
    std::vector<int> items, downs;
    lv->ItemClick = [&](int r) { items.push_back(r); };
    lv->KeyDown = [&](int& k, int) {
        if (k != 17) downs.push_back(k);  // the Ctrl key itself comes as a key too
    };
    int ups = 0;
    lv->KeyUp = [&](int& k, int shift) {
        if (k == 'A' && shift == 2) ++ups;
    };
    QTest::keyClick(lv, Qt::Key_Down);
    QTest::keyClick(lv, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(lv, Qt::Key_Delete);
    EXPECT_EQ(items, std::vector<int>{1});
    EXPECT_EQ(lv->CurrentRow(), 1);
    EXPECT_EQ(downs, (std::vector<int>{40, 'A', 46}));
    EXPECT_EQ(ups, 1);
}

TEST_F(ListViewTest, CtrlCIsLeftToTheProgramsOwnCopy) {
    add("I0", "CELL", "");
    lv->setFocus();
    lv->SetCurrentRow(0);
    QGuiApplication::clipboard()->setText("before");
    std::vector<int> downs, ups;
    lv->KeyDown = [&](int& k, int shift) {
        if (k != 17) downs.push_back(k * 10 + shift);
    };
    lv->KeyUp = [&](int& k, int shift) {
        if (k != 17) ups.push_back(k * 10 + shift);
    };
    // Ctrl released before C: the view itself must not copy its current cell.
    QTest::keyPress(lv, Qt::Key_C, Qt::ControlModifier);
    QTest::keyRelease(lv, Qt::Key_Control, Qt::ControlModifier);
    QTest::keyRelease(lv, Qt::Key_C, Qt::NoModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");
    EXPECT_EQ(downs, std::vector<int>{'C' * 10 + 2});
    EXPECT_EQ(ups, std::vector<int>{'C' * 10});
}

TEST_F(ListViewTest, ColumnClickReportsTheColumn) {
    add("I0", "A", "");
    std::vector<int> cols;
    lv->ColumnClick = [&](int c) { cols.push_back(c); };
    QHeaderView* h = lv->header();
    QTest::mouseClick(h->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(h->sectionViewportPosition(1) + 10, h->height() / 2));
    EXPECT_EQ(cols, std::vector<int>{1});
    EXPECT_EQ(lv->Item(0)->Key(), "I0");  // no sorting of its own
}

TEST_F(ListViewTest, ColumnWidthsInTwipsAndHiddenColumns) {
    EXPECT_DOUBLE_EQ(lv->ColumnWidth(0), 1500);
    lv->SetColumnWidth(1, 3000);
    EXPECT_EQ(lv->header()->sectionSize(1), 200);
    lv->header()->resizeSection(0, 150);  // the user drags the edge
    EXPECT_DOUBLE_EQ(lv->ColumnWidth(0), 2250);
    lv->SetColumnWidth(1, 0);
    EXPECT_TRUE(lv->isColumnHidden(1));
    EXPECT_DOUBLE_EQ(lv->ColumnWidth(1), 0);
    // A batch keeps the widths.
    lv->BeginUpdate();
    lv->EndUpdate();
    EXPECT_EQ(lv->header()->sectionSize(0), 150);
    lv->SetColumnText(1, "Kommentar");
    EXPECT_EQ(lv->model()->headerData(1, Qt::Horizontal).toString(), "Kommentar");
}

// Label editing: the before event can refuse; the after event can refuse or change the text.
struct EditCase {
    const char* name;
    int before_cancel;
    int after_cancel;
    const char* replace;  // "" keeps the typed text
    const char* want;
};
class LabelEditTest : public ListViewTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(LabelEditTest, BeforeAndAfterDecide) {
    const EditCase& c = GetParam();
    lv->SetSortKey(0);
    lv->SetSorted(true);
    add("I0", "MMM", "");
    add("I1", "NNN", "");
    int befores = 0, afters = 0;
    std::string seen;
    lv->BeforeLabelEdit = [&](int& cancel) {
        ++befores;
        cancel = c.before_cancel;
    };
    lv->AfterLabelEdit = [&](int& cancel, std::string& text) {
        ++afters;
        seen = text;
        cancel = c.after_cancel;
        if (*c.replace) text = c.replace;
    };
    lv->SetCurrentRow(1);
    lv->StartLabelEdit();
    auto* ed = lv->findChild<QLineEdit*>();
    if (c.before_cancel) {
        EXPECT_TRUE(ed == nullptr || !ed->isVisible());
        EXPECT_EQ(afters, 0);
    } else {
        ASSERT_NE(ed, nullptr);
        ed->selectAll();
        QTest::keyClicks(ed, "abc");
        QTest::keyClick(ed, Qt::Key_Return);
        EXPECT_TRUE(QTest::qWaitFor([&] { return afters > 0; }, 1000));  // the commit is queued
        EXPECT_EQ(afters, 1);
        EXPECT_EQ(seen, "abc");
    }
    EXPECT_EQ(befores, 1);
    EXPECT_EQ(lv->FindKey("I1")->Text(), c.want);
    // A sorted list places the renamed row by its new text.
    if (std::string(c.want) == "AAA") {
        EXPECT_EQ(lv->FindKey("I1")->Index(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, LabelEditTest,
                         ::testing::Values(EditCase{"Accepted", 0, 0, "", "abc"},
                                           EditCase{"RefusedBefore", 1, 0, "", "NNN"},
                                           EditCase{"CancelledAfter", 0, 1, "", "NNN"},
                                           EditCase{"ChangedAfter", 0, 0, "AAA", "AAA"}),
                         [](const ::testing::TestParamInfo<EditCase>& i) {
                             return std::string(i.param.name);
                         });

TEST_F(ListViewTest, AfterLabelEditMayRebuildTheList) {
    add("I0", "OLD", "");
    lv->AfterLabelEdit = [&](int&, std::string& text) {
        lv->Clear();  // a re-sort empties and refills the list
        add("I0", "REBUILT", "");
        text = "NEW";
    };
    lv->SetCurrentRow(0);
    lv->StartLabelEdit();
    auto* ed = lv->findChild<QLineEdit*>();
    ASSERT_NE(ed, nullptr);
    QTest::keyClick(ed, Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return lv->FindKey("I0")->Text() == "NEW"; }, 1000));
    EXPECT_EQ(lv->Count(), 1);
}

TEST_F(ListViewTest, ClickOnTheCurrentSelectedRowStartsEditing) {
    add("I0", "ALPHA", "");
    int befores = 0;
    lv->BeforeLabelEdit = [&](int&) { ++befores; };
    QTest::mouseClick(lv->viewport(), Qt::LeftButton, Qt::NoModifier, row_point(0));
    EXPECT_EQ(befores, 0);
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    QTest::mouseClick(lv->viewport(), Qt::LeftButton, Qt::NoModifier, row_point(0));
    EXPECT_TRUE(QTest::qWaitFor([&] { return befores == 1; }, 2000));
    lv->SetLabelEdit(1);  // manual: clicks never start it
    QTest::keyClick(lv->findChild<QLineEdit*>(), Qt::Key_Escape);
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    QTest::mouseClick(lv->viewport(), Qt::LeftButton, Qt::NoModifier, row_point(0));
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    EXPECT_EQ(befores, 1);
}

TEST_F(ListViewTest, HundredThousandRowsFillSortAndClear) {
    lv->SetSortKey(2);
    lv->SetSorted(true);
    const int n = 100000;
    lv->BeginUpdate();
    for (int i = 0; i < n; ++i) {
        // Keys descending, so that the sort has to reverse the whole list.
        char key[16];
        snprintf(key, sizeof key, "%06d", n - i);
        ListItem* it = lv->Add("I" + std::to_string(i), "WP" + std::to_string(i));
        it->SetSubItem(1, "comment");
        it->SetSubItem(2, key);
        if (i % 1000 == 0) it->SetSelected(true);
    }
    lv->EndUpdate();
    ASSERT_EQ(lv->Count(), n);
    EXPECT_EQ(lv->model()->rowCount(), n);
    EXPECT_EQ(lv->Item(0)->Key(), "I99999");
    EXPECT_EQ(lv->Item(n - 1)->Key(), "I0");
    EXPECT_EQ(lv->SelectedCount(), 100);
    EXPECT_EQ(lv->FindKey("I5000")->Index(), n - 1 - 5000);
    lv->EnsureVisible(n / 2);
    QTest::qWait(1);
    EXPECT_TRUE(lv->viewport()->rect().contains(row_point(n / 2)));
    EXPECT_FALSE(lv->viewport()->rect().contains(row_point(0)));
    lv->Clear();
    EXPECT_EQ(lv->Count(), 0);
    EXPECT_EQ(lv->SelectedCount(), 0);
    EXPECT_EQ(lv->CurrentRow(), -1);
    EXPECT_EQ(lv->model()->rowCount(), 0);
}

}  // namespace
