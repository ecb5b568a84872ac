// The map title lines of the drawing panel show what the calibration file reader and the map
// commands put there: typing, deleting or pasting changes nothing; the text can be copied.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QTest>

#include "mapwin/zeich_st.h"
#include "mapwin_fixture.h"

namespace {

TEST(CalTitleLines, RefuseEveryEditButCopy) {
    wgs84_datums();
    class zeich_st* f = zeich_st();
    f->show();
    QApplication::setActiveWindow(f);
    for (TextBox* t : {f->karte_titel2, f->karte_titel3}) {
        t->SetText("Rhine valley");
        t->setFocus();
        t->setCursorPosition(5);
        QTest::keyClicks(t, "x");
        QTest::keyClick(t, Qt::Key_Backspace);
        QTest::keyClick(t, Qt::Key_Delete);
        QGuiApplication::clipboard()->setText("pasted");
        QTest::keyClick(t, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(t->Text(), "Rhine valley") << t->Name();
        t->selectAll();
        QTest::keyClick(t, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "Rhine valley") << t->Name();
    }
    f->hide();
}

}  // namespace
