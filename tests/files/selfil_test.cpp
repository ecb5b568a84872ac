// The file chooser through its real widgets, and the save front ends that use it.
#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "files/selfil.h"
#include "files/services.h"
#include "files_fixture.h"
#include "frame/lang.h"
#include "frame/settings.h"
#include "platform/ini.h"
#include "platform/modal.h"

namespace {
// Fixture that starts each test with two waypoints, a route and a real file old.wp holding both.
// The tests drive the chooser by queueing a script before it opens, because it runs modally. The
// result is then read from datei_wahl and from the chooser object, which outlives its window.
class Chooser : public FileTest {
  protected:
    void SetUp() override {
        FileTest::SetUp();
        selfil_reset();
        add("ALPHA", 47.1, 8.1);
        add("BRAVO", 47.2, 8.2);
        end_batch(1);
        add_route("TOUR", "ALPHA$BRAVO$");
        existing = home.file("old.wp");
        ASSERT_EQ(save(existing, "WR"), "OK");
        form1()->wayp_titel->SetText("");
    }
    // Opens the chooser in 'mode' proposing 'path' and plays 'script' in it.
    static void run(const std::string& mode, const std::string& path,
                    std::function<void(class selfil&)> script) {
        // datei_wahl works both ways: it carries the proposed path in and the chosen path out, and
        // is empty after a cancel. The script must be queued before selfil_run, which does not
        // return until the window is closed. The word "class" is needed because the function
        // selfil() hides the type of the same name.
        selfil()->set_akt(mode);
        datei_wahl = path;
        modal_expect<class selfil>(std::move(script));
        selfil_run();
    }
    static void type_name(class selfil& d, const std::string& name) {
        // The proposed name is selected first so that typing replaces it. Real key strokes make
        // the chooser react as it does to a user, after each character.
        d.filnam->lineEdit()->selectAll();
        QTest::keyClicks(d.filnam->lineEdit(), QString::fromStdString(name));
    }
    static void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }
    TempHome home;
    std::string existing;
};
}  // namespace

TEST_F(Chooser, OpeningAFileShowsItsHeadAndRemembersIt) {
    run("W_O", home.file("x.wp"), [&](class selfil& d) {
        // x.wp was never written, and in an open mode OK needs an existing file.
        EXPECT_FALSE(d.OK[0]->isEnabled());  // no such file
        type_name(d, "old");
        EXPECT_TRUE(d.OK[0]->isEnabled());   // ".wp" completed
        EXPECT_EQ(d.sel_datei, existing);
        EXPECT_NE(d.beschr->Caption().find(res_text(3550)), std::string::npos);  // today
        EXPECT_EQ(d.OK[0]->Caption(), res_text(350));
        EXPECT_FALSE(d.ausw->isVisible());
        // Return is pressed in the name box, not on the button, to show that OK is the default
        // there.
        QTest::keyClick(d.filnam->lineEdit(), Qt::Key_Return);  // as the default button
    });
    EXPECT_EQ(datei_wahl, existing);
    EXPECT_EQ(selfil()->format_key(), "Waypoints");
    // The entry stored is the path, a bar and the format key, the form the recent file rules work
    // on.
    EXPECT_EQ(ini_lesen("Main", "Last_W0"), existing + "|Waypoints");
}

TEST_F(Chooser, SaveBoxesGiveTheOptionLetters) {
    struct Row {
        // These are the object names of the check boxes, looked up with findChild.
        std::vector<const char*> clicks;
        int button;
        const char* letters;
    } rows[] = {{{}, 0, "WR"},
                {{"ausw_wm"}, 0, "WMR"},
                {{"ausw_w", "ausw_rm"}, 0, "RM"},
                {{}, 2, "WRA"},
                {{"ausw_r"}, 3, "WU"}};
    for (const Row& r : rows) {
        run("W_C", existing, [&](class selfil& d) {
            EXPECT_TRUE(d.ausw->isVisible());
            EXPECT_EQ(d.OK[0]->Caption(), res_text(3590));  // the file exists
            for (const char* c : r.clicks) click(d.findChild<QWidget*>(c));
            ASSERT_TRUE(d.OK[static_cast<size_t>(r.button)]->isVisible());
            click(d.OK[static_cast<size_t>(r.button)]);
        });
        EXPECT_EQ(selfil()->akt_text(), r.letters);
        EXPECT_EQ(datei_wahl, existing);
    }
}

TEST_F(Chooser, AnotherFormatCompletesItsOwnExtensionAndOrdersTheList) {
    run("W_C", home.file("trip.wp"), [&](class selfil& d) {
        int txt = -1, gardown = -1;
        for (int i = 0; i < d.filform->ListCount(); ++i) {
            if (d.filform->List(i).find("EXPORT Pelmora Text") == 0) txt = i;
            if (d.filform->List(i).find("EXPORT Gardown") == 0) gardown = i;
        }
        ASSERT_GE(txt, 0);
        d.filform->SetListIndex(txt);
        // Only sel_datei changes; the name box still says trip.wp, so going back to the first
        // format gives the own extension again.
        EXPECT_EQ(d.sel_datei, home.file("trip.txt"));  // the own extension gives way
        EXPECT_EQ(d.filnam->Text(), "trip.wp");
        EXPECT_TRUE(d.Trenn->isVisible());
        d.filform->SetListIndex(0);
        EXPECT_EQ(d.sel_datei, home.file("trip.wp"));
        d.filform->SetListIndex(gardown);
        click(d.OK[1]);  // cancel: the order is written all the same
    });
    EXPECT_EQ(datei_wahl, "");
    // Gardown has id 2 here, and picking it moved that id to the front. The value is read back
    // without the leading blank that the order has in memory.
    EXPECT_EQ(ini_lesen("Main", "File_orderW_C").substr(0, 2), "2 ");
    // Each mode has an order of its own, so the open list is untouched by a choice made while
    // saving.
    EXPECT_EQ(ini_lesen("Main", "File_orderW_O"), "");
}

// The user picks OziExplorer from the format list with the mouse after typing a name with the
// own extension: the new extension takes the place of the old one.
TEST_F(Chooser, ANewFormatReplacesTheExtensionOfTheFormatBefore) {
    run("W_C", home.file("x"), [&](class selfil& d) {
        type_name(d, "hike.wp");
        EXPECT_EQ(d.sel_datei, home.file("hike.wp"));
        int ozi = -1;
        for (int i = 0; i < d.filform->ListCount(); ++i)
            if (d.filform->List(i).find("EXPORT OziExplorer") == 0) ozi = i;
        ASSERT_GE(ozi, 0);
        static_cast<QComboBox*>(d.filform)->showPopup();
        QAbstractItemView* v = d.filform->view();
        // The popup must be shown and laid out before the position of a row in it can be asked
        // for. The events after the click then let the choice reach the chooser.
        QApplication::processEvents();
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {},
                          v->visualRect(v->model()->index(ozi, 0)).center());
        QApplication::processEvents();
        EXPECT_EQ(d.filform->ListIndex(), ozi);
        // OziExplorer has two patterns, *.wpt and *.rte; the first supplies the extension.
        EXPECT_EQ(d.sel_datei, home.file("hike.wpt"));
        EXPECT_EQ(d.filnam->Text(), "hike.wp");  // the name box keeps what was typed
        // The description names the file that would be written, not the text typed.
        EXPECT_NE(d.beschr->Caption().find("hike.wpt"), std::string::npos) << d.beschr->Caption();
        click(d.OK[0]);
    });
    EXPECT_EQ(datei_wahl, home.file("hike.wpt"));
}

TEST_F(Chooser, QuickConfirmsAnExistingFileWithoutShowing) {
    selfil()->set_akt("W_O");
    datei_wahl = existing;
    selfil()->Quick->SetValue(1);
    // Taking the log empties it, so the count below covers only this run.
    modal_take_log();
    selfil_run();  // no script: the window must not be shown
    EXPECT_EQ(datei_wahl, existing);
    EXPECT_EQ(modal_take_log().size(), 0u);
    // A missing file: the window stays for the user, Quick cleared.
    selfil()->Quick->SetValue(1);
    // Quick can confirm only what OK would accept. With no such file the window does open, and the
    // script runs in it.
    run("W_O", home.file("none.wp"), [](class selfil& d) {
        EXPECT_EQ(d.Quick->Value(), 0);
        EXPECT_FALSE(d.OK[0]->isEnabled());
        static_cast<QDialog&>(d).reject();
    });
    EXPECT_EQ(datei_wahl, "");
}

TEST_F(Chooser, SeveralFilesFromTheBrowserOfferOnlyAppendAndUpdate) {
    // b.wp exists and a.wp does not; append and update are offered for the pair all the same.
    write_all(home.file("b.wp"), "");
    // This queues the answer of the file dialog that the browse button opens, with full paths
    // separated by bars.
    dialogs_expect_file(home.file("a.wp") + "|" + home.file("b.wp"));
    run("W_C", home.file(""), [&](class selfil& d) {
        click(d.durch);
        EXPECT_EQ(d.filnam->Text(), "a.wp|b.wp");
        EXPECT_FALSE(d.OK[0]->isEnabled());
        EXPECT_TRUE(d.OK[2]->isVisible());
        EXPECT_TRUE(d.OK[3]->isVisible());
        EXPECT_EQ(d.beschr->Caption(), res_text(3572));
        click(d.OK[2]);
    });
    // The first file keeps its folder and the second is cut to its name, unlike the full paths the
    // dialog returned.
    EXPECT_EQ(datei_wahl, home.file("a.wp") + "|b.wp");
    EXPECT_EQ(selfil()->akt_text(), "WRA");
    // Outside the waypoint save mode several files are refused.
    dialogs_expect_file(home.file("a.wp") + "|" + home.file("b.wp"));
    // The refusal is a message box, so its answer must be waiting before the button is clicked.
    dialogs_expect_msg(id_ok);
    run("W_O", existing, [&](class selfil& d) {
        click(d.durch);
        // After the refusal the earlier selection is still in force.
        EXPECT_EQ(d.sel_datei, existing);
        static_cast<QDialog&>(d).reject();
    });
    EXPECT_EQ(dialogs_take_log().back().prompt, res_text(3600));
}

TEST_F(Chooser, SavingTheCurrentFileMakesItsBackupByRename) {
    // -1 switches backups on and 0 switches them off.
    backup_files = -1;
    wayp_datei = existing;
    wayp_format = "Waypoints";
    // The old content is kept to show that the backup is the file as it was before CHARLY was
    // added.
    std::string before = read_all(existing);
    add("CHARLY", 47.3, 8.3);
    end_batch(1);
    wayp_modified = -1;
    EXPECT_TRUE(Wayp_Datei_Speichern(0));  // no chooser: a direct save
    // The backup name is the file name with a "b" behind it, so old.wp becomes old.wpb, the
    // extension of the backup format in the open list.
    EXPECT_EQ(read_all(existing + "b"), before);
    EXPECT_NE(read_all(existing), before);
    EXPECT_EQ(wayp_modified, 0);
    // Without backups the old file is simply replaced.
    backup_files = 0;
    // A marker text that must survive: with backups off, the save may not touch an earlier backup.
    write_all(existing + "b", "older backup");
    EXPECT_TRUE(Wayp_Datei_Speichern(0));
    EXPECT_EQ(read_all(existing + "b"), "older backup");
}

TEST_F(Chooser, SaveAsChoosesTheFileAndMakesItCurrent) {
    wayp_datei = existing;
    modal_expect<class selfil>([&](class selfil& d) {
        EXPECT_EQ(d.filnam->Text(), "old.wp");
        type_name(d, "new");
        EXPECT_EQ(d.OK[0]->Caption(), res_text(360));
        click(d.OK[0]);
    });
    // True means that the file chosen is now the current one. The two saves below return false
    // although they do write.
    EXPECT_TRUE(Wayp_Datei_Speichern(1));
    EXPECT_EQ(wayp_datei, home.file("new.wp"));
    EXPECT_EQ(form1()->filnam->Caption(), "new.wp");
    // A partial save ("WM") to another file leaves the current file.
    modal_expect<class selfil>([&](class selfil& d) {
        type_name(d, "part");
        click(d.ausw_wm);
        click(d.OK[0]);
    });
    // Had part.wp become the current file, the next direct save would go to a file that was meant
    // to hold only marked waypoints.
    EXPECT_FALSE(Wayp_Datei_Speichern(1));
    EXPECT_TRUE(file_exists(home.file("part.wp")));
    EXPECT_EQ(wayp_datei, home.file("new.wp"));
    // Appending to an existing file: text 1990, the current file stays.
    modal_expect<class selfil>([&](class selfil& d) {
        type_name(d, "old");
        click(d.OK[2]);
    });
    dialogs_expect_msg(id_ok);
    EXPECT_FALSE(Wayp_Datei_Speichern(1));
    EXPECT_EQ(dialogs_take_log().back().prompt, res_text(1990, existing));
    EXPECT_EQ(wayp_datei, home.file("new.wp"));
}

TEST_F(Chooser, SeveralFilesAreConfirmedOneByOneAndTheCurrentOneRefused) {
    wayp_datei = existing;
    // b.wp starts out empty, so any content found in it later must come from the append.
    write_all(home.file("b.wp"), "");
    dialogs_expect_file(existing + "|" + home.file("b.wp") + "|" + home.file("c.wp"));
    modal_expect<class selfil>([&](class selfil& d) {
        click(d.durch);
        click(d.OK[2]);
    });
    // The answers are used up in the order they are queued, so these four lines must follow the
    // order of the messages.
    dialogs_expect_msg(id_ok);  // 1960: old.wp is the current file
    dialogs_expect_msg(id_ok);  // 1970 for b.wp
    dialogs_expect_msg(id_cancel);  // 1970 for c.wp: the series ends
    dialogs_expect_msg(id_ok);  // 1980
    EXPECT_FALSE(Wayp_Datei_Speichern(1));
    auto log = dialogs_take_log();
    // One entry for the file dialog and four for the messages. The first is removed below so that
    // the indexes match the queued message answers.
    ASSERT_EQ(log.size(), 5u);
    EXPECT_EQ(log[0].kind, DialogQuestion::SaveFile);
    log.erase(log.begin());
    EXPECT_EQ(log[0].prompt, res_text(1960, "old.wp"));
    EXPECT_EQ(log[1].prompt, res_text(1970, "b.wp"));
    EXPECT_EQ(log[2].prompt, res_text(1970, "c.wp"));
    EXPECT_EQ(log[3].prompt, res_text(1980));
    EXPECT_NE(read_all(home.file("b.wp")), "");
    // The cancel came before c.wp was written, while b.wp, confirmed earlier, keeps what was
    // appended.
    EXPECT_FALSE(file_exists(home.file("c.wp")));
    EXPECT_EQ(wayp_datei, existing);
}

TEST_F(Chooser, TheCurrentFileIsNamedAsSuchAndOffersNoAppend) {
    wayp_datei = existing;
    run("W_C", existing, [&](class selfil& d) {
        // The path is the same as wayp_datei, which is why append and update are hidden even
        // though the file exists.
        EXPECT_TRUE(d.sel_is_current);
        EXPECT_FALSE(d.OK[2]->isVisible());
        EXPECT_FALSE(d.OK[3]->isVisible());
        EXPECT_NE(d.beschr->Caption().find(res_text(3580, "old.wp")), std::string::npos);
        static_cast<QDialog&>(d).reject();
    });
}

TEST_F(Chooser, TheSeparatorListFollowsTheLanguageAndKeepsItsChoice) {
    // The chooser is not open here; the list must follow a change of language even while the
    // window is hidden.
    class selfil* d = selfil();
    d->Trenn->SetListIndex(1);
    // Language 1 comes first so that the test ends in language 0, which the literal text at the
    // end relies on.
    for (int lang : {1, 0}) {
        m_lang_sel_Click(lang);
        ASSERT_EQ(d->Trenn->ListCount(), 3);
        // The name of the first separator is itself a translated text put into another one, while
        // the comma is the same in both languages.
        EXPECT_EQ(d->Trenn->List(0), res_text(3610, res_text(3620))) << "language " << lang;
        EXPECT_EQ(d->Trenn->List(2), res_text(3610, ",")) << "language " << lang;
        EXPECT_EQ(d->Trenn->ListIndex(), 1) << "language " << lang;
    }
    // The checks in the loop take both sides from the same texts; this one compares with fixed
    // wording.
    EXPECT_EQ(d->Trenn->List(0), "Separator: Tab");
}
