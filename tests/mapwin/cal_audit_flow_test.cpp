// The calibration panel's commands through real clicks and keys on the panel and the map window:
// the template offered for a new picture, the checks of OK and preview, cancel with and without
// changes, point 2 coupled to point 1, borders and panning from the map window's popups, and the
// stretch bar.
#include <QScrollBar>

#include "cal_flow_fixture.h"
#include "platform/helpers.h"

namespace {

class CalAudit : public CalFlow {
  protected:
    // Calibrates `picture` from the waypoints BRIDGE at picture (100, 100) and TOWER at
    // (900, 700) and saves it with OK.
    void calibrate_and_save() {
        add_waypoint("BRIDGE", a);
        add_waypoint("TOWER", b);
        calibrate(picture);
        CalPanel* p = cal_panel();
        click_picture(100, 100, 0);
        choose(p->wayp[0], "BRIDGE");
        click_picture(900, 700, 1);
        choose(p->wayp[1], "TOWER");
        QTest::mouseClick(p->cal_ok[1], Qt::LeftButton);  // preview
        QTest::mouseClick(p->cal_ok[0], Qt::LeftButton);  // OK
        ASSERT_EQ(calibrating, 0);
    }
    // Clicks the map window at a picture pixel with `button` and chooses `item` of the popup.
    void click_choose(double pxl, double pyl, Qt::MouseButton button, QAction* item) {
        const MapRecord& m = map_list[0];
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        wgs_to_xy(m.corner_ll, x0, y0, -1);
        wgs_to_xy(m.corner_ur, x1, y1, -1);
        const double x = x0 + (x1 - x0) * pxl / m.width, y = y0 + (y1 - y0) * pyl / m.height;
        QTimer::singleShot(0, [item] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            ASSERT_TRUE(item->isVisible()) << menu->objectName().toStdString();
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
        });
        QTest::mouseClick(zeich_win(), button, {}, px(x, y));
    }
    static void type(TextBox* box, const char* keys) {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, keys);
    }
    const Position a = deg_pos(48.05, 11.45), b = deg_pos(48.15, 11.65);
};

TEST_F(CalAudit, ANewPictureIsOfferedTheLastCalibrationAsTemplate) {
    calibrate_and_save();
    const std::string lake = home.file("lake.bmp");
    picture_write(lake, 1000, 800);
    CalPanel* p = cal_panel();

    // No: the new picture starts empty, its points on its corners.
    dialogs_expect_msg(id_no);
    calibrate(lake);
    auto log = dialogs_take_log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].prompt, res_text(6340, "rhine"));
    EXPECT_EQ(p->lat[0]->Text(), "");
    EXPECT_EQ(p->x[1]->Caption(), "1000 / 1000");
    EXPECT_EQ(p->y[0]->Caption(), "0 / 800");
    EXPECT_EQ(ctl_back_color(p->Tip[1]), 0x00FFFF);
    EXPECT_EQ(p->fest->Value(), 0);
    QTest::mouseClick(p->cal_ok[2], Qt::LeftButton);  // cancel, nothing changed: no message

    // The picture's own calibration file exists: no question.
    calibrate(picture);
    EXPECT_TRUE(dialogs_take_log().empty());
    EXPECT_EQ(p->x[0]->Caption(), "100/1000");
    EXPECT_EQ(p->wayp[0]->Text(), "BRIDGE");
    QTest::mouseClick(p->cal_ok[2], Qt::LeftButton);

    // Yes: the other picture's points, waypoints and title, with point 2 coupled.
    dialogs_expect_msg(id_yes);
    calibrate(lake);
    EXPECT_EQ(dialogs_take_log().size(), 1u);
    EXPECT_EQ(p->x[0]->Caption(), "100/1000");
    EXPECT_EQ(p->y[1]->Caption(), "700/800");
    EXPECT_EQ(p->wayp[1]->Text(), "TOWER");
    EXPECT_EQ(cal_panel_pos[1], b);
    EXPECT_EQ(p->fest->Value(), 1);
    EXPECT_EQ(map_cal_path, home.file("lake.cal"));
    QTest::mouseClick(p->cal_ok[0], Qt::LeftButton);  // OK saves it under the new name
    const CalReadResult r = cal_parse(read_all(home.file("lake.cal")));
    ASSERT_EQ(r.status, CalStatus::Ok);
    EXPECT_EQ(r.data.p[1].lat, b.lat);
    EXPECT_EQ(r.data.p[0].name, "BRIDGE");
}

TEST_F(CalAudit, PreviewAndOkCheckTheTypedPointsFirst) {
    geo_cur.posform = 0;
    calibrate(picture);
    CalPanel* p = cal_panel();
    type(p->lat[0], "N48.05");
    type(p->lon[0], "E11.45");
    type(p->lat[1], "48.15");  // no hemisphere letter
    // An empty box: message 4310, no preview.
    dialogs_expect_msg(id_ok);
    QTest::mouseClick(p->cal_ok[1], Qt::LeftButton);
    auto log = dialogs_take_log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].prompt, res_text(4310));
    EXPECT_LT(cal_state, 3);
    type(p->lon[1], "E11.65");
    // A latitude without hemisphere: question 4315; Cancel ends the command.
    dialogs_expect_msg(id_cancel);
    QTest::mouseClick(p->cal_ok[1], Qt::LeftButton);
    ASSERT_EQ(dialogs_take_log().size(), 1u);
    EXPECT_LT(cal_state, 3);
    // OK goes on, and the question is not asked again.
    dialogs_expect_msg(id_ok);
    QTest::mouseClick(p->cal_ok[1], Qt::LeftButton);
    EXPECT_EQ(dialogs_take_log().size(), 1u);
    EXPECT_EQ(cal_state, 3);
    EXPECT_NEAR(cal_points[1].lat, deg_pos(48.15, 11.65).lat, 50);
    QTest::mouseClick(p->cal_ok[1], Qt::LeftButton);
    EXPECT_TRUE(dialogs_take_log().empty());
    EXPECT_EQ(cal_edit_state, 2);
}

TEST_F(CalAudit, CancelDropsChangesWithAMessageAndReadsTheFileAgain) {
    calibrate_and_save();
    CalPanel* p = cal_panel();
    // Unchanged: no message and no drawing.
    calibrate(picture);
    int before = drawings;
    QTest::mouseClick(p->cal_ok[2], Qt::LeftButton);
    EXPECT_EQ(drawings, before);
    EXPECT_EQ(calibrating, 0);
    // Point 1 moved and previewed: cancel says the change is dropped and the saved file holds.
    calibrate(picture);
    click_picture(300, 300, 0);
    QTest::mouseClick(p->cal_ok[1], Qt::LeftButton);
    EXPECT_DOUBLE_EQ(cal_points[0].x, 300);
    before = drawings;
    dialogs_expect_msg(id_ok);
    QTest::mouseClick(p->cal_ok[2], Qt::LeftButton);
    auto log = dialogs_take_log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].prompt, res_text(1220));
    EXPECT_GT(drawings, before);
    EXPECT_EQ(cal_state, 3);
    EXPECT_DOUBLE_EQ(cal_points[0].x, 100);
    EXPECT_EQ(calibrating, 0);
    EXPECT_FALSE(p->isVisible());
}

TEST_F(CalAudit, PointTwoFollowsPointOneWhileCoupled) {
    calibrate_and_save();
    calibrate(picture);
    CalPanel* p = cal_panel();
    QTest::mouseClick(p->fest, Qt::LeftButton, {}, QPoint(6, p->fest->height() / 2));
    ASSERT_EQ(p->fest->Value(), 1);
    // Setting point 1 on the map asks whether point 2 moves along; Yes moves it by the same
    // pixel offset.
    dialogs_expect_msg(id_yes);
    click_picture(150.4, 80.6, 0);
    auto log = dialogs_take_log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].prompt, res_text(5561));
    const double x1 = val(p->x[0]->Caption()), y1 = val(p->y[0]->Caption());
    EXPECT_NEAR(x1, 150, 2);
    EXPECT_EQ(p->x[1]->Caption(), num_text_short(static_cast<float>(x1 + 800)) + "/1000");
    EXPECT_EQ(p->y[1]->Caption(), num_text_short(static_cast<float>(y1 + 600)) + "/800");
    const std::string x2 = p->x[1]->Caption();
    // No leaves point 2.
    dialogs_expect_msg(id_no);
    click_picture(120, 90, 0);
    EXPECT_EQ(dialogs_take_log().size(), 1u);
    EXPECT_EQ(p->x[1]->Caption(), x2);
    // Typing point 1's coordinates moves point 2's by the captured distance and bearing.
    geo_cur.posform = 0;
    float d0 = 0, dir0 = 0;
    dist_dir_sphere(b, a, d0, dir0);
    type(p->lat[0], "N48.1");
    float d1 = 0, dir1 = 0;
    dist_dir_sphere(cal_panel_pos[1], cal_panel_pos[0], d1, dir1);
    EXPECT_NEAR(cal_panel_pos[0].lat, deg_pos(48.1, 0).lat, 50);
    EXPECT_NEAR(d1, d0, 1e-3 * d0);
    EXPECT_NEAR(dir1, dir0, 0.01);
    EXPECT_EQ(p->wayp[0]->Text(), res_text(6370));
    // Editing point 2 never moves point 1.
    const Position one = cal_panel_pos[0];
    type(p->lat[1], "N48.3");
    EXPECT_EQ(cal_panel_pos[0], one);
    QTest::mouseClick(p->cal_ok[2], Qt::LeftButton);
    dialogs_take_log();
}

TEST_F(CalAudit, BordersAreSetFromTheMapWindowWithoutMarkingAChange) {
    calibrate_and_save();
    calibrate(picture);
    zeich* z = zeich_win();
    // Lower-right corner region: right and bottom border from the same click.
    click_choose(950, 40, Qt::LeftButton, z->bord[4]);
    EXPECT_NEAR(map_list[0].border[0], 950, 0.5);
    EXPECT_NEAR(map_list[0].border[1], 40, 0.5);
    EXPECT_EQ(cal_edit_state, 0);
    // Left of the picture at mid height: reset all.
    click_choose(-50, 400, Qt::LeftButton, z->bord[12]);
    for (double v : map_list[0].border) EXPECT_EQ(v, 0);
    click_choose(950, 40, Qt::LeftButton, z->bord[0]);
    QTest::mouseClick(cal_panel()->cal_ok[0], Qt::LeftButton);  // OK writes the border
    const CalReadResult r = cal_parse(read_all(home.file("rhine.cal")));
    EXPECT_NEAR(r.data.borders[0], 950, 0.5);
    EXPECT_EQ(r.data.borders[1], 0);
}

TEST_F(CalAudit, PanToPointTwoKeepsTheSpanAndSwitchesToZoomAndPan) {
    calibrate_and_save();
    calibrate(picture);
    zeich* z = zeich_win();
    int32_t span_lat = 0, span_lon = 0;
    view_extent(span_lat, span_lon);
    click_choose(200, 100, Qt::RightButton, z->cal_pan[1]);  // inside the area
    EXPECT_EQ(massstab_akt(), 2);
    EXPECT_NEAR(extent_max.lat - extent_min.lat, span_lat, 2);
    EXPECT_NEAR(extent_max.lon - extent_min.lon, span_lon, 2);
    // Centred on point 2's spot, which the saved calibration puts at TOWER.
    EXPECT_NEAR(extent_min.lat / 2.0 + extent_max.lat / 2.0, b.lat, 1e-6 * span_lat + 2e4);
    EXPECT_NEAR(extent_min.lon / 2.0 + extent_max.lon / 2.0, b.lon, 1e-6 * span_lon + 2e4);
    QTest::mouseClick(cal_panel()->cal_ok[2], Qt::LeftButton);
}

TEST_F(CalAudit, StretchBarShowsSignedPercentAndDoubleClickResetsIt) {
    calibrate(picture);
    CalPanel* p = cal_panel();
    // The bar's right arrow.
    QTest::mouseClick(p->dehn_w, Qt::LeftButton, {}, QPoint(p->dehn_w->width() - 3, p->dehn_w->height() / 2));
    EXPECT_EQ(p->dehn_w->Value(), 1);
    EXPECT_EQ(p->dehn_t->Caption(), "+" + localise("0.1") + "%");
    EXPECT_EQ(cal_edit_state, 1);
    p->dehn_w->SetValue(51);
    EXPECT_EQ(p->dehn_t->Caption(), "+" + localise("5.1") + "%");
    EXPECT_EQ(ctl_back_color(p->dehn_t), 0x00FFFF);  // yellow beyond 5 %
    QTest::mouseDClick(p->dehn_t, Qt::LeftButton);
    EXPECT_EQ(p->dehn_w->Value(), 0);
    EXPECT_EQ(p->dehn_t->Caption(), res_text(5630));
    dialogs_expect_msg(id_ok);
    QTest::mouseClick(p->cal_ok[2], Qt::LeftButton);
    dialogs_take_log();
}

// A point whose waypoint moved keeps the waypoint's name in angle brackets, through a save and
// the next calibration, without a second pair; an entry whose waypoint was renamed since the box
// was filled empties the box and the comment and keeps the coordinates.
TEST_F(CalAudit, WaypointNamesThatNoLongerMatchAreBracketedOnceAndStaleEntriesEmptied) {
    calibrate_and_save();
    waypoints[0].lat += 1000;  // BRIDGE moved
    CalPanel* p = cal_panel();
    calibrate(picture);
    EXPECT_EQ(p->wayp[0]->Text(), "<BRIDGE>");
    EXPECT_EQ(p->wayp[1]->Text(), "TOWER");
    waypoints[1].name = "MAST";  // TOWER renamed after the box was filled
    const std::string lat1 = p->lat[1]->Text();
    choose(p->wayp[1], "TOWER");
    EXPECT_EQ(p->wayp[1]->Text(), "");
    EXPECT_EQ(p->kom[1]->Caption(), "");
    EXPECT_EQ(p->lat[1]->Text(), lat1);
    choose(p->wayp[1], "TOWER");
    QTest::mouseClick(p->cal_ok[1], Qt::LeftButton);  // preview
    QTest::mouseClick(p->cal_ok[0], Qt::LeftButton);  // OK
    calibrate(picture);
    EXPECT_EQ(p->wayp[0]->Text(), "<BRIDGE>");
    EXPECT_EQ(cal_points[0].name, "<BRIDGE>");
    QTest::mouseClick(p->cal_ok[2], Qt::LeftButton);
}

// A typed scan resolution outside the list is taken as it stands; the projection chosen is
// written as line 10 and offered to the other calibration files of the folder.
TEST_F(CalAudit, TypedScanResolutionAndChosenProjectionAreSavedAndOfferedToTheFolder) {
    CalData other;
    other.title = "Lake";
    other.width = 1000;
    other.height = 800;
    write_all(home.file("lake.cal"), cal_text_make(other, false));
    calibrate_and_save();
    calibrate(picture);
    CalPanel* p = cal_panel();
    p->scanres->setFocus();
    p->scanres->lineEdit()->selectAll();
    QTest::keyClicks(p->scanres->lineEdit(), "600");
    EXPECT_EQ(cal_scan_dpi, 600);
    EXPECT_FALSE(p->Tip[3]->Caption().empty());
    EXPECT_NE(p->Tip[3]->Caption(), res_text(4760));
    choose(p->Proj, "Mercator");
    EXPECT_EQ(map_list[0].projection, "Mercator");
    dialogs_expect_msg(id_yes);
    QTest::mouseClick(p->cal_ok[0], Qt::LeftButton);
    auto log = dialogs_take_log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].prompt, res_text(1225, "Mercator"));
    const CalReadResult r = cal_parse(read_all(home.file("rhine.cal")));
    EXPECT_EQ(r.data.dpi, 600);
    EXPECT_EQ(r.data.projection, "Mercator");
    EXPECT_EQ(cal_parse(read_all(home.file("lake.cal"))).data.projection, "Mercator");
    EXPECT_EQ(ini_lesen(profile_name, "Scan"), "0.0 600");
    // Outside calibration mode the two boxes do nothing.
    p->Proj->SetListIndex(1);
    p->scanres->SetText("75 dpi");
    EXPECT_EQ(map_list[0].projection, "Mercator");
    EXPECT_EQ(cal_scan_dpi, 600);
}

// A calibration file that ends early reports the fault and keeps what it held before it: the
// title and the picture size at once, the state usable only once both points were read.
TEST_F(CalAudit, AFileCutShortKeepsWhatWasReadBeforeTheFault) {
    const std::string head = "Pelmora cal\r\n201\r\nCut map\r\n1200 900\r\n";
    const std::string points = "10 20 1000 2000 A\r\n1100 880 5000 7000 B\r\n";
    struct Case {
        std::string bytes;
        int16_t state;
        float stretch;
    } cases[] = {{head, 1, 9}, {head + points, 3, 9}, {head + points + "1.5\r\n", 3, 1.5f}};
    CalPanel* p = cal_panel();
    for (const Case& c : cases) {
        map_list[0] = MapRecord{};
        cal_stretch = 9;
        cal_scan_dpi = 75;
        write_all(home.file("cut.cal"), c.bytes);
        dialogs_expect_msg(id_ok);
        karte_cal_lesen(home.file("cut.cal"), 0);
        const auto log = dialogs_take_log();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].title, res_text(4780));
        EXPECT_EQ(map_list[0].title, "Cut map");
        EXPECT_EQ(p->karte_titel->Text(), "Cut map");
        EXPECT_EQ(map_list[0].width, 1200);
        EXPECT_EQ(map_list[0].height, 900);
        EXPECT_EQ(cal_state, c.state);
        EXPECT_FLOAT_EQ(cal_stretch, c.stretch);
        EXPECT_EQ(cal_scan_dpi, 75);
    }
}

// While point 1's coordinates are being retyped and do not yet read as a position, point 2
// keeps its coordinates; it follows again once point 1 reads.
TEST_F(CalAudit, PointTwoWaitsWhilePointOneDoesNotReadAsAPosition) {
    calibrate_and_save();
    geo_cur.posform = 0;
    calibrate(picture);
    CalPanel* p = cal_panel();
    QTest::mouseClick(p->fest, Qt::LeftButton, {}, QPoint(6, p->fest->height() / 2));
    ASSERT_EQ(p->fest->Value(), 1);
    const std::string lat1 = p->lat[1]->Text(), lon1 = p->lon[1]->Text();
    const Position two = cal_panel_pos[1];
    type(p->lat[0], "N");
    EXPECT_EQ(p->lat[1]->Text(), lat1);
    EXPECT_EQ(p->lon[1]->Text(), lon1);
    EXPECT_EQ(cal_panel_pos[1], two);
    QTest::keyClicks(p->lat[0], "48.1");
    EXPECT_NE(p->lat[1]->Text(), lat1);
    float d0 = 0, dir0 = 0, d1 = 0, dir1 = 0;
    dist_dir_sphere(b, a, d0, dir0);
    dist_dir_sphere(cal_panel_pos[1], cal_panel_pos[0], d1, dir1);
    EXPECT_NEAR(d1, d0, 1e-3 * d0);
    QTest::mouseClick(p->cal_ok[2], Qt::LeftButton);
    dialogs_take_log();
}

// Ticking the automatic preview right after a change previews at once; with nothing changed
// it does nothing.
TEST_F(CalAudit, TickingTheAutomaticPreviewAfterAChangePreviewsAtOnce) {
    calibrate_and_save();
    calibrate(picture);
    CalPanel* p = cal_panel();
    auto tick = [p] {
        QTest::mouseClick(p->zeigen_pend, Qt::LeftButton, {},
                          QPoint(6, p->zeigen_pend->height() / 2));
    };
    int before = drawings;
    tick();
    ASSERT_EQ(p->zeigen_pend->Value(), 1);
    EXPECT_EQ(drawings, before);
    EXPECT_EQ(cal_edit_state, 0);
    tick();  // off again
    click_picture(300, 200, 0);
    EXPECT_EQ(cal_edit_state, 1);
    EXPECT_EQ(p->cal_ok[1]->Caption(), res_text(5190));
    before = drawings;
    tick();
    EXPECT_GT(drawings, before);
    EXPECT_EQ(cal_edit_state, 2);
    EXPECT_DOUBLE_EQ(cal_points[0].x, val(p->x[0]->Caption()));
    EXPECT_EQ(p->cal_ok[1]->Caption(), res_text(5610));
    dialogs_expect_msg(id_ok);
    QTest::mouseClick(p->cal_ok[2], Qt::LeftButton);
    dialogs_take_log();
}

}  // namespace
