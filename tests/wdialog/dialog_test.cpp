// The waypoint dialog driven through its real widgets: typing in each format, the preset shown
// and hidden, the polar entry, OK's checks and storing, the mean of marked waypoints.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <functional>
#include <string>
#include <vector>

#include "frame/lang.h"
#include "frame/zeit.h"
#include "platform/runtime.h"
#include "platform/system.h"
#include "platform/twips.h"
#include "test_support.h"
#include "waypoints/einfueg_q.h"
#include "waypoints/symbols.h"
#include "waypoints/wayp_delete.h"
#include "waypoints/wdialog_rules.h"
#include "wdialog_support.h"

namespace {
// OK carries this caption once an edit has moved the position: the tests below see it at
// edit_state 3 and after a polar entry, and see it missing at 2 or less.
std::string ok_marked() {
    return res_text(30) + " !";
}
// Puts the caret of the longitude field after 'n' characters with a key, as the preset reads it.
void caret_in_lon(WAYPOINT& d, int n) {
    // setCursorPosition alone sends no key event, so Right and then Left pass through the field's
    // key handling and bring the caret back to n. This needs n to lie before the end of the text:
    // at the end Right does nothing and Left would leave the caret at n - 1.
    d.lon->setFocus();
    d.lon->setCursorPosition(n);
    QTest::keyClick(d.lon, Qt::Key_Right);
    QTest::keyClick(d.lon, Qt::Key_Left);
}
// Routes 3 (twice) and 5 use NEW-01.
void routes_using_new01() {
    // route_last is the last index, so five routes give 4. A '$' ends each name in points.
    // Messages number routes from 1, which makes routes[2] number 3 and routes[4] number 5.
    routes.resize(5);
    route_last = 4;
    routes[2].points = "X$NEW-01$Y$NEW-01$";
    routes[4].points = "NEW-01$";
}
}  // namespace

// Typed keys are rewritten or refused while they are entered, so the field texts are checked
// against what was typed, one field after the other.
TEST_F(WdialogTest, KeyFiltersInTheWidgets) {
    geo_cur.posform = 1;
    // The script has to be registered before Edit_w_Click opens the dialog, because that call
    // comes back only when the dialog has closed. The other dialog tests keep the same order.
    modal_expect<WAYPOINT>([](WAYPOINT& d) {
        activate(d);
        type(d.lat, "n47 12 345,");
        // The small n is raised, the first blank becomes the degree sign, the second the decimal
        // point and the comma the minute sign. The literal is split after \xB0 because a hex
        // escape takes in all hex digits that follow, so "\xB012" would be read as one character.
        EXPECT_EQ(txt(d.lat),
                  "N47\xB0"
                  "12.345'");
        // The beep count runs on, so the check is against its value just before the key: a refused
        // letter adds one beep and leaves the text as it was.
        long beeps = geo_beep_count();
        type(d.lat, "w", false);  // no W in a latitude
        EXPECT_EQ(geo_beep_count(), beeps + 1);
        EXPECT_EQ(txt(d.lat),
                  "N47\xB0"
                  "12.345'");
        // The letter o is accepted for east and turned into E; with no minutes begun, the comma
        // stands for the degree sign.
        type(d.lon, "o8,");
        EXPECT_EQ(txt(d.lon), "E8\xB0");
        clear(d.nam);
        // \xE4 is a-umlaut in Latin-1. It is spelled out as AE and the blank becomes a hyphen, so
        // three keys give the four characters AEX-.
        type(d.nam, "\xE4x ");
        EXPECT_EQ(txt(d.nam), "AEX-");
        // A seventh letter with an empty comment moves the whole name into the comment.
        type(d.nam, "abc", false);
        // Four characters plus "abc" make seven. The name keeps its first six, while the comment
        // receives all seven, so the letter cut off is not lost.
        EXPECT_EQ(txt(d.nam), "AEX-AB");
        EXPECT_EQ(txt(d.kom), "AEX-ABC");
        QTest::mouseClick(d.Abbr, Qt::LeftButton);
    });
    Edit_w_Click(1);
    EXPECT_EQ(wayp_current, -1);  // a cancelled new waypoint leaves no current one
    // wayp_last is the index of the last waypoint, so -1 means an empty list: cancelling stored
    // nothing.
    EXPECT_EQ(wayp_last, -1);
}

// Goes through showing and hiding the preset twice: first with nothing typed, which must count as
// no change, then with an offset typed, which must move the position.
TEST_F(WdialogTest, PresetShownAndHiddenGivesBackTheTexts) {
    geo_cur.posform = 1;
    int i = add_wp("A", 48.1173, 11.5166);
    wayp_current = i;
    modal_expect<WAYPOINT>([](WAYPOINT& d) {
        activate(d);
        std::string lat0 = txt(d.lat), lon0 = txt(d.lon), zone0 = txt(d.zone);
        // The caret is set in the longitude alone, but both coordinates are cut at it. One caret
        // position can fit both only if the two texts are equally long.
        ASSERT_EQ(lat0.size(), lon0.size()) << lat0 << " / " << lon0;
        // Caret after the first minute digit, then "Vorgabe".
        caret_in_lon(d, 6);
        EXPECT_EQ(d.preset_caret, 6);
        d.Vorgabe->click();
        EXPECT_TRUE(d.relativ->isVisible());
        EXPECT_TRUE(d.relativ->isChecked());
        EXPECT_EQ(txt(d.lat), geo_cur.coord_preset_lat);
        EXPECT_EQ(txt(d.lon), geo_cur.coord_preset_lon);
        EXPECT_FALSE(txt(d.lat_rel).empty());
        EXPECT_TRUE(d.lat_rel->isVisible());
        d.relativ->SetValue(0);
        // The texts must come back exactly as they were. Working them out again from the rounded
        // offset could shift the last digits and turn a mere look at the preset into an edit.
        EXPECT_EQ(txt(d.lat), lat0);
        EXPECT_EQ(txt(d.lon), lon0);
        EXPECT_EQ(txt(d.zone), zone0);
        EXPECT_EQ(txt(d.lat_rel), "");
        // The states run 1 with nothing changed, 3 once an offset has been typed with the preset
        // shown, and 2 when the preset is hidden again after that.
        EXPECT_EQ(d.edit_state, 1);
        // Shown again, an offset typed: the position moves and counts as changed.
        d.relativ->SetValue(1);
        clear(d.lat_rel);
        type(d.lat_rel, "20");
        // An offset typed without a sign counts as positive and is shown with its plus.
        EXPECT_EQ(txt(d.lat_rel), "+20");
        EXPECT_EQ(d.edit_state, 3);
        EXPECT_EQ(from_q(d.OK->text()), ok_marked());
        // Hiding the preset now turns preset and offset into one full position, so the latitude
        // differs from lat0 and OK stores the moved point.
        d.relativ->SetValue(0);
        EXPECT_EQ(d.edit_state, 2);
        EXPECT_NE(txt(d.lat), lat0);
        QTest::mouseClick(d.OK, Qt::LeftButton);
    });
    Edit_w_Click(0);
    // 20 map millimetres at 1:50000 are 1 km north of the preset's latitude N 48 00.000
    EXPECT_NEAR(dist_m(waypoints[i].lat, waypoints[i].lon, semi(48.0), waypoints[i].lon), 1000, 5);
    // The distance above has no sign, so a point 1 km south would pass it as well; this check
    // settles the direction.
    EXPECT_GT(waypoints[i].lat, semi(48.0));
    // One map millimetre at 1:50000 is 50 m, so rounding to whole millimetres shifts the longitude
    // by up to 25 m, which at 48 degrees north is about 4000 of the stored units.
    EXPECT_NEAR(waypoints[i].lon, semi(11.5166), 4000);  // whole map millimetres
    EXPECT_NE(waypoints[i].time, 0);
}

// Enters the same point twice, as distance and bearing from REF: 2 km directly, and 40 mm on the
// map, which at 1:50000 is 40 x 50 m = 2 km. Both runs must therefore pass the same checks.
TEST_F(WdialogTest, PolarEntryKmAndMapMillimetres) {
    geo_cur.posform = 0;
    add_wp("REF", 48.0, 11.0);
    ref_point = RefPointRecord{"REF", semi(48.0), semi(11.0)};
    for (bool mm : {false, true}) {
        modal_expect<WAYPOINT>([mm](WAYPOINT& d) {
            activate(d);
            EXPECT_EQ(from_q(d.refp->title()), res_text(2610, "REF"));
            // The unit is chosen before the distance is typed, since it decides what the number
            // means.
            d.Massstab_akt->SetValue(mm ? 1 : 0);
            EXPECT_EQ(from_q(d.dist_km->text()), mm ? "mm" : "km");
            type(d.dist, mm ? "40" : "2");
            type(d.bear, "90");
            EXPECT_EQ(from_q(d.OK->text()), ok_marked());
            EXPECT_FALSE(txt(d.lat).empty());
            QTest::mouseClick(d.OK, Qt::LeftButton);
        });
        Edit_w_Click(1);
        ASSERT_GE(wayp_current, 0);
        const WaypointRecord& w = waypoints[wayp_current];
        float dd = 0;
        int16_t b = 0;
        // The waypoint goes in first and the reference second, and a waypoint east of REF gives
        // 90: the bearing runs from the reference to the waypoint. The divisor 1000.0 makes the
        // distance kilometres.
        get_dist_dir(Position{w.lat, w.lon}, Position{semi(48.0), semi(11.0)}, dd, b, 1000.0);
        EXPECT_NEAR(dd, 2.0, 0.003) << (mm ? "mm" : "km");
        EXPECT_EQ(b, 90);
    }
}

// The dialog fills in distance and bearing by itself when it opens. These are rounded, so if they
// were taken as typed input the waypoint would move and OK would become enabled without an edit.
TEST_F(WdialogTest, BearingDisplayDoesNotMoveThePosition) {
    geo_cur.posform = 0;
    int i = add_wp("A", 48.0, 11.0);
    add_wp("B", 48.0, 11.01);
    ref_point = RefPointRecord{"B", semi(48.0), semi(11.01)};
    wayp_current = i;
    modal_expect<WAYPOINT>([](WAYPOINT& d) {
        activate(d);
        std::string lat0 = txt(d.lat);
        EXPECT_EQ(txt(d.bear), "270.0");
        EXPECT_EQ(txt(d.lat), lat0);
        EXPECT_FALSE(d.OK->isEnabled());
        // B is the nearest, 0.745 km away; A itself is not listed before its position changes.
        EXPECT_EQ(from_q(d.naechst[0]->text()), "B");
        // isVisibleTo asks whether the label would show within the dialog, whatever the state of
        // the dialog's own window. The second label stays hidden because B is the only waypoint
        // besides A.
        EXPECT_TRUE(d.naechst[0]->isVisibleTo(&d));
        EXPECT_FALSE(d.naechst[1]->isVisibleTo(&d));
        QTest::mouseClick(d.Abbr, Qt::LeftButton);
    });
    Edit_w_Click(0);
    EXPECT_EQ(wayp_current, i);  // cancelling an edit keeps the current waypoint
}

// Starts from an empty list and types no name, so the proposed NEW-01 is stored. With no other
// waypoint to refer to, the stored one also becomes the reference point.
TEST_F(WdialogTest, FirstWaypointBecomesTheReferencePoint) {
    geo_cur.posform = 0;
    modal_expect<WAYPOINT>([](WAYPOINT& d) {
        activate(d);
        type(d.lat, "N48.5");
        type(d.lon, "E11.5");
        QTest::mouseClick(d.OK, Qt::LeftButton);
    });
    Edit_w_Click(1);
    ASSERT_EQ(wayp_last, 0);
    EXPECT_EQ(waypoints[0].name, "NEW-01");
    EXPECT_EQ(ref_point.name, "NEW-01");
    // Compared with the stored waypoint and not with semi(48.5), so that the reference is shown to
    // hold the very value in the list.
    EXPECT_EQ(ref_point.lat, waypoints[0].lat);
    EXPECT_EQ(wayp_refp_text(), "NEW-01");
    EXPECT_EQ(wayp_new_name, "NEW-01");
    // The next proposal counts up.
    modal_expect<WAYPOINT>([](WAYPOINT& d) {
        EXPECT_EQ(txt(d.nam), "NEW-02");
        QTest::mouseClick(d.Abbr, Qt::LeftButton);
    });
    Edit_w_Click(1);
}

TEST_F(WdialogTest, OkChecks) {
    geo_cur.posform = 1;
    int i = add_wp("NEW-01", 48.0, 11.0);
    wayp_current = i;
    modal_expect<WAYPOINT>([](WAYPOINT& d) {
        activate(d);
        clear(d.nam);
        QTest::mouseClick(d.OK, Qt::LeftButton);  // empty name
        // Taking the log also empties it, so the size checked next counts just the messages since
        // the last take. An ASSERT that fails in here leaves the script, not the test around it.
        auto log = dialogs_take_log();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].prompt, res_text(1650) + "?");
        EXPECT_TRUE(d.isVisible());
        type(d.nam, "abc");
        // a position without hemisphere letters asks once
        clear(d.lat);
        type(d.lat, "48,0,");
        // Cancel means that the missing hemisphere letter was not intended: the dialog stays open
        // with the text in it, and the corrected N48,0, then goes through without a question.
        dialogs_expect_msg(id_cancel);
        QTest::mouseClick(d.OK, Qt::LeftButton);
        EXPECT_TRUE(d.isVisible());
        clear(d.lat);
        type(d.lat, "N48,0,");
        QTest::mouseClick(d.OK, Qt::LeftButton);
    });
    Edit_w_Click(0);
    dialogs_take_log();
    EXPECT_EQ(waypoints[i].name, "ABC");
    EXPECT_NE(waypoints[i].time, 0);  // a changed position takes the time of the change
}

// What the dialog edits can go away while it is open (an event that empties the list or deletes
// a waypoint runs meanwhile): OK then says that no waypoint is chosen and stores nothing, over
// no other waypoint and beside no index.
TEST_F(WdialogTest, OkStoresNothingWhenItsWaypointWentAwayWhileItWasOpen) {
    // One way of losing the edited waypoint, with the names the list must hold afterwards. In each
    // case "EDITED" must be missing from names_after, since the typed name may not be stored
    // anywhere.
    struct Case {
        const char* what;
        int edit;  // 0 the second of three waypoints, 1 a new one
        std::function<void()> meanwhile;
        std::vector<std::string> names_after;
    };
    auto remove = [](const char* name) {
        store_index k = wayp_find_name(name, "", -1, wayp_last);
        // The index is looked up first because the waypoint can no longer be found by its old name
        // after this line.
        waypoints[static_cast<size_t>(k)].name = "$";  // deleted without a question
        wayp_loesch(k);
    };
    auto emptied = [] {
        // The modified flag is dropped before clearing, so the list goes as one with nothing
        // unsaved. The log checked at the end may hold message 2050 alone.
        wayp_modified = 0;
        wayp_list_clear(1);
    };
    // Deleting moves the last waypoint into the freed slot. Without BRAVO, index 1 names DELTA, so
    // storing by the old index would overwrite DELTA. Without ALPHA, DELTA moves to index 0 and
    // BRAVO stays at 1, hence the order DELTA, BRAVO; OK refuses there too, although BRAVO still
    // exists.
    const Case cases[] = {
        {"a new one, while another waypoint came in",
         1,
         [] { add_wp("OTHER", 47.0, 10.0); },
         {"ALPHA", "BRAVO", "DELTA", "OTHER"}},
        {"a new one, while the list was emptied", 1, emptied, {}},
        {"a stored one, while the list was emptied", 0, emptied, {}},
        {"a stored one, while it was deleted", 0, [&] { remove("BRAVO"); }, {"ALPHA", "DELTA"}},
        {"a stored one, while another one was deleted",
         0,
         [&] { remove("ALPHA"); },
         {"DELTA", "BRAVO"}},
    };
    geo_cur.posform = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty list, as the one before leaves its waypoints behind.
        emptied();
        add_wp("ALPHA", 48.0, 11.0);
        const int bravo = add_wp("BRAVO", 48.1, 11.1);
        add_wp("DELTA", 48.2, 11.2);
        wayp_current = bravo;
        modal_expect<WAYPOINT>(
            [&c](WAYPOINT& d) {
                activate(d);
                clear(d.nam);
                type(d.nam, "edited");
                // A new waypoint has no position yet and would be turned away for that reason
                // instead; a stored one brings its own.
                if (c.edit == 1) {
                    type(d.lat, "N47.5");
                    type(d.lon, "E10.5");
                }
                c.meanwhile();
                dialogs_expect_msg(id_ok);
                QTest::mouseClick(d.OK, Qt::LeftButton);
                // The refusal leaves the dialog open at the end of the script, so modal_expect is
                // also given "Abbr", the button to leave it by.
                EXPECT_TRUE(d.isVisible());
            },
            "Abbr");
        Edit_w_Click(c.edit);
        std::vector<std::string> asked;
        for (const DialogQuestion& q : dialogs_take_log()) asked.push_back(q.prompt);
        // Comparing the whole vector demands exactly one message; a second question of any kind
        // would fail the test.
        EXPECT_EQ(asked, std::vector<std::string>{res_text(2050)});
        std::vector<std::string> names;
        for (store_index i = 0; i <= wayp_last; ++i) names.push_back(waypoints[i].name);
        EXPECT_EQ(names, c.names_after);
    }
}

// A renamed waypoint is renamed in the routes as well, and the message lists a route once per use:
// route 3 holds NEW-01 twice and route 5 once, giving "3,3,5".
TEST_F(WdialogTest, RenameMessageNamesTheRoutes) {
    geo_cur.posform = 0;
    int i = add_wp("NEW-01", 48.0, 11.0);
    routes_using_new01();
    wayp_current = i;
    modal_expect<WAYPOINT>([](WAYPOINT& d) {
        activate(d);
        clear(d.nam);
        type(d.nam, "abc");
        QTest::mouseClick(d.OK, Qt::LeftButton);
    });
    Edit_w_Click(0);
    auto log = dialogs_take_log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].prompt, res_text(4320, "NEW-01", "3,3,5", "ABC"));
    EXPECT_EQ(routes[2].points, "X$ABC$Y$ABC$");
    EXPECT_EQ(routes[4].points, "ABC$");
    // only the name changed: position and time stay
    EXPECT_EQ(waypoints[i].lat, semi(48.0));
    EXPECT_EQ(waypoints[i].time, 0);
}

TEST_F(WdialogTest, AltitudeAndProximityStored) {
    geo_cur.posform = 0;
    // These switches use -1 for on and 0 for off.
    receiver_proximity = -1;
    altitude_column_on = -1;
    int i = add_wp("A", 48.0, 11.0);
    wayp_current = i;
    modal_expect<WAYPOINT>([](WAYPOINT& d) {
        activate(d);
        EXPECT_TRUE(d.prox->isVisibleTo(&d));
        d.Prox_akt->SetValue(1);
        clear(d.Prox_feld);
        // The proximity is kept in tenths of a kilometre, so 0,5 km is 5; the comma is accepted as
        // the decimal sign.
        type(d.Prox_feld, "0,5");
        EXPECT_EQ(d.prox_value, 5);
        // The altitude is a signed 16-bit number with 32767 as its largest value. 40000 does not
        // fit and is stored as 0 instead of wrapping round to a negative height.
        type(d.alt_feld, "40000");
        QTest::mouseClick(d.OK, Qt::LeftButton);
    });
    Edit_w_Click(0);
    EXPECT_EQ(waypoints[i].proximity, 5);
    EXPECT_EQ(waypoints[i].altitude, 0);  // beyond 16 bits
}

// Nothing has been edited, so OK is disabled and Return cannot store. In the scale and altitude
// fields it then does nothing, while in the comment field it closes the dialog as a cancel.
TEST_F(WdialogTest, EnterWithOkDisabledClosesOnlyFromTheEntryFields) {
    geo_cur.posform = 0;
    altitude_column_on = -1;
    int i = add_wp("A", 48.0, 11.0);
    wayp_current = i;
    modal_expect<WAYPOINT>([](WAYPOINT& d) {
        activate(d);
        ASSERT_FALSE(d.OK->isEnabled());
        d.Massstab_akt->SetValue(1);
        d.Massstab_feld->setFocus();
        QTest::keyClick(d.Massstab_feld, Qt::Key_Return);
        d.alt_feld->setFocus();
        QTest::keyClick(d.alt_feld, Qt::Key_Return);
        EXPECT_TRUE(d.isVisible());
        d.kom->setFocus();
        QTest::keyClick(d.kom, Qt::Key_Return);
        EXPECT_FALSE(d.isVisible());  // as Abbr
    });
    Edit_w_Click(0);
    EXPECT_EQ(wayp_current, i);
    EXPECT_EQ(waypoints[i].time, 0);
}

// ---- Mean of marked waypoints ----

TEST_F(WdialogTest, MeanOfTwoPlainWaypoints) {
    geo_cur.posform = 0;
    // A plain waypoint has a time of zero or more. An averaged one has a negative time that holds
    // its weight plus 86400 times the day. 864000100 is 100 s into day 10000; the mean keeps the
    // day, 864000000, and puts the weight 2 in place of the seconds.
    int a = add_wp("A", 48.0, 11.0, 864000000 + 100, 500);
    // The answer must be waiting before B is added, because adding a waypoint at the place of
    // another one asks at once.
    expect_dup(2, false, false, "B");  // same place: keep both
    int b = add_wp("B", 48.0, 11.0, 3600);
    WaypRows& rows = wayp_rows();
    // Marks belong to list rows, not to waypoint indexes, so each index is converted first.
    rows.set_selected(wayp_to_list_row(a), true);
    rows.set_selected(wayp_to_list_row(b), true);
    modal_expect<WAYPOINT>([](WAYPOINT& d) {
        EXPECT_EQ(txt(d.nam), "MID-01");
        // B was given no altitude and is left out of the mean; counted as 0 it would have pulled
        // the result down to 250.
        EXPECT_EQ(txt(d.alt_feld), "500");
        EXPECT_EQ(from_q(d.dat_type->text()), zeit_status(-(2 + 864000000)));
        QTest::mouseClick(d.OK, Qt::LeftButton);
    });
    neu_mitt_Click();
    ASSERT_EQ(wayp_last, 2);
    EXPECT_EQ(waypoints[2].time, -(2 + 864000000));
    EXPECT_LT(dist_m(waypoints[2].lat, waypoints[2].lon, semi(48.0), semi(11.0)), 1.5);
}

// The cases follow one another on the same list, so the means stored earlier are still there and
// the checks use wayp_last for the newest waypoint.
TEST_F(WdialogTest, MeanCases) {
    geo_cur.posform = 0;
    // Weight 5 on day 7, in the negative form of an averaged waypoint.
    int a = add_wp("A", 48.0, 11.0, -(86400 * 7 + 5));
    int b = add_wp("B", 48.0135, 11.0);  // 1.5 km from A
    WaypRows& rows = wayp_rows();
    // One plain waypoint alone: message 1190, no dialog.
    rows.set_selected(wayp_to_list_row(b), true);
    neu_mitt_Click();
    auto log = dialogs_take_log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].prompt, res_text(1190));
    // One averaged waypoint of weight 5 alone: allowed, weight 5 again.
    rows.set_selected(wayp_to_list_row(b), false);
    rows.set_selected(wayp_to_list_row(a), true);
    modal_expect<WAYPOINT>([](WAYPOINT& d) { QTest::mouseClick(d.OK, Qt::LeftButton); });
    neu_mitt_Click();
    // An averaged waypoint alone passes on its weight of 5. Counting it as one measurement would
    // give 1, and later means would then undervalue it.
    EXPECT_EQ(waypoints[wayp_last].time, -(5 + 86400 * 7));
    // Both, 1.5 km apart: warning 1200, then the dialog; a changed coordinate is not averaged.
    for (int r = 0; r < rows.count(); ++r) rows.set_selected(r, false);
    rows.set_selected(wayp_to_list_row(a), true);
    rows.set_selected(wayp_to_list_row(b), true);
    modal_expect<WAYPOINT>([](WAYPOINT& d) {
        activate(d);
        // Replaces the last digit and the degree sign, one byte each in this text, by 9 and a new
        // degree sign. The mean longitude is that of 11.0 degrees and ends in 0, so this is a real
        // change.
        std::string t = txt(d.lon);
        clear(d.lon);
        type(d.lon, t.substr(0, t.size() - 2) + "9\xB0");
        QTest::mouseClick(d.OK, Qt::LeftButton);
    });
    neu_mitt_Click();
    log = dialogs_take_log();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log[0].prompt, res_text(1200));
    // A positive time is that of a plain waypoint: the position was typed, so it no longer carries
    // the weight of a mean.
    EXPECT_GT(waypoints[wayp_last].time, 0);
}

// The plain average of 179.9 and -179.9 is 0, on the other side of the earth. The longitudes have
// to be averaged across the date line, which gives 180.
TEST_F(WdialogTest, MeanAcrossTheDateLine) {
    geo_cur.posform = 0;
    int a = add_wp("E", -17.0, 179.9);
    int b = add_wp("W", -17.0, -179.9);
    WaypRows& rows = wayp_rows();
    rows.set_selected(wayp_to_list_row(a), true);
    rows.set_selected(wayp_to_list_row(b), true);
    modal_expect<WAYPOINT>([](WAYPOINT& d) { QTest::mouseClick(d.OK, Qt::LeftButton); });
    neu_mitt_Click();
    const WaypointRecord& m = waypoints[wayp_last];
    EXPECT_LT(dist_m(m.lat, m.lon, semi(-17.0), semi(180.0)), 5.0);
}

// The mean stored under the name of a waypoint that exists: kept old, that waypoint's time
// stays; taken new, the new waypoint (moved into the freed slot) carries the mean's weight.
TEST_F(WdialogTest, MeanUnderAnExistingName) {
    geo_cur.posform = 0;
    // Weight 3 on day 7, so that a time kept, lost or combined can be told apart by its number.
    const int32_t a_time = -(86400 * 7 + 3);
    int a = add_wp("A", 48.0, 11.0, a_time);
    int b = add_wp("B", 48.0, 11.001);
    int c = add_wp("C", 47.0, 11.0);
    WaypRows& rows = wayp_rows();
    rows.set_selected(wayp_to_list_row(a), true);
    rows.set_selected(wayp_to_list_row(b), true);
    // The small a is raised to A while typing and so meets the existing waypoint. Both rounds use
    // this script and differ only in the answer to the duplicate dialog.
    auto named_a = [](WAYPOINT& d) {
        activate(d);
        clear(d.nam);
        type(d.nam, "a");
        QTest::mouseClick(d.OK, Qt::LeftButton);
    };
    modal_expect<WAYPOINT>(named_a);
    expect_dup(0);  // keep the old one
    neu_mitt_Click();
    ASSERT_EQ(wayp_last, 2);
    EXPECT_EQ(waypoints[a].time, a_time);
    EXPECT_EQ(waypoints[a].lat, semi(48.0));
    for (int r = 0; r < rows.count(); ++r) rows.set_selected(r, false);
    rows.set_selected(wayp_to_list_row(a), true);
    rows.set_selected(wayp_to_list_row(b), true);
    modal_expect<WAYPOINT>(named_a);
    expect_dup(1);  // take the new one
    neu_mitt_Click();
    ASSERT_EQ(wayp_last, 2);
    // Replacing deletes the old A and moves the new waypoint from the end into its slot, so it is
    // looked up by name and not by the index it was stored at.
    int n = wayp_find_name("A", "", -1, wayp_last);
    ASSERT_GE(n, 0);
    EXPECT_EQ(waypoints[n].time, -(86400 * 7 + 4));  // weights 3 and 1
    // B lies to the east and pulls the mean off A: with weights 3 and 1 the longitude is about
    // 11.00025.
    EXPECT_GT(waypoints[n].lon, semi(11.0));
    // C's time is still 0, so the weight was written to the new A and not to a neighbour after the
    // move.
    EXPECT_EQ(waypoints[wayp_find_name("C", "", -1, wayp_last)].time, 0);
    (void)c;
}

// ---- A position typed in every built-in format lands where the format means ----

struct FormatCase {
    // name becomes part of the test's name, so it must be unique and hold just letters, digits and
    // underscores. format is the value for posform and also the index into places, so it must stay
    // within 0 to 10.
    const char* name;
    int format;
};
// Shown in test listings by its name.
[[maybe_unused]] void PrintTo(const FormatCase& c, std::ostream* os) {
    *os << c.name;
}

class TypedFormats : public WdialogTest, public ::testing::WithParamInterface<FormatCase> {};

// A round trip: pos_to_text writes a known place in the format, the texts are typed into the
// dialog key by key, and the stored position must lie within 5 m of the place.
TEST_P(TypedFormats, LandsAtThePosition) {
    const FormatCase& c = GetParam();
    // A place inside every grid's area would not exist; each format gets one of its own.
    struct Place {
        double lat, lon;
    };
    static const Place places[11] = {{48.1173, 11.5166}, {-33.8568, 151.2153}, {40.6892, -74.0445},
                                     {48.1373, 11.5754}, {48.1373, 11.5754},   {52.5163, 13.3777},
                                     {46.9480, 7.4474},  {48.8584, 2.2945},    {51.5007, -0.1246},
                                     {53.3498, -6.2603}, {-41.2865, 174.7762}};
    const Place& p = places[c.format];
    geo_cur.posform = static_cast<int16_t>(c.format);
    std::string z, e, n;
    pos_to_text(Position{semi(p.lat), semi(p.lon)}, z, e, n, -1, static_cast<int16_t>(c.format));
    // An empty text would mean that the format cannot express this place, and typing it would
    // prove nothing.
    ASSERT_FALSE(e.empty());
    modal_expect<WAYPOINT>([&](WAYPOINT& d) {
        activate(d);
        if (d.zone->isVisible()) type(d.zone, z);
        type(d.lon, e);
        type(d.lat, n);
        // Text that is already complete must pass the key filters unchanged.
        EXPECT_EQ(txt(d.lon), e);
        EXPECT_EQ(txt(d.lat), n);
        dialogs_expect_msg(id_ok);  // a hemisphere question, when the format writes none
        QTest::mouseClick(d.OK, Qt::LeftButton);
        // Formats that write hemisphere letters bring no question. The unused answer is dropped
        // here so that it cannot answer a later one.
        if (dialogs_pending()) dialogs_reset();
    });
    Edit_w_Click(1);
    ASSERT_EQ(wayp_last, 0) << z << " " << e << " " << n;
    EXPECT_LT(dist_m(waypoints[0].lat, waypoints[0].lon, semi(p.lat), semi(p.lon)), 5.0)
        << z << " | " << e << " | " << n;
}

const FormatCase kFormats[] = {{"degrees", 0}, {"deg_min", 1}, {"deg_min_sec", 2}, {"UTM", 3},
                               {"MGRS", 4},    {"GK", 5},      {"Swiss", 6},       {"Lambert", 7},
                               {"GB", 8},      {"IRL", 9},     {"NZ", 10}};
INSTANTIATE_TEST_SUITE_P(AllBuiltIn, TypedFormats, ::testing::ValuesIn(kFormats),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Layout, duplicates, scale and proximity fields, nearest waypoints ----

TEST_F(WdialogTest, LayoutPerFormatAndReceiver) {
    int i = add_wp("A", 48.0, 11.0);
    wayp_current = i;
    // The grid format 3 runs between two geographic ones, so the layout has to change over and
    // back again.
    for (int fmt : {0, 3, 1}) {
        geo_cur.posform = static_cast<int16_t>(fmt);
        receiver_proximity = fmt == 3 ? -1 : 0;
        altitude_column_on = fmt == 3 ? -1 : 0;
        modal_expect<WAYPOINT>([fmt](WAYPOINT& d) {
            bool grid = fmt > 2;
            // In a grid format the easting stands above the northing; with degrees the latitude
            // comes first.
            EXPECT_EQ(d.lon_feld->y() < d.lat_feld->y(), grid) << fmt;
            EXPECT_EQ(from_q(d.T_lon->text()), res_text(grid ? 2300 : 930));
            EXPECT_EQ(d.zone->isVisibleTo(&d), grid);
            if (grid) {
                // The sizes are given in twips, 1440 to the inch, and converted to pixels. The two
                // optional frames account for 7584 - 5772 = 1812 of them.
                EXPECT_EQ(d.height(), tw_to_px(7584));  // both frames, no symbols
                EXPECT_EQ(d.OK->y(), d.symb_r->y());
            } else {
                EXPECT_EQ(d.height(), tw_to_px(5772));
                EXPECT_EQ(d.OK->y(), d.refp->y());
                EXPECT_EQ(d.Abbr->y(), d.refp->y() + tw_to_px(480));
            }
            QTest::mouseClick(d.Abbr, Qt::LeftButton);
        });
        Edit_w_Click(0);
    }
}

// The three answers are tried in turn on one list, which grows from one waypoint to two at answer
// 2 and stays at two when answer 1 replaces the old one.
TEST_F(WdialogTest, NewWaypointWithAnExistingName) {
    geo_cur.posform = 0;
    int a = add_wp("OLD", 48.0, 11.0);
    auto typed = [](WAYPOINT& d) {
        activate(d);
        clear(d.nam);
        type(d.nam, "old");
        type(d.lat, "N47.5");
        type(d.lon, "E10.5");
        QTest::mouseClick(d.OK, Qt::LeftButton);
    };
    // 0: keep the old one; nothing added, the old one current
    modal_expect<WAYPOINT>(typed);
    expect_dup(0);
    Edit_w_Click(1);
    EXPECT_EQ(wayp_last, 0);
    EXPECT_EQ(wayp_current, a);
    // 2: both stay, the new one under another name
    modal_expect<WAYPOINT>(typed);
    expect_dup(2);
    Edit_w_Click(1);
    ASSERT_EQ(wayp_last, 1);
    EXPECT_EQ(waypoints[0].name, "OLD");
    // The existing waypoint keeps its name and the newcomer has to give way.
    EXPECT_NE(waypoints[1].name, "OLD");
    // 1: the new one replaces the old one
    modal_expect<WAYPOINT>(typed);
    expect_dup(1);
    Edit_w_Click(1);
    ASSERT_EQ(wayp_last, 1);
    // Looked up by name, because replacing can move waypoints to other indexes.
    int o = wayp_find_name("OLD", "", -1, wayp_last);
    ASSERT_GE(o, 0);
    EXPECT_NEAR(waypoints[o].lat, semi(47.5), 50);
}

// A receiver of one character: "A", "1" .. "9" are taken, and a new waypoint typed as "A" at
// another place, kept beside the old one, has no other name to go under. The dialog says so and
// stays open, nothing is stored (before, the proposal of a free name counted round for good).
// Beside it, a name still free is stored as ever.
TEST_F(WdialogTest, NewWaypointWhereNoOtherNameIsFree) {
    geo_cur.posform = 0;
    name_length_max = 1;
    add_wp("A", 48.0, 11.0);
    // The places are 0.01 degrees apart, about 1.1 km, so no two of them coincide and adding them
    // asks nothing.
    for (int i = 1; i <= 9; ++i) add_wp(std::to_string(i), 48.0 + 0.01 * i, 11.0);
    modal_expect<WAYPOINT>([](WAYPOINT& d) {
        activate(d);
        clear(d.nam);
        type(d.nam, "a");
        type(d.lat, "N47.5");
        type(d.lon, "E10.5");
        expect_dup(2);
        dialogs_expect_msg(id_ok);
        QTest::mouseClick(d.OK, Qt::LeftButton);
        // Taken while the dialog is still open, so that it holds just what the first OK brought
        // up.
        const std::vector<DialogQuestion> told = dialogs_take_log();
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].prompt, res_text(2033, "\"A\"", str_int(1)));
        EXPECT_TRUE(d.isVisible());
        clear(d.nam);
        type(d.nam, "b");
        QTest::mouseClick(d.OK, Qt::LeftButton);
    });
    Edit_w_Click(1);
    // A and the nine digits fill indexes 0 to 9, so B at index 10 is the one waypoint added.
    ASSERT_EQ(wayp_last, 10);
    EXPECT_EQ(waypoints[10].name, "B");
    EXPECT_EQ(wayp_find_name("A", "", -1, wayp_last), 0);
}

// Switching to map millimetres changes how the proximity is shown, not its value: 5 tenths of a
// kilometre are 500 m, or 10 mm at 1:50000, and prox_value stays 5 throughout.
TEST_F(WdialogTest, ScaleAndProximityFields) {
    geo_cur.posform = 0;
    receiver_proximity = -1;
    int i = add_wp("A", 48.0, 11.0);
    wayp_current = i;
    waypoints[i].proximity = 5;
    modal_expect<WAYPOINT>([](WAYPOINT& d) {
        activate(d);
        EXPECT_EQ(d.prox_value, 5);
        EXPECT_EQ(txt(d.Prox_feld), "0.5");
        d.Massstab_akt->SetValue(1);
        EXPECT_EQ(txt(d.Prox_feld), "10");
        EXPECT_EQ(from_q(d.prox_km->text()), "mm");
        EXPECT_EQ(d.prox_value, 5);
        EXPECT_EQ(txt(d.Massstab_feld), "1 : 50 000");
        // 0 is no scale; leaving the field writes the scale back
        d.Massstab_feld->setFocus();
        QApplication::processEvents();
        // Just the thousands are selected, so typing replaces the 50 and leaves the rest of the
        // scale in place.
        EXPECT_EQ(d.Massstab_feld->selectedText(), "50");
        type(d.Massstab_feld, "0", false);
        // The rejected 0 never reaches scale_denominator, which is what the field is rewritten
        // from when it loses the focus.
        EXPECT_EQ(scale_denominator, 50000);
        d.nam->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(txt(d.Massstab_feld), "1 : 50 000");
        // A click into the field selects the thousands too (the caret of the click first).
        QTest::mouseClick(d.Massstab_feld, Qt::LeftButton, {},
                          QPoint(d.Massstab_feld->width() - 4, d.Massstab_feld->height() / 2));
        QApplication::processEvents();
        EXPECT_EQ(d.Massstab_feld->selectedText(), "50");
        d.nam->setFocus();
        QApplication::processEvents();
        d.Massstab_akt->SetValue(0);
        EXPECT_EQ(txt(d.Prox_feld), "0.5");
        clear(d.Prox_feld);
        // 100 km would be 1000 tenths, one more than the limit of 999. The field turns red as a
        // warning, but OK still works and stores 999.
        type(d.Prox_feld, "100");
        EXPECT_EQ(d.Prox_feld->palette().color(QPalette::Base), QColor(Qt::red));
        QTest::mouseClick(d.OK, Qt::LeftButton);
    });
    Edit_w_Click(0);
    EXPECT_EQ(waypoints[i].proximity, 999);
}

TEST_F(WdialogTest, NearestWaypointsColoursAndDoubleClick) {
    geo_cur.posform = 0;
    add_wp("NEAR", 48.0, 11.0);
    add_wp("FAR", 49.2, 11.0);  // about 133 km
    modal_expect<WAYPOINT>([](WAYPOINT& d) {
        activate(d);
        type(d.lat, "N48");
        type(d.lon, "E11");
        EXPECT_EQ(from_q(d.naechst[0]->text()), "NEAR");
        EXPECT_EQ(d.naechst[0]->palette().color(QPalette::Window), QColor(Qt::red));
        EXPECT_EQ(from_q(d.naechst[1]->text()), "FAR");
        EXPECT_EQ(d.naechst[1]->palette().color(QPalette::Window), QColor(Qt::yellow));
        // The list holds two waypoints, so the third place stays empty.
        EXPECT_FALSE(d.naechst[2]->isVisibleTo(&d));
        // With unsaved changes a double click asks first; Cancel keeps the dialog.
        dialogs_expect_msg(id_cancel);
        d.naechst_DblClick(0);
        EXPECT_EQ(txt(d.lat), "N48");
        // Now the question is answered with OK: the typed position is given up, FAR is loaded in
        // its place, and OK is disabled again because FAR is unchanged.
        dialogs_expect_msg(id_ok);
        d.naechst_DblClick(1);
        EXPECT_EQ(txt(d.nam), "FAR");
        EXPECT_FALSE(d.OK->isEnabled());
        QTest::mouseClick(d.Abbr, Qt::LeftButton);
    });
    Edit_w_Click(1);
}

// A click on a nearest waypoint's name or distance makes it the reference of the bearing line;
// a click on the frame beside them goes back to the list's reference point.
TEST_F(WdialogTest, ClickOnANearestWaypointMakesItTheReference) {
    geo_cur.posform = 0;
    add_wp("REF", 47.0, 11.0);
    add_wp("NEAR", 48.0, 11.0);
    ref_point = RefPointRecord{"REF", semi(47.0), semi(11.0)};
    modal_expect<WAYPOINT>([](WAYPOINT& d) {
        activate(d);
        // About 1.1 km from NEAR and 112 km from REF, so NEAR takes the first place.
        type(d.lat, "N48.01");
        type(d.lon, "E11");
        ASSERT_EQ(from_q(d.naechst[0]->text()), "NEAR");
        QTest::mouseClick(d.naechst[0], Qt::LeftButton);
        EXPECT_EQ(wayp_dlg_ref.name, "NEAR");
        EXPECT_EQ(wayp_dlg_ref.lat, semi(48.0));
        QTest::mouseClick(d.naechst[3], Qt::LeftButton);  // its distance
        EXPECT_EQ(wayp_dlg_ref.name, "NEAR");
        // The point is 2 pixels from the left edge and 3 above the bottom, on the frame itself and
        // clear of the labels.
        QTest::mouseClick(d.f_naechst, Qt::LeftButton, {}, QPoint(2, d.f_naechst->height() - 3));
        EXPECT_EQ(wayp_dlg_ref.name, "REF");
        QTest::mouseClick(d.Abbr, Qt::LeftButton);
    });
    Edit_w_Click(1);
}

// With the preset shown, the latitude field edits the preset. The waypoint must stay where it is,
// so the offset is worked out again to make up for the moved preset.
TEST_F(WdialogTest, EditingThePresetKeepsThePosition) {
    geo_cur.posform = 1;
    int i = add_wp("A", 48.1173, 11.5166);
    wayp_current = i;
    modal_expect<WAYPOINT>([](WAYPOINT& d) {
        activate(d);
        std::string lat0 = txt(d.lat);
        caret_in_lon(d, 6);
        d.Vorgabe->click();
        ASSERT_TRUE(d.relativ->isChecked());
        std::string rel0 = txt(d.lat_rel), preset0 = geo_cur.coord_preset_lat;
        d.lat->setFocus();
        QApplication::processEvents();
        // The caret is put at the end after the focus events have run, so the 5 is appended rather
        // than typed over a selection.
        d.lat->setCursorPosition(static_cast<int>(d.lat->text().size()));
        type(d.lat, "5", false);
        EXPECT_EQ(geo_cur.coord_preset_lat, preset0 + "5");
        EXPECT_NE(txt(d.lat_rel), rel0);
        EXPECT_LE(d.edit_state, 2);
        EXPECT_NE(from_q(d.OK->text()), ok_marked());
        EXPECT_FALSE(d.Vorgabe->isEnabled());
        d.relativ->SetValue(0);
        EXPECT_EQ(txt(d.lat), lat0);
        QTest::mouseClick(d.Abbr, Qt::LeftButton);
    });
    Edit_w_Click(0);
    // Closing the dialog must not leave the preset marked as shown for the next one.
    EXPECT_EQ(wayp_preset_shown, 0);
}

TEST_F(WdialogTest, StoredPlaceIsKeptOnTheScreen) {
    // The constructor reads the stored place, so it has to be written before the dialog is made.
    // -500 is drawn in to the left edge, and 20000 back to where the whole dialog just fits above
    // the bottom edge.
    ini_schreiben("Main", "pos_wp", "-500 20000");
    WAYPOINT w;
    EXPECT_EQ(w.x(), 0);
    QScreen* s = QGuiApplication::primaryScreen();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(w.y() + w.height(), s->geometry().height());
}

// A stored place beyond any screen or integer ("4d40'" reads as 4E40) is no place.
TEST_F(WdialogTest, StoredPlaceBeyondAnyScreenIsIgnored) {
    for (const char* pos : {"4d40' 100", "100 1e30", "nan 5"}) {
        SCOPED_TRACE(pos);
        ini_schreiben("Main", "pos_wp", pos);
        WAYPOINT w;
        // One bad number discards the pair: 100 and 5 would be usable by themselves, but both
        // coordinates fall back to 0. nan needs care, since a comparison of it with a limit is
        // false.
        EXPECT_EQ(w.x(), 0);
        EXPECT_EQ(w.y(), 0);
    }
}

TEST_F(WdialogTest, TextsThatAreNoPositionAreNotStored) {
    geo_cur.posform = 0;
    modal_expect<WAYPOINT>([](WAYPOINT& d) {
        activate(d);
        // A hemisphere letter without digits passes the key filter but gives no position, so the
        // refusal has to come from OK.
        type(d.lat, "N");
        type(d.lon, "E");
        QTest::mouseClick(d.OK, Qt::LeftButton);
        auto log = dialogs_take_log();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].prompt, res_text(4310));
        EXPECT_TRUE(d.isVisible());
        QTest::mouseClick(d.Abbr, Qt::LeftButton);
    });
    Edit_w_Click(1);
    EXPECT_EQ(wayp_last, -1);
}

TEST_F(WdialogTest, SymbolOfferedToTheOtherMarkedWaypoints) {
    geo_cur.posform = 0;
    write_all(prog_file("symbol_2.ini"), read_all(PELMORA_BINARY_DIR "/data/symbol_2.ins"));
    // Drops the symbols already loaded, so that the file just written is the one read; it
    // therefore comes after the write.
    symb_reset();
    symbol_set = 1;
    int a = add_wp("A", 48.0, 11.0);
    int b = add_wp("B", 48.1, 11.0);
    int c = add_wp("C", 48.2, 11.0);
    WaypRows& rows = wayp_rows();
    for (int i : {a, b, c}) rows.set_selected(wayp_to_list_row(i), true);
    wayp_current = static_cast<int16_t>(a);
    modal_expect<WAYPOINT>([](WAYPOINT& d) {
        EXPECT_TRUE(d.symb_r->isVisibleTo(&d));
        ASSERT_GT(d.symb->count(), 3);
        d.symb->SetListIndex(3);
        EXPECT_TRUE(d.OK->isEnabled());
        EXPECT_EQ(d.symbol_changed, -1);
        // One answer is provided for two waypoints; a question for each of them would show up as a
        // second entry in the log.
        dialogs_expect_msg(id_yes);  // asked once for both others
        QTest::mouseClick(d.OK, Qt::LeftButton);
    });
    Edit_w_Click(0);
    auto log = dialogs_take_log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].prompt, res_text(4340, symb_ext_text(waypoints[a].symbol, 1)));
    EXPECT_NE(waypoints[a].symbol, 0);
    EXPECT_EQ(waypoints[b].symbol, waypoints[a].symbol);
    EXPECT_EQ(waypoints[c].symbol, waypoints[a].symbol);
    // The symbol set is global, so it is put back for the tests that follow.
    symbol_set = 0;
    symb_reset();
}

TEST_F(WdialogTest, NewWaypointWithAPreset) {
    geo_cur.posform = 0;
    geo_cur.coord_preset_lat = "N48.1";
    geo_cur.coord_preset_lon = "E11.5";
    modal_expect<WAYPOINT>([](WAYPOINT& d) {
        EXPECT_TRUE(d.OK->isEnabled());
        EXPECT_EQ(txt(d.lat), "N48.1");
        // The caret stands behind the five characters of N48.1, ready for more digits.
        EXPECT_EQ(d.lat->cursorPosition(), 5);
        EXPECT_TRUE(d.relativ->isVisibleTo(&d));
        EXPECT_FALSE(d.relativ->isChecked());
        QTest::mouseClick(d.Abbr, Qt::LeftButton);
    });
    Edit_w_Click(1);
    // The preset needs both coordinates: with the latitude gone, the longitude alone is not
    // offered.
    geo_cur.coord_preset_lat.clear();
    modal_expect<WAYPOINT>([](WAYPOINT& d) {
        EXPECT_FALSE(d.OK->isEnabled());
        EXPECT_FALSE(d.relativ->isVisibleTo(&d));
        QTest::mouseClick(d.Abbr, Qt::LeftButton);
    });
    Edit_w_Click(1);
}

TEST_F(WdialogTest, DoubleClickWithTheRouteWindowOpenAsksOnce) {
    int a = add_wp("A", 48.0, 11.0);
    wayp_current = static_cast<int16_t>(a);
    route_window_open = -1;
    // 0 means not asked yet. The answer is remembered here, and the second double click goes by it
    // and opens the dialog directly.
    route_insert_answer = 0;
    dialogs_expect_msg(id_no);
    modal_expect<WAYPOINT>([](WAYPOINT& d) { QTest::mouseClick(d.Abbr, Qt::LeftButton); });
    Waypl2_DblClick();
    EXPECT_EQ(route_insert_answer, id_no);
    modal_expect<WAYPOINT>([](WAYPOINT& d) { QTest::mouseClick(d.Abbr, Qt::LeftButton); });
    Waypl2_DblClick();  // no second question
    // The log was not taken in between, so this one entry covers both double clicks.
    EXPECT_EQ(dialogs_take_log().size(), 1u);
    route_window_open = 0;
    route_insert_answer = 0;
}
