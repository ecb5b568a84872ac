// The own waypoint file through the file operations: saves, reads, blocks, old versions, damage.
#include <QLineEdit>
#include <QMenu>

#include "files/wp_codec.h"
#include "files_fixture.h"
#include "platform/text.h"

namespace {
class WpFile : public FileTest {
  protected:
    void SetUp() override {
        FileTest::SetUp();
        add("ALPHA", 47.1, 8.1, "@ABCfirst");
        add("BRAVO", 47.2, 8.2, "second");
        add("CHARLY", 47.3, 8.3);
        waypoints[1].altitude = 512;
        waypoints[1].symbol = 18;
        waypoints[1].display = 2;
        waypoints[1].proximity = 7;
        waypoints[1].time = 123456;
        end_batch(1);
        add_route("TOUR", "ALPHA@ABC$BRAVO$", 3);
        routes[0].speeds = "$6.0$";
        routes[0].texts = "$b$";
        add_route("OTHER", "CHARLY$", 2);
        wayp_modified = -1;
        path = home.file("list.wp");
    }
    TempHome home;
    std::string path;
};
}  // namespace

TEST_F(WpFile, AWholeSaveReadsBackAsTheSameList) {
    Form1* f = form1();
    f->posform->SetListIndex(3);
    f->Datum->SetListIndex(1);
    f->wayp_titel->SetText("Summer tour");
    f->sort->SetListIndex(1);
    list_zone = "+2";
    ref_point = {"HOME", semi(47), semi(8)};
    scale_denominator = 25000;

    EXPECT_EQ(save(path, "WR"), "OK");
    EXPECT_EQ(wayp_modified, 0);
    EXPECT_EQ(op2()->anz_text(), "3 waypoints, 2 routes written");

    clear_list();
    f->posform->SetListIndex(0);
    f->Datum->SetListIndex(0);
    f->sort->SetListIndex(0);
    f->wayp_titel->SetText("");
    list_zone = "+0";
    scale_denominator = 1;
    wayp_modified = -1;
    open(path);
    EXPECT_EQ(wayp_modified, 0);  // read into an empty list
    ASSERT_EQ(wayp_last, 2);
    EXPECT_EQ(names(), (std::vector<std::string>{"ALPHA", "BRAVO", "CHARLY"}));
    const WaypointRecord& b = waypoints[1];
    EXPECT_EQ(b.comment, "second");
    EXPECT_EQ(b.altitude, 512);
    EXPECT_EQ(b.symbol, 18);
    EXPECT_EQ(b.display, 2);
    EXPECT_EQ(b.proximity, 7);
    EXPECT_EQ(b.time, 123456);
    EXPECT_EQ(waypoints[0].comment, "@ABCfirst");
    ASSERT_EQ(route_last, 1);
    EXPECT_EQ(routes[0].points, "ALPHA@ABC$BRAVO$");
    EXPECT_EQ(routes[0].speeds, "$6.0$");
    EXPECT_EQ(routes[0].texts, "$b$");
    EXPECT_EQ(routes[0].colour, 3);
    EXPECT_EQ(f->posform->ListIndex(), 3);
    EXPECT_EQ(f->Datum->ListIndex(), 1);
    EXPECT_EQ(f->sort->ListIndex(), 1);
    EXPECT_EQ(f->wayp_titel->Text(), "Summer tour");
    EXPECT_EQ(list_zone, "+2");
    EXPECT_EQ(ref_point.name, "HOME");
    EXPECT_EQ(scale_denominator, 25000);
    EXPECT_EQ(f->Zeit_LS->title().toStdString(), from_q(to_q(res_text(1370, "+2"))));
    EXPECT_EQ(op2()->anz_text(), "3 waypoints, 2 routes read");
}

TEST_F(WpFile, ANearestItemCriterionIsStoredAsTheFirst) {
    form1()->sort->SetListIndex(2);
    ASSERT_EQ(save(path, "WR"), "OK");
    std::string bytes = read_all(path);
    WpReader r(bytes);
    WpHeader h;
    ASSERT_EQ(r.header(h), 0);
    EXPECT_EQ(h.sort_index, 0);
}

TEST_F(WpFile, PartialSavesWriteTheFileButLeaveTheListChanged) {
    mark("CHARLY");
    mark("ALPHA");
    EXPECT_EQ(save(path, "WM"), "");
    EXPECT_EQ(wayp_modified, -1);
    std::string bytes = read_all(path);
    WpReader r(bytes);
    WpHeader h;
    ASSERT_EQ(r.header(h), 0);
    std::vector<std::string> got;
    WaypointInput w;
    RouteRecord rt;
    char k;
    for (WpItem it; (it = r.next(w, rt, k)) != WpItem::End;) {
        ASSERT_EQ(it, WpItem::Waypoint);
        got.push_back(w.name);
    }
    EXPECT_EQ(got, (std::vector<std::string>{"ALPHA", "CHARLY"}));  // list order
}

TEST_F(WpFile, RouteLettersChooseRoutesAndTheirWaypoints) {
    // "R" alone: all routes with exactly the waypoints they use.
    save(path, "R");
    clear_list();
    open(path);
    EXPECT_EQ(names(), (std::vector<std::string>{"ALPHA", "BRAVO", "CHARLY"}));
    EXPECT_EQ(route_last, 1);

    // "RM" with no route selected in the chooser: no route, and with "W" still every waypoint.
    SetUp();
    save(path, "WRM");
    clear_list();
    open(path);
    EXPECT_EQ(wayp_last, 2);
    EXPECT_EQ(route_last, -1);
}

TEST_F(WpFile, AnAppendBlockIsAskedForAndMergedAsABatch) {
    ASSERT_EQ(save(path, "WR"), "OK");
    clear_list();
    add("DELTA", 48.0, 9.0);
    end_batch(1);
    wayp_modified = -1;
    EXPECT_EQ(save(path, "WRA"), "");  // an append is no save of the list
    EXPECT_EQ(wayp_modified, -1);
    std::string bytes = read_all(path);
    EXPECT_EQ(bytes.find("Pelmora waypoints", 1), std::string::npos);  // one header only

    clear_list();
    dialogs_expect_msg(id_yes);
    open(path);
    auto log = dialogs_take_log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].prompt, res_text(2540));
    EXPECT_EQ(names(), (std::vector<std::string>{"ALPHA", "BRAVO", "CHARLY", "DELTA"}));
    EXPECT_EQ(wayp_modified, -1);  // the merged block differs from any one file

    // No to the block: the rest is ignored.
    clear_list();
    dialogs_expect_msg(id_no);
    open(path);
    EXPECT_EQ(wayp_last, 2);
}

TEST_F(WpFile, AnUpdateBlockNeverCarriesRoutes) {
    ASSERT_EQ(save(path, "WR"), "OK");
    size_t before = read_all(path).size();
    save(path, "WRU");
    std::string bytes = read_all(path);
    WpReader r(bytes);
    WpHeader h;
    ASSERT_EQ(r.header(h), 0);
    int routes_after_block = 0;
    bool in_block = false;
    WaypointInput w;
    RouteRecord rt;
    char k;
    for (WpItem it; (it = r.next(w, rt, k)) != WpItem::End;) {
        if (it == WpItem::Block) {
            EXPECT_EQ(k, 'U');
            in_block = true;
            r.block_version();
        }
        if (it == WpItem::Route && in_block) ++routes_after_block;
    }
    EXPECT_TRUE(in_block);
    EXPECT_EQ(routes_after_block, 0);
    EXPECT_GT(bytes.size(), before);
}

TEST_F(WpFile, ACancelledSaveLeavesTheOldFileAndTheChangedState) {
    write_all(path, "old contents");
    cancel_soon();
    dialogs_expect_msg(id_ok);
    EXPECT_EQ(save(path, "WR"), "");
    EXPECT_EQ(dialogs_take_log().at(0).prompt, res_text(2500));
    EXPECT_EQ(read_all(path), "old contents");
    EXPECT_EQ(wayp_modified, -1);
}

TEST_F(WpFile, AFailedWriteReportsAndNeverSaysOK) {
    std::string dir = home.file("folder.wp");
    ASSERT_TRUE(QDir().mkdir(QString::fromStdString(dir)));
    dialogs_expect_msg(id_ok);
    EXPECT_EQ(save(dir, "WR"), "");
    auto log = dialogs_take_log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].prompt.find(" in D_W_Schreiben"), std::string::npos);
    EXPECT_EQ(wayp_modified, -1);
    // A folder that does not exist: the same.
    dialogs_expect_msg(id_ok);
    EXPECT_EQ(save(home.file("missing/list.wp"), "WR"), "");
    EXPECT_EQ(dialogs_take_log().size(), 1u);
}

TEST_F(WpFile, ReadingIntoAListMarksWhatCameInAndKeepsTheListsSettings) {
    ASSERT_EQ(save(path, "WR"), "OK");
    clear_list();
    form1()->sort->SetListIndex(1);
    form1()->wayp_titel->SetText("Mine");
    add("ZULU", 40, 5);
    end_batch(1);
    ref_point = {"ZULU", semi(40), semi(5)};
    wayp_modified = -1;
    open(path);
    EXPECT_EQ(wayp_last, 3);
    EXPECT_EQ(wayp_rows().selected_count(), 3);
    EXPECT_EQ(form1()->sort->ListIndex(), 1);
    EXPECT_EQ(ref_point.name, "ZULU");
    EXPECT_EQ(form1()->wayp_titel->Text(), "Mine & ");  // the saved list had no title
    EXPECT_EQ(wayp_modified, -1);
}

TEST_F(WpFile, OldVersionsReadIntoAnEmptyList) {
    struct Row {
        const char* file;
        int posform;
        const char* zone;
        int waypoints, routes;
    } rows[] = {{"wp_v100.wp", 12, "+7", 2, 1},
                {"wp_v113.wp", 12, "+2", 1, 1},
                {"wp_v150.wp", 11, "+2", 1, 2},
                {"wp_v201.wp", 10, "+2", 1, 1}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.file);
        clear_list();
        home_zone = "+7";
        list_zone = "+0";
        open(fixture_path(std::string("files/") + r.file));
        EXPECT_EQ(wayp_last + 1, r.waypoints);
        EXPECT_EQ(route_last + 1, r.routes);
        EXPECT_EQ(form1()->posform->ListIndex(), r.posform);
        EXPECT_EQ(list_zone, r.zone);
    }
    // Version 203 names its datum and position format; names the lists lack change nothing.
    clear_list();
    form1()->posform->SetListIndex(1);
    open(fixture_path("files/wp_v203.wp"));
    EXPECT_EQ(form1()->Datum->Text(), "Potsdam");
    EXPECT_EQ(form1()->posform->Text(), "UTM");
    EXPECT_EQ(waypoints[0].altitude, 1234);
}

TEST_F(WpFile, DamagedFilesStopWithAMessageAndKeepWhatWasRead) {
    clear_list();
    dialogs_expect_msg(id_ok);
    open(fixture_path("files/wp_bad_marker.wp"));
    EXPECT_EQ(dialogs_take_log().at(0).prompt, res_text(2430));
    EXPECT_EQ(names(), (std::vector<std::string>{"INDIA"}));

    // A latitude beyond the pole is no position: found by the whole-read fuzz target.
    clear_list();
    dialogs_expect_msg(id_ok);
    open(fixture_path("files/wp_bad_latitude.wp"));
    EXPECT_EQ(dialogs_take_log().at(0).prompt, res_text(2430));
    EXPECT_EQ(names(), (std::vector<std::string>{"OSCAR"}));

    clear_list();
    dialogs_expect_msg(id_ok);
    open(fixture_path("files/wp_cut.wp"));
    auto log = dialogs_take_log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].prompt.rfind("wp_cut.wp ", 0), 0u) << log[0].prompt;
    EXPECT_TRUE(file_op_last.incomplete);
    EXPECT_EQ(names(), (std::vector<std::string>{"KILO"}));
    EXPECT_EQ(sort_hold, 0);
    EXPECT_EQ(wayp_list_busy, 0);

    for (const char* f : {"wp_v205.wp", "t_v203.t"}) {
        clear_list();
        dialogs_expect_msg(id_ok);
        open(fixture_path(std::string("files/") + f));
        EXPECT_EQ(dialogs_take_log().at(0).prompt, res_text(f[0] == 'w' ? 2390 : 2520));
        EXPECT_EQ(wayp_last, -1);
    }
}

TEST_F(WpFile, AnUnknownFormatKeyReadsAndWritesNothing) {
    dialogs_expect_msg(id_ok);
    EXPECT_EQ(save(path, "WR", "NoSuchFormat"), "");
    EXPECT_EQ(dialogs_take_log().at(0).prompt, res_text(2480, path));
    EXPECT_FALSE(file_exists(path));
    write_all(path, "x");
    dialogs_expect_msg(id_ok);
    open(path, "waypoints");  // keys are compared exactly
    EXPECT_EQ(dialogs_take_log().at(0).prompt, res_text(2480, path));
    EXPECT_EQ(wayp_last, 2);
}

TEST_F(WpFile, RouteHandOverAppliesRenamesAndDropsUnknownPoints) {
    op_names_old = "A$";
    op_names_new = "A-1$";
    add("A-1", 1, 1);
    add("XA", 2, 2);
    end_batch(1);
    RouteRecord r;
    r.name = route_name16("R");
    r.points = "A$XA$ CHARLY$";
    route_append_checked(r);
    EXPECT_EQ(r.points, "");
    EXPECT_EQ(routes[static_cast<size_t>(route_last)].points, "A-1$XA$CHARLY$");
    EXPECT_EQ(routes[static_cast<size_t>(route_last)].colour, ((route_last + 1) & 3) + 1);

    op_names_old.clear();
    op_names_new.clear();
    store_index before = route_last;
    r = RouteRecord{};
    r.name = route_name16(" LOST ");
    r.points = "NOPE$GONE @X$";
    dialogs_expect_msg(id_ok);
    route_append_checked(r);
    EXPECT_EQ(dialogs_take_log().at(0).prompt, res_text(1640, "LOST", "NOPE GONE@X "));
    EXPECT_EQ(route_last, before + 1);
    EXPECT_EQ(routes[static_cast<size_t>(route_last)].points, "");

    r = RouteRecord{};
    route_append_checked(r);  // an empty point list is not appended
    EXPECT_EQ(route_last, before + 1);
}

TEST_F(WpFile, DatumOfForeignFiles) {
    ComboBox* d = form1()->Datum;
    d->SetListIndex(1);
    datum_lesen("WGS84 something", "WGS84");
    EXPECT_EQ(d->ListIndex(), 0);
    datum_lesen("Datum: Potsdam (Rauenberg)", "");
    EXPECT_EQ(d->ListIndex(), 1);
    // No datum named: a warning with WGS 84 chosen, else the question.
    d->SetListIndex(0);
    dialogs_expect_msg(id_ok);
    datum_lesen("nothing", "");
    EXPECT_EQ(dialogs_take_log().at(0).prompt, res_text(2990));
    d->SetListIndex(1);
    dialogs_expect_msg(id_yes);
    datum_lesen("nothing", "");
    EXPECT_EQ(dialogs_take_log().at(0).prompt, res_text(3000, "Potsdam"));
    EXPECT_EQ(d->ListIndex(), 0);

    EXPECT_EQ(datum_schreiben("WGS84"), "WGS84");  // no question
    d->SetListIndex(1);
    dialogs_expect_msg(id_no);
    EXPECT_EQ(datum_schreiben("WGS84"), "Potsdam");
    EXPECT_EQ(dialogs_take_log().at(0).prompt, res_text(3010, "Potsdam"));
}

TEST(FileTick, TicksFollowTheMonotonicClockAtMostOnceASecond) {
    struct Row {
        int64_t now, last;
        bool force, due;
    } rows[] = {{5, 0, false, true},
                {1500, 1000, false, false},
                {2000, 1000, false, true},
                {1001, 1000, true, true},
                {86401000, 86399500, false, true}};
    for (const Row& r : rows) EXPECT_EQ(file_tick_due(r.now, r.last, r.force), r.due) << r.now;
}

// A route whose points were all left out when a foreign file was read is kept under its name
// (an empty named route); the own file saves it and gives it back (before: it was saved, and
// the reader dropped it without a word, so the next save lost it).
TEST_F(WpFile, ARouteWithoutPointsReadsBackUnderItsName) {
    clear_list();
    const std::string gd = home.file("lost.gd");
    write_all(gd,
              "D  100   WGS 84\r\nW  HOME N51 30.1230 E007 12.3450     Jan 05 12:34:56 2003 \r\n"
              "R  01 EMPTY\r\nWR NOWHERE\r\nE  01 \r\n");
    dialogs_expect_msg(id_ok);  // the point names no waypoint
    dialogs_expect_msg(id_ok);  // the route is kept because it has a name
    open(gd, "Gardown");
    EXPECT_EQ(dialogs_take_log().at(1).prompt, res_text(1750));
    ASSERT_EQ(route_last, 0);
    EXPECT_EQ(routes[0].points, "");
    routes[0].colour = 5;
    ASSERT_EQ(save(path, "WR"), "OK");
    clear_list();
    dialogs_expect_msg(id_ok);  // kept again, and said so
    open(path);
    EXPECT_EQ(dialogs_take_log().at(0).prompt, res_text(1750));
    ASSERT_EQ(route_last, 0);
    EXPECT_EQ(routes[0].name, route_name16("EMPTY"));
    EXPECT_EQ(routes[0].points, "");
    EXPECT_EQ(routes[0].colour, 5);
    EXPECT_EQ(wayp_last, 0);
}

// A symbol value outside the slots and display modes (an OziExplorer file's symbol field of
// -777) is stored so that the files give it back: slot and mode are its low and high byte
// (before: the mode was rounded towards zero when stored, and the file gave back another value).
TEST_F(WpFile, ANegativeSymbolValueReadsBackAsItWasStored) {
    WaypointInput in = wp("ODD", semi(47.4), semi(8.4));
    in.symbol = -777;
    ins(in, -1);
    end_batch(1);
    const int32_t k = wayp_find_name("ODD", "", -1, wayp_last);
    ASSERT_GE(k, 0);
    EXPECT_EQ(
        waypoints[static_cast<size_t>(k)].display * 256 + waypoints[static_cast<size_t>(k)].symbol,
        -777);
    ASSERT_EQ(save(path, "WR"), "OK");
    clear_list();
    open(path);
    const int32_t j = wayp_find_name("ODD", "", -1, wayp_last);
    ASSERT_GE(j, 0);
    EXPECT_EQ(
        waypoints[static_cast<size_t>(j)].display * 256 + waypoints[static_cast<size_t>(j)].symbol,
        -777);
}

// A file that holds one name twice (written by hand, or by another program) comes into the list
// as any file whose names meet: a record the same as one read before is kept once, one that
// differs is asked about, and no two waypoints of the list hold one name.
TEST_F(WpFile, ANameTheFileHoldsTwiceIsAskedAboutAndNeverStoredTwice) {
    clear_list();
    add("DELTA", 47.5, 8.5);
    add("DELTB", 47.6, 8.6);                                        // another place
    insert_batch.dup_answers[0] = insert_batch.dup_answers[1] = 5;  // both, unasked
    add("DELTC", 47.5, 8.5);                                        // DELTA's twin
    end_batch(1);
    EXPECT_EQ(save(path, "WR"), "OK");
    std::string bytes = read_all(path);
    for (const char* other : {"DELTB", "DELTC"}) {
        const size_t at = bytes.find(other);
        ASSERT_NE(at, std::string::npos);
        bytes.replace(at, 5, "DELTA");
    }
    write_all(path, bytes);
    clear_list();
    expect_dup(2);  // keep both: the DELTA at the other place is counted on
    open(path);
    int questions = 0;
    for (const std::string& w : modal_take_log()) questions += w == "einfueg_q";
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(names(), (std::vector<std::string>{"DELTA", "DELTA2"}));
    EXPECT_NEAR(waypoints[1].lat, semi(47.6), 120);
}
