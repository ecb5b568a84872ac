// The drawing properties dialog, opened from the panel's menu: the stored sizes shown and saved
// back, the screen heading switch, the standard values, the projection choice and its warning.
#include "print/selfont.h"

#include <QAction>
#include <QScrollBar>

#include "app/Form1.h"
#include "geo/geo.h"
#include "panel_fixture.h"
#include "platform/helpers.h"
#include "platform/modal.h"
#include "render/drawing_state.h"

namespace {

class Selfont : public PanelTest {
  protected:
    void SetUp() override {
        PanelTest::SetUp();
        panel = open_panel();
        // The projection choice depends on the main window's position format, which outlives a
        // test: start each one in degrees.
        form1()->posform->Clear();
        for (const std::string& n : posform_names()) form1()->posform->AddItem(n);
        form1()->posform->SetListIndex(0);
    }
    // The menu entry Drawing properties, with the user's part in the dialog.
    void properties(std::function<void(selfont&)> script, const std::string& close) {
        modal_expect<selfont>(std::move(script), close);
        panel->font_s->trigger();
    }
    class zeich_st* panel = nullptr;
};

TEST_F(Selfont, StoredSizesComeBackUnchangedAndTheGridDensityAtLeastOne) {
    zeich_sizes = zeich_sizes_default;
    zeich_sizes[16] = 0;
    properties(
        [](selfont& d) {
            EXPECT_EQ(d.nudru->Value(), 1);
            EXPECT_FALSE(d.ausw[10]->isVisible());
            EXPECT_EQ(d.ausw[10]->Value(), 12);
            EXPECT_EQ(d.ausw[16]->Value(), 1);
            EXPECT_EQ(d.num[5]->Caption(), "5");
        },
        "OK");
    std::array<int16_t, 18> want = zeich_sizes_default;
    want[16] = 1;
    EXPECT_EQ(zeich_sizes, want);
    std::string saved = ini_lesen(profile_name, "Font_size");
    EXPECT_EQ(val(feld_nr(saved, ' ', 11)), 12) << saved << ": stored with the opposite sign";
}

TEST_F(Selfont, TheUsersChangesAreTakenOnOkOnly) {
    zeich_sizes = zeich_sizes_default;
    karte_proj = 0;
    auto change = [](selfont& d) {
        click(d.nudru);
        EXPECT_TRUE(d.ausw[10]->isVisible());
        // The bar's right arrow: one point larger.
        QScrollBar* b = d.ausw[1];
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(b->width() - 4, b->height() / 2));
        EXPECT_EQ(d.num[1]->Caption(), "9");
        click(d.Diag[2]);
        click(d.Proj[1]);
    };
    properties(change, "Abbr");
    EXPECT_EQ(zeich_sizes, zeich_sizes_default);
    EXPECT_EQ(karte_proj, 0);
    properties(change, "OK");
    EXPECT_EQ(zeich_sizes[10], 12) << "a heading on the screen";
    EXPECT_EQ(zeich_sizes[1], 9);
    EXPECT_EQ(zeich_sizes[17], 2);
    EXPECT_EQ(karte_proj, 1);
}

TEST_F(Selfont, StandardValuesKeepTheGridDensity) {
    zeich_sizes = {20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 8, 30, 8, 30, 3, 1};
    karte_proj = 2;
    properties([](selfont& d) { click(d.Befehl1); }, "OK");
    std::array<int16_t, 18> want = zeich_sizes_default;
    want[16] = 3;
    EXPECT_EQ(zeich_sizes, want);
    EXPECT_EQ(karte_proj, 0);
}

TEST_F(Selfont, TheProjectionOnlyForDegreesAndItsWarningOnlyForAShownMap) {
    form1()->posform->Clear();
    for (const std::string& n : posform_names()) form1()->posform->AddItem(n);
    form1()->posform->SetListIndex(3);  // UTM
    karte_proj = 1;
    properties(
        [](selfont& d) {
            EXPECT_FALSE(d.Proj[0]->isEnabled());
            EXPECT_TRUE(d.Proj[1]->Value());
        },
        "OK");
    EXPECT_EQ(karte_proj, 1);

    form1()->posform->SetListIndex(0);
    map_list.resize(1);
    map_list[0].projection = "Mercator";
    map_list[0].image_file = "/maps/alps/m1.jpg";
    panel->zeigen_k->SetValue(1);
    properties(
        [](selfont& d) {
            EXPECT_FALSE(d.warn->isVisible());
            click(d.Proj[0]);
            EXPECT_TRUE(d.warn->isVisible());
            EXPECT_EQ(d.warn->Caption(), res_text(3749, "m1.jpg", "Mercator"));
            click(d.Proj[1]);
            EXPECT_FALSE(d.warn->isVisible());
        },
        "Abbr");
    panel->zeigen_k->SetValue(0);
    properties(
        [](selfont& d) {
            click(d.Proj[0]);
            EXPECT_FALSE(d.warn->isVisible());
        },
        "Abbr");
}

}  // namespace
