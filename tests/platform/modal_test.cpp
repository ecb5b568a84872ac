// The modal runner in test mode: scripts play the user in the window they name, the close button
// is clicked as a user clicks it, and every way a script can go wrong fails the test.
#include "platform/modal.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>

#include "platform/controls.h"
#include "platform/dialogs.h"
#include "test_support.h"

namespace {

// A small dialog: a text box, OK (accepts) and Cancel (rejects); OK can open a nested dialog.
class ModalProbe : public QDialog {
  public:
    explicit ModalProbe(const char* name) {
        setObjectName(name);
        box = new TextBox(this, "box");
        box->setGeometry(4, 4, 120, 22);
        OK = new CommandButton(this, "OK");
        OK->setGeometry(4, 30, 60, 22);
        Abbr = new CommandButton(this, "Abbr");
        Abbr->setGeometry(70, 30, 60, 22);
        OK->Click = [this] {
            if (nested) nested_result = modal_run(nested.get());
            accept();
        };
        Abbr->Click = [this] { reject(); };
    }
    TextBox* box;
    CommandButton* OK;
    CommandButton* Abbr;
    std::unique_ptr<ModalProbe> nested;
    int nested_result = -1;
};

// Collects the runner's complaints for the length of a test, then restores the test main's.
class ModalRunner : public ::testing::Test {
  protected:
    std::vector<std::string> faults;
    void SetUp() override {
        modal_test_mode([this](const std::string& f) { faults.push_back(f); });
    }
    void TearDown() override {
        modal_test_mode([](const std::string& f) { ADD_FAILURE() << f; });
        modal_reset();
    }
};

TEST_F(ModalRunner, ScriptTypesInTheActiveWindowAndItsButtonClosesIt) {
    ModalProbe d("probe");
    bool active = false;
    modal_expect(
        "probe",
        [&](QDialog& w) {
            active = QApplication::activeWindow() == &w && w.isVisible();
            QTest::keyClicks(d.box, "typed");
        },
        "OK");
    EXPECT_EQ(modal_run(&d), QDialog::Accepted);
    EXPECT_TRUE(active);
    EXPECT_EQ(d.box->Text(), "typed");
    EXPECT_FALSE(d.isVisible());
    EXPECT_TRUE(faults.empty());
    EXPECT_EQ(modal_take_log(), std::vector<std::string>{"probe"});
    EXPECT_EQ(modal_pending(), 0u);
}

TEST_F(ModalRunner, NestedWindowsTakeTheScriptsInOrder) {
    ModalProbe outer("outer");
    outer.nested = std::make_unique<ModalProbe>("inner");
    std::vector<std::string> seen;
    modal_expect(
        "outer", [&](QDialog&) { seen.push_back("outer"); }, "OK");
    modal_expect(
        "inner", [&](QDialog&) { seen.push_back("inner"); }, "Abbr");
    EXPECT_EQ(modal_run(&outer), QDialog::Accepted);
    EXPECT_EQ(outer.nested_result, QDialog::Rejected);
    EXPECT_EQ(seen, (std::vector<std::string>{"outer", "inner"}));
    EXPECT_TRUE(faults.empty());
}

// Each way a script can be wrong is a fault, and the window never stays open.
struct Misuse {
    const char* name;
    const char* expected_window;  // nullptr: nothing queued
    const char* close_button;
    bool disable_ok;
    const char* fault_start;
};
class ModalMisuse : public ModalRunner, public ::testing::WithParamInterface<Misuse> {};

TEST_P(ModalMisuse, FailsTheTestAndLeavesNoWindowOpen) {
    const Misuse& c = GetParam();
    ModalProbe d("probe");
    d.OK->setEnabled(!c.disable_ok);
    if (c.expected_window) modal_expect(c.expected_window, nullptr, c.close_button);
    modal_run(&d);
    EXPECT_FALSE(d.isVisible());
    ASSERT_FALSE(faults.empty());
    EXPECT_EQ(faults[0].rfind(c.fault_start, 0), 0u) << faults[0];
}

const Misuse kMisuse[] = {
    {"nothing_queued", nullptr, "", false, "window probe opened unexpectedly"},
    {"another_window_expected", "other", "OK", false, "window probe opened where other"},
    {"script_leaves_it_open", "probe", "", false, "window probe is still open"},
    {"close_button_disabled", "probe", "OK", true, "button OK of window probe cannot be clicked"},
    {"close_button_missing", "probe", "Nope", false, "window probe has no button Nope"},
};
INSTANTIATE_TEST_SUITE_P(Runner, ModalMisuse, ::testing::ValuesIn(kMisuse),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ModalRunner, AWindowThatClosesItselfNeedsNoScript) {
    ModalProbe d("progress");
    QTimer::singleShot(20, &d, [&] { d.accept(); });
    EXPECT_EQ(modal_run(&d, ModalEnds::Itself), QDialog::Accepted);
    EXPECT_TRUE(faults.empty());
    EXPECT_EQ(modal_take_log(), std::vector<std::string>{"progress"});
}

// A dialog whose show handler lets events run, as a long search on showing does: whatever is
// queued meanwhile (the user's OK, a script) arrives while the window is still being shown.
class SlowShowProbe : public ModalProbe {
  public:
    using ModalProbe::ModalProbe;
    bool show_done = false;
    int shows = 0;

  protected:
    void showEvent(QShowEvent* e) override {
        ModalProbe::showEvent(e);
        show_done = false;
        if (++shows == 1) QApplication::processEvents();
        show_done = true;
    }
};

// Should the modal show miss the close, only this ends it: the window shown and hidden once more
// ends any loop that waits for it, and the test fails instead of hanging.
void end_a_lost_show(SlowShowProbe& d, bool& lost) {
    QTimer::singleShot(10000, &d, [&d, &lost] {
        if (d.isVisible() || !QApplication::activeModalWidget()) return;
        lost = true;
        d.show();
        d.hide();
    });
}

TEST_F(ModalRunner, AWindowClosedWhileItIsShownEndsItsModalShow) {
    for (int answer : {int(QDialog::Accepted), int(QDialog::Rejected)}) {
        SlowShowProbe d("progress");
        bool lost = false;
        end_a_lost_show(d, lost);
        QTimer::singleShot(0, &d, [&] { d.done(answer); });
        EXPECT_EQ(modal_run(&d, ModalEnds::Itself), answer);
        EXPECT_FALSE(lost);
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(d.shows, 1);
        EXPECT_TRUE(faults.empty());
    }
}

TEST_F(ModalRunner, AScriptPlaysOnceTheWindowIsFullyShown) {
    SlowShowProbe d("probe");
    bool lost = false;
    end_a_lost_show(d, lost);
    bool shown_when_played = false;
    modal_expect(
        "probe", [&](QDialog&) { shown_when_played = d.show_done; }, "OK");
    EXPECT_EQ(modal_run(&d), QDialog::Accepted);
    EXPECT_TRUE(shown_when_played);
    EXPECT_FALSE(lost);
    EXPECT_TRUE(faults.empty());
}

TEST_F(ModalRunner, AScriptedWindowClosedBeforeItsScriptFailsTheTest) {
    SlowShowProbe d("probe");
    bool lost = false, played = false;
    end_a_lost_show(d, lost);
    modal_expect(
        "probe", [&](QDialog&) { played = true; }, "OK");
    QTimer::singleShot(0, &d, [&] { d.reject(); });
    EXPECT_EQ(modal_run(&d), QDialog::Rejected);
    EXPECT_FALSE(played);
    EXPECT_FALSE(lost);
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0].rfind("window probe closed while it was shown", 0), 0u) << faults[0];
}


// A question belongs to the owner its caller names while it is shown, else to the window of the
// innermost owner scope that is shown, else to the main window; the window system learns the owner as the
// question is shown.
TEST_F(ModalRunner, AQuestionBelongsToTheOwnerNamedElseToTheWindowWhoseWorkRuns) {
    QWidget main_w, map_w, hidden_w;
    main_w.show();
    map_w.show();
    QApplication::processEvents();
    dialogs_set_parent(&main_w);
    struct Case {
        const char* what;
        QWidget* scope;
        QWidget* named;
        QWidget* owner;
    };
    for (const Case& c : {Case{"none named", nullptr, nullptr, &main_w},
                          Case{"asked in the map window's work", &map_w, nullptr, &map_w},
                          Case{"named over the scope", &map_w, &main_w, &main_w},
                          Case{"the scope's window hidden", &hidden_w, nullptr, &main_w},
                          Case{"the window named hidden", &map_w, &hidden_w, &map_w}}) {
        SCOPED_TRACE(c.what);
        std::optional<DialogOwnerScope> scope;
        if (c.scope) scope.emplace(c.scope);
        const std::unique_ptr<QMessageBox> box = msg_box_window("?", mb_yes_no, "", c.named);
        EXPECT_EQ(dialog_owner(box.get()), c.owner);
        box->show();
        QApplication::processEvents();
        ASSERT_TRUE(box->windowHandle());
        EXPECT_EQ(box->windowHandle()->transientParent(), c.owner->windowHandle());
        box->hide();
    }
    EXPECT_EQ(dialog_owner_default(), &main_w);
    dialogs_set_parent(nullptr);
}

// A window with a parent run from the map window's work belongs to the map window, not to its
// parent; while it runs, what its handlers ask belongs to it; and its owner is set without
// making the widgets beside it under its parent native windows.
TEST_F(ModalRunner, AModalWindowBelongsToTheWindowWhoseWorkOpenedItAndOwnsWhatItAsks) {
    QWidget main_w, map_w;
    auto* face = new QLabel("face", &main_w);
    main_w.show();
    map_w.show();
    QApplication::processEvents();
    dialogs_set_parent(&main_w);
    ModalProbe d("probe");
    d.setParent(&main_w, d.windowFlags());
    QWidget *owner_seen = nullptr, *default_inside = nullptr;
    QWindow* transient = nullptr;
    modal_expect(
        "probe",
        [&](QDialog& w) {
            owner_seen = dialog_owner(&w);
            default_inside = dialog_owner_default();
            transient = w.windowHandle() ? w.windowHandle()->transientParent() : nullptr;
        },
        "OK");
    {
        const DialogOwnerScope scope(&map_w);
        EXPECT_EQ(modal_run(&d), QDialog::Accepted);
    }
    EXPECT_EQ(owner_seen, &map_w);
    EXPECT_EQ(transient, map_w.windowHandle());
    EXPECT_EQ(default_inside, &d);
    EXPECT_EQ(dialog_owner_default(), &main_w);
    EXPECT_EQ(face->internalWinId(), WId(0)) << "a widget beside the window became native";
    EXPECT_FALSE(QCoreApplication::testAttribute(Qt::AA_DontCreateNativeWidgetSiblings));
    EXPECT_TRUE(faults.empty());
    d.setParent(nullptr);
    dialogs_set_parent(nullptr);
}

// A window asked to run while it runs (a timer or a long operation's event run reaching its
// opener) is not run twice: the request ends at once as a cancel, uses no script, and the open
// window goes on to its own end.
TEST_F(ModalRunner, AWindowThatRunsIsNotRunAgain) {
    QtMessageLog messages;
    ModalProbe d("probe");
    EXPECT_FALSE(modal_running(&d));
    std::optional<int> second;
    bool running_inside = false;
    modal_expect(
        "probe",
        [&](QDialog&) {
            running_inside = modal_running(&d);
            QTimer::singleShot(0, &d, [&] { second = modal_run(&d); });
            while (!second) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
            QTest::keyClicks(d.box, "kept");
        },
        "OK");
    EXPECT_EQ(modal_run(&d), QDialog::Accepted);
    EXPECT_TRUE(running_inside);
    EXPECT_EQ(second, std::optional<int>(QDialog::Rejected));
    EXPECT_FALSE(modal_running(&d));
    EXPECT_EQ(d.box->Text(), "kept");
    EXPECT_TRUE(faults.empty()) << faults.front();
    EXPECT_EQ(modal_take_log(), std::vector<std::string>{"probe"});
    EXPECT_EQ(QtMessageLog::with("Recursive call"), std::vector<std::string>{});
    // Closed, it runs again as before.
    modal_expect("probe", nullptr, "Abbr");
    EXPECT_EQ(modal_run(&d), QDialog::Rejected);
    EXPECT_TRUE(faults.empty());
}

// A window asked for again while its first run closes (the request comes with the events of its
// hiding, before that run has returned) runs again at once, and each caller gets its own run's
// answer: the first the one its window gave as it closed, the second the one of the run it
// asked for. A window that hides first and answers once its closing work is done (as the search
// window does after its messages) still answers its own run.
struct Rerun {
    const char* name;
    std::function<void(QDialog&)> first;  // closes the first run (after its button, if any)
    const char* first_button;
    std::function<void(QDialog&)> second;
    const char* second_button;
    int first_answer, second_answer;
};
void PrintTo(const Rerun& r, std::ostream* o) {
    *o << r.name;
}
class ModalRerun : public ModalRunner, public ::testing::WithParamInterface<Rerun> {};

TEST_P(ModalRerun, EachCallerGetsItsOwnRunsAnswer) {
    const Rerun& c = GetParam();
    ModalProbe d("probe");
    struct AtHide : QObject {
        QDialog* d = nullptr;
        bool asked = false;
        std::optional<int> second;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Hide && !asked) {
                asked = true;
                second = modal_run(d);
            }
            return false;
        }
    } at_hide;
    at_hide.d = &d;
    d.installEventFilter(&at_hide);
    modal_expect("probe", c.first, c.first_button);
    modal_expect("probe", c.second, c.second_button);
    EXPECT_EQ(modal_run(&d), c.first_answer);
    d.removeEventFilter(&at_hide);
    EXPECT_EQ(at_hide.second, std::optional<int>(c.second_answer));
    EXPECT_EQ(d.result(), c.first_answer);
    EXPECT_FALSE(d.isVisible());
    EXPECT_FALSE(modal_running(&d));
    EXPECT_EQ(modal_take_log(), (std::vector<std::string>{"probe", "probe"}));
    EXPECT_EQ(modal_pending(), 0u);
    EXPECT_TRUE(faults.empty()) << faults.front();
}

void answer(QDialog& d, int code) {
    d.done(code);
}
// Hides, and answers after its closing work unless something answered meanwhile.
void hide_then_answer(QDialog& d) {
    d.hide();
    if (d.result() == 0) d.done(QDialog::Accepted);
}

const Rerun kRerun[] = {
    {"ok_then_cancel", nullptr, "OK", nullptr, "Abbr", QDialog::Accepted, QDialog::Rejected},
    {"cancel_then_ok", nullptr, "Abbr", nullptr, "OK", QDialog::Rejected, QDialog::Accepted},
    {"own_codes", [](QDialog& d) { answer(d, 3); }, "", [](QDialog& d) { answer(d, 4); }, "", 3, 4},
    {"hides_then_answers", hide_then_answer, "", [](QDialog& d) { answer(d, 4); }, "",
     QDialog::Accepted, 4},
};
INSTANTIATE_TEST_SUITE_P(Runner, ModalRerun, ::testing::ValuesIn(kRerun),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
