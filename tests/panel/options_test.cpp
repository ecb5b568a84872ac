// The display options of the drawing panel through real clicks: the option frames of the layer
// boxes, the label interlocks, the route leg pair, the line colour legend and the brightness.
#include "panel_fixture.h"
#include "routes/route_store.h"
#include "render/line_colours.h"

namespace {

using OptionsTest = PanelTest;

// The defaults are read right after opening, before a click or hover can change them; the last two
// checks cover controls that must wait: the hidden OK[1] and the disabled diagram box.
TEST_F(OptionsTest, OpeningShowsTheDefaultsOfAProfileWithoutDrawingKeys) {
    class zeich_st* f = open_panel();
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(drawing_panel_open, -1);
    EXPECT_EQ(f->zeigen_w->Value(), 1);
    EXPECT_EQ(f->Zeigen_wn->Value(), 1);
    EXPECT_EQ(f->zeigen_wk->Value(), 1);
    EXPECT_EQ(f->zeigen_wkd->Value(), 1);
    EXPECT_EQ(f->zeigen_rn->Value(), 1);
    EXPECT_TRUE(f->Massstab_akt[0]->Value());
    EXPECT_FALSE(f->OK[1]->isVisible());
    EXPECT_FALSE(f->zeigen_diag->isEnabled());
}

// The white background follows the visible frame, not the tick: after the map box is clicked, the
// routes box has lost its white although nobody cleared it.
TEST_F(OptionsTest, TickingALayerShowsItsWhiteFrameAndHidesTheOthers) {
    class zeich_st* f = open_panel();
    click(f->zeigen_r);
    EXPECT_EQ(f->zeigen_r->Value(), 1);
    EXPECT_TRUE(f->Rahmen_r->isVisible());
    EXPECT_FALSE(f->Rahmen_w->isVisible());
    EXPECT_EQ(ctl_back_color(f->zeigen_r), 0xFFFFFF);
    click(f->zeigen_k);
    EXPECT_TRUE(f->rahmen_k->isVisible());
    EXPECT_FALSE(f->Rahmen_r->isVisible());
    EXPECT_EQ(ctl_back_color(f->zeigen_k), 0xFFFFFF);
    EXPECT_NE(ctl_back_color(f->zeigen_r), 0xFFFFFF);
    // Clearing the map hides its frame and leaves the others as they are.
    click(f->zeigen_k);
    EXPECT_FALSE(f->rahmen_k->isVisible());
    EXPECT_FALSE(f->Rahmen_r->isVisible());
}

// Waypoints start ticked, so the first click clears them. Hovering must bring up their frame all
// the same and replace the routes frame, without ticking the layer.
TEST_F(OptionsTest, HoveringOverWaypointsWithOnlyRoutesTickedShowsTheFrameWithOnlyMarkedDisabled) {
    class zeich_st* f = open_panel();
    click(f->zeigen_w);  // off
    click(f->zeigen_r);  // on
    hover(f->zeigen_w);
    EXPECT_TRUE(f->Rahmen_w->isVisible());
    EXPECT_FALSE(f->Rahmen_r->isVisible());
    EXPECT_FALSE(f->zeigen_wm->isEnabled());
}

TEST_F(OptionsTest, DateAndDescriptionExcludeEachOther) {
    class zeich_st* f = open_panel();
    EXPECT_FALSE(f->Rahmen_w->isVisible()) << "the option frames start hidden";
    hover(f->zeigen_w);
    // The hover is what makes the boxes inside the frame clickable. ASSERT ends the test here if
    // it failed, whereas a failed check inside click() only leaves that helper and the test would
    // run on.
    ASSERT_TRUE(f->Rahmen_w->isVisible());
    click(f->zeigen_wd);
    EXPECT_EQ(f->zeigen_wd->Value(), 1);
    EXPECT_EQ(f->zeigen_wk->Value(), 0);
    click(f->zeigen_wk);
    EXPECT_EQ(f->zeigen_wk->Value(), 1);
    EXPECT_EQ(f->zeigen_wd->Value(), 0);
}

// The order matters: the date is ticked first so that greying the description has something to
// clear, and the symbol has to be on before the display-mode box can be clicked.
TEST_F(OptionsTest, DisplayModeGreysNameAndDescriptionAndClearingTheSymbolUndoesIt) {
    symbol_set = 1;
    class zeich_st* f = open_panel();
    f->Form_Activate();
    hover(f->zeigen_w);
    click(f->zeigen_wd);  // date on: description off
    click(f->Zeigen_ws);
    ASSERT_TRUE(f->zeigen_wss->isEnabled());
    click(f->zeigen_wss);
    // Value 2 is the greyed state of a box. Both boxes go from 1 or 0 to 2 and are disabled, then
    // come back as 1, so the description returns ticked although the date had cleared it before.
    EXPECT_EQ(f->Zeigen_wn->Value(), 2);
    EXPECT_EQ(f->zeigen_wk->Value(), 2);
    EXPECT_FALSE(f->Zeigen_wn->isEnabled());
    EXPECT_FALSE(f->zeigen_wk->isEnabled());
    EXPECT_EQ(f->zeigen_wd->Value(), 0) << "the greyed description clears the date";
    // The date is clicked again while the description is grey, so the returning description has to
    // clear it once more; date and description must not end up ticked together.
    click(f->zeigen_wd);
    click(f->Zeigen_ws);  // symbol off: the display-mode box goes, name and description return
    EXPECT_EQ(f->zeigen_wss->Value(), 0);
    EXPECT_EQ(f->Zeigen_wn->Value(), 1);
    EXPECT_EQ(f->zeigen_wk->Value(), 1);
    EXPECT_TRUE(f->zeigen_wk->isEnabled());
    EXPECT_EQ(f->zeigen_wd->Value(), 0);
}

TEST_F(OptionsTest, WithoutSymbolSupportTheSymbolBoxesAreHiddenAndCleared) {
    symbol_set = 1;
    class zeich_st* f = open_panel();
    f->Form_Activate();
    hover(f->zeigen_w);
    click(f->Zeigen_ws);
    // The box is ticked while symbols are supported, then the form is activated again with support
    // gone. Hiding alone would leave a ticked box that the user can no longer reach.
    symbol_set = 0;
    f->Form_Activate();
    EXPECT_FALSE(f->Zeigen_ws->isVisible());
    EXPECT_EQ(f->Zeigen_ws->Value(), 0);
}

TEST_F(OptionsTest, OneOfLegAndSumStaysTickedOnceEitherWasClicked) {
    class zeich_st* f = open_panel();
    click(f->zeigen_r);
    EXPECT_FALSE(f->zeigen_rz->isVisible());
    click(f->zeigen_rd);
    ASSERT_TRUE(f->zeigen_rz->isVisible());
    EXPECT_TRUE(f->Linie[0]->isVisible());
    // Neither box needs to be ticked at first. From here on, clearing one ticks the other: leg off
    // gives sum 1, then sum off gives leg 1.
    click(f->zeigen_rz);  // on
    click(f->zeigen_rz);  // off: the sum takes over
    EXPECT_EQ(f->zeigen_rsum->Value(), 1);
    click(f->zeigen_rsum);  // off: the leg takes over
    EXPECT_EQ(f->zeigen_rz->Value(), 1);
    click(f->zeigen_rd);
    EXPECT_FALSE(f->zeigen_rz->isVisible());
}

TEST_F(OptionsTest, RoutesSelectionShowsTheListAndWithdrawsThePrintOffer) {
    class zeich_st* f = open_panel();
    click(f->zeigen_r);
    // The offer is put up by hand because it starts hidden; otherwise the check that the click
    // withdraws it would pass without proving anything.
    f->OK[1]->show();
    click(f->zeigen_rm);
    EXPECT_TRUE(f->Routen_m->isVisible());
    EXPECT_TRUE(f->route_farbe[4]->isVisible());
    EXPECT_FALSE(f->OK[1]->isVisible());
    EXPECT_EQ(drawing_settings_changed, -1);
}

TEST_F(OptionsTest, TimeMarksShowTheirFieldsAndPausesOnlyForDurations) {
    class zeich_st* f = open_panel();
    f->zeigen_t->SetValue(2);  // greyed: shown without the track steps
    ASSERT_TRUE(f->Rahmen_t->isVisible());
    click(f->zeigen_zeit);
    EXPECT_TRUE(f->zeit_feld->isVisible());
    EXPECT_TRUE(f->zeigen_uhr[0]->isVisible());
    EXPECT_FALSE(f->zeigen_uhrp->isVisible());
    // Index 1 is the duration choice: the pause box was hidden under index 0 and appears only now.
    click(f->zeigen_uhr[1]);
    EXPECT_TRUE(f->zeigen_uhrp->isVisible());
    click(f->zeigen_meil);
    EXPECT_TRUE(f->meil_feld->isVisible());
    EXPECT_TRUE(f->zeigen_mg->isVisible());
}

TEST_F(OptionsTest, TypingInTheTimeFieldWithdrawsThePrintOfferButTheMilestoneFieldDoesNot) {
    class zeich_st* f = open_panel();
    f->zeigen_t->SetValue(2);
    f->zeigen_zeit->SetValue(1);
    f->zeigen_meil->SetValue(1);
    f->OK[1]->show();
    f->meil_feld->setFocus();
    QTest::keyClicks(f->meil_feld, "2,5");
    // The typed keys join a "1" already in the field, and the comma is stored as a point: "1" and
    // "2,5" give "12.5".
    EXPECT_EQ(f->meil_feld->Text(), "12.5");
    EXPECT_TRUE(f->OK[1]->isVisible());
    // The time field comes second because its key hides the offer; typed first, it would leave
    // nothing for the milestone field to keep.
    QTest::keyClicks(f->zeit_feld, "0");
    EXPECT_FALSE(f->OK[1]->isVisible());
}

TEST_F(OptionsTest, BrightnessLabelCarriesItsSign) {
    class zeich_st* f = open_panel();
    struct Case {
        int value;
        const char* text;
    };
    // Zero carries no sign, positive values get a plus and negative ones keep their minus. Setting
    // the value is enough to renew the label.
    for (Case c : {Case{0, "0"}, Case{9, "+9"}, Case{-2, "-2"}, Case{3, "+3"}}) {
        f->Hell->SetValue(c.value);
        EXPECT_EQ(f->Hell_anz->Caption(), res_text(5920, c.text)) << c.value;
    }
}

TEST_F(OptionsTest, ColourBoxesCycleThroughTheSixColours) {
    class zeich_st* f = open_panel();
    f->zeigen_t->SetValue(2);
    f->Lfarbe_sel->SetListIndex(1);  // speed
    ASSERT_TRUE(f->Lfarbe_f[0]->isVisible());
    struct Case {
        int16_t before, after;
    };
    // Each click moves on by one within 1 to 6, and 6 wraps to 1. A stored 7 counts as 1 and so
    // becomes 2: 7 mod 6 + 1.
    for (Case c : {Case{6, 1}, Case{7, 2}, Case{1, 2}, Case{3, 4}}) {
        // The levels lie in rows of five, one row per colour box and one column per criterion: box
        // 0 with criterion 1 is element 1, the one read back below.
        line_colour_levels[0 * 5 + 1] = c.before;
        click(f->Lfarbe_f[0]);
        EXPECT_EQ(line_colour_levels[1], c.after) << c.before;
        EXPECT_EQ(ctl_back_color(f->Lfarbe_f[0]), route_farbe(c.after));
    }
}

TEST_F(OptionsTest, AltitudeWithoutUpperThresholdShowsTwoColourBoxesUntilOneIsTyped) {
    class zeich_st* f = open_panel();
    f->zeigen_t->SetValue(2);
    f->Lfarbe_sel->SetListIndex(2);
    EXPECT_EQ(line_colour_mode, 2);
    EXPECT_EQ(f->Lfarbe_schwelle[0]->Text(), "500");
    EXPECT_TRUE(f->Lfarbe_f[1]->isVisible());
    EXPECT_FALSE(f->Lfarbe_f[2]->isVisible());
    f->Lfarbe_schwelle[1]->setFocus();
    // The second threshold splits off a third range, so the third colour box appears. The comma is
    // stored as a point and the trailing blank is dropped, giving "1500.5".
    QTest::keyClicks(f->Lfarbe_schwelle[1], "1500,5 ");
    EXPECT_TRUE(f->Lfarbe_f[2]->isVisible());
    // Thresholds use the same rows of five: criterion 2 in the second row is element 7.
    EXPECT_EQ(line_colour_thresholds[2 + 5], "1500.5");
    f->Lfarbe_sel->SetListIndex(0);
    EXPECT_FALSE(f->Lfarbe_f[0]->isVisible());
    EXPECT_FALSE(f->Lfarbe_schwelle[0]->isVisible());
}

}  // namespace
