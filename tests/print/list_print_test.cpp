// The waypoint list printed to a real PDF through the printer choice, read back with pdftotext:
// the columns in their order, the far distance mark, the page heading from page 2 on; the page
// check of the printer choice; nothing printed when the choice is cancelled.
#include <gtest/gtest.h>

#include <QApplication>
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
#include "print/Selprinter.h"
#include "print/printer.h"
#include "print/services.h"
#include "render/drawing_state.h"
#include "receiver/garmin_xfer.h"
#include "print_script.h"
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
        wayp_list_controls(WaypListControls{});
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
    EXPECT_EQ(from_q(op2()->anz->text()), res_text(2655, " 1", " 2", " 0"));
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

}  // namespace
