// Every window as a user sees it, in English and in German: each caption fits its control, no
// control sticks out of its frame or covers another, and fixed dialogs offer no minimise or
// maximise button. The windows open the way the program opens them, through the modal runner.
// With PELMORA_SHOTS=<folder> each window's picture is saved there.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTest>

#include "app/Form1.h"
#include "app/about.h"
#include "app/op.h"
#include "app/sellang.h"
#include "app/startup.h"
#include "files/selfil.h"
#include "files/services.h"
#include "frame/lang.h"
#include "frame/settings.h"
#include "geo/geo.h"
#include "platform/dialogs.h"
#include "platform/ini.h"
#include "platform/modal.h"
#include "platform/runtime.h"
#include "receiver/Garmin_prop.h"
#include "receiver/garmin_ident.h"
#include "routes/selwp.h"
#include "routes/services.h"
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
    int lang_no = 0;
    void check(QWidget* w, const std::string& name) {
        QApplication::processEvents();
        ui_shot(w, name + "_" + lang);
        for (const std::string& f : ui_fit_faults(w, {"Datum", "symb"})) faults.push_back(lang + ": " + f);
        // A window's title begins as a title does, with a capital ("Suchen", not "suchen").
        const QString title = w->window()->windowTitle();
        if (!title.isEmpty() && title[0].isLetter() && !title[0].isUpper())
            faults.push_back(lang + ": " + name + " is titled in lower case: " +
                             title.toStdString());
    }
};

// A language text with the values the program puts into its placeholders.
struct Filled {
    int n;
    std::string a1 = "#", a2 = "#", a3 = "#";
    std::string text() const { return res_text(n, a1, a2, a3); }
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
        modal_expect<WAYPOINT>([&](WAYPOINT& d) { walk.check(&d, "WAYPOINT_" + std::to_string(fmt));
                                   EXPECT_TRUE(fixed_dialog(&d)) << "WAYPOINT"; },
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
    modal_expect<einfueg_q>([&](einfueg_q& d) {
        walk.check(&d, "einfueg_q");
        EXPECT_TRUE(fixed_dialog(&d)) << "einfueg_q";
    }, "OK");
    WaypointInput b = a;
    b.lat += 3000000;
    wayp_insert(b, -1);
    wayp_insert(end, 1);
    dialogs_take_log();

    modal_expect<such>([&](such& d) {
        walk.check(&d, "such");
        EXPECT_TRUE(fixed_dialog(&d)) << "such";
    }, "Abbr");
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
            EXPECT_TRUE(QTest::qWaitFor([&] { return d.Vers[6]->isVisible(); }, 60000));
            walk.check(&d, "about");
            EXPECT_TRUE(fixed_dialog(&d)) << "about";
        },
        "OK");
    about_show_box();

    sellang s;
    modal_expect<sellang>(
        [&](sellang& d) {
            walk.check(&d, "sellang");
            // The walk's language again: the dialog leaves the first one loaded.
            QTest::mouseClick(d.sel[static_cast<size_t>(walk.lang_no)], Qt::LeftButton, {},
                              QPoint(6, d.sel[0]->height() / 2));
        },
        "OKButton");
    modal_run(&s);
    EXPECT_EQ(lang_index, walk.lang_no);

    // The send choice, titled with the receiver's brand as the send command titles it.
    modal_expect<selwp>([&](selwp& d) { walk.check(&d, "selwp"); }, "Abbr");
    selwp_run(res_text(1340, "Magellan"));

    // Saving waypoints and routes as OziExplorer files: the chooser explains the two files.
    selfil()->set_akt("W_C");
    datei_wahl = "/tmp/trip.wp";
    modal_expect<class selfil>([&](class selfil& d) {
        for (int i = 0; i < d.filform->ListCount(); ++i)
            if (d.filform->List(i).find("EXPORT OziExplorer") == 0 &&
                d.filform->List(i).find(".wpt") != std::string::npos)
                d.filform->SetListIndex(i);
        EXPECT_NE(d.beschr->Caption().find(res_text(3500)), std::string::npos);
        walk.check(&d, "selfil_ozi");
        QTest::mouseClick(d.OK[1], Qt::LeftButton);
    });
    selfil_run();

    // The progress line with each text an operation writes there, at the lengths they reach in
    // use: a receiver's short name, four-digit counts.
    op()->show();
    const std::string rx = "eTrex Legend ";
    std::vector<Filled> progress = {{2660, rx, "1000"},
                                    {2790, rx, "20"},
                                    {2840, rx, "1000"},
                                    {2860, rx, "10000"},
                                    {2890, "50"},
                                    {2930, rx, "50"},
                                    {2960, rx, "1000"},
                                    {2370, "8"},
                                    {2530, res_count(1000, 2531, 2532), res_count(20, 2533, 2534)},
                                    {2570, res_count(1000, 2531, 2532)},
                                    {2410, res_count(10000, 2535, 2536)},
                                    {2490, res_count(10000, 2535, 2536)},
                                    {2190, " 1000"},
                                    {2200, " 1000"},
                                    {2620, "12", "1000"},
                                    {2621, "12", "20"},
                                    {3040, "250"},
                                    {3050, "250", "1000"},
                                    {3060, "250", "0.5", "km"},
                                    {4900, "12"},
                                    {4990, "12"},
                                    {4995, "12"}};
    for (int n : {2360, 2658, 2700, 2180, 2181, 2600, 1741, 3030, 4830, 4840, 4860,
                  4901, 4935, 4940, 4985, 5020, 5040, 5050, 5070, 5080, 5100, 5110,
                  5120, 5130, 5140, 5150, 5160, 5170, 5175, 5176, 5180})
        progress.push_back({n});
    for (const Filled& t : progress) {
        op()->anz->SetText(t.text());
        walk.check(op(), "op");
    }
    EXPECT_TRUE(fixed_dialog(op())) << "op";
    op()->anz->SetText("");
    op()->hide();

    // Results as long as they come: a receiver upload, a file read with its batch summary, then
    // the routes read in the same operation and the PC clock below it.
    op_request("SOR");  // op2 as an operation leaves it
    op2()->show();
    op2()->set_anz(res_text(2980, "Garmin", " 1000", " 997"));
    walk.check(op2(), "op2_upload");
    op2()->set_anz(res_text(2530, res_count(1000, 2531, 2532), res_count(20, 2533, 2534)));
    op2()->show_second_line(res_text(2000, " 997") + "  " + res_text(2010, " 2") + "  " +
                            res_text(2020, " 1") + "  " + res_text(2030, " 1000"));
    op2()->show_second_line(res_text(2740, "20"));
    op2()->show_second_line(res_text(1570, "+", "00:00:07"));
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
        walk.lang_no = lang;
        walk_windows(walk);
    }
    for (const std::string& fault : walk.faults) ADD_FAILURE() << fault;
    f->hide();
    dialogs_set_parent(nullptr);
}

// Messages filled as the program fills them (counts with their leading blank, the clock's sign
// and difference, page numbers as plain digits) read with one blank around each number, in
// English and German.
TEST(Look, MessagesSetTheirNumbersWithOneBlank) {
    const Filled msgs[] = {{2035, str_int(6)},
                           {2036, str_int(3)},
                           {2190, str_int(1000)},
                           {2200, str_int(12)},
                           {3252, str_int(3)},
                           {2720, str_int(301)},
                           {2750, str_int(40), "Garmin"},
                           {2780, str_int(25), "Garmin"},
                           {2850, str_int(20000), "Garmin"},
                           {1570, "+", "00:00:07"},
                           {2620, "3", "250"},
                           {2621, "3", "20"},
                           {2655, "1", "2", "0"}};
    for (int lang : {0, 1}) {
        lang_index = static_cast<int16_t>(lang);
        for (const Filled& m : msgs) {
            const std::string s = m.text();
            EXPECT_EQ(s.find("  "), std::string::npos) << lang << " " << m.n << ": " << s;
            EXPECT_EQ(s.find('#'), std::string::npos) << lang << " " << m.n << ": " << s;
        }
    }
    lang_index = 0;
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
