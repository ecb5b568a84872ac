// Start-up and shutdown rules that work on settings texts: language index, recent-file defaults,
// window place, column widths, list options, named files; the keys written at exit; the resize
// rules over the design layout; installing the delivered files.
#include "app/startup.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <cstdlib>

#include "app/Form1.h"
#include "app/layout.h"
#include "app/op.h"
#include "app/op_dispatch.h"
#include "app/sellang.h"
#include "app/shutdown.h"
#include "files/services.h"
#include "frame/help.h"
#include "frame/lang.h"
#include "frame/settings.h"
#include "platform/dialogs.h"
#include "platform/helpers.h"
#include "platform/ini.h"
#include "platform/modal.h"
#include "platform/single_instance.h"
#include "platform/system.h"
#include "platform/twips.h"
#include "test_support.h"

TEST(Startup, RecentFileDefaultsOnlyWhereEmpty) {
    std::string ini = ini_path();
    ini_write(ini, "Main", "Last_T0", std::string("/data/tour.t|Tour"));
    recent_file_defaults(ini);
    EXPECT_EQ(ini_get(ini, "Main", "Last_W0"), "sample.wp|Waypoints");
    EXPECT_EQ(ini_get(ini, "Main", "Last_T0"), "/data/tour.t|Tour");
    EXPECT_EQ(ini_get(ini, "Main", "Last_K0"), "sample.cal|maps");
}

struct PlaceCase {
    const char* name;
    const char* text;
    double left, top;
    int state;
    bool sized;
    double height, width;
};

class WindowPlaceTest : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(WindowPlaceTest, RestoresAndClampsOntoTheScreen) {
    const PlaceCase& c = GetParam();
    // Screen 19200 x 14400 twips (1280 x 960), designed width 6060, window height 5640.
    WindowPlace p = pos_main_parse(c.text, 19200, 14400, 6060, 5640);
    EXPECT_DOUBLE_EQ(p.left, c.left);
    EXPECT_DOUBLE_EQ(p.top, c.top);
    EXPECT_EQ(p.state, c.state);
    EXPECT_EQ(p.sized, c.sized);
    if (c.sized) {
        EXPECT_DOUBLE_EQ(p.height, c.height);
        EXPECT_DOUBLE_EQ(p.width, c.width);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Frame, WindowPlaceTest,
    ::testing::Values(
        PlaceCase{"Written", "1200.0 800.0 0,5640.0 6060.0", 1200, 800, 0, true, 5640, 6060},
        PlaceCase{"NegativeToZero", "-500 -20 0,5640.0 6060.0", 0, 0, 0, true, 5640, 6060},
        PlaceCase{"RightEdge", "18000 100 0,5640 6060", 19200 - 6060, 100, 0, true, 5640, 6060},
        PlaceCase{"BottomEdge", "100 12000 2,9000 9000", 100, 14400 - 5640, 2, true, 9000, 9000},
        PlaceCase{"SizeNotClamped", "0 0 0,30000 40000", 0, 0, 0, true, 30000, 40000},
        PlaceCase{"NoSize", "300 400 2", 300, 400, 2, false, 0, 0}),
    [](const ::testing::TestParamInfo<PlaceCase>& i) { return std::string(i.param.name); });

TEST(Startup, ColumnWidthsWithAndWithoutTheAltitudeColumn) {
    auto w = col_main_parse("1000.0 900.0 800.0 700.0 600.0 500.0 400.0 ", 8, true);
    ASSERT_EQ(w.size(), 8u);
    const double want[8] = {1000, 900, 500, 800, 700, 600, 500, 400};
    for (int k = 0; k < 8; ++k) {
        ASSERT_TRUE(w[k].has_value()) << k;
        EXPECT_DOUBLE_EQ(*w[k], want[k]) << k;
    }
    auto v = col_main_parse("1000.0 900.0 800.0 700.0 600.0 500.0 400.0 ", 8, false);
    EXPECT_DOUBLE_EQ(*v[2], 800);
    EXPECT_FALSE(v[7].has_value());  // the text ran out: column 8 keeps its width
    auto e = col_main_parse("", 8, true);
    for (auto& x : e) EXPECT_FALSE(x.has_value());
}

TEST(Startup, ListOptions) {
    auto o = list_options_parse(" 2 0 5");
    ASSERT_TRUE(o);
    EXPECT_EQ(o->sort, 2);
    EXPECT_EQ(o->posform, 0);
    EXPECT_EQ(o->datum, 5);
    EXPECT_FALSE(list_options_parse(""));
    // What no 16-bit index holds is no index (-1, which no list has).
    const std::pair<const char*, int> cases[] = {{"99999", -1}, {"1e30", -1},     {"-40000", -1},
                                                 {"32768", -1}, {"32767", 32767}, {"7", 7}};
    for (auto [text, want] : cases) {
        auto h = list_options_parse(std::string(text) + " " + text + " " + text);
        ASSERT_TRUE(h) << text;
        EXPECT_EQ(h->sort, want) << text;
        EXPECT_EQ(h->posform, want) << text;
        EXPECT_EQ(h->datum, want) << text;
    }
}

TEST(Startup, NamedFilesOnTheCommandLine) {
    std::string ini = ini_path();
    ini_write(ini, "Main", "Last_W0", std::string("/data/w/old.wp|Waypoints"));
    ini_write(ini, "Main", "Last_T0", std::string("/data/t/old.t|Track"));
    struct Case {
        const char* text;
        const char* wayp;
        const char* track;
    };
    const Case cases[] = {
        {"/home/u/Tour.WP", "/home/u/Tour.WP", ""},
        {"\"/home/u/a b.wp\" ignored", "/home/u/a b.wp", ""},
        {"x.wp", "/data/w/x.wp", ""},
        {"walk.t", "", "/data/t/walk.t"},
        {"notes.txt", "", ""},
        {"$$$res_gen$$$", "", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        wayp_file_pending.clear();
        track_file_pending.clear();
        // The named file (none here exists) reaches the file chooser, which stays open; without
        // a waypoint file the chooser offers the last one.
        std::string proposed_wayp, proposed_track;
        auto take = [](std::string& into) {
            return [&into](QDialog& d) {
                into = d.property("proposed").toString().toStdString();
                d.reject();
            };
        };
        modal_expect("selfil", take(proposed_wayp));
        if (*c.track) modal_expect("selfil", take(proposed_track));
        std::string t = c.text;
        wayp_open_named_file(t, true);
        EXPECT_EQ(proposed_wayp, *c.wayp ? c.wayp : "/data/w/old.wp") << c.text;
        EXPECT_EQ(proposed_track, c.track) << c.text;
        EXPECT_EQ(wayp_file_pending, "");
        EXPECT_EQ(track_file_pending, "");
    }
    wayp_file_pending.clear();
    track_file_pending.clear();
}

TEST(Startup, RelativeNamesOnTheCommandLineAreTakenFromTheStartFolder) {
    TempHome start;
    QDir().mkpath(QString::fromStdString(start.path() + "/walks"));
    write_all(start.path() + "/here.wp", "");
    QString before = QDir::currentPath();
    QDir::setCurrent(QString::fromStdString(start.path()));
    std::string canon = QDir::currentPath().toStdString();
    EXPECT_EQ(command_line_from_args({"walks/Tour 1.wp"}), canon + "/walks/Tour 1.wp");
    EXPECT_EQ(command_line_from_args({"here.wp"}), canon + "/here.wp");
    // A bare name not found here is left for the folder of the last waypoint file.
    EXPECT_EQ(command_line_from_args({"elsewhere.wp"}), "elsewhere.wp");
    EXPECT_EQ(command_line_from_args({"/data/a.wp"}), "/data/a.wp");
    EXPECT_EQ(command_line_from_args({"$$$res_gen$$$"}), "$$$res_gen$$$");
    EXPECT_EQ(command_line_from_args({}), "");
    QDir::setCurrent(before);
}

TEST(Startup, DeliveredFilesNeverOverwriteTheUsersCopy) {
    std::string home = prog_dir();
    TempHome data;  // a delivered-data folder of its own
    write_all(data.file("Datum.ins"), "delivered datum\n");
    write_all(data.file("symbol_2.ins"), "delivered symbols\n");
    write_all(data.file("Garmin.ini"), "delivered garmin\n");
    // TempHome set PELMORA_HOME to 'data'; the program folder of the test is the one before.
    setenv("PELMORA_HOME", home.c_str(), 1);
    std::string old_data = std::getenv("PELMORA_DATA") ? std::getenv("PELMORA_DATA") : "";
    setenv("PELMORA_DATA", data.path().c_str(), 1);
    EXPECT_NE(prog_dir(), data.path());
    write_all(prog_dir() + "/symbol_2.ini", "user symbols\n");

    install_delivered_files();
    EXPECT_EQ(read_all(prog_dir() + "/Datum.ini"), "delivered datum\n");
    EXPECT_EQ(read_all(prog_dir() + "/symbol_2.ini"), "user symbols\n");
    EXPECT_FALSE(file_exists(prog_dir() + "/Garmin.ini"));  // read from the delivery
    EXPECT_TRUE(file_exists(data.file("Datum.ins")));       // the delivery stays as it is
    setenv("PELMORA_DATA", old_data.c_str(), 1);
}

TEST(Shutdown, KeyTexts) {
    EXPECT_EQ(pos_main_text(1200, 800, 0, 5640, 6060), "1200.0 800.0 0,5640.0 6060.0");
    EXPECT_EQ(pos_main_text(0, 15.5, 2, 9000, 12000.25), "0.0 15.5 2,9000.0 12000.3");
    EXPECT_EQ(opt_key_text(2, 0, 5), " 2 0 5");
    EXPECT_EQ(opt_key_text(-1, 11, 0), "-1 11 0");
    EXPECT_EQ(pos_key_text({1200, 800}), "1200.0 800.0");
    EXPECT_EQ(pos_key_text({1200, 800, 4000, 6000}), "1200.0 800.0 4000.0 6000.0");
    EXPECT_EQ(col_key_text({1500, 900}), "1500.0 900.0 ");
}

TEST(Layout, ControlsFollowTheWindowEdges) {
    // A client area of 6060 x 5640 twips with controls placed as the main window's.
    QWidget client;
    client.resize(404, 376);
    auto* title = new QWidget(&client);
    title->setGeometry(12, 20, 381, 19);
    auto* profil = new QWidget(&client);
    profil->setGeometry(240, 0, 157, 13);  // left 3600: follows the right edge
    auto* frame = new QFrame(&client);
    frame->setObjectName("Rahmen1");
    frame->setGeometry(12, 48, 381, 289);
    auto* list = new QWidget(frame);
    list->setGeometry(16, 72, 369, 145);
    auto* count = new QWidget(frame);
    count->setGeometry(4, 8, 361, 13);
    auto* sort = new QWidget(frame);
    sort->setGeometry(12, 180, 133, 19);  // top 2700: follows the bottom edge
    auto* edit = new QPushButton(frame);
    edit->setGeometry(240, 176, 125, 21);  // both
    auto* routes = new QPushButton(&client);
    routes->setObjectName("Routen_akt");
    routes->setGeometry(88, 344, 141, 21);  // "_akt": follows the right edge too

    DesignLayout d;
    design_record(d, &client, frame, list);
    ASSERT_TRUE(d.recorded);
    EXPECT_EQ(d.design_width, 404 * 15);
    design_apply(d, 404 + 100, 376 + 60, frame, list, title, count);
    EXPECT_EQ(profil->pos(), QPoint(340, 0));
    EXPECT_EQ(sort->pos(), QPoint(12, 240));
    EXPECT_EQ(edit->pos(), QPoint(340, 236));
    EXPECT_EQ(routes->pos(), QPoint(188, 404));
    EXPECT_EQ(list->pos(), QPoint(16, 72));  // top 1080, left 240: stays
    EXPECT_EQ(frame->size(), QSize(481, 349));
    EXPECT_EQ(list->size(), QSize(469, 205));
    EXPECT_EQ(title->width(), 481);
    EXPECT_EQ(count->width(), 469);
    // Back to the designed size: everything where it was designed.
    design_apply(d, 404, 376, frame, list, title, count);
    EXPECT_EQ(sort->pos(), QPoint(12, 180));
    EXPECT_EQ(routes->pos(), QPoint(88, 344));
    EXPECT_EQ(frame->size(), QSize(381, 289));
}

TEST(Layout, MainWindowDoesNotShrinkBelowItsDesign) {
    Form1* f = form1();
    f->resize(tw_to_px(6060), tw_to_px(5640) + f->menuBar()->sizeHint().height());
    form1_design_record(f);  // as the start-up does it: before the window is shown
    EXPECT_EQ(form1_design.design_height, 5640);
    EXPECT_EQ(form1_design.design_width, 6060);
    f->show();
    do_events();
    QSize designed = f->size();
    f->resize(200, 150);
    EXPECT_EQ(f->size(), designed);
    f->resize(designed.width() + 90, designed.height() + 45);
    do_events();
    // zeich_akt (left 3540, "_akt") follows the right edge, the frame stretches.
    EXPECT_EQ(f->zeich_akt->x(), tw_to_px(3540) + 90);
    EXPECT_EQ(f->zeich_akt->y(), tw_to_px(5160) + 45);
    EXPECT_EQ(f->Rahmen1->width(), tw_to_px(5712) + 90);
    f->resize(designed);
    do_events();
    EXPECT_EQ(f->zeich_akt->pos(), QPoint(tw_to_px(3540), tw_to_px(5160)));
    // A size forced below the design (a window manager that ignores the minimum size) snaps
    // back, and the controls stay where they were designed.
    f->setMinimumSize(0, 0);
    f->resize(200, 150);
    do_events();
    EXPECT_EQ(f->size(), designed);
    EXPECT_EQ(f->zeich_akt->pos(), QPoint(tw_to_px(3540), tw_to_px(5160)));
    EXPECT_EQ(f->Rahmen1->width(), tw_to_px(5712));
    form1_design = DesignLayout();
    f->setMinimumSize(0, 0);
    f->hide();
}

namespace {
std::vector<std::string> help_opened;  // the URLs the help asked the browser to open
void help_record(const std::string& url) {
    help_opened.push_back(url);
}
}  // namespace

TEST(Layout, HelpMenuEntriesOpenTheirContexts) {
    std::vector<std::string>& opened = help_opened;
    opened.clear();
    auto* keep = help_opener;
    help_opener = help_record;
    TempHome data;
    QDir().mkpath(QString::fromStdString(data.path() + "/help"));
    write_all(data.path() + "/help/pelmora.html", "<html></html>");
    std::string old = std::getenv("PELMORA_DATA") ? std::getenv("PELMORA_DATA") : "";
    setenv("PELMORA_DATA", data.path().c_str(), 1);
    for (int i : {0, 1, 2, 7, 8, 9, 10, 11}) hilf_Click(i);
    setenv("PELMORA_DATA", old.c_str(), 1);
    help_opener = keep;
    std::vector<std::string> want;
    for (const char* c : {"", "#170", "#100", "#200", "#300", "#400", "#103"})
        want.push_back("file://" + data.path() + "/help/pelmora.html" + c);
    EXPECT_EQ(opened, want);
}

// A damaged settings file: list options and a window state beyond 16 bits are ignored like an
// index beyond its list; the start runs to its end, with the window place and the file chooser.
TEST(Startup, NumbersBeyond16BitsInTheMainKeysLetTheStartRunToItsEnd) {
    std::string ini = ini_path();
    ini_write(ini, "Main", "Lang3", std::string(" 0"));
    ini_write(ini, "Main", "Opt", std::string("99999 1 1e30"));
    ini_write(ini, "Main", "pos_main", std::string("1200.0 750.0 99999,6000.0 7000.0"));
    bool chooser = false;
    modal_expect("selfil", [&](QDialog& d) {
        chooser = true;
        d.reject();
    });
    Form1* f = form1();
    EXPECT_TRUE(Form_Load_steps(f, ""));
    EXPECT_TRUE(dialogs_take_log().empty());  // no fault
    EXPECT_EQ(f->posform->ListIndex(), 1);
    EXPECT_TRUE(form1_design.recorded);
    EXPECT_EQ(f->pos(), QPoint(tw_to_px(1200), tw_to_px(750)));
    EXPECT_FALSE(f->isMaximized());
    EXPECT_TRUE(chooser);  // the last step ran
    EXPECT_TRUE(f->isVisible());
    f->hide();
    form1_design = DesignLayout();
    f->setMinimumSize(0, 0);
    single_instance_stop();
}

// A datum table without a single datum (an empty file, or only its line of default datums) ends
// the start-up, as a missing file does: no window, no file chooser, and a message in the
// language of the texts (before: the English fault text "Datum.ini holds no datum in Form_Load
// at 13", in German too).
TEST(Startup, ADatumTableWithoutADatumEndsTheStartWithItsMessage) {
    for (const char* lang : {" 0", " 1"}) {
        for (const char* table : {"", "WGS 84,WGS 84,WGS 84\r\n", "x\r\n#Grid,WGS 84,9,0,1,0,0\r\n",
                                  "x\r#G,W,9,0,1,0,0\r"}) {
            SCOPED_TRACE(std::string(lang) + " " + table);
            std::string ini = ini_path();
            ini_write(ini, "Main", "Lang3", std::string(lang));
            write_all(prog_dir() + "/Datum.ini", table);
            Form1* f = form1();
            f->hide();
            EXPECT_FALSE(Form_Load_steps(f, ""));
            auto log = dialogs_take_log();
            ASSERT_EQ(log.size(), 1u);
            EXPECT_EQ(log[0].prompt, res_text(1026));
            EXPECT_EQ(log[0].prompt.find("Form_Load"), std::string::npos);
            EXPECT_NE(log[0].prompt.find(lang_index == 1 ? "Kartendatum" : "holds no datum"),
                      std::string::npos);
            EXPECT_FALSE(f->isVisible());
            single_instance_stop();
        }
    }
}

// A stored language beyond the file's languages starts in the first one, and its menu entry is
// ticked, also when texts were fetched before the stored language was read.
TEST(Startup, AStoredLanguageBeyondTheFileStartsInTheFirstLanguage) {
    std::string ini = ini_path();
    ini_write(ini, "Main", "Lang3", std::string(" 7"));
    res_text(11);  // the language file is read already
    modal_expect("selfil", [](QDialog& d) { d.reject(); });
    Form1* f = form1();
    EXPECT_TRUE(Form_Load_steps(f, ""));
    dialogs_take_log();
    EXPECT_EQ(lang_index, 0);
    EXPECT_EQ(res_text(1650), "Name");
    ASSERT_FALSE(f->m_lang_sel.empty());
    EXPECT_TRUE(f->m_lang_sel[0]->isChecked());
    f->hide();
    form1_design = DesignLayout();
    f->setMinimumSize(0, 0);
    single_instance_stop();
}

// A program folder that cannot be made (its parent is a file) is named, and the start ends.
TEST(Startup, AProgramFolderThatCannotBeCreatedIsNamed) {
    const std::string home = std::getenv("PELMORA_HOME");
    write_all(home + "/blocker", "a file, not a folder");
    const std::string bad = home + "/blocker/pelmora";
    setenv("PELMORA_HOME", bad.c_str(), 1);
    Form1* f = form1();
    bool started = Form_Load_steps(f, "");
    setenv("PELMORA_HOME", home.c_str(), 1);
    EXPECT_FALSE(started);
    auto log = dialogs_take_log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].prompt, res_text(1015, bad));
    EXPECT_FALSE(f->isVisible());
    QDir::setCurrent(QString::fromLocal8Bit(home));
}

TEST(Startup, FirstStartOnAnEmptyProgramFolder) {
    std::string ini = ini_path();
    ASSERT_FALSE(file_exists(ini));
    // The language dialog of the first run: the user picks the second language.
    bool asked = false;
    modal_expect<sellang>(
        [&](sellang& d) {
            ASSERT_GE(d.sel.size(), 2u);
            asked = true;
            QTest::mouseClick(d.sel[1], Qt::LeftButton, {}, QPoint(6, d.sel[1]->height() / 2));
        },
        "OKButton");
    // The start-up shows the file chooser for a waypoint file; the user cancels it.
    modal_expect("selfil", [](QDialog& d) { d.reject(); });
    Form1* f = form1();
    // A first start meets the main window as a new process has it: the choices that start-up
    // fills are empty (an earlier test in this process may have started the program already).
    f->posform->Clear();
    f->refp->Clear();
    EXPECT_TRUE(Form_Load_steps(f, ""));
    EXPECT_TRUE(asked);
    EXPECT_TRUE(dialogs_take_log().empty());
    EXPECT_EQ(ini_get(ini, "Main", "Lang3"), "1");
    EXPECT_EQ(ini_get(ini, "Main", "Last_W0"), "sample.wp|Waypoints");
    EXPECT_EQ(ini_get(ini, "Main", "Last_T0"), "sample.t|Track");
    EXPECT_EQ(ini_get(ini, "Main", "Last_K0"), "sample.cal|maps");
    EXPECT_TRUE(file_exists(prog_dir() + "/Datum.ini"));
    EXPECT_NE(ini_get(ini, "Main", "Pr_act"), "");  // the first profile was made
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->windowTitle(), "Pelmora");
    EXPECT_TRUE(form1_design.recorded);
    EXPECT_EQ(f->posform->ListIndex(), 0);
    EXPECT_EQ(f->refp->Text(), " ");  // no reference point chosen
    f->hide();
    form1_design = DesignLayout();
    f->setMinimumSize(0, 0);
    single_instance_stop();
}

// A file handed over in the moment the operation window hides itself at the end of an operation
// (the hand-over waited for the operation; its try came with the events of the closing, after a
// last stretch without events) is opened once the operation is over, and opened after the
// requester of the operation has taken its result.
TEST(Startup, AFileHandedOverAsTheOperationEndsIsOpened) {
    wayp_file_pending.clear();
    Form1* f = form1();
    f->show();
    startup_finished = true;
    const std::string wp = prog_dir() + "/b.wp";
    write_all(wp, read_all(PELMORA_BINARY_DIR "/data/sample.wp"));
    std::vector<std::string> opened;
    struct AtHide : QObject {
        std::string file;
        bool fired = false;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Hide && !fired) {
                fired = true;
                handover_received(file);
            }
            return false;
        }
    } at_hide;
    at_hide.file = wp;
    {
        OpFake fake("W_O", [&](const std::string&) {
            opened.push_back(wayp_file_pending.empty() ? wayp_datei : wayp_file_pending);
        });
        op()->installEventFilter(&at_hide);
        op_request("W_O");
        op()->removeEventFilter(&at_hide);
        EXPECT_EQ(opened.size(), 1u);  // not inside the first operation's run
        const int64_t end = mono_ms() + 10000;
        while (opened.size() < 2 && mono_ms() < end) do_events_for(20);
    }
    ASSERT_TRUE(at_hide.fired);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1], wp);
    op2()->OK_Click();
    f->hide();
}

TEST(Startup, AHandedOverFileWaitsForTheRunningOperation) {
    // The hand-over makes the file pending for the file-open command only once the operation
    // has ended.
    wayp_file_pending.clear();
    Form1* f = form1();
    f->show();
    startup_finished = true;
    size_t during = 99;
    {
        OpFake fake("W_O", [&](const std::string&) {
            handover_received("/data/b.wp");
            do_events_for(50);
            during = wayp_file_pending.size();
        });
        op_request("W_O");
    }
    EXPECT_EQ(during, 0u);  // not while the operation runs
    // Then the open command takes it to the file chooser (which stays open: no such file).
    std::string proposed;
    modal_expect("selfil", [&](QDialog& d) {
        proposed = d.property("proposed").toString().toStdString();
        d.reject();
    });
    int64_t end = mono_ms() + 30000;
    while (proposed.empty() && mono_ms() < end) do_events_for(20);
    EXPECT_EQ(proposed, "/data/b.wp");
    EXPECT_EQ(wayp_file_pending, "");
    op2()->OK_Click();
    f->hide();
}
