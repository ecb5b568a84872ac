// The duplicate dialog as a widget: key filtering of the name and comment fields, the name
// overflow, the check boxes and the answer code it gives the insert.
#include <QPushButton>
#include <QTest>

#include "platform/text.h"
#include "wayp_fixture.h"

namespace {

void type_char(QWidget* w, char c) {
    QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(to_q_char(c)), Qt::NoModifier);
}

class DupDialogTest : public WaypTest {
  protected:
    einfueg_q& f = einfueg_q_form();
    void SetUp() override {
        WaypTest::SetUp();
        f.nam->setEnabled(true);
        f.nam->clear();
        f.kom->clear();
    }
};

TEST_F(DupDialogTest, NameKeysAreReceiverSafe) {
    for (char c : std::string("a\xE4 \xE9z9-")) type_char(f.nam, c);
    // Six characters fit; the seventh moves into the empty comment, the eighth is refused.
    EXPECT_EQ(from_q(f.nam->text()), "AAE--Z");
    EXPECT_EQ(from_q(f.kom->text()), "9");
}

TEST_F(DupDialogTest, CommentKeysSpellUmlauts) {
    for (char c : std::string("\xE4\xE9$&@x")) type_char(f.kom, c);
    EXPECT_EQ(from_q(f.kom->text()), "AE\xC9$&@X");
}

TEST_F(DupDialogTest, SeventhCharacterRefusedWhenCommentPresent) {
    f.kom->setText("note");
    for (char c : std::string("ABCDEFG")) type_char(f.nam, c);
    EXPECT_EQ(from_q(f.nam->text()), "ABCDEF");
    EXPECT_EQ(from_q(f.kom->text()), "note");
}

TEST_F(DupDialogTest, OhneShowsNurTicked) {
    f.show();
    EXPECT_FALSE(f.ohne->isChecked());  // cleared on every activation
    QTest::mouseClick(f.ohne, Qt::LeftButton);
    EXPECT_TRUE(f.nur->isVisible());
    EXPECT_TRUE(f.nur->isChecked());
    QTest::mouseClick(f.ohne, Qt::LeftButton);
    EXPECT_FALSE(f.nur->isVisible());
    EXPECT_TRUE(f.nur->isChecked());
    f.hide();
}

TEST_F(DupDialogTest, OnlyOkClosesTheWindow) {
    f.show();
    QTest::keyClick(&f, Qt::Key_Escape);
    EXPECT_TRUE(f.isVisible());
    QTest::mouseClick(f.OK, Qt::LeftButton);
    EXPECT_FALSE(f.isVisible());
}

TEST_F(DupDialogTest, GrowsToDescriptionAndKeepsOkAtRightMargin) {
    f.beschr_a->setText(QString(300, QChar('M')));
    f.activate();
    EXPECT_GT(f.width(), 10536 / 15);
    EXPECT_EQ(f.OK->geometry().right() + 1, f.width() - f.entf->x());
}

TEST_F(DupDialogTest, AnswerCodeFromDialog) {
    WaypointRecord rec;
    rec.name = "A";
    WaypointInput in = wp("A", 3000, 0);
    expect_dup(1, true, false);
    EXPECT_EQ(wayp_dup_dialog(rec, in, -1), 4);
    expect_dup(0, true, true);
    EXPECT_EQ(wayp_dup_dialog(rec, in, -1), 6);
    expect_dup_script([](einfueg_q& d) {
        EXPECT_EQ(d.windowTitle().toStdString(), res_text(2170, "A"));
        click_mark(d.wp_sel[2]);
        EXPECT_TRUE(d.neunam->isVisibleTo(&d));
    });
    EXPECT_EQ(wayp_dup_dialog(rec, in, 5), 2);  // the waypoint dialog: no "ohne"
}

}  // namespace
