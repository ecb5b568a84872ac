// The drawing panel's track commands picked from its menus as a user does: the receiver's track
// read and send (the operations themselves stand in as fakes), a track file opened to append or
// to replace, the split option and the title box.
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include "app/Form1.h"
#include "app/Form1_menus.h"
#include "app/services.h"
#include "files/file_op.h"
#include "files/selfil.h"
#include "files/services.h"
#include "files/t_codec.h"
#include "frame/lang.h"
#include "frame/settings.h"
#include "live_fixture.h"
#include "mapwin/services.h"
#include "mapwin/zeich_st.h"
#include "platform/dialogs.h"
#include "platform/helpers.h"
#include "platform/modal.h"
#include "receiver/garmin_xfer.h"
#include "render/drawing_state.h"
#include "render/map_canvas.h"
#include "test_support.h"
#include "tracks/auswert.h"
#include "tracks/live_pos.h"
#include "tracks/services.h"
#include "tracks/zeich_pu.h"

namespace {

class TrackMenu : public LiveTest {
  protected:
    class zeich_st* f = nullptr;
    TempHome home;

    void SetUp() override {
        LiveTest::SetUp();
        zeich_pu_destroy();
        selfil_reset();
        profile_name = "Standard";
        zeich_akt_Click();
        f = zeich_st();
        QApplication::processEvents();
    }
    void TearDown() override {
        zeich_st_destroy();
        zeich_pu_destroy();
    }
    static bool pick(QMenu* menu, QAction* entry) { return menu_pick(menu, entry); }
    std::string track_file(const std::string& name) {
        std::string t;
        t_write_header(t, "Walk");
        t_write_point(t, {semi(48.1), semi(11.5), 0, 0, "", 500});
        t_write_point(t, {semi(48.2), semi(11.6), 0, 0, "", 510});
        const std::string path = home.file(name);
        write_all(path, t);
        return path;
    }
    // The two menu entries of the receiver's track read: the panel's and the main window's.
    struct ReadEntry {
        const char* name;
        QMenu* menu;
        QAction* entry;
    };
    std::vector<ReadEntry> read_entries() {
        form1_menus_connect(form1());
        return {{"panel", f->gar, f->Track_Garmin_lesen},
                {"main window", form1()->gar, form1()->T_Garmin_Lesen}};
    }
    static std::vector<std::string> prompts() {
        std::vector<std::string> r;
        for (const DialogQuestion& q : dialogs_take_log()) r.push_back(q.prompt);
        return r;
    }
};

struct ReadCase {
    const char* name;
    int points;                 // track before the read
    bool changed;               // and changed since saved
    std::vector<int> answers;   // to the questions in turn
    std::vector<int> asked;     // text numbers of the questions
    bool read;                  // "T_L" ran
    int points_after;           // the fake read adds one point
    bool emptied;               // the track and its file name were dropped
};

TEST_F(TrackMenu, ReadingFromTheReceiverAsksWhatBecomesOfTheTrack) {
    const ReadCase cases[] = {
        {"no track: no question", 0, false, {}, {}, true, 1, false},
        {"Yes appends", 2, true, {id_yes}, {1290}, true, 3, false},
        {"No on a saved track replaces it", 2, false, {id_no}, {1290}, true, 1, true},
        {"No on a changed track offers to save first",
         2,
         true,
         {id_no, id_no},
         {1290, 1060},
         true,
         1,
         true},
        {"Cancel at the save question keeps all",
         2,
         true,
         {id_no, id_cancel},
         {1290, 1060},
         false,
         2,
         false},
        {"Cancel keeps all", 2, true, {id_cancel}, {1290}, false, 2, false},
    };
    int reads = 0;
    OpFake fake("T_L", [&](const std::string&) {
        ++reads;
        track_append(tp_at(500, 0, 2000));
    });
    for (const ReadEntry& e : read_entries())
        for (const ReadCase& c : cases) {
            SCOPED_TRACE(std::string(e.name) + ": " + c.name);
            track_store_reset();
            for (int i = 0; i < c.points; ++i) track_append(tp_at(100.0 * i, 0, 1000 + i));
            track_modified = c.changed ? -1 : 0;
            track_datei = "/data/walk.t";
            track_titel = "Walk";
            f->track_titel->SetText("Walk");
            live_stop = 0;
            reads = 0;
            if (c.points > 0) {
                f->zeigen_t->SetValue(1);
                f->zeich_pu->Edit_t_Click();  // editing: a replaced track closes the frame
            }
            for (int a : c.answers) dialogs_expect_msg(a);
            ASSERT_TRUE(pick(e.menu, e.entry));
            std::vector<std::string> want;
            for (int n : c.asked)
                want.push_back(n == 1290 ? res_text(1290, res_text(1291, "Garmin"))
                                         : res_text(1060, "walk.t"));
            EXPECT_EQ(prompts(), want);
            EXPECT_EQ(reads, c.read ? 1 : 0);
            EXPECT_EQ(live_stop, c.read ? -1 : 0);
            EXPECT_EQ(track_last + 1, c.points_after);
            EXPECT_EQ(track_datei, c.emptied ? "" : "/data/walk.t");
            EXPECT_EQ(f->track_titel->Text(), c.emptied ? "" : "Walk");
            if (c.emptied) {
                EXPECT_EQ(f->filnam->Caption(), res_text(3730));
                EXPECT_EQ(track_edit_on, 0);
            }
            if (track_edit_on) f->zeich_pu->schliess_pu_Click();
        }
}

TEST_F(TrackMenu, SendingStopsTheLivePositionAndRunsTheSend) {
    track_append(tp_at(0, 0, 1000));
    std::vector<std::string> codes;
    OpFake fake("T_S", [&](const std::string&) { codes.push_back("T_S"); });
    live_stop = 0;
    ASSERT_TRUE(pick(f->gar, f->Track_Garmin_Speichern));
    EXPECT_EQ(codes, std::vector<std::string>{"T_S"});
    EXPECT_EQ(live_stop, -1);
    EXPECT_TRUE(dialogs_take_log().empty());
}

TEST_F(TrackMenu, AFileAppendedLeavesOnlyItsFolderAndAReplacedOneNamesTheTrack) {
    const std::string path = track_file("walk.t");
    struct Row {
        int answer;
        int points_after;
        std::string datei, label;
    } const rows[] = {
        {id_yes, 3, home.path() + "/", res_text(1820, "")},
        {id_no, 2, path, res_text(1820, "walk.t")},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.answer == id_yes ? "append" : "replace");
        track_store_reset();
        track_append(tp_at(0, 0, 1000));
        track_datei = "";
        live_stop = 0;
        // A file handed over (dropped or named on the command line) opens without the chooser;
        // the question about the existing track still comes.
        track_file_pending = path;
        dialogs_expect_msg(r.answer);
        ASSERT_TRUE(pick(f->datei, f->Track_datei_lesen));
        const std::vector<DialogQuestion> q = dialogs_take_log();
        ASSERT_EQ(q.size(), 1u);
        EXPECT_EQ(q[0].prompt, res_text(1290, "walk.t"));
        EXPECT_EQ(q[0].title, res_text(3430));
        EXPECT_EQ(track_last + 1, r.points_after);
        EXPECT_EQ(track_datei, r.datei);
        EXPECT_EQ(f->filnam->Caption(), r.label);
        EXPECT_EQ(live_stop, -1);
        EXPECT_TRUE(track_file_pending.empty());
    }
}

// Hand drawing from the file menu on a map window never shown: the map is drawn first, the
// frame opens with hand drawing on, and Yes starts a new track under the untitled title and the
// file label "Man", which the new track's file then carries.
TEST_F(TrackMenu, HandDrawingFromTheMenuStartsANewTrackUnderItsOwnTitle) {
    track_file_pending = track_file("walk.t");
    ASSERT_TRUE(pick(f->datei, f->Track_datei_lesen));
    ASSERT_EQ(track_last, 1);
    ASSERT_EQ(f->track_titel->Text(), "Walk");
    track_modified = 0;
    if (zeich_form) zeich_form->hide();
    map_window_state = 0;
    dialogs_expect_msg(id_yes);
    ASSERT_TRUE(pick(f->datei, f->m_hand));
    EXPECT_EQ(prompts(), std::vector<std::string>{res_text(5731) + "\r\n\r\n" + res_text(5732)});
    ASSERT_NE(zeich_form, nullptr);
    EXPECT_TRUE(zeich_form->isVisible()) << "the map window is drawn first";
    EXPECT_NE(map_window_state, 0);
    EXPECT_GT(drawing_scale, 0);
    EXPECT_EQ(f->zeich_pu->handz->Value(), 1);
    EXPECT_EQ(f->zeigen_t->Value(), 1);
    EXPECT_TRUE(f->zeich_pu->isVisible());
    EXPECT_EQ(track_edit_on, -1);
    EXPECT_EQ(track_last, -1);
    EXPECT_EQ(track_datei, "");
    EXPECT_EQ(track_titel, res_text(1330));
    EXPECT_EQ(f->track_titel->Text(), res_text(1330));
    EXPECT_TRUE(f->track_titel->isVisible());
    EXPECT_EQ(f->filnam->Caption(), "Man");

    // Two points clicked on the map, then saved under a new name: the file has the new title.
    for (double x : {60.0, 90.0})
        QTest::mouseClick(zeich_form, Qt::LeftButton, {}, map_canvas().to_px(x, 80).toPoint());
    ASSERT_EQ(track_last, 1);
    const std::string path = home.file("drawn.t");
    modal_expect<class selfil>([path](class selfil& d) {
        d.filnam->lineEdit()->setText(QString::fromStdString(path));
        QTest::mouseClick(d.OK[0], Qt::LeftButton);
    });
    ASSERT_TRUE(pick(f->datei, f->Track_Datei_speich[1]));
    const TDecoded t = t_decode(read_all(path));
    EXPECT_EQ(t.points.size(), 2u);
    EXPECT_EQ(t.title, res_text(1330));
}

// What the answers to hand drawing leave: No keeps the track and its title (points go in after
// the current one), and Cancel at the save question of a changed track keeps it all and hand
// drawing off.
TEST_F(TrackMenu, HandDrawingKeepsTheTrackUnlessTheUserStartsANewOne) {
    struct Row {
        const char* name;
        bool changed;
        std::vector<int> answers;
        int16_t handz;  // afterwards
    } const rows[] = {
        {"No keeps the track", false, {id_no}, 2},
        {"Cancel at the save question keeps it", true, {id_yes, id_cancel}, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        if (track_edit_on) f->zeich_pu->schliess_pu_Click();
        track_store_reset();
        track_append(tp_at(0, 0, 1000));
        track_append(tp_at(100, 0, 1010));
        track_set_point(0);
        track_modified = r.changed ? -1 : 0;
        track_datei = "/data/walk.t";
        f->track_titel->SetText("Walk");
        f->filnam->SetCaption(res_text(1820, "walk.t"));
        for (int a : r.answers) dialogs_expect_msg(a);
        ASSERT_TRUE(pick(f->datei, f->m_hand));
        const std::vector<std::string> asked = prompts();
        EXPECT_EQ(asked.size(), r.answers.size());
        // The save question names the track file by its title, as the track menu's does.
        if (r.changed && asked.size() == 2) {
            EXPECT_EQ(asked[1], res_text(1060, "walk.t"));
        }
        EXPECT_EQ(track_last, 1);
        EXPECT_EQ(track_datei, "/data/walk.t");
        EXPECT_EQ(track_titel, "Walk");
        EXPECT_EQ(f->filnam->Caption(), res_text(1820, "walk.t"));
        EXPECT_EQ(f->zeich_pu->handz->Value(), r.handz);
        EXPECT_EQ(track_edit_on, -1);
    }
    f->zeich_pu->handz->SetValue(0);
    track_modified = 0;
}

// Yes to a new track when hand drawing starts: the undo of a deletion on the old track goes with
// it, as on every other path that replaces the track (before, Edit Track > Undo put the old
// track back over the drawn points).
TEST_F(TrackMenu, ANewHandDrawnTrackCannotBeUndoneIntoTheOldOne) {
    for (int i = 0; i < 4; ++i) track_append(tp_at(100.0 * i, 0, 1000 + i));
    track_datei = "/data/walk.t";
    f->zeigen_t->SetValue(1);
    f->zeich_pu->Edit_t_Click();
    track_set_point(1);
    dialogs_expect_msg(id_ok);  // keep the deletion
    ASSERT_TRUE(pick(f->zeich_pu->loeschen, f->zeich_pu->loesch[0]));
    ASSERT_EQ(track_last, 2);
    ASSERT_TRUE(f->zeich_pu->loesch[7]->isEnabled());
    track_modified = 0;
    dialogs_expect_msg(id_yes);  // a new track
    QTest::mouseClick(f->zeich_pu->handz, Qt::LeftButton, {}, QPoint(8, 8));
    ASSERT_EQ(f->zeich_pu->handz->Value(), 1);
    ASSERT_EQ(track_last, -1);
    prompts();
    // The points drawn on the map.
    track_append(tp_at(1000, 0, 5000));
    track_append(tp_at(1100, 0, 5010));
    EXPECT_FALSE(pick(f->zeich_pu->loeschen, f->zeich_pu->loesch[7]));
    ASSERT_EQ(track_last, 1);
    EXPECT_EQ(track_points[0].time, 5000);
    EXPECT_EQ(track_points[1].time, 5010);
    f->zeich_pu->handz->SetValue(0);
    f->zeich_pu->schliess_pu_Click();
}

// The receiver's track read drops the undo of a deletion only when it replaced the track or
// points came in; a read that brought nothing to the track kept leaves the undo to the user
// (before, any read dropped it).
TEST_F(TrackMenu, AReceiverReadDropsTheUndoOnlyWhenItChangedTheTrack) {
    struct Row {
        const char* name;
        int answer;
        int arriving;
        bool undo_after;
    } const rows[] = {
        {"nothing arrives on the track kept", id_yes, 0, true},
        {"points arrive on the track kept", id_yes, 2, false},
        {"the track replaced, nothing arrives", id_no, 0, false},
    };
    int arriving = 0;
    OpFake fake("T_L", [&](const std::string&) {
        for (int i = 0; i < arriving; ++i) track_append(tp_at(900.0 + i, 0, 9000 + i));
    });
    for (const ReadEntry& e : read_entries())
        for (const Row& r : rows) {
            SCOPED_TRACE(std::string(e.name) + ": " + r.name);
            track_store_reset();
            for (int i = 0; i < 4; ++i) track_append(tp_at(100.0 * i, 0, 1000 + i));
            track_datei = "/data/walk.t";
            f->zeigen_t->SetValue(1);
            if (!track_edit_on) f->zeich_pu->Edit_t_Click();
            track_set_point(1);
            dialogs_expect_msg(id_ok);
            ASSERT_TRUE(pick(f->zeich_pu->loeschen, f->zeich_pu->loesch[0]));
            track_modified = 0;
            arriving = r.arriving;
            dialogs_expect_msg(r.answer);
            ASSERT_TRUE(pick(e.menu, e.entry));
            prompts();
            EXPECT_EQ(f->zeich_pu->loesch[7]->isEnabled(), r.undo_after);
            if (r.undo_after) {
                if (!track_edit_on) f->zeich_pu->Edit_t_Click();
                ASSERT_TRUE(pick(f->zeich_pu->loeschen, f->zeich_pu->loesch[7]));
                EXPECT_EQ(track_last, 3);
            }
            if (track_edit_on) f->zeich_pu->schliess_pu_Click();
        }
}

// The main window's receiver menu reads the track log as the panel's entry does, with the same
// questions, and a track replaced by No loses its file name too (before, the file opened earlier
// stayed the track's file, and the next Save wrote the receiver's track over it).
TEST_F(TrackMenu, TheMainMenusTrackReadForgetsTheFileOfTheTrackItReplaces) {
    form1_menus_connect(form1());
    int reads = 0;
    OpFake fake("T_L", [&](const std::string&) {
        ++reads;
        track_append(tp_at(500, 0, 2000));
    });
    track_append(tp_at(0, 0, 1000));
    track_append(tp_at(100, 0, 1010));
    track_modified = 0;
    track_datei = home.file("walk.t");
    track_titel = "Walk";
    f->track_titel->SetText("Walk");
    dialogs_expect_msg(id_no);
    ASSERT_TRUE(pick(form1()->gar, form1()->T_Garmin_Lesen));
    EXPECT_EQ(prompts(), std::vector<std::string>{res_text(1290, res_text(1291, "Garmin"))});
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(track_last, 0);
    EXPECT_EQ(track_datei, "");
    EXPECT_EQ(f->track_titel->Text(), "");
    EXPECT_EQ(f->filnam->Caption(), res_text(3730));
    // The next Save asks where to: the receiver's track goes to no file of before.
    bool asked_where = false;
    modal_expect<class selfil>([&](class selfil& d) {
        asked_where = true;
        static_cast<QDialog&>(d).reject();
    });
    pick(f->datei, f->Track_Datei_speich[0]);
    EXPECT_TRUE(asked_where);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(home.file("walk.t"))));
}

// The save question before a track without a file is replaced names it "untitled" in the
// language of the texts, on every command that replaces the track (before: "The track  was
// changed.", two blanks and no name).
TEST_F(TrackMenu, TheSaveQuestionNamesATrackWithoutAFileUntitled) {
    struct Lang {
        int16_t index;
        const char* untitled;
    } const langs[] = {{0, "untitled"}, {1, "unbenannt"}};
    struct Path {
        const char* name;
        QMenu* menu;
        QAction* entry;
        std::vector<int> answers;  // the last one cancels at the save question
    } const paths[] = {
        {"receiver read", f->gar, f->Track_Garmin_lesen, {id_no, id_cancel}},
        {"file open", f->datei, f->Track_datei_lesen, {id_cancel}},
        {"hand drawing", f->datei, f->m_hand, {id_yes, id_cancel}},
    };
    for (const Lang& l : langs) {
        for (const Path& p : paths) {
            SCOPED_TRACE(std::string(l.untitled) + ", " + p.name);
            lang_index = l.index;
            track_store_reset();
            track_append(tp_at(0, 0, 1000));
            track_modified = -1;
            track_datei = "";
            for (int a : p.answers) dialogs_expect_msg(a);
            ASSERT_TRUE(pick(p.menu, p.entry));
            const std::vector<std::string> asked = prompts();
            ASSERT_EQ(asked.size(), p.answers.size());
            EXPECT_EQ(asked.back(), res_text(1060, l.untitled));
            EXPECT_EQ(asked.back().find("  "), std::string::npos) << asked.back();
            EXPECT_EQ(track_last, 0);
            f->zeich_pu->handz->SetValue(0);
        }
    }
    lang_index = 0;
}

TEST_F(TrackMenu, TheSplitOptionTogglesWithItsCheckMark) {
    const int16_t before = split_at_pauses;
    ASSERT_TRUE(pick(f->tr_menu, f->tr_split));
    EXPECT_NE(split_at_pauses, before);
    EXPECT_EQ(f->tr_split->isChecked(), split_at_pauses != 0);
    ASSERT_TRUE(pick(f->tr_menu, f->tr_split));
    EXPECT_EQ(split_at_pauses, before);
    EXPECT_EQ(f->tr_split->isChecked(), split_at_pauses != 0);
}

TEST_F(TrackMenu, ThePlaceholderTitleIsSelectedByTheFirstClickAndTypingMarksTheTrack) {
    track_append(tp_at(0, 0, 1000));
    track_modified = 0;
    f->track_titel->SetText("<title>");
    f->activateWindow();
    QApplication::setActiveWindow(f);
    QApplication::processEvents();
    TextBox* t = f->track_titel;
    QTest::mouseClick(t, Qt::LeftButton, {}, QPoint(20, t->height() / 2));
    EXPECT_EQ(t->SelText(), "<title>");
    QTest::mouseClick(t, Qt::LeftButton, {}, QPoint(20, t->height() / 2));
    EXPECT_EQ(t->SelText(), "");  // the second click places the caret
    EXPECT_EQ(track_modified, 0);
    t->selectAll();
    QTest::keyClicks(t, "Tour");
    EXPECT_EQ(track_modified, -1);
    EXPECT_EQ(track_titel, "Tour");  // the title the writers take
    // A title of its own is not selected by the first click.
    t->SetText("Alps <2>");
    f->OK[0]->setFocus();
    QApplication::processEvents();
    QTest::mouseClick(t, Qt::LeftButton, {}, QPoint(20, t->height() / 2));
    EXPECT_EQ(t->SelText(), "");
}

}  // namespace
