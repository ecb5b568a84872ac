// The drawing panel's file commands through its menu entries: a track file opened from the panel
// shows on the panel (track layer, title, file name, orientation, print buttons, Edit Track frame);
// the save entries write the track and name the file; the map folder entry opens the chooser in
// its folder mode, which takes the first calibration file of the folder.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include "app/Form1.h"
#include "app/Form1_menus.h"
#include "files/file_op.h"
#include "files/selfil.h"
#include "files/services.h"
#include "files/t_codec.h"
#include "frame/lang.h"
#include "frame/settings.h"
#include "geo/geo.h"
#include "mapwin/services.h"
#include "mapwin/zeich_st.h"
#include "platform/dialogs.h"
#include "platform/modal.h"
#include "platform/text.h"
#include "render/drawing_state.h"
#include "render/zeich_st_link.h"
#include "test_support.h"
#include "tracks/auswert.h"
#include "tracks/track_store.h"
#include "tracks/zeich_pu.h"

namespace {
class PanelFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        lang_index = 0;
        profile_name = "Standard";
        selfil_reset();
        zeich_akt_Click();
        panel = zeich_st();
        QApplication::processEvents();
    }
    std::string track_file(const std::string& name, const std::string& title) {
        std::string t;
        t_write_header(t, title);
        t_write_point(t, {deg(48.1), deg(11.5), 0, 0, "", 500});
        t_write_point(t, {deg(48.2), deg(11.6), 0, 0, "", 510});
        const std::string path = home.file(name);
        write_all(path, t);
        return path;
    }
    static int32_t deg(double d) { return static_cast<int32_t>(d / 180.0 * 2147483648.0); }
    // The chooser's answer: this path typed into the name box, then its OK button.
    static void choose(const std::string& path) {
        modal_expect<class selfil>([path](class selfil& d) {
            d.filnam->lineEdit()->setText(QString::fromStdString(path));
            QTest::mouseClick(d.OK[0], Qt::LeftButton);
        });
    }
    TempHome home;
    class zeich_st* panel = nullptr;
};
}  // namespace

TEST_F(PanelFiles, ATrackOpenedFromThePanelShowsOnThePanel) {
    const std::string path = track_file("walk.t", "Walk");
    // The panel as the user left it: editing a hand-drawn track, a print button offered,
    // automatic orientation with landscape chosen.
    panel->zeich_pu->show();
    track_edit_on = -1;
    panel->zeich_pu->handz->SetValue(1);
    panel->OK[1]->show();
    panel->quer_auto->SetValue(1);
    panel->quer->SetValue(1);
    drawing_settings_changed = 0;
    choose(path);
    panel->Track_datei_lesen->trigger();
    EXPECT_TRUE(dialogs_take_log().empty());
    ASSERT_EQ(track_last, 1);
    EXPECT_EQ(panel->zeigen_t->Value(), 1);
    EXPECT_EQ(panel->track_titel->Text(), "Walk");
    EXPECT_FALSE(panel->track_titel->isHidden());
    EXPECT_EQ(panel->filnam->Caption(), res_text(1820, "walk.t"));
    EXPECT_EQ(panel->quer->Value(), 2);
    EXPECT_TRUE(panel->OK[1]->isHidden());
    EXPECT_TRUE(panel->OK_alle->isHidden());
    EXPECT_EQ(drawing_settings_changed, -1);
    EXPECT_TRUE(panel->zeich_pu->isHidden());
    EXPECT_EQ(track_edit_on, 0);
    EXPECT_EQ(panel->zeich_pu->handz->Value(), 0);
    EXPECT_EQ(track_range_from, 0);
    EXPECT_EQ(track_range_to, 0);
}

TEST_F(PanelFiles, AFileThatIsNoTrackLeavesTheLayerOffAndTheOldTitle) {
    const std::string path = home.file("notes.t");
    write_all(path, "not a track file at all");
    panel->track_titel->SetText("before");
    choose(path);
    dialogs_expect_msg(id_ok);  // the reader's own message
    panel->Track_datei_lesen->trigger();
    dialogs_take_log();
    EXPECT_EQ(track_last, -1);
    EXPECT_EQ(panel->zeigen_t->Value(), 0);
    EXPECT_EQ(panel->track_titel->Text(), "before");
}

TEST_F(PanelFiles, TheSaveEntriesWriteTheTrackAndNameTheFile) {
    choose(track_file("walk.t", "Walk"));
    panel->Track_datei_lesen->trigger();
    ASSERT_EQ(track_last, 1);
    // Save as: the chooser asks; the new file becomes the current one and the panel names it.
    const std::string copy = home.file("copy.t");
    choose(copy);
    panel->Track_Datei_speich[1]->trigger();
    EXPECT_EQ(track_datei, copy);
    EXPECT_EQ(panel->filnam->Caption(), res_text(1820, "copy.t"));
    EXPECT_EQ(t_decode(read_all(copy)).points.size(), 2u);
    // Save: straight into the current file, no chooser.
    track_points[0].alt = 777;
    track_modified = -1;
    modal_take_log();
    panel->Track_Datei_speich[0]->trigger();
    for (const std::string& w : modal_take_log()) EXPECT_NE(w, "selfil");
    EXPECT_EQ(track_modified, 0);
    EXPECT_EQ(t_decode(read_all(copy)).points.at(0).alt, 777);
}

TEST_F(PanelFiles, TheMapFolderEntryTakesTheFirstCalibrationFileOfTheFolder) {
    for (const char* f : {"b.cal", "a.cal"})
        write_all(home.file(f), std::string("Pelmora cal\r\n1\r\nSheet ") + f + "\r\n");
    map_image_path = home.file("b.bmp");
    modal_expect<class selfil>([&](class selfil& d) {
        EXPECT_EQ(d.Bezeichnung1->Caption(), res_text(6577));
        EXPECT_EQ(d.sel_datei, home.file("a.cal"));
        EXPECT_NE(d.beschr->Caption().find(res_text(3602)), std::string::npos);
        EXPECT_TRUE(d.OK[0]->isEnabled());
        QTest::mouseClick(d.OK[0], Qt::LeftButton);
    });
    panel->karte_oeffnen[0]->trigger();
    EXPECT_EQ(datei_wahl, home.file("a.cal"));
    EXPECT_EQ(panel->zeigen_k_best->Value(), 1);
    EXPECT_EQ(zeich_st_values.zeigen_k_best, 1);
    // The single map entry: no folder mode, and the option is off again.
    modal_expect<class selfil>([&](class selfil& d) {
        EXPECT_EQ(d.Bezeichnung1->Caption(), res_text(3490));
        static_cast<QDialog&>(d).reject();
    });
    panel->karte_oeffnen[1]->trigger();
    EXPECT_EQ(panel->zeigen_k_best->Value(), 0);
    EXPECT_EQ(zeich_st_zeigen_k_best(), 0);
}

TEST(DrawingButton, OpensThePanelWithTheMainWindowsChoices) {
    lang_index = 0;
    profile_name = "Standard";
    static bool connected = false;
    if (!connected) form1_menus_connect(form1());
    connected = true;
    form1()->show();
    receiver_brand = "Garmin";
    transfer_protocol = 0;
    QTest::mouseClick(form1()->zeich_akt, Qt::LeftButton);
    class zeich_st* p = zeich_st();
    // Changed in the main window while the panel was open: shown at the next click.
    receiver_brand = "Magellan";
    transfer_protocol = 1;
    scale_denominator = 25000;
    p->quer_auto->SetValue(1);
    p->quer->SetValue(0);
    map_list.assign(3, MapRecord{});
    map_last = 2;
    QTest::mouseClick(form1()->zeich_akt, Qt::LeftButton);
    EXPECT_FALSE(p->isHidden());
    EXPECT_EQ(drawing_panel_open, -1);
    EXPECT_EQ(from_q(p->gar->title()), "&Magellan");
    EXPECT_FALSE(p->gar_off->isEnabled());
    EXPECT_EQ(p->Massstab_feld->Text(), "1 : 25 000");
    EXPECT_TRUE(p->Massstab_akt[0]->Value());
    EXPECT_EQ(p->quer->Value(), 2);
    EXPECT_EQ(map_list.size(), 1u);
    EXPECT_EQ(map_last, 0);
    form1()->hide();
}
