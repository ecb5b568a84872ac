// The waypoint list printed to a real PDF through the printer choice, read back with pdftotext:
// the columns in their order, the far distance mark, the page heading from page 2 on; the page
// check of the printer choice; nothing printed when the choice is cancelled.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QProcess>
#include <QTest>
#include <cstdio>

#include "frame/Form1.h"
#include "frame/lang.h"
#include "frame/op.h"
#include "frame/settings.h"
#include "geo/geo.h"
#include "platform/dialogs.h"
#include "platform/helpers.h"
#include "platform/modal.h"
#include "platform/system.h"
#include "platform/text.h"
#include "print/Print_head.h"
#include "print/Selprinter.h"
#include "print/printer.h"
#include "print/services.h"
#include "render/drawing_state.h"
#include "receiver/garmin_xfer.h"
#include "routes/route_store.h"
#include "tracks/track_store.h"
#include "routes/services.h"
#include "print_script.h"
#include "app/program_reset.h"
#include "test_support.h"
#include "waypoints/wayp_list.h"
#include "waypoints/wayp_store.h"

namespace {

std::string pdf_text(const std::string& pdf) {
    QProcess p;
    p.start("pdftotext", {"-layout", to_q(pdf), "-"});
    p.waitForFinished(30000);
    return p.readAllStandardOutput().toStdString();
}

class ListPrint : public ::testing::Test {
  protected:
    void SetUp() override {
        lang_index = 0;
        printer_reset();
        selprinter_reset();
        dist_unit_name = "km";
        pdf = prog_file("list.pdf");
        std::remove(pdf.c_str());
        datums = {datum_record_make("WGS 84", 0, 0, 0, 0, 0)};
        geo_cur.datum = 0;
        geo_cur.posform = 0;
        geo_cur.zone = 0;
        wayp_list_attach_form1();
        Form1* f = form1();
        f->Waypl2->Clear();
        f->posform->Clear();
        for (const std::string& n : posform_names()) f->posform->AddItem(n);
        f->posform->SetListIndex(0);
        f->Datum->Clear();
        f->Datum->AddItem("WGS 84");
        f->Datum->SetListIndex(0);
        f->sort->Clear();
        f->sort->AddItem(res_text(1650));
        f->sort->SetListIndex(0);
        f->wayp_titel->SetText("My walks in the Karwendel");
    }
    void TearDown() override {
        op2()->OK_Click();
        wayp_rows_attach(wayp_rows_memory());
        selprinter_reset();
        printer_reset();
    }
    static void add(const std::string& name, const std::string& comment, double lat, double lon) {
        WaypointInput w;
        w.name = name;
        w.comment = comment;
        w.lat = static_cast<int32_t>(lat * 2147483648.0 / 180);
        w.lon = static_cast<int32_t>(lon * 2147483648.0 / 180);
        wayp_insert(w, -1);
    }
    static void done() {
        WaypointInput end;
        wayp_insert(end, 1);
        dialogs_take_log();
    }
    // The user picks the PDF printer and names the file.
    void choose_pdf() { expect_print_choice_pdf(pdf); }
    std::string pdf;
};

TEST_F(ListPrint, TheWaypointListComesOutInMeasuredColumns) {
    add("ALPHA", "First Hut", 47.5, 11.25);
    add("BRAVO", "Second", 47.6, 11.30);
    done();
    waypoints[1].ref_distance = 12000;  // beyond the column's figures
    waypoints[0].ref_distance = 3.25f;
    waypoints[0].ref_bearing = 5;
    selwp_choice = SendChoice{};
    choose_pdf();
    op_Druck();
    const std::string t = pdf_text(pdf);
    ASSERT_FALSE(t.empty()) << "no PDF written";
    // Name, description (lower case), latitude before longitude, distance, bearing.
    const size_t a = t.find("ALPHA ");
    ASSERT_NE(a, std::string::npos) << t;
    const std::string row = t.substr(a, t.find('\n', a) - a);
    EXPECT_LT(row.find("first hut"), row.find("3.3 km")) << row;
    EXPECT_NE(row.find("005"), std::string::npos) << row;
    EXPECT_NE(t.find("9999??"), std::string::npos) << t;
    EXPECT_NE(t.find(res_text(1650)), std::string::npos);
    EXPECT_NE(t.find("My walks in the Karwendel"), std::string::npos);
    EXPECT_LT(row.find("N 47.50000"), row.find("E011.25000")) << "latitude first";
    EXPECT_EQ(t.find(res_text(2630, "2")), std::string::npos) << "one page has no page heading";
    // One page, in words that read right for one as for many.
    EXPECT_EQ(from_q(op2()->anz->text()), "Pages printed: 1, waypoints: 2, route lists: 0");
}

TEST_F(ListPrint, PagesAfterTheFirstCarryTheirHeading) {
    for (int i = 0; i < 90; ++i) add("WP" + std::to_string(100 + i), "", 47 + i * 0.01, 11);
    done();
    selwp_choice = SendChoice{};
    choose_pdf();
    op_Druck();
    const std::string t = pdf_text(pdf);
    EXPECT_NE(t.find(res_text(2630, "2")), std::string::npos) << t;
    EXPECT_NE(t.find("WP189"), std::string::npos);
    EXPECT_EQ(t.find(res_text(2630, "1")), std::string::npos);
}

TEST_F(ListPrint, CancellingThePrinterChoicePrintsNothing) {
    add("ALPHA", "", 47.5, 11.25);
    done();
    selwp_choice = SendChoice{};
    modal_expect<Selprinter>([](Selprinter&) {}, "CancelButton");
    // The page check still comes after a cancelled choice when the page does not fit; A4
    // portrait fits, so no question follows.
    op_Druck();
    EXPECT_EQ(from_q(op2()->anz->text()), res_text(2590));
    EXPECT_FALSE(file_exists(pdf));
}

TEST_F(ListPrint, APdfFileNamedWithoutItsExtensionGetsIt) {
    add("ALPHA", "", 47.5, 11.25);
    done();
    selwp_choice = SendChoice{};
    const std::string bare = pdf.substr(0, pdf.size() - 4);
    expect_print_choice_pdf(bare);
    op_Druck();
    EXPECT_TRUE(file_exists(pdf));
    EXPECT_FALSE(file_exists(bare));
    // The list keeps off the edges of the sheet: its first line is not at the top.
    QProcess p;
    p.start("pdftotext", {"-bbox", to_q(pdf), "-"});
    p.waitForFinished(30000);
    const std::string box = p.readAllStandardOutput().toStdString();
    const size_t w = box.find("<word ");
    ASSERT_NE(w, std::string::npos);
    const size_t y = box.find("yMin=\"", w);
    EXPECT_GT(val(box.substr(y + 6)), 20.0) << "points from the top";
}

TEST_F(ListPrint, NothingChosenPrintsNothingAndAsksNoPrinter) {
    selwp_choice = SendChoice{};
    selwp_choice.ausw_w = false;
    op_Druck();
    EXPECT_EQ(from_q(op2()->anz->text()), res_text(2590));
}

TEST(PageCheck, AtLeast150MillimetresEachWayAndTheAskedOrientation) {
    struct Case {
        double w, h;
        bool landscape, fits;
    };
    for (Case c : {Case{150, 150, false, true}, Case{149.9, 200, false, false},
                   Case{200, 149.9, true, false}, Case{210, 297, false, true},
                   Case{297, 210, false, false}, Case{297, 210, true, true},
                   Case{200, 200, true, false}})
        EXPECT_EQ(page_fits(c.w, c.h, c.landscape), c.fits) << c.w << " x " << c.h;
}

TEST_F(ListPrint, BlackAndWhiteIsSavedOnlyWhenItChanged) {
    print_colour = -1;
    Selprinter* d = selprinter();
    d->Form_Activate();
    EXPECT_EQ(d->sw->Value(), 0);
    modal_expect<Selprinter>([](Selprinter& s) {
        QTest::mouseClick(s.sw, Qt::LeftButton, {}, QPoint(6, s.sw->height() / 2));
    }, "Strip");
    d->Form_Activate();
    modal_run(d);
    EXPECT_EQ(print_colour, 0);
    EXPECT_EQ(test_strip, -1);
}

// A route of the store with its four lists ("$"-terminated).
void put_route(const std::string& name, const std::string& points, const std::string& speeds,
               const std::string& corrections, const std::string& texts, int16_t colour = 1) {
    route_ensure(route_last + 1);
    RouteRecord& r = routes[static_cast<size_t>(route_last)];
    r.name = route_name16(name);
    r.points = points;
    r.speeds = speeds;
    r.corrections = corrections;
    r.texts = texts;
    r.colour = colour;
}

// The printed line that holds 'what' (the first one).
std::string line_with(const std::string& t, const std::string& what) {
    const size_t a = t.find(what);
    if (a == std::string::npos) return "";
    const size_t b = t.rfind('\n', a);
    const size_t s = b == std::string::npos ? 0 : b + 1;
    return t.substr(s, t.find('\n', a) - s);
}

class RoutePrint : public ListPrint {
  protected:
    void SetUp() override {
        ListPrint::SetUp();
        speed_unit_name = "km/h";
        // North along the meridian, 0.1 degree (11.1 km) a leg.
        add("ALPHA", "Start hut", 47.0, 11.0);
        add("BRAVO", "", 47.1, 11.0);
        add("CHARLY", "", 47.2, 11.0);
        add("DELTA", "", 47.3, 11.0);
        done();
        selwp_choice = SendChoice{};
        selwp_choice.ausw_w = false;
        selwp_choice.ausw_r = true;
    }
};

TEST_F(RoutePrint, LegsCoursesTimesAndTheSums) {
    // Corrections: -5 turns north into 355, 365 turns it into 005.
    put_route("Isar", "ALPHA$BRAVO$CHARLY$", "$4$5$", "$-5$365$", "$$Bridge$");
    choose_pdf();
    op_Druck();
    const std::string t = pdf_text(pdf);
    ASSERT_FALSE(t.empty()) << "no PDF written";
    // The head of a routes-only printout.
    EXPECT_NE(t.find("My walks in the Karwendel"), std::string::npos);
    EXPECT_NE(t.find(res_text(2650)), std::string::npos) << t;
    EXPECT_NE(t.find(res_text(2651, "01 Isar")), std::string::npos) << t;
    const std::string b = line_with(t, "BRAVO");
    EXPECT_LT(b.find("11.1 km"), b.find("355\xC2\xB0")) << b;
    EXPECT_LT(b.find("355\xC2\xB0"), b.find("2:47")) << b;
    EXPECT_NE(b.find("4.0 km/h"), std::string::npos) << b;
    const std::string c = line_with(t, "CHARLY");
    EXPECT_NE(c.find("005\xC2\xB0"), std::string::npos) << c;
    EXPECT_NE(c.find("5.0 km/h"), std::string::npos) << c;
    EXPECT_NE(c.find("Bridge"), std::string::npos) << c;
    // Every leg had a speed: the sum line has the whole time (2:47 + 2:14).
    const std::string sum = line_with(t, res_text(2652));
    EXPECT_NE(sum.find("22.3 km"), std::string::npos) << sum;
    EXPECT_NE(sum.find("5:00"), std::string::npos) << sum;
    const std::string direct = line_with(t, res_text(2653));
    EXPECT_NE(direct.find("22.3 km"), std::string::npos) << direct;
    EXPECT_NE(direct.find("000\xC2\xB0"), std::string::npos) << direct;
    EXPECT_EQ(from_q(op2()->anz->text()), "Pages printed: 1, waypoints: 0, route lists: 1");
}

TEST_F(RoutePrint, ALegWithoutSpeedLeavesTheRouteWithoutATotalTime) {
    put_route("Slow", "ALPHA$BRAVO$CHARLY$", "$$5$", "", "");
    choose_pdf();
    op_Druck();
    const std::string t = pdf_text(pdf);
    const std::string b = line_with(t, "BRAVO");
    EXPECT_EQ(b.find("km/h"), std::string::npos) << b;
    EXPECT_NE(line_with(t, "CHARLY").find("5.0 km/h"), std::string::npos);
    const std::string sum = line_with(t, res_text(2652));
    EXPECT_NE(sum.find("22.3 km"), std::string::npos) << sum;
    EXPECT_EQ(sum.find(':'), std::string::npos) << sum;
}

// A leg so slow that its time in seconds passes 32 bits is an overflow that the printing
// reports, never a time cut to 32 bits.
TEST_F(RoutePrint, ALegTimeBeyondThirtyTwoBitsIsAnOverflow) {
    for (const char* speed : {"1e-30", "0.0000001"}) {
        put_route("Crawl", "ALPHA$BRAVO$", std::string("$") + speed + "$", "", "");
        choose_pdf();
        dialogs_expect_msg(id_ok);
        op_Druck();
        const std::vector<DialogQuestion> asked = dialogs_take_log();
        ASSERT_FALSE(asked.empty()) << speed;
        EXPECT_EQ(asked.back().prompt, "Overflow in op_Druck") << speed;
    }
}

TEST_F(RoutePrint, ALongTextIsCutAtABlankAndItsRestEndsAtThePageEdge) {
    std::string words;
    for (int i = 0; i < 12; ++i) words += "Longword" + std::to_string(i) + " ";
    words += "End";
    put_route("Talk", "ALPHA$BRAVO$", "$$", "$$", "$" + words + "$");
    choose_pdf();
    op_Druck();
    const std::string t = pdf_text(pdf);
    const std::string b = line_with(t, "BRAVO");
    ASSERT_NE(b.find("Longword0"), std::string::npos) << t;
    EXPECT_EQ(b.find("End"), std::string::npos) << "the rest goes to the next line: " << b;
    // The rest: whole words, on the next line, to the right.
    const std::string rest = line_with(t, "End");
    ASSERT_FALSE(rest.empty()) << t;
    EXPECT_NE(rest, b);
    EXPECT_NEAR(static_cast<double>(rest.size()), static_cast<double>(b.size()), 4) << rest;
    const std::string first_word = trim_blanks(rest).substr(0, trim_blanks(rest).find(' '));
    EXPECT_EQ(first_word.rfind("Longword", 0), 0u) << rest;
}

TEST_F(RoutePrint, MissingWaypointsAndEmptyRoutesPrintClearLines) {
    put_route("Gap", "ALPHA$GHOST$BRAVO$", "$$$", "", "");
    put_route("Empty", "", "", "", "");
    choose_pdf();
    op_Druck();
    const std::string t = pdf_text(pdf);
    const std::string g = line_with(t, "GHOST");
    EXPECT_NE(g.find(res_text(2654)), std::string::npos) << t;
    // The leg to BRAVO is measured from ALPHA, the last point found.
    EXPECT_NE(line_with(t, "BRAVO").find("11.1 km"), std::string::npos) << t;
    // The empty route: its heading and a sum of nothing; both routes counted.
    EXPECT_NE(t.find(res_text(2651, "02 Empty")), std::string::npos) << t;
    const size_t empty_at = t.find(res_text(2651, "02 Empty"));
    EXPECT_NE(t.find(res_text(2652), empty_at), std::string::npos);
    EXPECT_EQ(t.find(res_text(2653), empty_at), std::string::npos);
    EXPECT_EQ(from_q(op2()->anz->text()), "Pages printed: 1, waypoints: 0, route lists: 2");
}

TEST_F(RoutePrint, OnlyTheMarkedRoutesAfterTheWaypointListWithoutASecondHead) {
    put_route("One", "ALPHA$BRAVO$", "", "", "");
    put_route("Two", "BRAVO$CHARLY$", "", "", "");
    put_route("Three", "CHARLY$DELTA$", "", "", "");
    selwp_choice.ausw_w = true;
    selwp_choice.ausw_rm = true;
    selwp_choice.routes_selected = {false, true};  // route 3 lies beyond the list's entries
    choose_pdf();
    op_Druck();
    const std::string t = pdf_text(pdf);
    EXPECT_EQ(t.find(res_text(2651, "01 One")), std::string::npos);
    EXPECT_NE(t.find(res_text(2651, "02 Two")), std::string::npos) << t;
    EXPECT_EQ(t.find(res_text(2651, "03 Three")), std::string::npos);
    EXPECT_EQ(t.find(res_text(2650) + "   "), std::string::npos) << "no route head";
    EXPECT_EQ(from_q(op2()->anz->text()), "Pages printed: 1, waypoints: 4, route lists: 1");
}

// The printer choice with the PDF printer selected and the user's click on its properties.
void press_properties(Selprinter& d) {
    for (int i = 0; i < d.psel->ListCount(); ++i)
        if (d.psel->List(i) == pdf_printer_name) d.psel->SetListIndex(i);
    QTest::mouseClick(d.prop, Qt::LeftButton);
}

TEST_F(ListPrint, ThePrinterPropertiesOpenBehindTheirMarker) {
    const std::string key = std::string("Printer_prop ") + pdf_printer_name;
    for (int round = 0; round < 2; ++round) {
        modal_expect<Selprinter>(press_properties, "CancelButton");
        modal_expect("printer_properties", [](QDialog& d) { d.accept(); });
        selprinter()->Form_Activate();
        modal_run(selprinter());
        EXPECT_EQ(ini_lesen("Main", key), "ok");
    }
    EXPECT_EQ(printer_prop_list, std::string(pdf_printer_name) + "\t") << "named once";

    // A dialog that did not come back last time: No keeps it closed and changes nothing.
    ini_schreiben("Main", key, "crash");
    dialogs_take_log();
    dialogs_expect_msg(id_no);
    modal_expect<Selprinter>(press_properties, "CancelButton");
    selprinter()->Form_Activate();
    modal_run(selprinter());
    const std::vector<DialogQuestion> q = dialogs_take_log();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].prompt, res_text(3834));
    EXPECT_EQ(ini_lesen("Main", key), "crash");
}

TEST_F(ListPrint, UnsavedDataLetTheUserCancelThePrintingBeforeTheProperties) {
    add("ALPHA", "", 47.5, 11.25);
    done();
    wayp_modified = -1;
    track_modified = -1;
    dialogs_expect_msg(id_yes);
    modal_expect<Selprinter>(press_properties);  // Yes closes the choice
    op_Druck();
    const std::vector<DialogQuestion> q = dialogs_take_log();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].prompt, res_text(3835, res_text(3836)));
    EXPECT_EQ(from_q(op2()->anz->text()), res_text(2590));
    EXPECT_FALSE(file_exists(pdf));
    EXPECT_EQ(ini_lesen("Main", std::string("Printer_prop ") + pdf_printer_name), "");
    wayp_modified = track_modified = 0;
}

TEST(PrintReset, TheProgramResetForgetsThePrinterChoice) {
    printer_set_current(pdf_printer_name);
    printer_pdf_file = "/tmp/elsewhere.pdf";
    printer_prop_list = "Laser\t";
    print_headline = "Isar <###>";
    QPointer<QDialog> choice = selprinter(), heading = print_head();
    program_state_reset();
    EXPECT_EQ(printer_current, "");
    EXPECT_EQ(printer_pdf_file, "");
    EXPECT_EQ(printer_prop_list, "");
    EXPECT_EQ(print_headline, "");
    EXPECT_TRUE(choice.isNull());
    EXPECT_TRUE(heading.isNull());
}

}  // namespace
