// Calibrating a generated map picture from two waypoints through the calibration panel and the
// map window with real events, the calibration file reader's effect on the program state, the
// live check's texts, and the coordinate key filter typed into the panel.
#include "app/Form1.h"
#include "cal_flow_fixture.h"
#include "mapwin/zeich_st.h"
#include "platform/helpers.h"

namespace {

TEST_F(CalFlow, AMapIsCalibratedFromTwoWaypointsAndItsFileWritten) {
    const Position a = deg_pos(48.05, 11.45), b = deg_pos(48.15, 11.65);
    add_waypoint("BRIDGE", a);
    add_waypoint("TOWER", b);
    calibrate(picture);
    ASSERT_EQ(calibrating, -1);
    CalPanel* p = cal_panel();
    EXPECT_TRUE(p->isVisible());
    EXPECT_EQ(p->x[0]->Caption(), "0 / 1000");
    EXPECT_EQ(p->y[1]->Caption(), "800 / 800");
    EXPECT_EQ(map_cal_path, home.file("rhine.cal"));
    EXPECT_FALSE(p->cal_ok[0]->isEnabled());

    click_picture(100, 100, 0);
    EXPECT_EQ(p->x[0]->Caption(), "100/1000");
    EXPECT_EQ(p->y[0]->Caption(), "100/800");
    choose(p->wayp[0], "BRIDGE");
    EXPECT_EQ(cal_panel_pos[0], a);
    click_picture(900, 700, 1);
    choose(p->wayp[1], "TOWER");
    EXPECT_EQ(cal_panel_pos[1], b);
    EXPECT_EQ(cal_edit_state, 1);

    QTest::mouseClick(p->cal_ok[1], Qt::LeftButton);  // preview
    EXPECT_EQ(cal_state, 3);
    EXPECT_EQ(cal_edit_state, 2);
    EXPECT_TRUE(p->cal_ok[0]->isEnabled());
    EXPECT_EQ(cal_points[0].name, "BRIDGE");

    p->karte_titel->setFocus();
    p->karte_titel->selectAll();
    QTest::keyClicks(p->karte_titel, "Upper valley");
    QTest::mouseClick(p->cal_ok[0], Qt::LeftButton);  // OK
    EXPECT_EQ(calibrating, 0);
    EXPECT_FALSE(p->isVisible());
    const CalReadResult r = cal_parse(read_all(home.file("rhine.cal")));
    ASSERT_EQ(r.status, CalStatus::Ok);
    EXPECT_EQ(r.data.title, "Upper valley");
    EXPECT_EQ(r.data.width, 1000);
    EXPECT_EQ(r.data.p[0].name, "BRIDGE");
    EXPECT_EQ(r.data.p[0].lat, a.lat);
    EXPECT_DOUBLE_EQ(r.data.p[1].x, 900);
    EXPECT_EQ(r.data.p[1].lon, b.lon);
    // Nine lines: no projection was chosen.
    const std::string text = read_all(home.file("rhine.cal"));
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 9);
}

TEST_F(CalFlow, TheShowBoxesSayWhetherTheDrawingShowsWaypoints) {
    const Position a = deg_pos(48.05, 11.45), b = deg_pos(48.15, 11.65);
    add_waypoint("BRIDGE", a);
    add_waypoint("TOWER", b);
    calibrate(picture);
    CalPanel* p = cal_panel();
    auto tick = [](CheckBox* c) {
        QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(6, c->height() / 2));
    };
    // Before a preview the picture has no calibration and its drawing shows the picture alone.
    if (p->zeigen_cal_w->Value() == 1) tick(p->zeigen_cal_w);
    const int before = drawings;
    tick(p->zeigen_cal_w);
    EXPECT_GT(drawings, before);
    EXPECT_EQ(zeich_st_values.zeigen_w, 0);
    EXPECT_EQ(p->zeigen_cal_w->Value(), 0);
    click_picture(100, 100, 0);
    choose(p->wayp[0], "BRIDGE");
    click_picture(900, 700, 1);
    choose(p->wayp[1], "TOWER");
    QTest::mouseClick(p->cal_ok[1], Qt::LeftButton);  // preview
    ASSERT_EQ(cal_state, 3);
    tick(p->zeigen_cal_w);
    EXPECT_EQ(zeich_st_values.zeigen_w, 1);
    EXPECT_EQ(p->zeigen_cal_w->Value(), 1);
    QTest::mouseClick(p->cal_ok[2], Qt::LeftButton);  // cancel
}

TEST_F(CalFlow, ReadingAFileSetsTheStateAndTheRecordAndAMissingOneClearsTheBorders) {
    CalData d;
    d.title = "";
    d.width = 1000;
    d.height = 800;
    d.p[0] = {1, 2, 100, 200, "A"};
    d.p[1] = {900, 700, 300, 400, "B"};
    d.stretch = 1.5f;
    d.dpi = 254;
    d.borders[3] = 790;
    write_all(home.file("m.cal"), cal_text_make(d, false));
    map_list[0].projection = "Conic";
    karte_cal_lesen(home.file("m.cal"), 0);
    EXPECT_EQ(cal_state, 3);
    EXPECT_EQ(cal_points[1].lon, 400);
    EXPECT_FLOAT_EQ(cal_stretch, 1.5f);
    EXPECT_EQ(cal_scan_dpi, 254);
    EXPECT_EQ(map_list[0].title, res_text(1330));  // an empty title reads as "Untitled"
    EXPECT_DOUBLE_EQ(map_list[0].border[3], 790);
    EXPECT_EQ(map_list[0].projection, "");
    karte_cal_lesen(home.file("gone.cal"), 0);
    EXPECT_EQ(cal_state, 1);
    EXPECT_DOUBLE_EQ(map_list[0].border[3], 0);
}

TEST_F(CalFlow, RefusedFilesReportAndLeaveTheStateUnusable) {
    struct Case {
        std::string bytes;
        int text;
    } cases[] = {{"Pelmora cal\r\n202\r\n", 2390}, {"something else\r\n", 4800}, {"", 4780}};
    for (const Case& c : cases) {
        write_all(home.file("x.cal"), c.bytes);
        dialogs_expect_msg(id_ok);
        karte_cal_lesen(home.file("x.cal"), 0);
        EXPECT_EQ(cal_state, 1) << c.text;
        const auto log = dialogs_take_log();
        ASSERT_EQ(log.size(), 1u);
        if (c.text == 4780) EXPECT_EQ(log[0].title, res_text(4780));
        else if (c.text == 4800) EXPECT_EQ(log[0].prompt, res_text(4800, home.file("x.cal")));
        else EXPECT_EQ(log[0].prompt, res_text(2390));
    }
}

TEST_F(CalFlow, CheckShowsRotationPixelScaleAndMapScale) {
    map_list[0].width = 1000;
    map_list[0].height = 800;
    projection_mode = 2;
    extent_max = extent_min;  // the sphere
    cal_state = 3;
    cal_stretch = 0;
    CalPanel* p = cal_panel();
    // Point 2 lies 10 km straight north of point 1 and 400 pixels above it: 40 pixels a km.
    const Position a = deg_pos(48.0, 11.5);
    Position b;
    dist_to_wgs(10, 0, a, b, 1000);
    std::string z, t1, t2;
    pos_to_text(a, z, t1, t2, 0);
    p->lon[0]->SetText(t1);
    p->lat[0]->SetText(t2);
    pos_to_text(b, z, t1, t2, 0);
    p->lon[1]->SetText(t1);
    p->lat[1]->SetText(t2);
    p->x[0]->SetCaption("300/1000");
    p->y[0]->SetCaption("100/800");
    p->x[1]->SetCaption("300/1000");
    p->y[1]->SetCaption("500/800");
    p->scanres->SetText("300 dpi");
    cal_check();
    EXPECT_EQ(p->Tip[1]->Caption(), res_text(4700) + " 0\xB0");
    EXPECT_EQ(p->Tip[2]->Caption(), res_text(4740, "40", "km"));
    EXPECT_EQ(p->Tip[3]->Caption(), res_text(4750, "1 : 295 500"));
    EXPECT_TRUE(p->cal_ok[0]->isEnabled());
    p->scanres->SetText("");
    cal_check();
    EXPECT_EQ(p->Tip[3]->Caption(), res_text(4760));
}

TEST_F(CalFlow, TypedKeysAreRewrittenInTheCoordinateBoxes) {
    geo_cur.posform = 1;
    CalPanel* p = cal_panel();
    p->show();
    p->lat[0]->setFocus();
    QTest::keyClicks(p->lat[0], "n47 12 345");
    EXPECT_EQ(p->lat[0]->Text(), "N47\xB0" "12.345");
    p->lon[0]->setFocus();
    QTest::keyClicks(p->lon[0], "o");
    EXPECT_EQ(p->lon[0]->Text(), "E");
    p->zone[0]->setFocus();
    QTest::keyClicks(p->zone[0], "3 2u");
    EXPECT_EQ(p->zone[0]->Text(), "32U");
}

// The stretch and scan resolution kept in the profile key Scan: a stretch beyond any integer
// is an overflow that the panel reports, never an integer made of it; "nan" and "inf" hold no
// number and are a stretch of 0. An empty stretch leaves "300" as the stretch: 300 % is an
// integer, but beyond the stretch bar.
TEST_F(CalFlow, AStretchBeyondAnyIntegerInTheProfileIsAnOverflow) {
    profile_name = "Standard";
    for (const std::string& h : hostile_number_texts) {
        ini_schreiben(profile_name, "Scan", h + " 300");
        modal_expect<class selfil>([&](class selfil& d) {
            d.filnam->lineEdit()->setText(QString::fromStdString(picture));
            QTest::mouseClick(d.OK[0], Qt::LeftButton);
        });
        const bool numberless = h == "nan" || h == "inf";
        try {
            karte_kalibrieren_Click();
            EXPECT_TRUE(numberless) << h;
            EXPECT_EQ(cal_panel()->dehn_w->Value(), 0) << h;
            EXPECT_EQ(cal_scan_dpi, 300) << h;
        } catch (const std::exception& e) {
            EXPECT_FALSE(numberless) << h;
            EXPECT_STREQ(e.what(), h.empty() ? "Invalid property value" : "Overflow") << h;
        }
        cal_panel()->hide();
        calibrating = 0;
    }
}

// A calibration of the generated picture's two corners with that stretch.
void write_calibration(const std::string& path, float stretch) {
    CalData d;
    d.title = "Upper valley";
    d.width = 1000;
    d.height = 800;
    d.p[0] = {100, 100, deg_pos(48.05, 11.45).lat, deg_pos(48.05, 11.45).lon, ""};
    d.p[1] = {900, 700, deg_pos(48.15, 11.65).lat, deg_pos(48.15, 11.65).lon, ""};
    d.stretch = stretch;
    write_all(path, cal_text_make(d, false));
}

// A stretched calibration shows the stretch in use beside the bar each time it is opened, and
// still after a change of language.
TEST_F(CalFlow, AStretchedCalibrationShowsItsStretchAlsoAfterALanguageChange) {
    write_calibration(home.file("rhine.cal"), 36.1f);
    // The main window's language menu, as the start-up fills it.
    Form1* f = form1();
    lang_menu_attach(f->m_lang, f->m_lang_sel[0], &f->m_lang_sel);
    CalPanel* p = cal_panel();
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening);
        calibrate(picture);
        ASSERT_EQ(calibrating, -1);
        EXPECT_EQ(p->dehn_w->Value(), 361);
        EXPECT_EQ(p->dehn_t->Caption(), "+" + localise("36.1") + "%");
        ASSERT_GE(m_lang_sel().size(), 2u);
        m_lang_sel()[opening == 0 ? 1 : 0]->trigger();  // Deutsch, then English again
        EXPECT_EQ(p->dehn_t->Caption(), "+" + localise("36.1") + "%");
        QTest::mouseClick(p->cal_ok[2], Qt::LeftButton);  // cancel, nothing changed
        ASSERT_EQ(calibrating, 0);
    }
}

// A point typed by hand says so in the language in use: after a change of language, and when a
// calibration saved in another language is read back (the file keeps the text it was saved
// with, in angle brackets when read back once before).
TEST_F(CalFlow, ATypedPointSaysSoInTheLanguageInUse) {
    language_menu_english();
    const std::string typed_en = res_text(6370);
    m_lang_sel()[1]->trigger();
    const std::string typed_de = res_text(6370);
    m_lang_sel()[0]->trigger();
    ASSERT_NE(typed_en, typed_de);
    CalPanel* p = cal_panel();
    // Typed in English, then the language changes with the calibration open.
    calibrate(picture);
    ASSERT_EQ(calibrating, -1);
    p->lat[0]->setFocus();
    QTest::keyClicks(p->lat[0], "48");
    EXPECT_EQ(p->wayp[0]->Text(), typed_en);
    m_lang_sel()[1]->trigger();
    EXPECT_EQ(p->wayp[0]->Text(), typed_de);
    QTest::mouseClick(p->cal_ok[2], Qt::LeftButton);
    ASSERT_EQ(calibrating, 0);
    // Saved in English (plain and as read back once), opened in German.
    for (const std::string& saved : {typed_en, "<" + typed_en + ">"}) {
        SCOPED_TRACE(saved);
        CalData d;
        d.title = "Upper valley";
        d.width = 1000;
        d.height = 800;
        d.p[0] = {100, 100, deg_pos(48.05, 11.45).lat, deg_pos(48.05, 11.45).lon, saved};
        d.p[1] = {900, 700, deg_pos(48.15, 11.65).lat, deg_pos(48.15, 11.65).lon, saved};
        write_all(home.file("rhine.cal"), cal_text_make(d, false));
        calibrate(picture);
        ASSERT_EQ(calibrating, -1);
        EXPECT_EQ(p->wayp[0]->Text(), typed_de);
        EXPECT_EQ(p->wayp[1]->Text(), typed_de);
        QTest::mouseClick(p->cal_ok[2], Qt::LeftButton);
        ASSERT_EQ(calibrating, 0);
    }
    m_lang_sel()[0]->trigger();
}

// Two pictures of one name: reading their calibration says so once in a run, naming the picture
// that the map shows.
TEST_F(CalFlow, SeveralPicturesOfOneNameAreToldOnceNamingThePictureShown) {
    write_calibration(home.file("rhine.cal"), 0);
    picture_write(home.file("rhine.jpg"), 1000, 800);
    dialogs_expect_msg(id_ok);
    for (int opening = 0; opening < 2; ++opening) {
        calibrate(home.file("rhine.jpg"));
        ASSERT_EQ(calibrating, -1);
        QTest::mouseClick(cal_panel()->cal_ok[2], Qt::LeftButton);
    }
    const std::vector<DialogQuestion> told = dialogs_take_log();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].prompt, res_text(4781, "rhine", "rhine.jpg"));
}

// A picture of a type the map does not read, typed into the chooser or taken from the browser:
// Open stays off, the chooser says which types are read, and the chooser stays open (it closed
// with a picture "relief.png.gif" that does not exist when the browser gave it).
TEST_F(CalFlow, APictureOfATypeTheMapDoesNotReadIsNamedAndNotOpened) {
    write_all(home.file("relief.png"), "\x89PNG\r\n");
    write_all(home.file("Relief.TIF"), "II*");
    struct Case {
        std::string file, ext;
        bool browse;
    } const cases[] = {
        {"relief.png", ".png", false}, {"Relief.TIF", ".tif", false}, {"relief.png", ".png", true}};
    class zeich_st* panel = zeich_st();
    map_image_path = picture;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file + (c.browse ? " browsed" : " typed"));
        bool looked = false;
        if (c.browse) dialogs_expect_file(home.file(c.file));
        modal_expect<class selfil>([&](class selfil& d) {
            if (c.browse) {
                QTest::mouseClick(d.durch, Qt::LeftButton);
            } else {
                d.filnam->lineEdit()->clear();
                QTest::keyClicks(d.filnam->lineEdit(), QString::fromStdString(c.file));
            }
            ASSERT_TRUE(d.isVisible());
            looked = true;
            EXPECT_FALSE(d.OK[0]->isEnabled());
            EXPECT_TRUE(d.beschr->isVisible());
            EXPECT_EQ(d.beschr->Caption(), res_text(3604, c.ext));
            QTest::mouseClick(d.OK[1], Qt::LeftButton);  // cancel
        });
        panel->karte_oeffnen[1]->trigger();
        EXPECT_TRUE(looked);
        EXPECT_EQ(map_image_path, picture);
    }
    // A picture the map reads clears the word and opens.
    modal_expect<class selfil>([&](class selfil& d) {
        d.filnam->lineEdit()->clear();
        QTest::keyClicks(d.filnam->lineEdit(), "relief.png");
        d.filnam->lineEdit()->clear();
        QTest::keyClicks(d.filnam->lineEdit(), "rhine.bmp");
        EXPECT_NE(d.beschr->Caption(), res_text(3604, ".png"));
        QTest::mouseClick(d.OK[0], Qt::LeftButton);
    });
    panel->karte_oeffnen[1]->trigger();
    EXPECT_EQ(map_image_path, picture);
}

}  // namespace
