// Control wrappers driven by real clicks and keys under the offscreen platform, and by setting
// their values from code: the same handler must run exactly once per change either way.
#include "platform/controls.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <memory>

#include "app/Form1.h"
#include "frame/lang.h"
#include "platform/listview.h"
#include "platform/twips.h"

namespace {

struct Window {
    std::unique_ptr<QWidget> w = std::make_unique<QWidget>();
    Window() {
        w->resize(400, 300);
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    }
    QWidget* operator->() const { return w.get(); }
    QWidget* get() const { return w.get(); }
};

TEST(Twips, PlaceAndSizeRoundToPixels) {
    QWidget w;
    tw_move(&w, 180, 720, 5712, 4332);
    EXPECT_EQ(w.pos(), QPoint(12, 48));
    EXPECT_EQ(w.size(), QSize(381, 289));  // 380.8 and 288.8 pixels
    EXPECT_DOUBLE_EQ(tw_left(&w), 180);
    EXPECT_DOUBLE_EQ(tw_width(&w), 381 * 15);
    set_tw_height(&w, 300);
    EXPECT_EQ(w.height(), 20);
    tw_move(&w, 0, 0);  // size kept
    EXPECT_EQ(w.width(), 381);
}

TEST(CheckBox, ClickAndCodeRaiseClickOncePerChange) {
    Window win;
    auto* c = new CheckBox(win.get(), "c");
    c->SetCaption("Box");
    tw_move(c, 150, 150, 2000, 300);
    c->show();
    int clicks = 0;
    std::vector<int> seen;
    c->Click = [&] {
        ++clicks;
        seen.push_back(c->Value());
    };
    c->SetValue(1);
    c->SetValue(1);  // unchanged: no event
    c->SetValue(2);
    QTest::mouseClick(c, Qt::LeftButton, Qt::NoModifier, QPoint(8, c->height() / 2));
    QTest::mouseClick(c, Qt::LeftButton, Qt::NoModifier, QPoint(8, c->height() / 2));
    EXPECT_EQ(clicks, 4);
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 0, 1}));  // a grey box clicked becomes clear
    EXPECT_THROW(c->SetValue(3), std::invalid_argument);
}

TEST(OptionButton, GroupSelectsOneAndRaisesIndexedClick) {
    Window win;
    OptionGroup g;
    for (int i = 0; i < 3; ++i) {
        auto* b = new OptionButton(win.get(), "opt");
        tw_move(b, 150, 150 + 450 * i, 2000, 300);
        b->show();
        g.Add(b);
    }
    std::vector<int> clicks;
    g.Click = [&](int i) { clicks.push_back(i); };
    g.SetValue(1);
    EXPECT_EQ(g.Value(), 1);
    QTest::mouseClick(g[2], Qt::LeftButton, Qt::NoModifier, QPoint(6, g[2]->height() / 2));
    EXPECT_EQ(g.Value(), 2);
    EXPECT_FALSE(g[1]->Value());
    // Clicking the selected button again keeps it selected and still raises Click.
    QTest::mouseClick(g[2], Qt::LeftButton, Qt::NoModifier, QPoint(6, g[2]->height() / 2));
    EXPECT_TRUE(g[2]->Value());
    g[2]->SetValue(false);  // no event
    EXPECT_EQ(g.Value(), -1);
    EXPECT_EQ(clicks, (std::vector<int>{1, 2, 2}));
}

TEST(ComboBox, SortedInsertKeepsItemDataAndSelection) {
    ComboBox cb(nullptr, "cb", 2);
    cb.SetSorted(true);
    int clicks = 0;
    cb.Click = [&] { ++clicks; };
    const char* names[] = {"Potsdam", "alpha", "WGS 84", "Bessel", "beta", "ALPHA"};
    for (int i = 0; i < 6; ++i) {
        cb.AddItem(names[i]);
        cb.SetItemData(cb.NewIndex(), 100 + i);
    }
    ASSERT_EQ(cb.ListCount(), 6);
    // Case is ignored; an equal text goes after the existing one.
    const char* order[] = {"alpha", "ALPHA", "Bessel", "beta", "Potsdam", "WGS 84"};
    const int data[] = {101, 105, 103, 104, 100, 102};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(cb.List(i), order[i]);
        EXPECT_EQ(cb.ItemData(i), data[i]);
    }
    EXPECT_EQ(cb.ListIndex(), -1);  // adding chooses nothing
    EXPECT_EQ(clicks, 0);
    cb.SetListIndex(2);
    EXPECT_EQ(clicks, 1);
    cb.SetListIndex(2);
    EXPECT_EQ(clicks, 1);
    cb.AddItem("aaa");  // before the chosen entry: the choice follows its entry
    EXPECT_EQ(cb.ListIndex(), 3);
    EXPECT_EQ(cb.Text(), "Bessel");
    cb.RemoveItem(0);
    EXPECT_EQ(cb.ListIndex(), 2);
    cb.RemoveItem(2);  // the chosen entry goes: nothing chosen
    EXPECT_EQ(cb.ListIndex(), -1);
    cb.SetText("potsdam");  // a list-style combo chooses the entry of that text
    EXPECT_EQ(cb.Text(), "Potsdam");
    EXPECT_EQ(clicks, 2);
    cb.Clear();
    EXPECT_EQ(cb.ListIndex(), -1);
    EXPECT_EQ(clicks, 2);
    EXPECT_THROW(cb.SetListIndex(0), std::out_of_range);
}

// The chosen text is kept between reads: every way the entry or its text can change shows in
// the next read, also changes made past this layer and with the box's signals blocked.
TEST(ComboBox, ChosenTextFollowsEveryChangeOfTheEntries) {
    ComboBox cb(nullptr, "cb", 2);
    for (const char* s : {"Name", "Comment", "Altitude"}) cb.AddItem(s);
    cb.SetListIndex(1);
    EXPECT_EQ(cb.Text(), "Comment");
    cb.SetList(1, "Kommentar");  // the chosen entry's text, through this layer
    EXPECT_EQ(cb.Text(), "Kommentar");
    {
        QSignalBlocker quiet(&cb);
        cb.setItemText(1, "Remark");  // past it, the box quiet
    }
    EXPECT_EQ(cb.Text(), "Remark");
    cb.AddItem("Date", 0);  // before the chosen entry: the choice follows it
    EXPECT_EQ(cb.Text(), "Remark");
    cb.setCurrentIndex(0);  // as the user's choice
    EXPECT_EQ(cb.Text(), "Date");
    cb.RemoveItem(0);  // the chosen entry goes
    EXPECT_EQ(cb.Text(), "");
    cb.SetListIndex(2);
    EXPECT_EQ(cb.Text(), "Altitude");
    cb.Clear();
    cb.AddItem("Symbol");
    cb.AddItem("Altitude");
    cb.SetListIndex(1);  // the same entry number and text as before the clear
    EXPECT_EQ(cb.Text(), "Altitude");
    cb.SetList(1, "H\xF6he");
    EXPECT_EQ(cb.Text(), "H\xF6he");
    cb.SetStyle(0);  // an edit field: what is typed
    cb.setEditText("typed");
    EXPECT_EQ(cb.Text(), "typed");
}

TEST(ComboBox, UserChoiceRaisesClickEvenForTheSameEntry) {
    Window win;
    auto* cb = new ComboBox(win.get(), "cb", 2);
    tw_move(cb, 150, 150, 2400, 300);
    cb->show();
    for (const char* s : {"one", "two", "three"}) cb->AddItem(s);
    cb->SetListIndex(0);
    int clicks = 0;
    cb->Click = [&] { ++clicks; };
    cb->setFocus();
    QTest::keyClick(cb, Qt::Key_Down);
    EXPECT_EQ(cb->ListIndex(), 1);
    EXPECT_EQ(clicks, 1);
    emit cb->activated(1);  // the popup's choice of the entry already shown
    EXPECT_EQ(clicks, 2);
}

TEST(ComboBox, EditableStyleRaisesChangeForTypedAndSetText) {
    Window win;
    auto* cb = new ComboBox(win.get(), "cb", 0);
    tw_move(cb, 150, 150, 2400, 300);
    cb->show();
    cb->AddItem("1 : 50 000");
    int changes = 0;
    cb->Change = [&] { ++changes; };
    cb->SetText("1 : 25");
    EXPECT_EQ(changes, 1);
    cb->SetText("1 : 25");
    EXPECT_EQ(changes, 1);
    cb->setFocus();
    QTest::keyClick(cb, Qt::Key_0);
    EXPECT_EQ(cb->Text(), "1 : 250");
    EXPECT_EQ(changes, 2);
    cb->AddItem("1 : 10 000");  // adding keeps the typed text
    EXPECT_EQ(cb->Text(), "1 : 250");
}

TEST(ListBox, ItemDataSelectionAndClicks) {
    Window win;
    auto* lb = new ListBox(win.get(), "lb");
    tw_move(lb, 150, 150, 3000, 3000);
    lb->show();
    lb->SetSorted(true);
    int clicks = 0;
    lb->Click = [&] { ++clicks; };
    for (const char* s : {"c", "a", "b"}) {
        lb->AddItem(s);
        lb->SetItemData(lb->NewIndex(), s[0]);
    }
    EXPECT_EQ(lb->List(0), "a");
    EXPECT_EQ(lb->ItemData(2), 'c');
    EXPECT_EQ(lb->ListIndex(), -1);
    lb->SetListIndex(1);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(lb->Text(), "b");
    QRect r = lb->visualItemRect(lb->item(2));
    QTest::mouseClick(lb->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    EXPECT_EQ(lb->ListIndex(), 2);
    EXPECT_EQ(clicks, 2);

    lb->SetMultiSelect(2);
    lb->SetSelected(0, true);
    lb->SetSelected(0, true);  // no change, no event
    EXPECT_EQ(clicks, 3);
    EXPECT_EQ(lb->SelCount(), 2);
    lb->RemoveItem(2);
    EXPECT_EQ(lb->ListCount(), 2);
    lb->Clear();
    EXPECT_EQ(lb->ListCount(), 0);
    EXPECT_EQ(clicks, 3);
}

TEST(TextBox, KeyPressCanReplaceOrDropKeys) {
    Window win;
    auto* t = new TextBox(win.get(), "t");
    tw_move(t, 150, 150, 3000, 300);
    t->show();
    t->setFocus();
    int changes = 0;
    t->Change = [&] { ++changes; };
    // Upper case, digits dropped, "," becomes ".".
    t->KeyPress = [](int& k) {
        if (k >= '0' && k <= '9')
            k = 0;
        else if (k == ',')
            k = '.';
        else if (k >= 'a' && k <= 'z')
            k -= 32;
    };
    QTest::keyClicks(t, "ab1,c");
    EXPECT_EQ(t->Text(), "AB.C");
    EXPECT_EQ(changes, 4);
    QTest::keyClick(t, Qt::Key_Backspace);  // code 8 passes
    EXPECT_EQ(t->Text(), "AB.");
    // A character outside ASCII arrives as its cp1252 code.
    int seen = -1;
    t->KeyPress = [&](int& k) { seen = k; };
    QTest::sendKeyEvent(QTest::Click, t, Qt::Key_unknown, QString(QChar(0xDF)), Qt::NoModifier);
    EXPECT_EQ(seen, 0xDF);
    EXPECT_EQ(t->Text(), "AB.\xDF");
}

TEST(TextBox, SelectionPropertiesAndChangeFromCode) {
    TextBox t(nullptr, "t");
    int changes = 0;
    t.Change = [&] { ++changes; };
    t.SetText("N 47 12.345");
    t.SetText("N 47 12.345");
    EXPECT_EQ(changes, 1);
    t.SetSelStart(2);
    t.SetSelLength(2);
    EXPECT_EQ(t.SelText(), "47");
    EXPECT_EQ(t.SelStart(), 2);
    EXPECT_EQ(t.SelLength(), 2);
    t.SetSelText("48");
    EXPECT_EQ(t.Text(), "N 48 12.345");
    EXPECT_EQ(changes, 2);
    t.SetSelStart(0);
    t.SetSelLength(100);  // clamped to the text
    EXPECT_EQ(t.SelLength(), 11);
    t.SetMaxLength(4);
    EXPECT_EQ(t.MaxLength(), 4);
}

TEST(TextBox, KeyDownCanSwallowAKey) {
    Window win;
    auto* t = new TextBox(win.get(), "t");
    t->show();
    t->setFocus();
    std::vector<std::pair<int, int>> downs, ups;
    t->KeyDown = [&](int& k, int shift) {
        if (k == 17) return;  // the Ctrl key itself
        downs.emplace_back(k, shift);
        if (k == 'X') k = 0;
    };
    t->KeyUp = [&](int& k, int shift) {
        if (k != 17) ups.emplace_back(k, shift);
    };
    QTest::keyClick(t, Qt::Key_Y);
    QTest::keyClick(t, Qt::Key_X);
    QTest::keyClick(t, Qt::Key_F6, Qt::ControlModifier);
    EXPECT_EQ(t->Text(), "y");
    ASSERT_EQ(downs.size(), 3u);
    EXPECT_EQ(downs[2], std::make_pair(117, 2));
    EXPECT_EQ(ups.size(), 3u);
}

// Every key that types a character has a code, so that KeyDown and KeyUp see it: punctuation
// by its US keyboard code, other characters (typed as text only) by one common code.
TEST(TextBox, KeysOfEveryTypedCharacterHaveACode) {
    Window win;
    auto* t = new TextBox(win.get(), "t");
    t->show();
    t->setFocus();
    std::vector<int> downs, ups;
    t->KeyDown = [&](int& k, int) { downs.push_back(k); };
    t->KeyUp = [&](int& k, int) { ups.push_back(k); };
    struct Case {
        Qt::Key key;
        QString text;
        int code;
    };
    const Case cases[] = {{Qt::Key_Apostrophe, "'", 222},
                          {Qt::Key_QuoteDbl, "\"", 222},
                          {Qt::Key_Slash, "/", 191},
                          {Qt::Key_Exclam, "!", '1'},
                          {Qt::Key_unknown, QString(QChar(0xB0)), 226}};
    for (const Case& c : cases) {
        downs.clear();
        ups.clear();
        QTest::sendKeyEvent(QTest::Click, t, c.key, c.text, Qt::NoModifier);
        EXPECT_EQ(downs, std::vector<int>{c.code}) << c.text.toStdString();
        EXPECT_EQ(ups, std::vector<int>{c.code}) << c.text.toStdString();
    }
    EXPECT_EQ(t->Text(), "'\"/!\xB0");
}

TEST(ScrollBar, ChangeFromCodeAndArrowsScrollWhileDragging) {
    Window win;
    auto* s = new ScrollBar(Qt::Horizontal, win.get(), "Hell");
    tw_move(s, 150, 150, 3000, 255);
    s->show();
    s->SetMin(-2);
    s->SetMax(9);
    s->SetSmallChange(1);
    s->SetLargeChange(3);
    int changes = 0, scrolls = 0;
    s->Change = [&] { ++changes; };
    s->Scroll = [&] { ++scrolls; };
    s->SetValue(-2);
    EXPECT_EQ(changes, 1);  // 0 -> -2
    s->SetValue(4);
    EXPECT_EQ(changes, 2);
    s->triggerAction(QAbstractSlider::SliderSingleStepAdd);  // an arrow click
    EXPECT_EQ(s->Value(), 5);
    EXPECT_EQ(changes, 3);
    s->setSliderDown(true);
    s->setSliderPosition(7);
    s->setSliderPosition(8);
    s->setSliderDown(false);  // the thumb let go
    EXPECT_EQ(scrolls, 2);
    EXPECT_EQ(changes, 4);
    EXPECT_THROW(s->SetValue(10), std::out_of_range);
}

TEST(ScrollBar, ArrowKeysStepLikeTheArrowsInEitherOrientation) {
    Window win;
    struct Case {
        Qt::Orientation o;
        Qt::Key add, sub;
    } const cases[] = {{Qt::Horizontal, Qt::Key_Right, Qt::Key_Left},
                       {Qt::Vertical, Qt::Key_Down, Qt::Key_Up}};
    for (const Case& c : cases) {
        auto* s = new ScrollBar(c.o, win.get(), "bar");
        s->SetMin(0);
        s->SetMax(100);
        s->SetValue(50);
        s->show();
        int changes = 0;
        s->Change = [&] { ++changes; };
        QTest::keyClick(s, c.add);
        EXPECT_EQ(s->Value(), 51) << c.o;
        QTest::keyClick(s, c.sub);
        QTest::keyClick(s, c.sub);
        EXPECT_EQ(s->Value(), 49) << c.o;
        EXPECT_EQ(changes, 3) << c.o;
    }
}

TEST(Timer, TicksWhileEnabled) {
    Timer t(nullptr, "t", 10);
    int ticks = 0;
    t.Tick = [&] { ++ticks; };
    QTest::qWait(60);
    EXPECT_GE(ticks, 2);
    t.SetEnabled(false);
    int at = ticks;
    QTest::qWait(40);
    EXPECT_EQ(ticks, at);
    t.SetEnabled(true);
    t.SetInterval(0);  // an interval of 0 stops it too
    QTest::qWait(40);
    EXPECT_EQ(ticks, at);
}

TEST(Controls, ButtonLabelFrameClicksAndTags) {
    Window win;
    auto* b = new CommandButton(win.get(), "b");
    auto* l = new Label(win.get(), "l");
    auto* f = new Frame(win.get(), "f");
    tw_move(b, 0, 0, 1500, 400);
    tw_move(l, 0, 600, 1500, 300);
    tw_move(f, 1800, 0, 2000, 2000);
    for (QWidget* w :
         {static_cast<QWidget*>(b), static_cast<QWidget*>(l), static_cast<QWidget*>(f)})
        w->show();
    int bc = 0, lc = 0, fc = 0;
    b->Click = [&] { ++bc; };
    l->Click = [&] { ++lc; };
    f->Click = [&] { ++fc; };
    QTest::mouseClick(b, Qt::LeftButton);
    QTest::mouseClick(l, Qt::LeftButton);
    QTest::mouseClick(f, Qt::LeftButton, Qt::NoModifier, QPoint(40, 80));
    b->Press();
    b->setEnabled(false);
    b->Press();
    EXPECT_EQ(bc, 2);
    EXPECT_EQ(lc, 1);
    EXPECT_EQ(fc, 1);

    b->SetTag("300 301");
    set_ctl_caption(b, "Edit\xE9");
    EXPECT_EQ(b->Tag(), "300 301");
    EXPECT_EQ(b->Caption(), "Edit\xE9");
    l->SetCaption("<b>not rich</b>");
    EXPECT_EQ(l->text(), "<b>not rich</b>");
    EXPECT_EQ(ctl_kind(b), CtlKind::CommandButton);
    EXPECT_EQ(ctl_kind(f), CtlKind::Frame);
    set_ctl_back_color(f, 0xFFFF00);
    EXPECT_EQ(ctl_back_color(f), 0xFFFF00);
    EXPECT_EQ(f->palette().color(QPalette::Window), QColor(0, 255, 255));
}

TEST(CommandButton, EscapePressesTheCancelButton) {
    Window win;
    auto* b = new CommandButton(win.get(), "Abbr");
    auto* t = new TextBox(win.get(), "t");
    tw_move(t, 0, 600, 1500, 300);
    b->show();
    t->show();
    b->SetCancel(true);
    int clicks = 0;
    b->Click = [&] { ++clicks; };
    win->activateWindow();
    t->setFocus();
    QTest::keyClick(t, Qt::Key_Escape);
    EXPECT_EQ(clicks, 1);
}

TEST(CommandButton, ReturnPressesTheDefaultButtonUnlessAListEditorTakesIt) {
    Window win;
    auto* b = new CommandButton(win.get(), "Edit_w");
    auto* t = new TextBox(win.get(), "t");
    auto* lv = new ListView(win.get(), "lv");
    tw_move(t, 0, 600, 1500, 300);
    tw_move(lv, 0, 1000, 4000, 2000);
    lv->ColumnAdd("Name", 1500);
    lv->Add("I0", "ALPHA");
    for (QWidget* w :
         {static_cast<QWidget*>(b), static_cast<QWidget*>(t), static_cast<QWidget*>(lv)})
        w->show();
    b->SetDefault(true);
    int clicks = 0, edits = 0;
    b->Click = [&] { ++clicks; };
    lv->AfterLabelEdit = [&](int&, std::string&) { ++edits; };
    t->setFocus();
    QTest::keyClick(t, Qt::Key_Return);
    EXPECT_EQ(clicks, 1);
    lv->SetCurrentRow(0);
    lv->StartLabelEdit();
    auto* ed = lv->findChild<QLineEdit*>();
    ASSERT_NE(ed, nullptr);
    QTest::keyClick(ed, Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return edits == 1; }, 1000));
    EXPECT_EQ(clicks, 1);
}

// GotFocus and LostFocus follow the focus between the controls of a window; a window that goes
// away and comes back (a question shown over it, another window used) moves no focus.
struct FocusCount {
    int got = 0, lost = 0;
    void watch(TextBox* t) {
        t->GotFocus = [this] { ++got; };
        t->LostFocus = [this] { ++lost; };
    }
};

void activate(QWidget* w) {
    w->activateWindow();
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
}

// A shown window with two text boxes, one above the other.
struct TwoFields : Window {
    TextBox* a = new TextBox(get(), "a");
    TextBox* b = new TextBox(get(), "b");
    TwoFields() {
        tw_move(b, 0, 600, 1500, 300);
        a->show();
        b->show();
    }
};

TEST(Focus, AQuestionAskedInGotFocusIsAskedOnceAndItsClosingAsksNothing) {
    TwoFields win;
    TextBox* refp = win.a;
    activate(win.get());
    win.b->setFocus();
    // The question a real message box asks: a modal window over this one, closed by the user.
    int asked = 0;
    refp->GotFocus = [&] {
        if (++asked > 3) return;  // a loop stops here
        QDialog box(win.get());
        QTimer::singleShot(50, &box, [&box] { box.accept(); });
        box.exec();
        // The window manager gives the activation back to the window.
        activate(win.get());
    };
    QTest::mouseClick(refp, Qt::LeftButton);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(refp->hasFocus());
}

TEST(Focus, AnotherWindowOrAHiddenWindowMovesItAsTheControlsDo) {
    TwoFields win;
    TextBox *a = win.a, *b = win.b;
    FocusCount fa, fb;
    fa.watch(a);
    fb.watch(b);
    activate(win.get());
    a->setFocus();
    EXPECT_EQ(fa.got, 1);
    // Work in another window and back: a keeps the focus all along.
    Window elsewhere;
    activate(elsewhere.get());
    activate(win.get());
    EXPECT_TRUE(a->hasFocus());
    EXPECT_EQ(fa.got, 1);
    EXPECT_EQ(fa.lost, 0);
    // A click moves it.
    QTest::mouseClick(b, Qt::LeftButton);
    EXPECT_EQ(fa.lost, 1);
    EXPECT_EQ(fb.got, 1);
    // The focus moved by code while the window was away: b loses it, a gets it, once each.
    activate(elsewhere.get());
    a->setFocus();
    activate(win.get());
    EXPECT_EQ(fb.lost, 1);
    EXPECT_EQ(fa.got, 2);
    // A window that hides ends its control's focus; showing it again starts it.
    win->hide();
    EXPECT_EQ(fa.lost, 2);
    win->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(win.get()));
    activate(win.get());
    QTest::mouseClick(a, Qt::LeftButton);
    EXPECT_EQ(fa.got, 3);
    EXPECT_EQ(fa.lost, 2);
    EXPECT_EQ(fb.got, 1);
}

TEST(Form1, ControlsMenusAndTagsAsDesigned) {
    Form1 f;
    EXPECT_DOUBLE_EQ(tw_left(f.Rahmen1), 180);
    EXPECT_DOUBLE_EQ(tw_top(f.Rahmen1), 720);
    EXPECT_EQ(f.Rahmen1->Tag(), "260");
    EXPECT_EQ(f.anz->parentWidget(), f.Rahmen1);
    EXPECT_EQ(f.Waypl2->parentWidget(), f.client);
    EXPECT_FALSE(f.zone->isVisibleTo(&f));
    EXPECT_FALSE(f.R_W_einfueg->isVisibleTo(&f));
    EXPECT_TRUE(f.refp->Sorted());
    EXPECT_EQ(f.Edit_w[0]->Tag(), "300");
    EXPECT_TRUE(f.Edit_w[0]->isDefault());
    EXPECT_EQ(f.wayp_big_timer->Interval(), 1000);
    EXPECT_EQ(f.Waypl2->ColumnCount(), 8);
    EXPECT_EQ(f.Waypl2->ColumnWidth(7), 0);
    EXPECT_EQ(ctl_back_color(f.client), 0xFFFF00);

    EXPECT_EQ(ctl_tag(f.Wayp_Datei_lesen), "350");
    EXPECT_EQ(f.Wayp_Datei_lesen->shortcut(), QKeySequence(Qt::Key_F6));
    EXPECT_EQ(f.Wayp_Datei_Speich[0]->shortcut(), QKeySequence(Qt::Key_F7));
    EXPECT_EQ(f.Wayp_Garmin_lesen->shortcut(), QKeySequence(Qt::Key_F5));
    EXPECT_EQ(f.Wayp_Garmin_Speichern->shortcut(), QKeySequence(Qt::Key_F8));
    EXPECT_EQ(f.suchen->shortcut(), QKeySequence(Qt::Key_F3));
    EXPECT_EQ(ctl_tag(f.bbb), "450");
    EXPECT_EQ(ctl_tag(f.p), "620");
    EXPECT_EQ(ctl_tag(f.menu_com[9]), "630");
    EXPECT_EQ(ctl_caption(f.menu_com[3]), "COM&3");
    EXPECT_TRUE(f.hilf[4]->isSeparator());
    EXPECT_EQ(ctl_tag(f.hilf[11]), "910");
    EXPECT_EQ(ctl_caption(f.m_lang_sel[0]), "&English");

    // The language code walks the window's tagged controls and menu entries.
    auto all = ctl_controls(&f);
    int tagged = 0;
    bool has_menu = false, has_frame = false;
    for (QObject* o : all) {
        if (!ctl_tag(o).empty()) ++tagged;
        has_menu |= o == f.Datei;
        has_frame |= o == f.Rahmen1;
    }
    EXPECT_TRUE(has_menu);
    EXPECT_TRUE(has_frame);
    EXPECT_GT(tagged, 40);
}

TEST(Form1, LanguageTextsFollowTheTags) {
    // The delivered language file, in English and then in German.
    Form1 f;
    for (int lang : {0, 1}) {
        lang_index = static_cast<int16_t>(lang);
        lang_set_form(&f);
        EXPECT_EQ(f.Rahmen1->Caption(), res_text(260));
        EXPECT_EQ(ctl_caption(f.Datei), res_text(340));
        EXPECT_EQ(ctl_caption(f.Wayp_Datei_lesen), res_text(350));
        EXPECT_EQ(f.sort_oben->Caption(), res_text(270));
        EXPECT_EQ(f.refp->toolTip().toStdString(), res_text(311));  // a combo's tag: tool tip
        EXPECT_EQ(ctl_caption(f.Ende), res_text(8800));
        EXPECT_EQ(ctl_caption(f.menu_com[3]), "COM&3");  // no tag: the designed caption stays
    }
    EXPECT_EQ(ctl_caption(f.Ende), "&Beenden");
    lang_reset();
    lang_index = 0;
}

TEST(Form1, ClickAndMouseMoveOnTheWindowFace) {
    Form1 f;
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    int clicks = 0;
    double mx = -1;
    f.Click = [&] { ++clicks; };
    f.MouseMove = [&](int, int, double x, double) { mx = x; };
    QPoint face(tw_to_px(100), tw_to_px(5300));  // left of the route button, below the frame
    QTest::mouseMove(f.client, face + QPoint(2, 0));  // a move needs another place to start from
    QTest::mouseMove(f.client, face);
    QTest::mouseClick(f.client, Qt::LeftButton, Qt::NoModifier, face);
    EXPECT_EQ(clicks, 1);
    EXPECT_DOUBLE_EQ(mx, face.x() * 15.0);
    // A click on a label is the label's, not the window's.
    QTest::mouseClick(f.filnam, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
}

TEST(Form1, EndeClosesThroughTheUnloadQuery) {
    Form1 f;
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    f.Ende->trigger();
    EXPECT_FALSE(f.isVisible());
}

}  // namespace
