// The Edit Track frame through real events: slider, jump buttons, pause, section and colour,
// text notes, closing.
#include <QAbstractButton>
#include <QFontMetrics>
#include <QPushButton>
#include <QTest>
#include <cstdlib>

#include "track_fixture.h"
#include "tracks/ausw_box.h"
#include "tracks/mark_click.h"

namespace {

// Drives the Edit Track frame with simulated mouse and key events and checks what reaches the
// global track data and what the controls show in return. Most tests build a track, open the
// frame, pick a point with track_set_point() and then click or type. Point fields and
// track_modified show whether an event was stored, and moving away and back shows whether the
// controls are refilled correctly. Commands that ask a question need their answer queued with
// dialogs_expect_msg() before the event.
class TrackFrame : public TrackTest {
  protected:
    // Clicks 6 pixels from the left edge, on the indicator, because the middle of a wide check box
    // or option button can lie beyond its label and miss it.
    static void click(QWidget* w) {
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(6, w->height() / 2));
    }
};

TEST_F(TrackFrame, SliderStepsFourPointsPerUnitOn100000ButArrowsMoveOne) {
    straight(100000);
    zeich_pu& f = open_frame();
    track_set_point(0);
    // One slider unit stands for 4 points, so the slider alone cannot express every index; the
    // index has to be kept apart from its value.
    EXPECT_EQ(track_index_step, 4);
    EXPECT_EQ(f.punkt_index->Max(), 25001);
    // The right arrow button of the slider.
    ScrollBar* sb = f.punkt_index;
    // 4 pixels inside the right edge, which lands on the arrow and not on the slider's track.
    const QPoint arrow(sb->width() - 4, sb->height() / 2);
    QTest::mouseClick(sb, Qt::LeftButton, {}, arrow);
    // Index 1 is a quarter of a unit, so this step cannot come from the slider value.
    EXPECT_EQ(get_punkt_index(), 1) << "an arrow moves exactly one point";
    QTest::mouseClick(sb, Qt::LeftButton, {}, arrow);
    EXPECT_EQ(get_punkt_index(), 2);
    QTest::keyClick(f.punkt_index, Qt::Key_PageDown);  // a page step of 50 units
    // After a page step the index does follow the slider: 50 units move it by 200 points.
    EXPECT_EQ(get_punkt_index(), 4 * f.punkt_index->Value());
    track_set_point(99999);
    EXPECT_EQ(f.punkt_index->Value(), 25000) << "99999 / 4 rounds half to even";
    EXPECT_EQ(track_modified, 0) << "moving never marks the track changed";
}

TEST_F(TrackFrame, JumpButtonsFindTheNextMarkedPoint) {
    straight(20);
    track_points[12].pause = -1;
    track_points[15].text = "note";
    zeich_pu& f = open_frame();
    track_set_point(3);
    // Odd entries of first[] search forward and entry 0 backward; 0 and 1 look for pauses, 3 for
    // sections and 5 for text notes.
    QTest::mouseClick(f.first[1], Qt::LeftButton);
    EXPECT_EQ(get_punkt_index(), 12);
    QTest::mouseClick(f.first[5], Qt::LeftButton);
    EXPECT_EQ(get_punkt_index(), 15);
    QTest::mouseClick(f.first[3], Qt::LeftButton);
    EXPECT_EQ(get_punkt_index(), 19) << "no section ahead: the last point";
    EXPECT_FALSE(f.first[1]->isEnabled()) << "the last point disables the forward buttons";
    QTest::mouseClick(f.first[0], Qt::LeftButton);
    // Searching back from 19 passes the note at 15, since this button stops at pauses.
    EXPECT_EQ(get_punkt_index(), 12);
    EXPECT_FALSE(f.mark[0]->isEnabled() && get_punkt_index() == track_last);
}

TEST_F(TrackFrame, PauseBoxSetsAndClearsTheFlagButPointZeroKeepsIt) {
    straight(20);
    zeich_pu& f = open_frame();
    track_set_point(10);
    EXPECT_EQ(f.Pause->Value(), 0);
    click(f.Pause);
    // Flags are stored as -1 for set and 0 for clear, and track_modified uses -1 in the same way.
    EXPECT_EQ(track_points[10].pause, -1);
    EXPECT_EQ(track_modified, -1);
    click(f.Pause);
    EXPECT_EQ(track_points[10].pause, 0);
    track_set_point(0);
    EXPECT_EQ(f.Pause->Value(), 2) << "greyed on the first point";
    // The click on the greyed box must not clear the flag of the first point.
    click(f.Pause);
    EXPECT_EQ(track_points[0].pause, -1);
}

TEST_F(TrackFrame, SectionAndColourButtons) {
    straight(20);
    zeich_pu& f = open_frame();
    track_set_point(5);
    // The colour choice belongs to a section start, so it stays hidden until point 5 becomes one.
    EXPECT_FALSE(f.Farbe_box->isVisible());
    click(f.Abschnitt);
    EXPECT_EQ(track_points[5].section, 1);
    EXPECT_TRUE(f.Farbe_box->isVisible());
    EXPECT_EQ(f.Farbe_grp.Value(), -1) << "mark 1: no colour chosen";
    click(f.Farbe[3]);
    // Button 3 stores section 4, which the group reports as value 2: the value is the section
    // number less 2, and -1 for a plain mark 1.
    EXPECT_EQ(track_points[5].section, 4);
    // Cleared so that the check at the end sees changes made by moving alone. Going to 6 and back
    // refills the controls, and this must not run their change handlers as if the user had
    // clicked.
    track_modified = 0;
    track_set_point(6);
    track_set_point(5);
    EXPECT_EQ(track_points[5].section, 4) << "filling the controls changes nothing";
    EXPECT_EQ(f.Farbe_grp.Value(), 2);
    EXPECT_EQ(track_modified, 0);
}

TEST_F(TrackFrame, TextNoteIsStoredTrimmed) {
    straight(5);
    zeich_pu& f = open_frame();
    f.show();
    track_set_point(2);
    click(f.beschr);
    ASSERT_TRUE(f.beschr_feld->isVisible());
    // The field opens with a prompt, which is display text only and must not be stored as the
    // note.
    EXPECT_EQ(f.beschr_feld->Text(), res_text(6290));
    EXPECT_EQ(track_points[2].text, "");
    // Typing replaces the prompt, and the blanks at both ends are cut before the text is stored.
    QTest::keyClicks(f.beschr_feld, " Bridge ");
    EXPECT_EQ(track_points[2].text, "Bridge");
    EXPECT_EQ(track_modified, -1);
    // Leaving the point and coming back proves that the box and the field are filled from the
    // stored note.
    track_set_point(3);
    track_set_point(2);
    EXPECT_EQ(f.beschr->Value(), 1);
    EXPECT_EQ(f.beschr_feld->Text(), "Bridge");
    click(f.beschr);
    EXPECT_EQ(track_points[2].text, "") << "unchecking removes the note";
}

TEST_F(TrackFrame, ClosingHidesTheRangeAndStopsEditing) {
    straight(10);
    zeich_pu& f = open_frame();
    track_range_from = 2;
    track_range_to = 6;
    QTest::mouseClick(f.schliess_pu, Qt::LeftButton);
    EXPECT_EQ(track_edit_on, 0);
    // A range is hidden by negating its ends, so the numbers survive and it can be shown again. A
    // start of 0 has no negative, which leaves the sign of the end to tell.
    EXPECT_EQ(track_range_from, -2);
    EXPECT_EQ(track_range_to, -6);
    EXPECT_FALSE(f.isVisible());
}

TEST_F(TrackFrame, NoTrackShowsOnlyTheNoPointLine) {
    zeich_pu& f = open_frame();
    EXPECT_EQ(f.Ausw->Lines(), std::vector<std::string>{res_text(4400)});
    // Only the increase is tested, so beeps from earlier steps do not matter.
    long beeps = track_beep_count();
    click(f.Pause);
    EXPECT_EQ(track_beep_count(), beeps + 1);
}

TEST_F(TrackFrame, PasteEntryFollowsTheClipboard) {
    straight(3);
    zeich_pu& f = open_frame();
    clip_set("plain text");
    // Bearb_prepare() sets the state of the menu entries from the clipboard as it is at that
    // moment, so it is called again after each change.
    f.Bearb_prepare(0);
    EXPECT_FALSE(f.mark[9]->isEnabled());
    EXPECT_FALSE(f.mark[10]->isEnabled());
    dialogs_expect_msg(id_ok);
    // Puts track data on the clipboard, which the paste entries accept where they refused plain
    // text.
    mark_click(8);
    f.Bearb_prepare(0);
    EXPECT_TRUE(f.mark[9]->isEnabled());
    EXPECT_TRUE(f.mark[10]->isEnabled());
}

}  // namespace

namespace {

// Every caption of the frame fits its control in English and German. With PELMORA_SHOT_DIR set
// the frame is also saved as a picture per language (to look at it under a real display).
TEST_F(TrackFrame, CaptionsFitInEnglishAndGerman) {
    // The first two points coincide, and point 2 gets a pause, a section and a note, so that
    // captions depending on such data are filled in.
    for (double m : {0.0, 0.0, 30.0, 60.0})
        track_append(tp(m, 1000 + static_cast<int32_t>(m), 500));
    track_points[2].pause = -1;
    track_points[2].section = 3;
    track_points[2].text = "Bridge";
    zeich_pu& f = open_frame();
    for (int16_t lang : {int16_t(0), int16_t(1)}) {
        lang_index = lang;
        lang_set_form(&f);
        // Done after the language change so that captions composed for the current point are
        // rebuilt in the new language.
        track_set_point(2);
        for (QObject* o : ctl_controls(&f)) {
            auto* b = qobject_cast<QAbstractButton*>(o);
            if (!b || b->text().isEmpty()) continue;
            QString text = b->text();
            // The ampersand marks the shortcut letter and is not drawn, so it must not add to the
            // width.
            text.remove('&');
            // The text and what the style puts beside it: an indicator, or a button's margins.
            const int beside = qobject_cast<QPushButton*>(b) ? 8 : 22;
            const int need = QFontMetrics(b->font()).horizontalAdvance(text) + beside;
            EXPECT_LE(need, b->width()) << b->objectName().toStdString() << " '"
                                        << b->text().toStdString() << "' language " << lang;
        }
        if (const char* dir = std::getenv("PELMORA_SHOT_DIR")) {
            f.show();
            QTest::qWait(200);
            f.grab().save(QString("%1/zeich_pu_%2.png").arg(dir).arg(lang));
        }
    }
    // The language is global and would otherwise carry over into later tests. The EXPECT checks
    // above do not leave the function, so this line is reached even when a caption is too wide.
    lang_index = 0;
}

}  // namespace

namespace {

// A label that fills its columns (the German "Vertikalgeschwindigkeit:") keeps a blank before its
// value on the screen; the box's text is as the columns give it.
TEST_F(TrackFrame, AValueKeepsABlankAfterALabelThatFillsItsColumns) {
    AuswBox b;
    const std::string label(24, 'W');  // wider than 24 average letters
    b.Print(label);
    // The label fills columns 1 to 24, so column 25 follows directly and no blank goes into the
    // text.
    b.Col(25);
    b.Print("9");
    EXPECT_EQ(b.Lines(), std::vector<std::string>{label + "9"});
    const QFontMetrics fm(b.font());
    // The drawn width has one blank more than the stored text: label, blank, then the 9.
    EXPECT_EQ(b.TextExtent().width(), fm.horizontalAdvance(QString::fromStdString(label)) +
                                          fm.horizontalAdvance(QLatin1Char(' ')) +
                                          fm.horizontalAdvance(QLatin1Char('9')));
}

TEST_F(TrackFrame, DeleteKeyDeletesTheCurrentPointButNotInTheNoteField) {
    straight(5);
    zeich_pu& f = open_frame();
    track_set_point(2);
    dialogs_expect_msg(id_ok);
    // The key goes to a button, which stands for focus anywhere in the frame outside the note
    // field.
    QTest::keyClick(f.first[1], Qt::Key_Delete);
    EXPECT_EQ(track_last, 3);
    f.beschr->SetValue(1);
    f.beschr_feld->setFocus();
    // No answer is queued this time: in the note field the key edits text and must not start the
    // delete command.
    QTest::keyClick(f.beschr_feld, Qt::Key_Delete);
    EXPECT_EQ(track_last, 3);
}

}  // namespace
