// Every window as a user sees it, in English and in German: each caption fits its control, no
// control sticks out of its frame or covers another, and fixed dialogs offer no minimise or
// maximise button. The windows open the way the program opens them, through the modal runner.
// With PELMORA_SHOTS=<folder> each window's picture is saved there.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTest>

#include "app/about.h"
#include "app/sellang.h"
#include "app/startup.h"
#include "files/selfil.h"
#include "frame/Form1.h"
#include "frame/lang.h"
#include "frame/op.h"
#include "frame/settings.h"
#include "geo/geo.h"
#include "platform/dialogs.h"
#include "platform/ini.h"
#include "platform/modal.h"
#include "receiver/Garmin_prop.h"
#include "receiver/garmin_ident.h"
#include "test_support.h"
#include "waypoints/WAYPOINT.h"
#include "waypoints/einfueg_q.h"
#include "waypoints/such.h"
#include "waypoints/wayp_store.h"

namespace {

// Collects the faults of one window under its name and language.
struct Walk {
    std::vector<std::string> faults;
    std::string lang;
    void check(QWidget* w, const std::string& name) {
        QApplication::processEvents();
        ui_shot(w, name + "_" + lang);
        for (const std::string& f : ui_fit_faults(w, {"Datum", "symb"})) faults.push_back(lang + ": " + f);
    }
};

bool fixed_dialog(QWidget* w) {
    Qt::WindowFlags f = w->windowFlags();
    return !(f & Qt::WindowMinimizeButtonHint) && !(f & Qt::WindowMaximizeButtonHint) &&
           (f & Qt::CustomizeWindowHint) && w->minimumSize() == w->maximumSize();
}

void walk_windows(Walk& walk) {
    Form1* f = form1();
    walk.check(f, "Form1");

    // The waypoint dialog with every frame shown, in a degree format and in UTM with its zone.
    symbol_set = 1;
    receiver_proximity = -1;
    altitude_column_on = -1;
    for (int fmt : {1, 3}) {
        f->posform->SetListIndex(fmt);
        if (fmt == 3) walk.check(f, "Form1_UTM");
        modal_expect<WAYPOINT>([&](WAYPOINT& d) { walk.check(&d, "WAYPOINT_" + std::to_string(fmt)); },
                               "Abbr");
        Edit_w_Click(1);
    }
    f->posform->SetListIndex(1);

    // The duplicate dialog: a waypoint of a stored name somewhere else, then at the same place
    // under another name (the longer caption of the third option).
    WaypointInput a;
    a.name = "HOME";
    a.lat = 100000000;
    wayp_insert(a, -1);
    WaypointInput end;
    wayp_insert(end, 1);
    modal_expect<einfueg_q>([&](einfueg_q& d) { walk.check(&d, "einfueg_q"); }, "OK");
    WaypointInput b = a;
    b.lat += 3000000;
    wayp_insert(b, -1);
    wayp_insert(end, 1);
    dialogs_take_log();

    modal_expect<such>([&](such& d) { walk.check(&d, "such"); }, "Abbr");
    suchen_Click();

    modal_expect<Garmin_prop>(
        [&](Garmin_prop& d) {
            walk.check(&d, "Garmin_prop");
            EXPECT_TRUE(fixed_dialog(&d)) << "receiver properties";
        },
        "Command1");
    com_port = 0;
    gar_ident_Click();
    dialogs_take_log();

    modal_expect<about>(
        [&](about& d) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return d.Vers[6]->isVisible(); }, 5000));
            walk.check(&d, "about");
            EXPECT_TRUE(fixed_dialog(&d)) << "about";
        },
        "OK");
    about_show_box();

    sellang s;
    modal_expect<sellang>(
        [&](sellang& d) {
            walk.check(&d, "sellang");
            QTest::mouseClick(d.sel[static_cast<size_t>(lang_index)], Qt::LeftButton, {},
                              QPoint(6, d.sel[0]->height() / 2));
        },
        "OKButton");
    modal_run(&s);

    op()->show();
    walk.check(op(), "op");
    EXPECT_TRUE(fixed_dialog(op())) << "op";
    op()->hide();
    op2()->show_second_line(res_text(2360));
    op2()->show();
    walk.check(op2(), "op2");
    EXPECT_TRUE(fixed_dialog(op2())) << "op2";
    op2()->OK_Click();

    // A small message box keeps its whole title.
    auto box = msg_box_window(res_text(4060), mb_critical, res_text(4000));
    box->show();
    QApplication::processEvents();
    ui_shot(box.get(), "msg_box_" + walk.lang);
    EXPECT_GE(box->width(), QFontMetrics(box->font()).horizontalAdvance(box->windowTitle()) + 100)
        << walk.lang << " message box cuts its title";
    EXPECT_TRUE(fixed_dialog(box.get())) << "message box";
}

TEST(Look, EveryCaptionFitsInEnglishAndGerman) {
    ini_schreiben("Main", "Lang3", "0");
    Form1* f = form1();
    dialogs_set_parent(f);
    Walk walk;
    walk.lang = "English";
    // The start offers the file chooser for a waypoint file: looked at, then cancelled.
    modal_expect<class selfil>([&](class selfil& d) {
        walk.check(&d, "selfil");
        QTest::mouseClick(d.OK[1], Qt::LeftButton);
    });
    ASSERT_TRUE(Form_Load_steps(f, ""));
    dialogs_take_log();
    // A mountain top with a symbol and a date, for the widths of the list's columns.
    symbol_set = 1;
    altitude_column_on = -1;
    WaypointInput top;
    top.name = "ZUGSP";
    top.comment = "Zugspitze";
    top.lat = 568700000;
    top.lon = 130400000;
    top.altitude = 2962;
    top.time = 883000000;
    top.symbol = 18;
    wayp_insert(top, -1);
    WaypointInput done;
    wayp_insert(done, 1);
    dialogs_take_log();
    for (int lang : {0, 1}) {
        m_lang_sel()[static_cast<size_t>(lang)]->trigger();
        ASSERT_EQ(lang_index, lang);
        walk.lang = lang == 0 ? "English" : "German";
        walk_windows(walk);
    }
    for (const std::string& fault : walk.faults) ADD_FAILURE() << fault;
    f->hide();
    dialogs_set_parent(nullptr);
}

// The blue-background option paints the main window's whole face, not only its frame, and back.
TEST(Look, BlueBackgroundPaintsTheMainWindowFace) {
    ini_schreiben("Main", "Lang3", "0");
    Form1* f = form1();
    dialogs_set_parent(f);
    modal_expect<class selfil>([&](class selfil& d) { QTest::mouseClick(d.OK[1], Qt::LeftButton); });
    ASSERT_TRUE(Form_Load_steps(f, ""));
    dialogs_take_log();
    f->show();
    // A spot of the client area below the frame Rahmen1, where no control lies.
    auto face_at_corner = [&]() {
        QApplication::processEvents();
        const QImage img = f->client->grab().toImage();
        return img.pixelColor(img.width() - 3, img.height() - 3);
    };
    for (int round = 0; round < 2; ++round) {
        f->back_b->trigger();
        const bool blue = f->back_b->isChecked();
        const QColor want = bgr_color(blue ? colour_cyan : system_menu_colour);
        EXPECT_EQ(face_at_corner(), want) << "blue " << blue;
        EXPECT_EQ(f->Rahmen1->palette().color(f->Rahmen1->backgroundRole()), want) << "blue " << blue;
    }
    f->hide();
    dialogs_set_parent(nullptr);
}

}  // namespace
