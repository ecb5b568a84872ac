// The main window's list commands, the position format choice and the search dialog.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <fstream>
#include <sstream>

#include "app/Form1.h"
#include "app/Form1_list.h"
#include "app/posform_choice.h"
#include "app/services.h"
#include "frame/lang.h"
#include "mapwin/services.h"
#include "platform/listview.h"
#include "platform/runtime.h"
#include "routes/selrou.h"
#include "test_support.h"
#include "tracks/services.h"
#include "waypoints/list_commands.h"
#include "waypoints/such.h"
#include "waypoints/wayp_clip.h"
#include "wdialog_support.h"

namespace {
int g_rebuilds = 0;

class ListTest : public WdialogTest {
  protected:
    void SetUp() override {
        WdialogTest::SetUp();
        f = form1();
        // The main window's list, as the program has it: its settings are the controls' and a
        // re-sort is an operation "SOR", counted here instead of run.
        wayp_list_attach_form1();
        f->Waypl2->Clear();
        f->refp->Clear();
        f->sort_oben->SetValue(0);
        f->sort->Clear();
        f->sort->AddItem(res_text(1650));
        f->sort->SetListIndex(0);
        list_commands_connect();
        sor_ = std::make_unique<OpFake>("SOR", [](const std::string&) { ++g_rebuilds; });
        g_rebuilds = 0;
    }
    void TearDown() override {
        sor_.reset();
        WdialogTest::TearDown();
    }
    // The combos as start-up fills them: formats, two datums, sort criteria.
    void fill_combos() {
        f->posform->Clear();
        for (const std::string& n : posform_names()) f->posform->AddItem(n);
        f->Datum->Clear();
        datums = {datum_record_make("WGS 84", 0, 0, 0, 0, 0),
                  datum_record_make("Potsdam", 739.845f, 0.10037483e-4f, 587, 16, 393)};
        for (const auto& d : datums) f->Datum->AddItem(d.name);
        f->sort->Clear();
        for (int n : {1650, 180, 930, 940}) f->sort->AddItem(res_text(n));
        // the first selections, before the counting starts
        f->posform->SetListIndex(0);
        f->Datum->SetListIndex(0);
        f->sort->SetListIndex(0);
        g_rebuilds = 0;
    }
    Form1* f = nullptr;
    std::unique_ptr<OpFake> sor_;
};
}  // namespace

TEST_F(ListTest, SwitchingToUtmFillsZonesAndRebuildsOnce) {
    add_wp("A", 48.0, 11.0);
    fill_combos();
    geo_cur.coord_preset_lat = "N48";
    f->posform->SetListIndex(3);
    EXPECT_EQ(f->zone->ListCount(), 61);
    EXPECT_EQ(f->zone->ListIndex(), 0);
    EXPECT_EQ(f->zone->List(0), "Zone auto");
    EXPECT_EQ(f->zone->List(60), "Zone 60");
    EXPECT_FALSE(f->zone->isHidden());
    EXPECT_EQ(f->sort->List(2), res_text(960));
    EXPECT_EQ(f->sort->List(3), res_text(950));
    EXPECT_EQ(g_rebuilds, 1);
    EXPECT_TRUE(geo_cur.coord_preset_lat.empty());
    EXPECT_EQ(geo_cur.posform, 3);

    // Through the datum click when the default datum differs: still once.
    format_datums[5] = "Potsdam";
    g_rebuilds = 0;
    f->posform->SetListIndex(5);
    EXPECT_EQ(f->Datum->ListIndex(), 1);
    EXPECT_EQ(f->zone->ListCount(), 7);
    EXPECT_EQ(g_rebuilds, 1);

    // Lambert: "Zone 2 étd" selected, the zone click and step 7 rebuild: twice.
    g_rebuilds = 0;
    f->posform->SetListIndex(7);
    EXPECT_EQ(f->zone->Text(), "Zone 2 \xE9td");
    EXPECT_EQ(g_rebuilds, 2);

    // Swiss grid: no zones.
    f->posform->SetListIndex(6);
    EXPECT_TRUE(f->zone->isHidden());
    // Back to degrees: the coordinate criteria change back.
    f->posform->SetListIndex(0);
    EXPECT_EQ(f->sort->List(2), res_text(930));
}

TEST_F(ListTest, FormatChangeHidesTheMapAndEndsACalibration) {
    add_wp("A", 48.0, 11.0);
    fill_combos();
    QWidget map;
    map.show();
    zeich_form = &map;
    map_window_state = 1;
    calibrating = -1;
    f->posform->SetListIndex(6);
    EXPECT_EQ(map_window_state, 0);
    EXPECT_FALSE(map.isVisible());
    EXPECT_EQ(calibrating, 0);
    auto log = dialogs_take_log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].prompt, res_text(1220));
    map.show();
    f->posform->SetListIndex(0);  // neither shown nor running now: no message, nothing hidden
    EXPECT_TRUE(map.isVisible());
    EXPECT_TRUE(dialogs_take_log().empty());
}

TEST_F(ListTest, SortByTrackOrRouteLegs) {
    add_wp("A", 48.0, 11.0);
    fill_combos();
    f->sort->AddItem(res_text(1100));
    f->sort->AddItem(res_text(1090));
    track_last = -1;
    // Nearest track point without a track: message 1280, then the sort all the same.
    f->sort->SetListIndex(4);
    auto log = dialogs_take_log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].prompt, res_text(1280));
    EXPECT_EQ(g_rebuilds, 1);
    // Nearest route leg without routes: no chooser, every route flag 0.
    f->sort->SetListIndex(5);
    EXPECT_EQ(sort_route_choice, "0");
    EXPECT_EQ(g_rebuilds, 2);
    // With routes the chooser tells which routes count: at its first opening the first route is
    // marked, one flag per route and one for its empty last row.
    routes.resize(2);
    route_last = 1;
    f->sort->SetListIndex(0);
    modal_expect<selrou>([](selrou& d) { EXPECT_EQ(d.com->Caption(), "S"); }, "OK");
    f->sort->SetListIndex(5);
    EXPECT_EQ(sort_route_choice, "100");
}

TEST_F(ListTest, TitleBoxSelectsATitleInBracketsAndATypedTitleMarksTheListChanged) {
    TextBox* t = f->wayp_titel;
    t->SetText("<no title>");
    wayp_modified = 0;
    t->GotFocus();
    t->Click();
    EXPECT_EQ(t->SelText(), "<no title>");
    EXPECT_EQ(select_all_pending, 0);
    t->SetSelStart(0);
    t->Click();  // a second click keeps the caret
    EXPECT_EQ(t->SelText(), "");
    // Keys that change nothing leave the list as it was; a title the program sets too.
    for (Qt::Key k : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Left, Qt::Key_End}) {
        QTest::keyClick(t, k);
        EXPECT_EQ(wayp_modified, 0) << k;
    }
    t->SetText("Summer");
    EXPECT_EQ(wayp_modified, 0);
    QTest::keyClick(t, Qt::Key_X);
    EXPECT_EQ(wayp_modified, -1);
    wayp_modified = 0;
    QTest::keyClick(t, Qt::Key_Backspace);
    EXPECT_EQ(wayp_modified, -1);
    t->SetText("Alps");
    t->GotFocus();
    t->Click();
    EXPECT_EQ(t->SelText(), "");
}

TEST_F(ListTest, ZoneClicksRebuildExceptAutoAfterAuto) {
    add_wp("A", 48.0, 11.0);
    fill_combos();
    f->posform->SetListIndex(3);
    g_rebuilds = 0;
    f->zone->SetListIndex(32);
    EXPECT_EQ(g_rebuilds, 1);
    f->zone->SetListIndex(0);
    EXPECT_EQ(g_rebuilds, 2);
    f->zone->Click();  // "Zone auto" again
    EXPECT_EQ(g_rebuilds, 2);
}

TEST_F(ListTest, ColumnClickSortsOnceAndTogglesTheCoordinate) {
    add_wp("A", 48.0, 11.0);
    fill_combos();
    Waypl2_ColumnClick(6);
    EXPECT_EQ(f->sort->Text(), res_text(930));
    EXPECT_EQ(g_rebuilds, 1);
    Waypl2_ColumnClick(6);
    EXPECT_EQ(f->sort->Text(), res_text(940));
    Waypl2_ColumnClick(6);
    EXPECT_EQ(f->sort->Text(), res_text(930));
    EXPECT_EQ(g_rebuilds, 3);
    EXPECT_EQ(sort_hold, 0);
    // The altitude criterion is not in the combo: one re-sort by the current criterion.
    Waypl2_ColumnClick(3);
    EXPECT_EQ(f->sort->Text(), res_text(930));
    EXPECT_EQ(g_rebuilds, 4);
}

// A receiver of one character: "A", "1" .. "9" and "B" are taken. Renaming B to "a" finds no
// other name: the edit is cancelled with a word, and B keeps its name (before, the search for a
// free name counted round for good).
TEST_F(ListTest, RenameInPlaceWhereNoOtherNameIsFreeKeepsTheName) {
    name_length_max = 1;
    add_wp("A", 48.0, 11.0);
    for (int i = 1; i <= 9; ++i) add_wp(std::to_string(i), 48.0 + 0.01 * i, 11.0);
    const int b = add_wp("B", 47.0, 11.0);
    int cancel = 0;
    std::string t = "a";
    dialogs_expect_msg(id_ok);
    Waypl2_AfterLabelEdit(wayp_to_list_row(b), cancel, t);
    EXPECT_EQ(cancel, 1);
    EXPECT_EQ(waypoints[b].name, "B");
    const std::vector<DialogQuestion> told = dialogs_take_log();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].prompt, res_text(2033, "\"A\"", str_int(1)));
}

TEST_F(ListTest, RenameInPlaceFollowsInRoutes) {
    int a = add_wp("NEW-01", 48.0, 11.0);
    add_wp("ABC", 48.1, 11.0);
    routes.resize(5);
    route_last = 4;
    routes[1].points = "NEW-01$X$";
    routes[3].points = "Y$NEW-01$";
    int row = wayp_to_list_row(a);
    int cancel = 0;
    std::string t = "abc";
    Waypl2_AfterLabelEdit(row, cancel, t);
    EXPECT_EQ(cancel, 0);
    EXPECT_EQ(t.substr(0, 3), "ABC");  // receiver-safe and unique
    EXPECT_NE(t, "ABC");
    EXPECT_EQ(waypoints[a].name, t);
    EXPECT_EQ(routes[1].points, t + "$X$");
    EXPECT_EQ(routes[3].points, "Y$" + t + "$");
    auto log = dialogs_take_log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].prompt, res_text(4320, "NEW-01", "2,4", t));
    EXPECT_EQ(wayp_modified, -1);
    // Unchanged or empty: the edit is cancelled.
    std::string same = wayp_rows().cell(row, 0);
    Waypl2_AfterLabelEdit(row, cancel, same);
    EXPECT_EQ(cancel, 1);
    // Refused beside the name column and with marked-to-top on.
    list_state.list_mouse_x = 5000;
    EXPECT_TRUE(Waypl2_BeforeLabelEdit(2000, false));
    list_state.list_mouse_x = 100;
    EXPECT_FALSE(Waypl2_BeforeLabelEdit(2000, false));
    EXPECT_TRUE(Waypl2_BeforeLabelEdit(2000, true));
}

// Renaming the reference waypoint in place (a real edit in the main list) renames the reference
// point and its box too.
TEST_F(ListTest, RenamingTheReferenceWaypointRenamesTheReferenceBox) {
    f->refp->Clear();
    f->sort_oben->SetValue(0);
    f->Waypl2->Clear();
    int a = add_wp("HOME", 48.0, 11.0);  // the first waypoint of an empty list: the reference
    add_wp("B", 48.1, 11.0);
    ASSERT_EQ(ref_point.name, "HOME");
    f->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
    list_state.list_mouse_x = 100;  // on the name
    ListView* lv = f->Waypl2;
    int row = lv->FindKey("I" + std::to_string(a))->Index();
    lv->SetCurrentRow(row);
    lv->StartLabelEdit(row);
    auto* ed = lv->findChild<QLineEdit*>();
    ASSERT_NE(ed, nullptr);
    ed->selectAll();
    QTest::keyClicks(ed, "base");
    QTest::keyClick(ed, Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return waypoints[a].name == "BASE"; }, 2000));
    EXPECT_EQ(ref_point.name, "BASE");
    EXPECT_EQ(f->refp->Text(), "BASE");
    f->hide();
    f->refp->Clear();
    f->Waypl2->Clear();
    wayp_rows_attach(wayp_rows_memory());
}

TEST_F(ListTest, MarkingCommands) {
    for (int i = 0; i < 12; ++i) add_wp("W" + std::to_string(10 + i), 48.0 + i * 0.01, 11.0);
    WaypRows& rows = wayp_rows();
    Waypl2_KeyUp(65, 2);  // Ctrl+A
    EXPECT_EQ(rows.selected_count(), 12);
    mark_inv_Click();
    EXPECT_EQ(rows.selected_count(), 0);
    wayp_current = list_row_to_wayp(10);
    dialogs_expect_input("5");
    mark_g_Click();
    EXPECT_EQ(rows.selected_count(), 2);
    EXPECT_TRUE(rows.selected(10));
    EXPECT_TRUE(rows.selected(11));
    EXPECT_EQ(list_state.group_size, 5);
    wayp_current = -1;
    dialogs_expect_input("3");
    mark_g_Click();  // no current row: a beep, no change
    EXPECT_EQ(rows.selected_count(), 2);
}

TEST_F(ListTest, ReferencePointFromTheCurrentWaypoint) {
    add_wp("A", 48.0, 11.0);
    int a = add_wp("B", 48.1, 11.0);
    ref_point = RefPointRecord{"A", semi(48.0), semi(11.0)};
    wayp_current = static_cast<int16_t>(a);
    g_rebuilds = 0;
    refp_GotFocus();
    EXPECT_EQ(ref_point.name, "B");
    EXPECT_EQ(wayp_refp_text(), "B");
    EXPECT_EQ(g_rebuilds, 1);
    EXPECT_EQ(wayp_modified, -1);
    wayp_current = -1;
    refp_GotFocus();  // message 2050, nothing else
    EXPECT_EQ(dialogs_take_log().back().prompt, res_text(2050));
    EXPECT_EQ(ref_point.name, "B");
}

// ---- Search ----

struct SearchCase {
    const char* name;
    const char* text;
    bool at_start, names, comments, add;
    const char* marked;  // names of the marked waypoints after the search, in name order
    int count;
};
// Shown in test listings by its name.
[[maybe_unused]] void PrintTo(const SearchCase& c, std::ostream* os) {
    *os << c.name;
}

class SearchTable : public ListTest, public ::testing::WithParamInterface<SearchCase> {};

// The list searched: names and comments, the comments as files and receivers bring them, in any
// case and with umlauts.
const struct {
    const char* name;
    const char* comment;
} kSearched[] = {{"ABC", ""},
                 {"CAB", ""},
                 {"FERRY", "@K7xMeersburg ferry"},
                 {"MBG", "Meersburg ferry"},
                 {"MUE", "Bu\xDF, M\xFCller"},
                 {"QQQ", ""},
                 {"XYZ", "ABOUT"}};

TEST_P(SearchTable, MarksTheMatches) {
    const SearchCase& c = GetParam();
    for (size_t i = 0; i < std::size(kSearched); ++i)
        add_wp(kSearched[i].name, 48.0 + 0.1 * static_cast<double>(i), 11.0, 0, -32768,
               kSearched[i].comment);
    WaypRows& rows = wayp_rows();
    rows.set_selected(wayp_to_list_row(wayp_find_name("QQQ", "", -1, wayp_last)), true);
    store_index cur = wayp_current;
    such& s = such_form();
    s.show();
    s.stext->clear();
    type(s.stext, c.text);
    s.Anf[c.at_start ? 0 : 1]->SetValue(true);
    s.nam[0]->SetValue(1);
    s.nam[1]->SetValue(c.comments ? 1 : 0);
    s.nam[0]->SetValue(c.names ? 1 : 0);
    s.mark->SetValue(c.add ? 1 : 0);
    QTest::mouseClick(s.OK, Qt::LeftButton);
    EXPECT_FALSE(s.isVisible());
    std::string marked;
    for (const auto& w : kSearched)
        if (rows.selected(wayp_to_list_row(wayp_find_name(w.name, w.comment, -1, wayp_last))))
            marked += std::string(marked.empty() ? "" : ",") + w.name;
    EXPECT_EQ(marked, c.marked);
    auto log = dialogs_take_log();
    ASSERT_EQ(log.size(), 1u);
    // One blank on each side of the number, and "once" for one.
    std::string quoted = "\"" + trim_blanks(from_q(s.stext->text())) + "\" found ";
    EXPECT_EQ(log[0].prompt, c.count == 1 ? quoted + "once." : quoted + std::to_string(c.count) + " times.");
    if (c.count == 0) {
        EXPECT_EQ(wayp_current, cur);
    }
}

const SearchCase kSearch[] = {
    {"start_name_and_comment", "ab", true, true, true, false, "ABC,XYZ", 2},
    {"start_names_only", "AB", true, true, false, false, "ABC", 1},
    {"anywhere", "AB", false, true, true, false, "ABC,CAB,XYZ", 3},
    {"added_to_marks", "AB", true, true, false, true, "ABC,QQQ", 1},
    {"no_match", "ZZ", false, true, true, false, "", 0},
    {"blanks_trimmed", " CA ", true, true, true, false, "CAB", 1},
    // Typed in capitals, the text finds a comment written in small letters.
    {"comment_in_small_letters", "ferry", false, false, true, false, "FERRY,MBG", 2},
    {"comment_at_its_start", "meersburg", true, false, true, false, "MBG", 1},
    // A name tag (the comment's first four characters after an "@") belongs to the full name and
    // is compared as it stands.
    {"tag_as_it_stands", "@k7", true, false, true, false, "FERRY", 1},
    {"tag_in_small_letters", "@k7xmeersburg", true, false, true, false, "", 0},
    // An umlaut typed is spelt out, and so is the comment's: M\xFCller and Bu\xDF are found.
    {"comment_with_umlauts", "m\xFCller", false, false, true, false, "MUE", 1},
    {"comment_with_sharp_s", "buss", true, false, true, false, "MUE", 1},
};
INSTANTIATE_TEST_SUITE_P(Search, SearchTable, ::testing::ValuesIn(kSearch),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ListTest, SearchOfBlanksDoesNothingAndOneNameBoxStaysOn) {
    such& s = such_form();
    s.show();
    s.stext->setText("   ");
    QTest::mouseClick(s.OK, Qt::LeftButton);
    EXPECT_TRUE(s.isVisible());
    EXPECT_TRUE(dialogs_take_log().empty());
    s.nam[0]->SetValue(1);
    s.nam[1]->SetValue(0);
    click_mark(s.nam[0]);  // would leave both off
    EXPECT_EQ(s.nam[1]->Value(), 1);
    s.stext->clear();
    type(s.stext,
         "\xE4"
         "b");
    EXPECT_EQ(from_q(s.stext->text()), "AEB");
    QTest::mouseClick(s.Abbr, Qt::LeftButton);
    EXPECT_FALSE(s.isVisible());
}

TEST_F(ListTest, CopyAndPaste) {
    add_wp("A", 48.0, 11.0);
    add_wp("B", 48.1, 11.0);
    WaypRows& rows = wayp_rows();
    B_kop_Click();  // nothing marked: the clipboard is emptied
    EXPECT_EQ(clip_get(), "");
    EXPECT_EQ(dialogs_take_log().back().prompt, "0 points copied to the clipboard");
    Waypl2_KeyUp(65, 2);
    Waypl2_KeyUp(67, 2);  // Ctrl+C
    EXPECT_EQ(dialogs_take_log().back().prompt, "2 points copied to the clipboard");
    wayp_store_reset();
    wayp_rows_attach(wayp_rows_memory());
    Waypl2_KeyUp(86, 2);  // Ctrl+V
    EXPECT_EQ(wayp_last, 1);
    EXPECT_EQ(wayp_rows().count(), 2);
    auto log = dialogs_take_log();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().title, res_text(260));
    EXPECT_EQ(wayp_modified, -1);
    EXPECT_EQ(wayp_list_busy, 0);
    (void)rows;
}

TEST_F(ListTest, MarkedToTopClearedAfterNewMarksSortsThemUp) {
    add_wp("A", 48.0, 11.0);
    add_wp("B", 48.1, 11.0);
    f->sort_oben->SetValue(1);
    EXPECT_EQ(g_rebuilds, 1);
    wayp_rows().set_selected(1, true);  // a new mark, not yet on top
    f->sort_oben->SetValue(0);
    EXPECT_EQ(f->sort_oben->Value(), 1);  // ticked again
    EXPECT_EQ(g_rebuilds, 2);
    wayp_rows().set_selected(1, false);  // now in step with the (absent) prefixes
    f->sort_oben->SetValue(0);
    EXPECT_EQ(f->sort_oben->Value(), 0);
    EXPECT_EQ(g_rebuilds, 3);
}

TEST_F(ListTest, TimerRecountsAfterARowClick) {
    add_wp("A", 48.0, 11.0);
    add_wp("B", 48.1, 11.0);
    Waypl2_ItemClick(1);
    EXPECT_EQ(wayp_current, list_row_to_wayp(1));
    EXPECT_NE(wayp_recount_time, 0);
    wayp_recount_time -= 1;  // the click was a second ago
    wayp_big_timer_Tick();
    EXPECT_EQ(wayp_recount_time, 0);
    wayp_list_busy = -1;  // while the program changes the list, clicks do nothing
    Waypl2_ItemClick(0);
    EXPECT_EQ(wayp_current, list_row_to_wayp(1));
    wayp_list_busy = 0;
}

// The whole way through the main window: its button opens the dialog, OK puts the row into the
// main window's list view.
TEST_F(ListTest, NewWaypointThroughTheMainWindow) {
    wayp_list_attach_form1();
    f->Waypl2->Clear();
    geo_cur.posform = 0;
    modal_expect<WAYPOINT>([](WAYPOINT& d) {
        activate(d);
        type(d.lat, "N48.2");
        type(d.lon, "E11.2");
        QTest::mouseClick(d.OK, Qt::LeftButton);
    });
    QTest::mouseClick(f->Edit_w[1], Qt::LeftButton);
    ASSERT_EQ(f->Waypl2->Count(), 1);
    EXPECT_EQ(f->Waypl2->Item(0)->Text(), "NEW-01");
    EXPECT_EQ(f->refp->Text(), "NEW-01");
    EXPECT_TRUE(f->Waypl2->Item(0)->Selected());
}

// ---- Done when: a position typed in each built-in format lands where that format means ----
// The grid texts typed are the first row of the coordinate tables made with PROJ and
// GeographicLib (tests/fixtures/geo), in whole metres, not this program's own formatting; the
// format is chosen in the main window, which also picks the format's own datum from the
// delivered Datum.ins.

struct TypedCase {
    const char* name;
    int format;
    // Degree formats: the texts typed key by key, and where they must land (WGS 84).
    const char* east;
    const char* north;
    double lat, lon;
    // Grid formats: the table and the digits of the full grid number.
    const char* table;
    int digits_e, digits_n;
};
// Shown in test listings by its name.
[[maybe_unused]] void PrintTo(const TypedCase& c, std::ostream* os) {
    *os << c.name;
}

// The first row of a coordinate table: latitude, longitude, zone, easting, northing, tolerance.
std::vector<std::string> first_table_row(const std::string& table) {
    auto rows = fixture_rows("geo/" + table);
    return rows.empty() ? std::vector<std::string>{} : rows.front();
}

class TypedInEachFormat : public ListTest, public ::testing::WithParamInterface<TypedCase> {};

TEST_P(TypedInEachFormat, LandsInTheListWhereTheFormatMeans) {
    const TypedCase& c = GetParam();
    std::string zone, east = c.east, north = c.north;
    double lat = c.lat, lon = c.lon;
    // Degree texts are read in single precision (0.2 m).
    double tol = 0.5;
    if (c.table[0]) {
        std::vector<std::string> row = first_table_row(c.table);
        ASSERT_EQ(row.size(), 6u) << c.table;
        lat = val(row[0]);
        lon = val(row[1]);
        zone = lower(row[2]);  // upper-cased by the zone field
        east = format_num(val(row[3]), std::string(c.digits_e, '0'));
        north = format_num(val(row[4]), std::string(c.digits_n, '0'));
        tol = val(row[5]) + 0.71;  // the table's tolerance and the whole metres typed
    }
    ASSERT_TRUE(datum_ini_lesen_file(PELMORA_SOURCE_DIR "/data/Datum.ins"));
    f->posform->Clear();
    for (const std::string& n : posform_names()) f->posform->AddItem(n);
    f->Datum->Clear();
    for (const auto& d : datums) f->Datum->AddItem(d.name);
    f->Datum->SetListIndex(datum_wgs84);
    f->posform->SetListIndex(c.format == 0 ? 1 : 0);
    f->posform->SetListIndex(c.format);
    ASSERT_EQ(geo_cur.posform, c.format);
    EXPECT_EQ(datums[geo_cur.datum].name, trim_blanks(format_datums[c.format]));
    modal_expect<WAYPOINT>([&](WAYPOINT& d) {
        activate(d);
        if (d.zone->isVisibleTo(&d)) type(d.zone, zone);
        type(d.lon, east);
        type(d.lat, north);
        QTest::mouseClick(d.OK, Qt::LeftButton);
    });
    Edit_w_Click(1);
    ASSERT_EQ(wayp_last, 0) << txt(WAYPOINT_form().lon) << " / " << txt(WAYPOINT_form().lat);
    const WaypointRecord& w = waypoints[0];
    EXPECT_LT(dist_m(w.lat, w.lon, semi(lat), semi(lon)), tol)
        << zone << " " << east << " " << north << ": " << w.lat / 2147483648.0 * 180 << " "
        << w.lon / 2147483648.0 * 180;
    EXPECT_GE(wayp_rows().row_of_key("I0"), 0);
    EXPECT_TRUE(dialogs_take_log().empty());
}

const TypedCase kTyped[] = {
    {"degrees", 0, "o11,5166", "n48,1173", 48.1173, 11.5166, "", 0, 0},
    // 33 deg 51.408 min S, 151 deg 12.918 min E; blanks close the degrees and the minutes
    {"deg_min", 1, "e151 12 918", "s33 51 408", -(33 + 51.408 / 60), 151 + 12.918 / 60, "", 0, 0},
    // 40 deg 41 min 21.1 s N, 74 deg 2 min 40.2 s W
    {"deg_min_sec", 2, "w74 2 40,2", "n40 41 21,1", 40 + 41 / 60.0 + 21.1 / 3600,
     -(74 + 2 / 60.0 + 40.2 / 3600), "", 0, 0},
    {"UTM", 3, "", "", 0, 0, "utm.tsv", 7, 7},
    {"MGRS", 4, "", "", 0, 0, "mgrs.tsv", 5, 5},
    {"Gauss_Krueger", 5, "", "", 0, 0, "gk.tsv", 7, 7},
    {"Swiss", 6, "", "", 0, 0, "swiss.tsv", 6, 6},
    {"Lambert", 7, "", "", 0, 0, "lambert.tsv", 7, 7},
    {"British", 8, "", "", 0, 0, "british.tsv", 5, 5},
    {"Irish", 9, "", "", 0, 0, "irish.tsv", 5, 5},
    {"New_Zealand", 10, "", "", 0, 0, "nzmg.tsv", 7, 7},
};
INSTANTIATE_TEST_SUITE_P(BuiltIn, TypedInEachFormat, ::testing::ValuesIn(kTyped),
                         [](const auto& info) { return std::string(info.param.name); });
