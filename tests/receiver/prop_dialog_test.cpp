// The receiver properties dialog: fields write their settings as they change, the protocol
// lists keep their baud rates equal, and OK is only possible with a name length above 5.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "frame/lang.h"
#include "frame/settings.h"
#include "mapwin/services.h"
#include "mapwin/zeich_st.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/ini.h"
#include "platform/modal.h"
#include "platform/runtime.h"
#include "platform/text.h"
#include "receiver/Garmin_prop.h"
#include "receiver/garmin_ident.h"
#include "receiver/rx_settings.h"
#include "waypoints/wayp_list.h"
#include "waypoints/wayp_store.h"

namespace {

class PropDialog : public ::testing::Test {
  protected:
    // The profile's receiver keys were written since the last look (and are forgotten again).
    static bool profile_written() {
        bool w = !ini_lesen(profile_name, "Garmin").empty();
        ini_delete_section(ini_path(), profile_name);
        return w;
    }
    void SetUp() override {
        profile_name = "Standard";
        wayp_rows_attach(wayp_rows_memory());
        transfer_protocol = 0;
        position_protocol = 0;
        receiver_brand = "Garmin";
        limit_waypoints = 500;
        limit_proximity = 9;
        limit_routes = 20;
        limit_route_points = 30;
        limit_track_points = 1024;
        name_length_max = 6;
        route_names_unique = 0;
        receiver_proximity = -1;
        receiver_altitude = -1;
        symbol_set = 2;
        altitude_column_on = 0;
    }
    void TearDown() override {
        profile_name.clear();
        transfer_protocol = position_protocol = 0;
        receiver_brand = "Garmin";
    }
};

TEST_F(PropDialog, FillShowsTheSettings) {
    Garmin_prop d;
    d.fill();
    EXPECT_EQ(d.windowTitle(), to_q(res_text(1400)));
    EXPECT_EQ(d.symb[1]->Caption(), res_text(1480));
    EXPECT_EQ(d.symb.Value(), 2);
    EXPECT_EQ(d.prox->Value(), 1);
    EXPECT_FALSE(d.mprox->isHidden());
    EXPECT_EQ(d.mwp->Text(), "500");
    EXPECT_EQ(d.mtrack->Text(), "1024");
    EXPECT_EQ(d.alt->Value(), 1);
    EXPECT_EQ(d.alt_zeig->Value(), 1);
    EXPECT_EQ(altitude_column_on, -1);
    EXPECT_EQ(d.f_wp->ListIndex(), 0);
    EXPECT_EQ(limit_waypoints, 500);
    EXPECT_EQ(receiver_proximity, -1);
}

TEST_F(PropDialog, ProximityCountOfZeroLeavesTheCapabilityOff) {
    limit_proximity = 0;
    Garmin_prop d;
    d.fill();
    EXPECT_EQ(receiver_proximity, 0);
    // Clicking prox with an empty count field leaves it off and raises nothing.
    d.mprox->SetText("");
    d.prox->SetValue(0);
    d.prox->SetValue(1);
    EXPECT_EQ(receiver_proximity, 0);
    EXPECT_TRUE(d.capability_changed);
}

TEST_F(PropDialog, NumericFieldsKeepOrZeroWhatCannotBeRead) {
    Garmin_prop d;
    d.fill();
    d.mwp->SetText("abc");
    EXPECT_EQ(limit_waypoints, 500);  // not a number as a whole: unchanged
    d.mwp->SetText(" 1000 ");
    EXPECT_EQ(limit_waypoints, 1000);
    d.mwp->SetText("99999");
    EXPECT_EQ(limit_waypoints, 1000);  // out of range: unchanged
    d.mtrack->SetText("abc");
    EXPECT_EQ(limit_track_points, 0);  // leading number: none gives 0
    d.mtrack->SetText("2048 points");
    EXPECT_EQ(limit_track_points, 2048);
    d.mwp_rou->SetText("40000");
    EXPECT_EQ(limit_route_points, 30);
}

TEST_F(PropDialog, NameLengthGuardsOk) {
    Garmin_prop d;
    d.fill();
    d.mnaml->SetText("5");
    EXPECT_FALSE(d.Command1->isEnabled());
    EXPECT_EQ(ctl_back_color(d.mnaml), 0x00FFFF);
    d.mnaml->SetText("6");
    EXPECT_TRUE(d.Command1->isEnabled());
    EXPECT_EQ(ctl_back_color(d.mnaml), -1);
}

TEST_F(PropDialog, ProtocolListsFollowEachOtherWhileVisible) {
    Garmin_prop d;
    d.fill();
    d.show();
    d.f_wp->SetListIndex(2);
    EXPECT_EQ(transfer_protocol, 2);
    EXPECT_EQ(receiver_brand, "Magellan");
    EXPECT_EQ(d.f_pos->ListIndex(), 2);
    EXPECT_EQ(position_protocol, 2);
    EXPECT_TRUE(d.prox->isHidden());
    d.f_pos->SetListIndex(0);
    EXPECT_FALSE(d.Label7->isHidden());
    d.f_pos->SetListIndex(1);
    EXPECT_EQ(d.f_wp->ListIndex(), 1);
    EXPECT_TRUE(d.Label7->isHidden());
    d.f_wp->SetListIndex(0);
    EXPECT_EQ(receiver_brand, "Garmin");
    EXPECT_FALSE(d.prox->isHidden());
    d.Command1->Press();
}

// The drawing panel's receiver menu follows the protocol choice as the main window's does: its
// caption names the brand and its switch-off entry serves a Garmin only (before, the panel kept
// "Magellan" and a disabled entry until it was opened again from the main window).
TEST_F(PropDialog, ThePanelsReceiverMenuFollowsTheProtocolChoice) {
    transfer_protocol = 1;
    receiver_brand = "Magellan";
    zeich_akt_Click();
    class zeich_st* p = zeich_st();
    ASSERT_EQ(p->gar->title(), "&Magellan");
    ASSERT_FALSE(p->gar_off->isEnabled());
    Garmin_prop d;
    d.fill();
    d.show();
    for (const int protocol : {0, 2, 0}) {
        SCOPED_TRACE(protocol);
        d.f_wp->SetListIndex(protocol);
        EXPECT_EQ(p->gar->title().toStdString(), "&" + receiver_brand);
        EXPECT_EQ(p->gar_off->isEnabled(), protocol == 0);
    }
    d.Command1->Press();
    p->hide();
    drawing_panel_open = 0;
}

TEST_F(PropDialog, OkWarnsAboutUserChangedCapabilitiesAndSaves) {
    Garmin_prop d;
    d.fill();
    d.show();
    EXPECT_FALSE(d.capability_changed);
    d.alt->click();
    EXPECT_EQ(receiver_altitude, 0);
    EXPECT_EQ(d.alt_zeig->Value(), 0);
    d.alt_zeig->click();
    EXPECT_FALSE(d.Label6->isHidden());  // altitude shown, but the receiver sends none
    wayp_rows().set_column_width(2, 0);
    d.Command1->Press();
    auto q = dialogs_take_log();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].prompt, res_text(1510, "Garmin"));
    EXPECT_TRUE(profile_written());
    EXPECT_EQ(wayp_rows().column_width(2), wayp_col_alt_width);  // the list shows the altitude column now
    EXPECT_EQ(d.result(), QDialog::Accepted);
}

TEST_F(PropDialog, EscapeDoesNotCloseIt) {
    Garmin_prop d;
    d.fill();
    d.show();
    QTest::keyClick(&d, Qt::Key_Escape);
    EXPECT_TRUE(d.isVisible());
    d.Command1->Press();
    EXPECT_FALSE(d.isVisible());
}

TEST_F(PropDialog, PropertiesCommandWithoutPortShowsTheMessage) {
    com_port = 0;
    QString shown;
    modal_expect<Garmin_prop>([&](Garmin_prop& p) { shown = p.msg->text(); }, "Command1");
    gar_ident_Click();
    EXPECT_TRUE(shown.startsWith(QString::fromStdString(res_text(1110))));
    auto q = dialogs_take_log();
    ASSERT_FALSE(q.empty());
    EXPECT_EQ(q[0].prompt, res_text(1000));
}

TEST_F(PropDialog, OkFitsTheListColumnsToTheReceiver) {
    auto& rows = wayp_rows();
    rows.set_column_width(2, 500);
    rows.set_column_width(3, 0);
    Garmin_prop d;
    d.fill();
    d.show();
    d.symb[1]->click();   // the 16 symbols
    d.alt_zeig->click();  // no altitude column
    d.mnaml->SetText("10");
    d.Command1->Press();
    dialogs_take_log();
    EXPECT_EQ(altitude_column_on, 0);
    EXPECT_EQ(rows.column_width(3), wayp_col_symbol_width);
    EXPECT_EQ(rows.column_width(2), 0);
    QFontMetrics fm(design_font());
    EXPECT_EQ(rows.column_width(0), fm.horizontalAdvance("OOOOOOOOOOO") * 15);
}

TEST_F(PropDialog, ShorterNameLengthShortensTheStoredNamesWithTheirMessage) {
    com_port = 0;
    name_length_max = 10;
    waypoints.resize(1);
    waypoints[0].name = "LONGNAME10";
    wayp_last = 0;
    modal_expect<Garmin_prop>(
        [](Garmin_prop& p) {
            p.mnaml->selectAll();
            QTest::keyClicks(p.mnaml, "8");
        },
        "Command1");
    gar_ident_Click();
    auto q = dialogs_take_log();
    EXPECT_EQ(name_length_max, 8);
    EXPECT_EQ(waypoints[0].name, "LONGNAME");
    // Not the silent mode: the user is told that names were cut.
    bool told = false;
    for (const auto& m : q) told = told || m.prompt.find(res_text(2035, str_int(8))) == 0;
    EXPECT_TRUE(told);
    waypoints.clear();
    wayp_last = -1;
}

}  // namespace
