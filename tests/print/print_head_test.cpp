// The print heading: its settings string, the line built from the chosen parts, and the dialog
// driven by clicks: the automatic choice, the switch to the user's choice, the fit of a long line
// to the paper, "no heading", and the cancel of the drawing.
#include "print/Print_head.h"

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QTest>

#include "app/Form1.h"
#include "files/services.h"
#include "frame/lang.h"
#include "frame/op_state.h"
#include "mapwin/cal_panel.h"
#include "mapwin/services.h"
#include "mapwin/zeich_st.h"
#include "platform/modal.h"
#include "platform/text.h"
#include "print/printer.h"
#include "print/services.h"
#include "render/drawing_state.h"
#include "render/zeich_st_link.h"
#include "routes/route_store.h"
#include "test_support.h"

namespace {

// Reads settings strings into a HeadChoice and writes them back. A leading A means automatic and
// is followed only by the tick of box 11 and its text; without it twelve ticks come first, so the
// 1s in " 0 0 0 1 0 0 0 0 0 0 1 0 Summer 2026" land in boxes 3 and 10.
TEST(HeadSettings, ReadBackAsWritten) {
    struct Case {
        std::string stored;
        bool automatic;
        std::array<int, 12> head;
        std::string zus;
    };
    const std::array<int, 12> none{};
    std::array<int, 12> routes_scale{};
    routes_scale[3] = routes_scale[10] = 1;
    std::array<int, 12> extra{};
    extra[11] = 1;
    for (const Case& c : {Case{"A", true, none, ""}, Case{"", false, none, ""},
                          Case{"A 1 Isar walk", true, extra, "Isar walk"},
                          Case{" 0 0 0 1 0 0 0 0 0 0 1 0 Summer 2026", false, routes_scale,
                               "Summer 2026"}}) {
        const HeadChoice h = head_settings_read(c.stored);
        EXPECT_EQ(h.automatic, c.automatic) << c.stored;
        EXPECT_EQ(h.head, c.head) << c.stored;
        EXPECT_EQ(h.zus, c.zus) << c.stored;
        // These two short forms are read but do not come back as they were: an automatic choice
        // without extra text is written as "A 0 ", as the first dialog test shows.
        if (!c.stored.empty() && c.stored != "A") {
            EXPECT_EQ(head_settings_write(h), c.stored);
        }
    }
    // The extra text keeps its words when it had several lines; trailing blanks do not survive.
    HeadChoice two;
    two.head[11] = 1;
    two.zus = "Isar\nwalk  ";
    EXPECT_EQ(head_settings_read(head_settings_write(two)).zus, "Isar walk");
}

// Checks the line and the offset of the scale in it. Box 10 puts the scale last, even behind the
// extra text of box 11. Boxes 2 and 9 add the folder: 1 alone gives karw.wp, 1 with 2 the whole
// path, and 9 without 8 just /maps/top50.
TEST(HeadLine, PartsInTheirOrderWithTheScaleLast) {
    HeadSources s;
    s.wayp_title = "Karwendel";
    s.wayp_file = "/home/u/gps/karw.wp";
    s.route_names = "R1 / R2";
    s.track_title = "Isar";
    s.track_file = "/home/u/gps/isar.t";
    s.map_title = "Top 50";
    s.map_image = "/maps/top50/m1.jpg";
    s.scale = 25000;
    struct Case {
        std::vector<int> ticked;
        std::string zus, line;
        size_t scale_pos;
    };
    // The last number is where the scale starts: "Karwendel " is ten characters, "Isar by bike "
    // thirteen. It is 0 when box 10 is not ticked.
    for (const Case& c : std::vector<Case>{
             {{0, 10}, "", "Karwendel 1 : 25 000", 10},
             {{1, 4}, "", "karw.wp | Isar", 0},
             {{1, 2, 5}, "", "/home/u/gps/karw.wp | isar.t", 0},
             {{3, 7, 8, 9}, "", "R1 / R2 | Top 50 | /maps/top50/m1.jpg", 0},
             {{9}, "", "/maps/top50", 0},
             {{8}, "", "m1.jpg", 0},
             {{4, 11, 10}, "by bike", "Isar by bike 1 : 25 000", 13},
             {{7}, "", "Top 50", 0},
         }) {
        std::array<int, 12> h{};
        for (int i : c.ticked) h[static_cast<size_t>(i)] = 1;
        // 99 is no expected offset, so the cases that want 0 pass only if head_line sets the value
        // itself.
        size_t pos = 99;
        EXPECT_EQ(head_line(s, h, c.zus, pos), c.line);
        EXPECT_EQ(pos, c.scale_pos) << c.line;
    }
    // A line of exactly three characters keeps them; the scale unknown before any drawing.
    s.map_title = "";
    s.scale = 0;
    std::array<int, 12> h{};
    h[7] = 1;
    size_t pos = 0;
    // The ticked but empty map title leaves nothing but the separator, and that must not be cut
    // away.
    EXPECT_EQ(head_line(s, h, "", pos), " | ");
    h[7] = 0;
    h[10] = 1;
    EXPECT_EQ(head_line(s, h, "", pos), " 1 : ??? ???");
}

// Drives the real dialog through global state: settings string, scale, display flags and title
// fields. A test sets these first, then registers its checks with modal_expect, and only then
// calls print_head_show, which runs the dialog.
class HeadDialog : public ::testing::Test {
  protected:
    void SetUp() override {
        lang_index = 0;
        // Whether a heading fits depends on the paper of the current printer, so the tests name
        // one instead of taking whatever is set.
        printer_set_current(pdf_printer_name);
        print_head_settings = "A";
        drawing_scale = 50000;
        zeich_st_values = ZeichStValues{};
        // Cleared by hand after the reset, so that no waypoint or track title is on offer whatever
        // ZeichStValues{} starts with.
        zeich_st_values.zeigen_w = 0;
        zeich_st_values.zeigen_t = 0;
        form1()->wayp_titel->SetText("");
    }
    void TearDown() override { print_head_reset(); }
    // Clicks near the left edge, where the check or radio mark is; the middle of a wide box with a
    // short caption can lie outside the area Qt accepts. A failed ASSERT leaves only this helper,
    // and the calling test goes on.
    static void click(QWidget* w) {
        ASSERT_TRUE(w->isVisible()) << w->objectName().toStdString();
        ASSERT_TRUE(w->isEnabled()) << w->objectName().toStdString();
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(6, w->height() / 2));
    }
    // Gives the numbers of the ticked boxes in ascending order, whether or not the boxes are
    // enabled.
    static std::vector<int> ticked(const Print_head& d) {
        std::vector<int> r;
        for (int i = 0; i < 12; ++i)
            if (d.head[static_cast<size_t>(i)]->Value() == 1) r.push_back(i);
        return r;
    }
    static void add_route(const std::string& name) {
        route_ensure(route_last + 1);
        // route_last is read again here, after route_ensure has made room, so the name goes to the
        // new last route.
        routes[static_cast<size_t>(route_last)].name = route_name16(name);
    }
};

TEST_F(HeadDialog, AutomaticTakesTheTrackTitleFirst) {
    zeich_st_values.zeigen_t = zeich_st_values.zeigen_r = zeich_st_values.zeigen_k = 1;
    zeich_st()->track_titel->SetText("Isar walk");
    add_route("R1");
    cal_panel()->karte_titel->SetText("Top 50");
    int16_t size = 0;
    modal_expect<Print_head>(
        [](Print_head& d) {
            EXPECT_EQ(ticked(d), (std::vector<int>{4, 10}));
            EXPECT_EQ(d.headline->Caption(), "Isar walk 1 : 50 000");
            // The routes stay on offer although the automatic choice passed them over.
            EXPECT_TRUE(d.head[3]->isEnabled());
            EXPECT_FALSE(d.Warn->isVisible());
        },
        "OKButton");
    size = print_head_show(1);
    // The dialog shows the scale as a number, but the stored heading holds a mark in its place.
    EXPECT_EQ(print_headline, "Isar walk <###>");
    EXPECT_EQ(size, 12);
    // Automatic, box 11 not ticked, then the blank that stands before the empty extra text.
    EXPECT_EQ(print_head_settings, "A 0 ");
}

TEST_F(HeadDialog, AutomaticWithoutTrackOrRoutesTakesTheWaypointTitleNotTheMap) {
    zeich_st_values.zeigen_w = zeich_st_values.zeigen_k = 1;
    form1()->wayp_titel->SetText("Karwendel");
    cal_panel()->karte_titel->SetText("Top 50");
    modal_expect<Print_head>(
        [](Print_head& d) {
            EXPECT_EQ(ticked(d), (std::vector<int>{0, 10}));
            EXPECT_TRUE(d.head[7]->isEnabled());
            EXPECT_EQ(d.headline->Caption(), "Karwendel 1 : 50 000");
        },
        "OKButton");
    print_head_show(1);
    // The title field's own "no title" text never counts as a title: the map title comes next.
    form1()->wayp_titel->SetText(res_text(1330));
    // The settings are still automatic after the first OK, so this opening chooses afresh from the
    // changed title.
    modal_expect<Print_head>(
        [](Print_head& d) {
            EXPECT_FALSE(d.head[0]->isEnabled());
            EXPECT_EQ(ticked(d), (std::vector<int>{7, 10}));
        },
        "OKButton");
    print_head_show(1);
}

TEST_F(HeadDialog, TheUsersClickMakesTheChoiceManualButTheExtraTextDoesNot) {
    zeich_st_values.zeigen_k = 1;
    map_image_path = "/maps/top50/m1.jpg";
    modal_expect<Print_head>(
        [](Print_head& d) {
            click(d.head[11]);
            EXPECT_TRUE(d.Ausw[0]->Value());
            EXPECT_TRUE(d.zus->isVisible());
            QTest::keyClicks(d.zus, "by bike");
            EXPECT_TRUE(d.Ausw[0]->Value());
            // No title is ticked, so the line begins with the blank that sets off the extra text.
            EXPECT_EQ(d.headline->Caption(), " by bike 1 : 50 000");
            click(d.head[8]);
            EXPECT_TRUE(d.Ausw[1]->Value());
            click(d.head[9]);
            EXPECT_EQ(d.headline->Caption(), "/maps/top50/m1.jpg by bike 1 : 50 000");
            // The scale box in automatic mode: the choice becomes manual too.
            click(d.Ausw[0]);
            // Going back to automatic drops the ticks of boxes 8 and 9 but keeps the extra text's
            // box 11.
            EXPECT_EQ(ticked(d), (std::vector<int>{10, 11}));
            click(d.head[10]);
            EXPECT_TRUE(d.Ausw[1]->Value());
            EXPECT_EQ(d.headline->Caption(), " by bike");
        },
        "OKButton");
    print_head_show(1);
    // The leading blank in place of A marks the user's choice; eleven zeros follow, then the 1 of
    // box 11 and its text.
    EXPECT_EQ(print_head_settings, " 0 0 0 0 0 0 0 0 0 0 0 1 by bike");
    EXPECT_EQ(print_headline, " by bike");
    // The stored choice comes back at the next opening.
    modal_expect<Print_head>(
        [](Print_head& d) {
            EXPECT_TRUE(d.Ausw[1]->Value());
            EXPECT_EQ(ticked(d), (std::vector<int>{11}));
            EXPECT_EQ(from_q(d.zus->toPlainText()), "by bike");
        },
        "OKButton");
    print_head_show(1);
}

TEST_F(HeadDialog, OnlyTheMarkedRoutesCountAndRoutesBeyondTheListRows) {
    zeich_st_values.zeigen_r = zeich_st_values.zeigen_rm = 1;
    for (const char* n : {"R1", "R2", "R3"}) add_route(n);
    // R1 is unmarked and R2 marked. A route without a row counts as marked, which gives "R2 / R3".
    zeich_st_values.routen_m_selected = {false, true};  // two rows; R3 has none
    // The text is stored but box 11 is 0, so its field stays hidden and the heading leaves it out.
    print_head_settings = " 0 0 0 1 0 0 0 0 0 0 1 0 not shown";
    modal_expect<Print_head>(
        [](Print_head& d) {
            EXPECT_EQ(ticked(d), (std::vector<int>{3, 10}));
            EXPECT_FALSE(d.zus->isVisible());
            EXPECT_EQ(d.headline->Caption(), "R2 / R3 1 : 50 000");
        },
        "OKButton");
    print_head_show(1);
}

TEST_F(HeadDialog, ALongLineShrinksTheFontAndOneTooLongBlocksOk) {
    modal_expect<Print_head>(
        [](Print_head& d) {
            click(d.head[11]);
            // Fits at a smaller size: the warning names both sizes, OK stays.
            d.zus->setPlainText(QString(100, 'W'));
            ASSERT_TRUE(d.Warn->isVisible());
            EXPECT_TRUE(d.OKButton->isEnabled());
            // The fitted size may have a fraction; the warning names it cut to a whole number, so
            // the test cuts it the same way.
            const int s = static_cast<int>(d.fitted_size);
            EXPECT_LT(s, 12);
            EXPECT_GE(s, 5);
            EXPECT_EQ(d.Warn->Caption(), res_text(6585, "12", std::to_string(s)));
            // Fits at no size down to the second-line size.
            d.zus->setPlainText(QString(400, 'W'));
            EXPECT_EQ(d.Warn->Caption(), res_text(6586));
            EXPECT_EQ(d.Warn->palette().color(QPalette::Window), QColor(255, 255, 0));
            EXPECT_FALSE(d.OKButton->isEnabled());
            // No heading: the line is empty and OK comes back.
            click(d.CancelButton);
            EXPECT_EQ(d.headline->Caption(), "");
            EXPECT_FALSE(d.Warn->isVisible());
            EXPECT_TRUE(d.OKButton->isEnabled());
            EXPECT_TRUE(ticked(d).empty());
        },
        "OKButton");
    print_head_show(1);
    EXPECT_EQ(print_headline, "");
}

TEST_F(HeadDialog, CancelStopsTheDrawing) {
    // Starts from 0 so that the -1 below can only come from this dialog.
    abort_requested = 0;
    modal_expect<Print_head>([](Print_head&) {}, "Abbr");
    print_head_show(1);
    EXPECT_EQ(abort_requested, -1);
    // The flag is global and TearDown leaves it alone, so a later test in the same process would
    // otherwise start with a stop already requested.
    abort_requested = 0;
}

}  // namespace
