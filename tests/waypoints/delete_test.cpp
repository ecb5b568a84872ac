// Deleting waypoints with their route points, clearing the list, shortening names.
#include <set>

#include "forwarding_rows.h"
#include "frame/op_state.h"
#include "mapwin/services.h"
#include "platform/modal.h"
#include "platform/text.h"
#include "test_support.h"
#include "wayp_fixture.h"
#include "waypoints/services.h"
#include "waypoints/wayp_delete.h"
#include "waypoints/wayp_store.h"

namespace {

class DeleteTest : public WaypRowsTest {
  protected:
    void fill(std::vector<std::string> ns) {
        int k = 0;
        for (auto& n : ns) ins(wp(n, 1000000 * ++k, 0), -1);
        end_batch(1);
        wayp_modified = 0;
    }
    void mark(std::initializer_list<int> idx) {
        for (int i : idx) wayp_rows().set_selected(wayp_to_list_row(i), true);
    }
    // Store and list agree: every row's key names its own record.
    void expect_consistent() {
        ASSERT_EQ(wayp_rows().count(), wayp_last + 1);
        ASSERT_EQ(static_cast<int>(waypoints.size()), wayp_last + 1);
        for (int r = 0; r < wayp_rows().count(); ++r) {
            int w = list_row_to_wayp(r);
            ASSERT_LE(w, wayp_last);
            EXPECT_EQ(wayp_rows().cell(r, 0), upper(waypoints[w].name));
        }
    }
};

WAYP_ROWS_KINDS(DeleteTest);

TEST_P(DeleteTest, NothingMarkedShowsError) {
    fill({"A", "B"});
    dialogs_expect_msg(id_ok);
    wayp_loesch(-1);
    EXPECT_EQ(dialogs_take_log().at(0).prompt, res_text(2050));
    wayp_loesch(-2);  // silent
    EXPECT_EQ(wayp_last, 1);
}

TEST_P(DeleteTest, MarkedWithRoutePointsAndLegEntries) {
    fill({"A", "B", "C", "D"});
    route_ensure(0);
    routes[0].points = "A$B$A$C$";
    routes[0].speeds = "$1$2$3$4$";  // one preset entry beyond the points
    routes[0].corrections = "$b$a2$c$";
    routes[0].texts = "ta$tb$ta2$tc$";
    mark({0, 2});
    dialogs_expect_msg(id_ok);  // delete A C?
    dialogs_expect_msg(id_ok);  // used in routes
    wayp_loesch(-1);
    auto log = dialogs_take_log();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].prompt, res_text(2060, " A C"));
    EXPECT_EQ(log[1].prompt, res_text(2070, " 1 1"));
    EXPECT_EQ(routes[0].points, "B$");
    EXPECT_EQ(routes[0].speeds, "1$4$");
    EXPECT_EQ(routes[0].corrections, "b$");
    EXPECT_EQ(routes[0].texts, "tb$");
    EXPECT_EQ(names(), (std::vector<std::string>{"D", "B"}));
    EXPECT_EQ(wayp_modified, -1);
    EXPECT_EQ(wayp_current, -1);
    expect_consistent();
}

TEST_P(DeleteTest, CancelLeavesEverything) {
    fill({"A", "B"});
    route_ensure(0);
    routes[0].points = "A$";
    mark({0});
    dialogs_expect_msg(id_ok);
    dialogs_expect_msg(id_cancel);
    wayp_loesch(-1);
    EXPECT_EQ(wayp_last, 1);
    EXPECT_EQ(routes[0].points, "A$");
    EXPECT_EQ(wayp_modified, 0);
}

TEST_P(DeleteTest, NamelessWaypointIsNotTakenForAHole) {
    fill({"", "A", "B", "C"});
    int32_t i = 1;
    dialogs_expect_msg(id_ok);
    wayp_loesch(i);
    EXPECT_EQ(names(), (std::vector<std::string>{"", "C", "B"}));
    EXPECT_EQ(waypoints[0].lat, 1000000);
    expect_consistent();
    i = 0;  // the nameless waypoint itself can be deleted, without a question
    wayp_loesch(i);
    EXPECT_EQ(names(), (std::vector<std::string>{"B", "C"}));
    expect_consistent();
    i = 5;  // no such waypoint
    dialogs_expect_msg(id_ok);
    wayp_loesch(i);
    EXPECT_EQ(dialogs_take_log().back().prompt, res_text(2050));
}

TEST_P(DeleteTest, QuestionListsNamesUntil140) {
    name_length_max = 10;
    std::vector<std::string> ns;
    for (int i = 0; i < 50; ++i) ns.push_back("LONGNAME" + std::to_string(10 + i));
    fill(ns);
    for (int i = 0; i < 50; ++i) mark({i});
    std::string want;
    for (int i = 0; i < 13; ++i) want += " LONGNAME" + std::to_string(10 + i);
    EXPECT_EQ(wayp_loesch_text(-1), want + " ...");
    dialogs_expect_msg(id_ok);
    wayp_loesch(-1);
    EXPECT_EQ(wayp_last, -1);
    EXPECT_EQ(wayp_rows().count(), 0);
}

TEST_P(DeleteTest, SilentModeDeletesMarked) {
    fill({"A", "B", "C"});
    mark({1});
    wayp_loesch(-2);
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "C"}));
    expect_consistent();
}

TEST_P(DeleteTest, MapRedrawnUnlessSilent) {
    // The map window is shown: each change asks for a drawing pass through the operation window.
    int redraws = 0;
    OpFake draw("ZEI", [&](const std::string& target) {
        EXPECT_EQ(target, "0");
        ++redraws;
    });
    map_window_state = 1;
    fill({"A", "B", "C", "D"});
    mark({0});
    dialogs_expect_msg(id_cancel);  // cancelled: nothing deleted, the map still redrawn
    wayp_loesch(-1);
    EXPECT_EQ(wayp_last, 3);
    EXPECT_EQ(redraws, 1);
    dialogs_expect_msg(id_ok);
    wayp_loesch(-1);
    EXPECT_EQ(redraws, 2);
    mark({1});
    wayp_loesch(-2);  // no question, no message, no redraw
    EXPECT_EQ(redraws, 2);
    EXPECT_EQ(wayp_last, 1);
    dialogs_expect_msg(id_no);  // the changed list is not saved
    EXPECT_TRUE(wayp_list_clear(0));
    EXPECT_EQ(redraws, 3);
    EXPECT_TRUE(wayp_list_clear(1));  // the file-open command redraws later itself
    EXPECT_EQ(redraws, 3);
    map_window_state = 0;
}

TEST_P(DeleteTest, ClearAsksToSaveAndKeepsAllWhenSaveFails) {
    fill({"A"});
    wayp_modified = -1;
    route_ensure(0);
    routes[0].points = "A$";
    // The list has no file yet, so "Yes" shows the file chooser; cancelling it fails the save.
    dialogs_expect_msg(id_yes);
    modal_expect("selfil", [](QDialog& d) { d.reject(); });
    dialogs_expect_msg(id_ok);  // text 1050
    EXPECT_FALSE(wayp_list_clear(1));
    EXPECT_EQ(wayp_last, 0);
    EXPECT_EQ(route_last, 0);
    dialogs_expect_msg(id_no);
    EXPECT_TRUE(wayp_list_clear(1));
    EXPECT_EQ(wayp_last, -1);
    EXPECT_EQ(route_last, -1);
    EXPECT_EQ(ref_point.name, "");
    EXPECT_EQ(wayp_refp_text(), "");
    EXPECT_EQ(wayp_rows().count(), 0);
}

TEST_P(DeleteTest, ShortenMakesCutNamesUniqueAndTheRoutesFollow) {
    name_length_max = 10;
    fill({"ABCDEFGH", "ABCDEFXY", "SHORT", "TAGGEDNAME"});
    waypoints[3].comment = "@T12 rest";
    route_ensure(1);
    routes[0].points = "ABCDEFGH$SHORT$ABCDEFXY$ABCDEFGH$";
    routes[0].speeds = "$5$6$7$";
    routes[1].points = "TAGGEDNAME@T12$NOSUCHPOINT$";
    name_length_max = 6;
    wayp_names_shorten(-1);
    EXPECT_EQ(names(), (std::vector<std::string>{"ABCDEF", "ABCDE2", "SHORT", "TAGGED"}));
    // Every point names its waypoint under the new full name; the leg lists keep their places.
    EXPECT_EQ(routes[0].points, "ABCDEF$SHORT$ABCDE2$ABCDEF$");
    EXPECT_EQ(routes[0].speeds, "$5$6$7$");
    EXPECT_EQ(routes[1].points, "TAGGED@T12$NOSUCHPOINT$");
}

// Many names with one cut form (names that share their first six characters, cut for a
// receiver of six): each gets the name that counting up from the cut form gives after the ones
// before it, a name another waypoint bears already is passed over, and a comment tag keeps
// apart the names it keeps apart. The cut goes on where the last one of its form stopped, so
// that it stays linear (a bench measures it); the names are those of counting up from the start.
TEST_P(DeleteTest, ShortenCountsEveryNameOfOneCutFormUpInOrder) {
    name_length_max = 12;
    std::vector<std::string> in;
    for (int i = 0; i < 150; ++i) in.push_back("HOCHALM" + std::to_string(1000 + i));
    in.push_back("HOCHA7");  // borne already
    in.push_back("HOCHALMTAG1");
    in.push_back("HOCHALMTAG2");
    fill(in);
    waypoints[151].comment = "@T1 tagged";
    waypoints[152].comment = "@T1 tagged";
    name_length_max = 6;
    wayp_names_shorten(-1);
    // What counting up from the cut form gives, one name after the other.
    std::set<std::string> taken{"HOCHA7"};
    std::vector<std::string> want;
    for (int i = 0; i < 150; ++i) {
        std::string n = "HOCHAL";
        while (taken.count(n)) n = wayp_name_next(n, 6);
        taken.insert(n);
        want.push_back(n);
    }
    want.push_back("HOCHA7");
    want.push_back("HOCHAL");  // with its tag "HOCHAL@T1" is free
    want.push_back("HOCHA2");  // "HOCHAL@T1" is taken by the one before
    EXPECT_EQ(names(), want);
    EXPECT_EQ(want[6], "HOCHA8");
    EXPECT_EQ(want[149].size(), 6u);
}

// A cut that ends in a blank ("Hotel Post" at 6 is "Hotel ") is stored trimmed, as the insert
// stores it, and its route points follow; beside it a cut that ends in a letter.
TEST_P(DeleteTest, ShortenTrimsACutThatEndsInABlank) {
    name_length_max = 16;
    fill({"Hotel Post", "Hotelier Post"});
    route_ensure(0);
    routes[0].points = "Hotel Post$Hotelier Post$";
    name_length_max = 6;
    wayp_names_shorten(-1);
    EXPECT_EQ(names(), (std::vector<std::string>{"Hotel", "Hoteli"}));
    EXPECT_EQ(routes[0].points, "Hotel$Hoteli$");
}

// A receiver of one character leaves ten names ("A", "2" .. "9", "1"): the waypoints cut after
// those keep their longer names (and their route points), and the cut ends after a few lookups
// a name (before, it counted round the ten names for good).
TEST_P(DeleteTest, ShortenWhereNoNameIsFreeKeepsTheLongerNames) {
    name_length_max = 10;
    std::vector<std::string> in;
    for (int i = 0; i < 12; ++i) in.push_back("Alpha" + std::to_string(i));
    fill(in);
    route_ensure(0);
    routes[0].points = "Alpha0$Alpha11$";
    name_length_max = 1;
    const uint64_t before = wayp_names_tried();
    wayp_names_shorten(-1);
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "2", "3", "4", "5", "6", "7", "8", "9", "1",
                                                 "Alpha10", "Alpha11"}));
    EXPECT_EQ(routes[0].points, "A$Alpha11$");
    EXPECT_LE(wayp_names_tried() - before, 3u * 12);
}

// The result of such a cut says what it tried: the names counted on from the cut name within
// the receiver's length (not that no name of one character is free: "B" .. "Z" are).
TEST_F(WaypTest, ShortenWhereNoNameIsFreeSaysWhatItTried) {
    struct ResultRows : ForwardingRows {
        std::string* shown;
        explicit ResultRows(std::string* s) : shown(s) {}
        void show_result(const std::string& s) override { *shown = s; }
    };
    std::string shown;
    wayp_rows_attach(std::make_unique<ResultRows>(&shown));
    name_length_max = 10;
    for (int i = 0; i < 12; ++i) ins(wp("Alpha" + std::to_string(i), 1000000 * (i + 1), 0), -1);
    end_batch(1);
    name_length_max = 1;
    dialogs_expect_msg(id_ok);  // names are cut
    wayp_names_shorten(0);
    EXPECT_EQ(shown,
              res_text(2036, str_int(10)) + "  " + res_text(2032, str_int(2), "\"A\"", str_int(1)));
}

// Inside an operation the cut stops at the operation's Cancel; the names it did not reach stay
// as they were (the export that asked for them then ends cancelled and puts every name back).
TEST_P(DeleteTest, ShortenInsideAnOperationStopsAtItsCancel) {
    name_length_max = 10;
    fill({"ABCDEFGH", "ABCDEFXY"});
    name_length_max = 6;
    abort_requested = -1;
    EXPECT_FALSE(wayp_names_shorten_in_op(-1));
    EXPECT_EQ(names(), (std::vector<std::string>{"ABCDEFGH", "ABCDEFXY"}));
    abort_requested = 0;
    EXPECT_TRUE(wayp_names_shorten_in_op(-1));
    EXPECT_EQ(names(), (std::vector<std::string>{"ABCDEF", "ABCDE2"}));
}

TEST_P(DeleteTest, CheckCurrent) {
    fill({"A"});
    wayp_current = 0;
    EXPECT_EQ(wayp_check_current(), 0);
    wayp_current = 1;
    dialogs_expect_msg(id_ok);
    EXPECT_EQ(wayp_check_current(), -1);
}

}  // namespace
