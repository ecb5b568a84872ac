// The main window's file commands through its menu entries, and files dropped on the window.
#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include "app/Form1_list.h"
#include "app/Form1_menus.h"
#include "app/services.h"
#include "files/file_op.h"
#include "frame/lang.h"
#include "files/selfil.h"
#include "files/t_codec.h"
#include "files_fixture.h"
#include "mapwin/services.h"
#include "frame/settings.h"
#include "platform/helpers.h"
#include "platform/ini.h"
#include "platform/modal.h"
#include "tracks/track_store.h"

namespace {
class Menus : public FileTest {
  protected:
    void SetUp() override {
        FileTest::SetUp();
        selfil_reset();
        static bool connected = false;
        if (!connected) form1_menus_connect(form1());
        connected = true;
        track_store_reset();
        add("ALPHA", 47.1, 8.1);
        end_batch(1);
        file = home.file("one.wp");
        ASSERT_EQ(save(file, "WR"), "OK");
        clear_list();
        wayp_modified = 0;
    }
    // The file chooser that opens next takes 'path' and OK.
    static void choose(const std::string& path) {
        modal_expect<class selfil>([path](class selfil& d) {
            d.filnam->lineEdit()->setText(QString::fromStdString(path));
            QTest::mouseClick(d.OK[0], Qt::LeftButton);
        });
    }
    // Sends a drag and a drop of 'files' to the list's face; returns whether the drag was taken.
    static bool drop(const std::vector<std::string>& files) {
        QMimeData m;
        QList<QUrl> urls;
        for (const std::string& f : files) urls << QUrl::fromLocalFile(QString::fromStdString(f));
        m.setUrls(urls);
        QWidget* target = form1()->Waypl2->viewport();
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &m, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        bool taken = enter.isAccepted();
        if (taken) {
            QDropEvent d(QPointF(5, 5), Qt::CopyAction, &m, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(target, &d);
        }
        return taken;
    }
    TempHome home;
    std::string file;
};
}  // namespace

TEST_F(Menus, OpeningIntoAnEmptyListMakesTheFileCurrent) {
    choose(file);
    form1()->Wayp_Datei_lesen->trigger();
    EXPECT_EQ(wayp_last, 0);
    EXPECT_EQ(wayp_datei, file);
    EXPECT_EQ(form1()->filnam->Caption(), "one.wp");
}

TEST_F(Menus, AddingKeepsOnlyTheFolderAndReplacingAsksToSave) {
    add("ZULU", 40, 5);
    end_batch(1);
    wayp_modified = -1;
    // The changed list: "No" to saving; then "Yes" adds the file.
    dialogs_expect_msg(id_no);
    choose(file);
    dialogs_expect_msg(id_yes);
    form1()->Wayp_Datei_lesen->trigger();
    auto log = dialogs_take_log();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].prompt, res_text(1030, res_text(1061)));  // a list without a file: "untitled"
    EXPECT_EQ(log[1].prompt, res_text(1290, "one.wp"));
    EXPECT_EQ(log[1].title, res_text(3430));
    EXPECT_EQ(wayp_last, 1);
    EXPECT_EQ(wayp_datei, home.path() + "/");
    // A save now asks for a file: the current file is only a folder.
    modal_expect<class selfil>([](class selfil& d) {
        EXPECT_EQ(d.filnam->Text(), "");
        static_cast<QDialog&>(d).reject();
    });
    form1()->Wayp_Datei_Speich[0]->trigger();
}

// A waypoint file cut inside its third record, opened into an empty list in each language: the
// two whole waypoints are listed, counted and reported in the language in use, and the list
// belongs to no file, so that neither a save nor the end of the program writes the two over the
// damaged file without asking where to write.
TEST_F(Menus, ADamagedFileIsReadInPartAndBelongsToNoFile) {
    const std::string three = home.file("three.wp");
    const std::string cut = home.file("cut.wp");
    add("ALPHA", 47.1, 8.1);
    add("BRAVO", 47.2, 8.2);
    end_batch(1);
    const std::string two = home.file("two.wp");
    ASSERT_EQ(save(two, "WR"), "OK");
    add("DELTA", 47.3, 8.3);
    end_batch(1);
    ASSERT_EQ(save(three, "WR"), "OK");
    const std::string whole = read_all(three);
    const size_t record = whole.size() - read_all(two).size();
    const std::string damaged = whole.substr(0, whole.size() - record / 2);
    for (int16_t lang : {int16_t{0}, int16_t{1}}) {
        SCOPED_TRACE(lang);
        lang_index = lang;
        clear_list();
        wayp_modified = 0;
        wayp_datei.clear();
        write_all(cut, damaged);
        choose(cut);
        dialogs_expect_msg(id_ok);
        form1()->Wayp_Datei_lesen->trigger();
        auto log = dialogs_take_log();
        ASSERT_EQ(log.size(), 1u);
        const std::string& said = log[0].prompt;
        const size_t at = said.find_first_of("0123456789");
        ASSERT_NE(at, std::string::npos) << said;
        const std::string byte = said.substr(at, said.find_first_not_of("0123456789", at) - at);
        EXPECT_EQ(said, res_text(2435, "cut.wp", byte));
        EXPECT_GT(std::stoul(byte), read_all(two).size() - record);
        EXPECT_LE(std::stoul(byte), damaged.size());
        EXPECT_EQ(names(), (std::vector<std::string>{"ALPHA", "BRAVO"}));
        EXPECT_EQ(form1()->anz->Caption(), " 2");  // the count as the list shows it
        EXPECT_EQ(op_result_text(),
                  res_text(2530, res_count(2, 2531, 2532), res_count(0, 2533, 2534)));
        EXPECT_EQ(wayp_datei, home.path() + "/");
        EXPECT_EQ(form1()->filnam->Caption(), "");
        EXPECT_EQ(wayp_modified, -1);
        // The chooser does not propose the damaged file as the one to open again.
        EXPECT_NE(feld_nr(ini_get(ini_path(), "Main", "Last_W0"), '|', 1), cut);
        // Saving asks where to write, with no name proposed.
        modal_expect<class selfil>([](class selfil& d) {
            EXPECT_EQ(d.filnam->Text(), "");
            static_cast<QDialog&>(d).reject();
        });
        form1()->Wayp_Datei_Speich[0]->trigger();
        EXPECT_EQ(read_all(cut), damaged);
    }
    lang_index = 0;
}

// The same for a track file cut inside a point: the points before the cut form the track, which
// belongs to no file and counts as changed.
TEST_F(Menus, ADamagedTrackFileIsReadInPartAndBelongsToNoFile) {
    const std::string cut = home.file("cut.t");
    write_all(cut, read_all(fixture_path("files/t_cut.t")));
    choose(cut);
    dialogs_expect_msg(id_ok);
    Track_Datei_lesen_Click();
    auto log = dialogs_take_log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].prompt.rfind("cut.t ", 0), 0u) << log[0].prompt;
    EXPECT_EQ(log[0].prompt.find(" in D_T_Lesen"), std::string::npos);
    EXPECT_EQ(track_last, 0);
    EXPECT_EQ(op_result_text(), res_text(2410, res_count(1, 2535, 2536)));
    EXPECT_EQ(track_datei, home.path() + "/");
    EXPECT_EQ(track_modified, -1);
    EXPECT_NE(feld_nr(ini_get(ini_path(), "Main", "Last_T0"), '|', 1), cut);
    EXPECT_EQ(read_all(cut), read_all(fixture_path("files/t_cut.t")));
}

// With the map window shown, the map is drawn again once the file is read, so that it shows the
// waypoints of the list.
TEST_F(Menus, OpeningAFileRedrawsTheShownMapOnceTheFileIsRead) {
    std::vector<int32_t> seen;
    OpFake draw("ZEI", [&](const std::string& target) {
        EXPECT_EQ(target, "0");
        seen.push_back(wayp_last);
    });
    for (int shown : {0, 1, 2}) {
        SCOPED_TRACE(shown);
        seen.clear();
        clear_list();
        map_window_state = static_cast<int16_t>(shown);
        choose(file);
        form1()->Wayp_Datei_lesen->trigger();
        // One pass, after the waypoint of the file is in the list.
        EXPECT_EQ(seen, shown ? std::vector<int32_t>{0} : std::vector<int32_t>{});
    }
    map_window_state = 0;
}

TEST_F(Menus, DropsOpenTheFirstOwnFileOnly) {
    std::string track = home.file("walk.t");
    std::string t;
    t_write_header(t, "Walk");
    t_write_point(t, {1, 2, 3, 0, "", 5});
    write_all(track, t);
    EXPECT_FALSE(drop({home.file("notes.txt")}));
    // The .wp first: only it opens, without the chooser showing (the file exists).
    EXPECT_TRUE(drop({file, track}));
    EXPECT_EQ(wayp_last, 0);
    EXPECT_EQ(track_last, -1);
    EXPECT_EQ(wayp_datei, file);
    // A ".T" file (any case) goes to the track.
    std::string upper = home.file("WALK2.T");
    write_all(upper, t);
    EXPECT_TRUE(drop({upper}));
    EXPECT_EQ(track_last, 0);
    EXPECT_EQ(track_datei, upper);
    EXPECT_EQ(track_titel, "Walk");
}

TEST(MenuRules, DropEffectAndTheRouteWarning) {
    EXPECT_EQ(drop_effect({"/a/b.WP"}), 1);
    EXPECT_EQ(drop_effect({"/a/b.t", "/a/c.txt"}), 1);
    EXPECT_EQ(drop_effect({"/a/b.txt", "/a/c.wp"}), 0);
    EXPECT_EQ(drop_effect({}), 0);
    auto marked = [](const std::string& n) { return n == "A" ? 1 : n == "B" ? 0 : -1; };
    std::vector<std::vector<std::string>> rts = {{"A", "C"}, {"A", "B"}};
    EXPECT_FALSE(send_route_warning(true, false, false, false, rts, marked));  // Garmin
    EXPECT_TRUE(send_route_warning(true, true, false, false, rts, marked));
    EXPECT_FALSE(send_route_warning(true, true, true, false, rts, marked));
    EXPECT_TRUE(send_route_warning(true, true, true, true, rts, marked));  // B is not marked
    EXPECT_FALSE(send_route_warning(true, true, true, true, {{"A", "C"}}, marked));
    EXPECT_FALSE(send_route_warning(false, true, false, false, rts, marked));
}

// The program reads a waypoint file, the user puts the result away with Esc where the keys are
// (the main window: the result does not take them) and opens the next file: the list was not
// changed, so the file chooser comes at once, with no question to save the list.
TEST_F(Menus, EscOnTheResultOfAReadLeavesTheListUnchanged) {
    const std::string sample = home.file("sample.wp");
    write_all(sample, read_all(PELMORA_BINARY_DIR "/data/sample.wp"));
    Form1* f = form1();
    list_commands_connect();  // as the start-up wires the list
    f->show();
    QApplication::setActiveWindow(f);
    choose(sample);
    form1()->Wayp_Datei_lesen->trigger();
    ASSERT_TRUE(op2()->isVisible());
    EXPECT_EQ(op_result_text(),
              res_text(2530, res_count(6, 2531, 2532), res_count(1, 2533, 2534)));
    EXPECT_TRUE(dialogs_take_log().empty());
    for (QWidget* focus : {static_cast<QWidget*>(f->wayp_titel), static_cast<QWidget*>(f->Waypl2)}) {
        SCOPED_TRACE(focus->objectName().toStdString());
        op2()->show();
        focus->setFocus();
        QTest::keyClick(focus, Qt::Key_Escape);
        EXPECT_FALSE(op2()->isVisible());
        EXPECT_EQ(wayp_modified, 0);
    }
    bool chooser = false;
    modal_expect<class selfil>([&](class selfil& d) {
        chooser = true;
        static_cast<QDialog&>(d).reject();
    });
    form1()->Wayp_Datei_lesen->trigger();
    EXPECT_TRUE(chooser);
    EXPECT_TRUE(dialogs_take_log().empty());
    f->hide();
}
