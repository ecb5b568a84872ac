// The diagram inside whole drawing passes: on the map window it fills the band below the map
// with its bars; printed, the sheet carries the band with its labels (read back with pdftotext)
// and its bars in the track's colour (read back with pdftoppm).
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QWidget>

#include "app/op.h"
#include "diag_fixture.h"
#include "platform/system.h"
#include "print/services.h"
#include "print_script.h"
#include "test_support.h"

namespace {

class DiagPass : public DrawTest {
  protected:
    std::unique_ptr<QWidget> w = std::make_unique<QWidget>();
    void SetUp() override {
        DrawTest::SetUp();
        diag_pass_layout();
        w->resize(1058, 748);
        zeich_form = w.get();
        w->show();
        map_window_state = 2;
        map_canvas().resize_px(1058, 748);
        print_colour = -1;
    }
    void TearDown() override {
        zeich_form = nullptr;
        DrawTest::TearDown();
    }
    // Pixels of the printed page (30 dots an inch) in the track's red and in the shaded red,
    // below and above the top of the band's lowest part (the bars of the lower values).
    struct PageColours {
        int red_low = 0, pink_low = 0, red_high = 0;
    };
    static PageColours page_colours(const std::string& pdf) {
        PageColours r;
        const std::string png = pdf + ".page";
        run("pdftoppm", {"-r", "30", "-png", "-singlefile", QString::fromStdString(pdf),
                         QString::fromStdString(png)});
        const QImage page(QString::fromStdString(png + ".png"));
        EXPECT_FALSE(page.isNull());
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x) {
                const QColor c = page.pixelColor(x, y);
                const bool low = y > page.height() * 4 / 5;
                if (c.red() > 200 && c.green() < 80 && c.blue() < 80)
                    ++(low ? r.red_low : r.red_high);
                else if (low && c.red() > 230 && c.green() > 150 && c.green() < 220 &&
                         std::abs(c.green() - c.blue()) < 20)
                    ++r.pink_low;
            }
        return r;
    }
    static std::string run(const char* tool, const QStringList& args) {
        QProcess p;
        p.start(tool, args);
        p.waitForFinished(30000);
        return p.readAllStandardOutput().toStdString();
    }
};

TEST_F(DiagPass, TheScreenPassDrawsTheBandBelowTheMap) {
    zeich_zeichnen_do(0);
    EXPECT_EQ(diag_y_mode, diag_alt);
    const double height = map_canvas().surface().scale_height();
    EXPECT_NEAR(diag_band[0], height - margin_bottom / 2.0, 1e-3);
    EXPECT_NEAR(diag_height_mm, (drawing_height_mm + diag_height_mm) / 5, 1e-3);
    EXPECT_GT(diag_band[1], drawing_height_mm) << "the band lies below the map";
    EXPECT_FLOAT_EQ(track_points[0].diag_x, diag_band[2]);
    EXPECT_FLOAT_EQ(track_points[19].diag_x, diag_band[3]);
    // Just above the axis, the last bar (880 m) is red; at the first point (500 m, the lowest)
    // the band is white half way up.
    const double mid = (diag_band[0] + diag_band[1]) / 2;
    EXPECT_TRUE(is_red(pixel(diag_band[3] - 1, diag_band[0] - 1)));
    EXPECT_EQ(pixel(diag_band[2] + 0.3, mid), QColor(255, 255, 255));
}

TEST_F(DiagPass, ThePrintedSheetCarriesTheDiagram) {
    expect_print_to_pdf(prog_file("drawing.pdf"));
    zeich_zeichnen_do(1);
    const std::string pdf = prog_file("drawing.pdf");
    ASSERT_TRUE(QFile::exists(QString::fromStdString(pdf)));
    const std::string text = run("pdftotext", {QString::fromStdString(pdf), "-"});
    EXPECT_NE(text.find("880"), std::string::npos) << text;  // the top value
    EXPECT_NE(text.find("500"), std::string::npos) << text;  // the bottom value
    EXPECT_NE(text.find("km"), std::string::npos) << text;   // the x unit
    EXPECT_NE(text.find(localise("0.5")), std::string::npos) << text;

    const PageColours c = page_colours(pdf);
    EXPECT_GT(c.red_low, 100) << "the bars";
    EXPECT_GT(c.red_high, 0) << "the track on the map";
}

TEST_F(DiagPass, PrintedBarsFollowTheDiagramStyle) {
    struct Case {
        int16_t style;
        bool filled, shaded;
    };
    const Case cases[] = {{0, true, false}, {1, false, true}, {2, false, false}};
    zeich_st_values.zeigen_diag_y = 0;  // speed: one bar per leg
    for (const Case& k : cases) {
        zeich_sizes[17] = k.style;
        expect_print_to_pdf(prog_file("drawing.pdf"));
        zeich_zeichnen_do(1);
        const PageColours c = page_colours(prog_file("drawing.pdf"));
        // Filled bars give thousands of red pixels, their top lines a few hundred.
        EXPECT_EQ(c.red_low > 1000, k.filled) << "style " << k.style << ": " << c.red_low;
        EXPECT_EQ(c.pink_low > 1000, k.shaded) << "style " << k.style << ": " << c.pink_low;
        EXPECT_GT(c.red_low, 100) << "style " << k.style << ": the bars' tops";
    }
}

}  // namespace
