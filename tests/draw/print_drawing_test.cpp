// The closing steps of a pass: the heading with the scale on paper and on the screen, the test
// strip, the rule for sheets without content, the end of the print job and the overview offer.
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <map>

#include "draw_fixture.h"
#include "platform/dialogs.h"
#include "render/draw_layers.h"
#include "print/services.h"
#include "render/print_drawing.h"

namespace {
struct Word {
    double x_min, y_min, x_max, y_max;
};
// The words of a PDF's first page with their boxes in points (pdftotext -bbox), and its width.
std::multimap<std::string, Word> pdf_words(const QString& pdf, double& page_width) {
    QProcess p;
    p.start("pdftotext", {"-bbox", pdf, "-"});
    p.waitForFinished(20000);
    const std::string html = p.readAllStandardOutput().toStdString();
    std::multimap<std::string, Word> out;
    page_width = 0;
    size_t k = html.find("<page width=\"");
    if (k != std::string::npos) page_width = val(html.substr(k + 13));
    auto attr = [](const std::string& s, const char* name) {
        size_t a = s.find(std::string(name) + "=\"");
        return a == std::string::npos ? 0.0 : val(s.substr(a + std::char_traits<char>::length(name) + 2));
    };
    for (size_t w = html.find("<word "); w != std::string::npos; w = html.find("<word ", w + 1)) {
        const size_t gt = html.find('>', w), end = html.find("</word>", w);
        const std::string tag = html.substr(w, gt - w);
        out.emplace(html.substr(gt + 1, end - gt - 1),
                    Word{attr(tag, "xMin"), attr(tag, "yMin"), attr(tag, "xMax"), attr(tag, "yMax")});
    }
    return out;
}

struct PdfSheet {
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<QPdfWriter> writer;
    std::unique_ptr<DrawSurface> paper;
    explicit PdfSheet(const QString& where = "") {
        path = where.isEmpty() ? dir.filePath("sheet.pdf") : where;
        writer = std::make_unique<QPdfWriter>(path);
        writer->setResolution(300);
        writer->setPageSize(QPageSize(QPageSize::A4));
        writer->setPageOrientation(QPageLayout::Landscape);
        writer->setPageMargins(QMarginsF(0, 0, 0, 0));
        paper = std::make_unique<DrawSurface>(writer.get());
    }
};
}  // namespace

class PrintSheet : public DrawTest {
  protected:
    void SetUp() override {
        DrawTest::SetUp();
        pass.n = 1;
        heading_font_size = 12;
        print_headline = "Isar walk <###>";
        test_strip = 0;
        diag_y_mode = 0;
    }
};

TEST_F(PrintSheet, HeadingShowsTheScaleCentredOnTheTopEdge) {
    PdfSheet sheet;
    pass.paper = sheet.paper.get();
    pass.sheet_content = 2;
    zeich_druck(pass);
    EXPECT_EQ(pass.result_text, "");
    EXPECT_FALSE(sheet.paper->killed());
    double width = 0;
    auto words = pdf_words(sheet.path, width);
    ASSERT_EQ(words.count("Isar"), 1u);
    ASSERT_EQ(words.count("25"), 1u);
    ASSERT_EQ(words.count("000"), 1u);
    const Word first = words.find("Isar")->second, last = words.find("000")->second;
    EXPECT_LT(first.y_min, 15);
    EXPECT_NEAR((first.x_min + last.x_max) / 2, width / 2, 4);
    EXPECT_EQ(words.count("<###>"), 0u);
}

TEST(HeadingText, OnlyAClosingMarkBecomesTheScale) {
    EXPECT_EQ(heading_text("Isar <###>", 25000), "Isar 1 : 25 000");
    EXPECT_EQ(heading_text("<###> Isar", 25000), "<###> Isar");
    EXPECT_EQ(heading_text("Plain", 1234567), "Plain");
    EXPECT_EQ(heading_text("<###>", 1234567), "1 : 1 234 567");
}

TEST_F(PrintSheet, EmptySheetsAreDroppedOrAskedFor) {
    {
        PdfSheet sheet;
        pass.paper = sheet.paper.get();
        pass.sheet_content = 0;
        zeich_druck(pass);
        EXPECT_TRUE(sheet.paper->killed());
    }
    {
        PdfSheet sheet;
        DrawPass only_map;
        only_map.n = 1;
        only_map.paper = sheet.paper.get();
        only_map.sheet_content = 1;
        dialogs_expect_msg(id_cancel);
        zeich_druck(only_map);
        EXPECT_TRUE(sheet.paper->killed());
        ASSERT_EQ(dialogs_take_log().back().prompt, res_text(5186));
    }
    {
        PdfSheet sheet;
        DrawPass only_map;
        only_map.n = 1;
        only_map.paper = sheet.paper.get();
        only_map.sheet_content = 1;
        dialogs_expect_msg(id_ok);
        zeich_druck(only_map);
        EXPECT_FALSE(sheet.paper->killed());
    }
    {
        // Empty sheets too, when the box is ticked and shown.
        PdfSheet sheet;
        DrawPass empty;
        empty.n = 1;
        empty.paper = sheet.paper.get();
        zeich_st_values.OK_leer = 1;
        draw_opt.OK_leer_visible = true;
        zeich_druck(empty);
        EXPECT_FALSE(sheet.paper->killed());
    }
}

TEST_F(PrintSheet, AJobThatCannotBeEndedIsReportedAsNotPrinted) {
    QTemporaryDir dir;
    PdfSheet sheet(dir.filePath("missing/folder/sheet.pdf"));
    pass.paper = sheet.paper.get();
    pass.sheet_content = 2;
    zeich_druck(pass);
    EXPECT_EQ(pass.result_text, res_text(5181));
}

TEST_F(PrintSheet, TestStripKeepsTheTenthWithTheMostContent) {
    PdfSheet sheet;
    pass.paper = sheet.paper.get();
    pass.landscape = -1;
    pass.sheet_content = 2;
    test_strip = -1;
    std::vector<std::string> paper_record;
    sheet.paper->record = &paper_record;
    for (int x = 90; x < 110; ++x) drawing_grid.cost_set(x, 50, 1);  // strip 3 of 28 mm each
    drawing_grid.hit(10, 10) = 1;                                  // strip 0: less
    paper_long_mm = static_cast<float>(sheet.paper->scale_width());
    paper_short_mm = static_cast<float>(sheet.paper->scale_height());
    zeich_druck(pass);
    EXPECT_EQ(test_strip_choose(drawing_grid, true, drawing_width_mm, drawing_height_mm), 3);
    const auto boxes = of_kind(parse_records(paper_record), "fbox", 0xFFFFFF);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NEAR(boxes[0].v[2], 0.3 * paper_long_mm, 0.01);
    EXPECT_NEAR(boxes[1].v[0], 0.4 * paper_long_mm, 0.01);
    EXPECT_TRUE(of_kind(parse_records(paper_record), "text").empty());  // no heading
    const auto inverted = of_kind(recs(), "fbox", 0);
    ASSERT_EQ(inverted.size(), 1u);
    EXPECT_NEAR(inverted[0].v[0], 0.3 * drawing_width_mm, 0.01);
}

TEST(TestStrip, EqualScoresKeepTheFirstAndNothingKeepsStripZero) {
    DrawingGrid g;
    g.create(100, 50);
    EXPECT_EQ(test_strip_choose(g, true, 100, 50), 0);
    g.hit(25, 10) = 1;    // strip 2
    g.at(75, 10, 2) = 1;  // strip 7
    EXPECT_EQ(test_strip_choose(g, true, 100, 50), 2);
    // Portrait: the tenths run down the height; row 45 lies in the last one.
    g.at(10, 45, 2) = 1;
    g.at(30, 45, 2) = 1;
    g.hit(50, 45) = 1;
    EXPECT_EQ(test_strip_choose(g, false, 100, 50), 9);
}

TEST_F(DrawTest, EmptyScreenDrawingOffersTheOverview) {
    zeich_st_values.massstab_akt = 1;
    dialogs_expect_msg(id_yes);
    zeich_druck(pass);
    EXPECT_TRUE(pass.restart_overview);

    DrawPass no;
    zeich_st_values.massstab_akt = 2;
    heading_font_size = 12;
    print_headline = "Heading";
    dialogs_expect_msg(id_no);
    zeich_druck(no);
    EXPECT_FALSE(no.restart_overview);
    EXPECT_TRUE(of_kind(recs(), "text").empty());
}

TEST_F(DrawTest, ScreenHeadingIsCentred) {
    heading_font_size = 12;
    print_headline = "Isar <###>";
    pass.sheet_content = 2;
    zeich_druck(pass);
    const auto texts = of_kind(recs(), "text");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "Isar 1 : 25 000");
    EXPECT_NEAR(texts[0].v[1], 0, 0.01);
    DrawSurface& s = map_canvas().surface();
    s.set_font_size(12);
    EXPECT_NEAR(texts[0].v[0] + s.text_width(texts[0].text) / 2, drawing_width_mm / 2, 0.05);
    heading_font_size = 0;
    record.clear();
    zeich_druck(pass);
    EXPECT_TRUE(of_kind(recs(), "text").empty());
}
