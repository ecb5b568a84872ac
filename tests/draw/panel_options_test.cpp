// The drawing panel's options as the object phases take them, and the time-mark interval field
// that takes only a number.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "frame/lang.h"
#include "frame/settings.h"
#include "mapwin/services.h"
#include "mapwin/zeich_st.h"
#include "render/draw_options.h"
#include "render/line_colours.h"

namespace {
class zeich_st* open_panel() {
    lang_index = 0;
    profile_name = "Standard";
    zeich_akt_Click();
    class zeich_st* f = zeich_st();
    QApplication::processEvents();
    return f;
}
}  // namespace

TEST(PanelOptions, TheTimeMarkIntervalTakesOnlyANumber) {
    class zeich_st* f = open_panel();
    f->zeit_feld->SetText("");
    f->zeit_feld->setFocus();
    QTest::keyClicks(f->zeit_feld, "4x5,5-");
    EXPECT_EQ(f->zeit_feld->Text(), "45.5");
    f->hide();
}

TEST(PanelOptions, TheObjectPhasesReadTheLabelOptionsAndThresholds) {
    class zeich_st* f = open_panel();
    f->zeigen_rd->SetValue(1);
    f->Zeigen_wn->SetValue(2);
    f->meil_feld->SetText("0.5");
    f->Lfarbe_sel->SetListIndex(1);
    f->Lfarbe_schwelle[0]->SetText("30h10");
    draw_options_read();
    EXPECT_EQ(draw_opt.zeigen_rd, 1);
    EXPECT_EQ(draw_opt.Zeigen_wn, 2);
    EXPECT_EQ(draw_opt.meil_feld, "0.5");
    EXPECT_EQ(draw_opt.Lfarbe_sel, 1);
    EXPECT_EQ(lfarbe_schwelle_text[0], "30h10");
    f->hide();
}
