// Insert and merge: batches, duplicate search by full name and by position cell, the duplicate
// dialog's answers, unique names, summaries and the route rewrite.
#include <algorithm>
#include <cstdio>
#include <set>

#include "platform/runtime.h"
#include "wayp_fixture.h"

namespace {

const int32_t kLat = 1024 * 50000 + 10;  // inside one position cell
const int32_t kLon = 1024 * 8000 + 10;

TEST_F(WaypTest, EmptyListBatchSearchesItsOwnWaypointsByNameOnly) {
    ins(wp("A", kLat, kLon), 0);
    ins(wp("B", kLat, kLon), 0);  // same place, another name: not searched by place
    ins(wp("A", kLat, kLon), 0);  // a name the batch stored: the same waypoint, kept once
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(end_batch(3), res_text(2000, str_int(2)) + "  " + res_text(2030, str_int(1)));
    EXPECT_EQ(insert_batch.search_last, 0);
}

TEST_F(WaypTest, OneWaypointListSearchesWholeList) {
    ins(wp("A", kLat, kLon), 0);
    end_batch(1);
    // search_last is 0 (= no batch) with one stored waypoint: each insert searches everything.
    ins(wp("B", kLat + 5000000, kLon), 0);
    ins(wp("B", kLat + 5000000, kLon), 0);
    ins(wp("A", kLat, kLon), 0);
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(end_batch(2), "");  // mode 2: kept count left out, nothing else to say
}

TEST_F(WaypTest, LongNameMovesRestIntoTagComment) {
    dialogs_expect_msg(id_ok);  // the warning, once per batch
    WaypointInput r = ins(wp("ABCDEFGHIJ", kLat, kLon, "@XYZ more"), -1);
    ins(wp("KLMNOPQRST", kLat + 9000000, kLon), -1);
    EXPECT_EQ(r.name, "ABCDEF");
    EXPECT_EQ(r.comment, "@XYZGHIJ< more");
    EXPECT_EQ(waypoints[1].comment, "QRST<");
    end_batch(1);
    dialogs_expect_msg(id_ok);  // a new batch warns again
    ins(wp("UVWXYZ12", kLat + 19000000, kLon), -1);
    end_batch(1);
}

TEST_F(WaypTest, PositionCellDecidesPositionMatch) {
    ins(wp("A", 1024 * 1000 + 1000, kLon), -1);
    // 5 m north lies in the next cell: no match, a new waypoint.
    ins(wp("B", 1024 * 1000 + 1000 + 537, kLon), -1);
    EXPECT_EQ(wayp_last, 1);
    // 1 m north in the same cell as A, another name: the dialog offers both under own names.
    expect_dup_script([](einfueg_q& f) {
        EXPECT_EQ(f.wp_sel[2]->text().toStdString(), res_text(2120));
        EXPECT_FALSE(f.nam->isEnabled());
        click_mark(f.wp_sel[2]);
    });
    WaypointInput r = ins(wp("C", 1024 * 1000 + 1000 + 10, kLon), -1);
    EXPECT_EQ(r.name, "C");
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "B", "C"}));
    end_batch(1);
}

TEST_F(WaypTest, NewOnlyKeepsStoredCommentAndAltitude) {
    altitude_column_on = -1;
    WaypointInput a = wp("A", kLat, kLon, "stored note");
    a.altitude = 420;
    ins(a, -1);
    end_batch(1);
    int32_t step = 0;
    for (int16_t alt : {int16_t(32767), int16_t(-32768)}) {
        expect_dup(1);
        step += 3000;
        WaypointInput b = wp("A", kLat + step, kLon, "");  // moved: differs
        b.altitude = alt;
        WaypointInput r = ins(b, -1);
        EXPECT_EQ(r.comment, "stored note");
        EXPECT_EQ(waypoints[0].altitude, 420);
        EXPECT_EQ(waypoints[0].lat, kLat + step);
        EXPECT_EQ(end_batch(1), res_text(2010, str_int(1)) + "  ");
    }
}

TEST_F(WaypTest, IdenticalWaypointIsKeptAndGainsProximity) {
    ins(wp("A", kLat, kLon, "note"), -1);
    WaypointInput b = wp("A", kLat, kLon, "no");  // stored comment begins with it: no difference
    b.proximity = 5;
    ins(b, -1);
    EXPECT_EQ(waypoints[0].proximity, 5);
    EXPECT_EQ(waypoints[0].comment, "note");
    EXPECT_EQ(end_batch(2), "");
}

TEST_F(WaypTest, RememberedAnswerLastsOneBatch) {
    ins(wp("A", kLat, kLon), -1);
    ins(wp("B", kLat + 9000000, kLon), -1);
    end_batch(1);
    expect_dup(0, true);  // old only, from now on without asking
    ins(wp("A", kLat + 3000, kLon), -1);
    ins(wp("B", kLat + 9003000, kLon), -1);  // answered from memory
    EXPECT_EQ(waypoints[1].lat, kLat + 9000000);
    EXPECT_EQ(end_batch(1), res_text(2030, str_int(2)));
    expect_dup(1);  // the next batch asks again
    ins(wp("A", kLat + 3000, kLon), -1);
    EXPECT_EQ(waypoints[0].lat, kLat + 3000);
    end_batch(1);
}

TEST_F(WaypTest, NurAsksOnlyBeyondOneUnit) {
    ins(wp("A", kLat, kLon), -1);
    ins(wp("B", kLat + 9000000, kLon), -1);
    ins(wp("C", kLat + 19000000, kLon), -1);
    end_batch(1);
    expect_dup(1, true, true);  // code 7
    ins(wp("A", kLat + 3000, kLon), -1);
    EXPECT_EQ(insert_batch.dup_answers[0], 7);
    ins(wp("B", kLat + 9003000, kLon), -1);  // 15 m: no question, new only
    EXPECT_EQ(waypoints[1].lat, kLat + 9003000);
    expect_dup(0);  // 2 km away: asked
    ins(wp("C", kLat + 19000000 + 200000, kLon), -1);
    EXPECT_EQ(waypoints[2].lat, kLat + 19000000);
    end_batch(1);
}

TEST_F(WaypTest, BothAnswerRenamesAndLaterWaypointsFindIt) {
    ins(wp("NEW-01", kLat, kLon), -1);
    end_batch(1);
    expect_dup(2);
    WaypointInput r = ins(wp("NEW-01", kLat + 3000, kLon), 0);
    EXPECT_EQ(r.name, "NEW-02");
    // The renamed waypoint is now searched by later waypoints of the same batch.
    ins(wp("NEW-02", kLat + 3000, kLon), 0);
    EXPECT_EQ(wayp_last, 1);
    EXPECT_EQ(end_batch(1), res_text(2000, str_int(1)) + "  " + res_text(2030, str_int(1)));
}

// Waypoints whose names cut alike ("HOCHAL" at the receiver's 6 characters), each kept beside
// the others: each is counted on past the names given before ("HOCHA2" .. "HOCH10" ..
// "HOC100"), going on where the counting before ended. The names looked up stay a few a
// waypoint (before: about half the names given so far, for each; 50 000 took minutes). A second
// batch starts its counting afresh, once.
TEST_F(WaypTest, NamesCutAlikeAreCountedOnWithAFewLookupsEach) {
    constexpr int n = 3000;
    for (int batch = 0; batch < 2; ++batch) {
        SCOPED_TRACE(batch);
        const uint64_t before = wayp_names_tried();
        dialogs_expect_msg(id_ok);  // names are cut
        expect_dup(2, true);        // keep both, from now on without asking
        for (int i = batch * n; i < (batch + 1) * n; ++i) {
            char name[24];
            std::snprintf(name, sizeof name, "HOCHALM%05d", i);
            ins(wp(name, kLat + 3000 * i, kLon), -1);
        }
        end_batch(1);
        EXPECT_LE(wayp_names_tried() - before, 4u * n);
        EXPECT_EQ(wayp_last + 1, (batch + 1) * n);
    }
    std::set<std::string> seen;
    for (int32_t i = 0; i <= wayp_last; ++i) {
        const std::string& nm = waypoints[static_cast<size_t>(i)].name;
        EXPECT_LE(nm.size(), 6u) << nm;
        EXPECT_TRUE(seen.insert(nm).second) << nm << " twice";
    }
    EXPECT_EQ(waypoints[1].name, "HOCHA2");
    EXPECT_EQ(waypoints[98].name, "HOCH99");
    EXPECT_EQ(waypoints[99].name, "HOC100");
}

// A receiver of one character leaves ten names for waypoints named "A" ("A", "2" .. "9", "1").
// The waypoints kept beside those find none: each is left out, told with its count at the batch
// end, and comes back with the name and comment it came with; each counting ends after a few
// lookups, having come round to names it met (before, the read counted round for good). The
// list keeps one waypoint a name. Beside them a waypoint of another name is stored as ever.
TEST_F(WaypTest, WhereNoNameIsFreeTheWaypointIsLeftOutAndTold) {
    name_length_max = 1;
    const uint64_t before = wayp_names_tried();
    expect_dup(2, true);
    std::vector<WaypointInput> back;
    for (int i = 0; i < 30; ++i)
        back.push_back(ins(wp("A", kLat + 3000 * i, kLon, "c" + std::to_string(i)), -1));
    const WaypointInput other = ins(wp("B", kLat + 3000 * 40, kLon), -1);
    EXPECT_FALSE(other.left_out);
    std::vector<std::string> got = names();
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got,
              (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9", "A", "B"}));
    for (int i = 0; i < 30; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(back[static_cast<size_t>(i)].left_out, i >= 10);
        if (i >= 10) {
            EXPECT_EQ(back[static_cast<size_t>(i)].name, "A");
            EXPECT_EQ(back[static_cast<size_t>(i)].comment, "c" + std::to_string(i));
        }
    }
    EXPECT_LE(wayp_names_tried() - before, 3u * 30);
    EXPECT_EQ(end_batch(2), res_text(2000, str_int(11)) + "  " +
                                res_text(2031, str_int(20), "\"A\"", str_int(1)));
    // The batch after it starts afresh and ends as soon.
    expect_dup(2, true);
    EXPECT_TRUE(ins(wp("A", kLat + 3000 * 50, kLon, "late"), -1).left_out);
    EXPECT_EQ(end_batch(2), res_text(2031, str_int(1), "\"A\"", str_int(1)));
}

TEST_F(WaypTest, TypedNameTakenBringsDialogBack) {
    ins(wp("HOME", kLat, kLon), -1);
    ins(wp("WORK", kLat + 9000000, kLon), -1);
    end_batch(1);
    expect_dup(2, false, false, "WORK");
    expect_dup_script([](einfueg_q& f) { EXPECT_EQ(f.nam->text().toStdString(), "WORK2"); });
    WaypointInput r = ins(wp("HOME", kLat + 3000, kLon), -1);
    EXPECT_EQ(r.name, "WORK2");
    end_batch(1);
}

TEST_F(WaypTest, UpdateBatchNeverAppends) {
    ins(wp("A", kLat, kLon), -1);
    end_batch(1);
    ins(WaypointInput{}, wi_open_update);
    ins(wp("Z", kLat + 9000000, kLon), -2);        // not found: kept
    WaypointInput a = wp("A", kLat + 3000, kLon);  // 28 m, no older time: replaced, no question
    ins(a, -2);
    EXPECT_EQ(wayp_last, 0);
    EXPECT_EQ(waypoints[0].lat, kLat + 3000);
    WaypointInput far = wp("A", kLat + 3000000, kLon);  // 28 km: asked
    expect_dup_script([](einfueg_q& f) {
        EXPECT_EQ(f.windowTitle().toStdString(), res_text(2140, "A"));
        click_mark(f.wp_sel[0]);
    });
    ins(far, -2);
    EXPECT_EQ(end_batch(1), res_text(2010, str_int(1)) + "  " + res_text(2030, str_int(2)));
}

TEST_F(WaypTest, PositionMatchRewritesRoutes) {
    ins(wp("A", kLat, kLon), -1);
    ins(wp("B", kLat + 9000000, kLon), -1);
    end_batch(1);
    route_ensure(0);
    routes[0].name = route_name16("TOUR");
    routes[0].points = "A$B$A$";
    route_ensure(1);
    routes[1].name = route_name16("OTHER");
    routes[1].points = "B$";
    expect_dup(1);
    ins(wp("C", kLat + 10, kLon), -3);
    EXPECT_EQ(routes[0].points, "C$B$C$");
    EXPECT_EQ(routes[1].points, "B$");
    EXPECT_EQ(insert_batch.routes_note, "TOUR            (1) TOUR            (1) ");
    EXPECT_TRUE(wayp_selected(0));  // mode -3 marks the replaced row
    dialogs_take_log();
    end_batch(1);
    auto log = dialogs_take_log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].prompt, res_text(2040, "TOUR            (1) TOUR            (1) "));
    EXPECT_EQ(insert_batch.routes_note, "");
}

TEST_F(WaypTest, RenamesNotedForRoutesOfTheSameOperation) {
    ins(wp("HOME", kLat, kLon), -1);
    end_batch(1);
    expect_dup(2);
    WaypointInput in = wp("HOME", kLat + 3000, kLon);
    wayp_insert_noting(in, -3);
    wayp_insert_noting(in, 3);
    EXPECT_EQ(op_names_old, "HOME$");
    EXPECT_EQ(op_names_new, "HOME2$");
}

TEST_F(WaypTest, BatchGuardClosesAnAbandonedBatch) {
    ins(wp("A", kLat, kLon), -1);
    end_batch(1);
    {
        WaypInsertBatchGuard guard;
        expect_dup(0, true);
        ins(wp("A", kLat + 3000, kLon), -3);
        EXPECT_EQ(insert_batch.dup_answers[0], 3);
    }  // a reader failing here leaves through the guard
    EXPECT_EQ(insert_batch.dup_answers[0], 0);
    EXPECT_EQ(insert_batch.kept_count, 0);
    EXPECT_EQ(insert_batch.search_last, 0);
    EXPECT_EQ(wayp_modified, 0);  // only the old waypoint kept: nothing changed
}

TEST_F(WaypTest, FullNameTakesTagOfComment) {
    EXPECT_EQ(wayp_full_name("X", "@AB cd"), "X@AB ");
    EXPECT_EQ(wayp_full_name("X", "@A"), "X@A");
    EXPECT_EQ(wayp_full_name("X", "cd"), "X");
    ins(wp("X", kLat, kLon, "@AB1"), -1);
    ins(wp("X", kLat + 9000000, kLon, "@AB2"), -1);  // another full name: no match
    EXPECT_EQ(wayp_find_name("X", "@AB2 tail", -1, wayp_last), 1);
    EXPECT_EQ(wayp_find_name("X", "@AB2", 1, wayp_last), -1);
    end_batch(1);
}

// The lookup index of a batch answers as the scan of the store does: the first waypoint of a
// full name up to a limit, other than the one skipped, with names that many waypoints share,
// tags, renames (which move a waypoint to another name) and waypoints added while the index is
// kept, past the room it was made with.
TEST_F(WaypTest, TheLookupIndexFindsWhatTheScanFinds) {
    const std::vector<std::string> names = {"A", "B", "AB", "BA", "A@1", "C"};
    const std::vector<std::string> comments = {"", "@1", "@12 x", "@2", "note", "@1"};
    for (int i = 0; i < 40; ++i) {
        WaypointRecord r;
        r.name = names[static_cast<size_t>(i * 7 % 6)];
        r.comment = comments[static_cast<size_t>(i % 6)];
        waypoints.push_back(r);
    }
    wayp_last = static_cast<store_index>(waypoints.size()) - 1;
    std::vector<std::pair<std::string, std::string>> queries;
    for (const char* n : {"A", "B", "AB", "BA", "A@1", "C", "Z", "N3", "N39", "N40"})
        for (const std::string& c : comments) queries.emplace_back(n, c);
    const auto answers = [&] {
        std::vector<store_index> r;
        for (const auto& [name, comment] : queries)
            for (store_index last : {store_index{3}, store_index{25}, store_index{60}, wayp_last})
                for (store_index skip : {store_index{-1}, store_index{0}, store_index{7}})
                    r.push_back(wayp_find_name(name, comment, skip, last));
        return r;
    };
    wayp_index_invalidate();
    const std::vector<store_index> scanned = answers();
    wayp_index_build();
    EXPECT_EQ(answers(), scanned) << "as made";
    // Renames through the kept index, then a batch that adds as many waypoints again.
    for (store_index i = 0; i <= wayp_last; i += 3) wayp_rename(i, i % 2 ? "B" : "Z");
    for (int i = 0; i < 40; ++i) {
        WaypointInput in = wp("N" + std::to_string(i), kLat + 100000 * i, kLon);
        in.comment = comments[static_cast<size_t>(i * 5 % 6)];
        ins(in, -1);
    }
    ASSERT_EQ(wayp_last, 79);
    const std::vector<store_index> kept = answers();
    wayp_index_invalidate();
    EXPECT_EQ(kept, answers()) << "renamed and grown";
    end_batch(1);
}

struct UniqueCase {
    const char* name;
    std::vector<const char*> taken;
    int limit;
    const char* expect;
};
class UniqueName : public WaypTest, public ::testing::WithParamInterface<UniqueCase> {};
TEST_P(UniqueName, Cases) {
    const UniqueCase& c = GetParam();
    name_length_max = 10;
    int k = 0;
    for (const char* t : c.taken) ins(wp(t, kLat + 9000000 * k++, kLon), -1);
    end_batch(1);
    name_length_max = static_cast<int16_t>(c.limit);
    std::string n = c.name, com;
    wayp_unique_name(n, com, -1);
    EXPECT_EQ(n, c.expect);
    EXPECT_LE(static_cast<int>(n.size()), c.limit);
}
INSTANTIATE_TEST_SUITE_P(Waypoints, UniqueName,
                         ::testing::Values(UniqueCase{"NEW-01", {"NEW-01"}, 6, "NEW-02"},
                                           UniqueCase{"HOME", {"HOME"}, 6, "HOME2"},
                                           UniqueCase{"NEW-99", {"NEW-99"}, 6, "NEW100"},
                                           UniqueCase{"NEW-99", {"NEW-99"}, 7, "NEW-100"},
                                           UniqueCase{"A9", {"A9", "A10"}, 6, "A11"},
                                           UniqueCase{"FREE", {"A"}, 6, "FREE"},
                                           UniqueCase{"999999", {"999999"}, 6, "000001"}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// The duplicate decision: remembered answer, normal or update batch, distance and an older
// incoming time. When asked, the script keeps the old waypoint, so the outcome tells whether
// the dialog came up.
struct DecisionCase {
    const char* what;
    int16_t remembered;
    bool update;
    int32_t moved;  // semicircles north: 3000 = 28 m, 214000 = 2 km, 540000 = 5 km, 3e6 = 28 km
    bool older;
    bool asked;
    bool replaced;  // without a question: the stored waypoint replaced (else kept)
};
class Decision : public WaypTest, public ::testing::WithParamInterface<DecisionCase> {};
TEST_P(Decision, Table) {
    const DecisionCase& c = GetParam();
    WaypointInput a = wp("A", kLat, kLon);
    a.time = 1000000;
    ins(a, -1);
    end_batch(1);
    if (c.update) ins(WaypointInput{}, wi_open_update);
    insert_batch.dup_answers[0] = c.remembered;
    if (c.asked) expect_dup(0);
    WaypointInput b = wp("A", kLat + c.moved, kLon);
    b.time = c.older ? 500000 : 2000000;
    ins(b, -2);
    bool replaced = waypoints[0].lat != kLat;
    EXPECT_EQ(replaced, !c.asked && c.replaced) << c.what;
    EXPECT_EQ(wayp_last, 0) << c.what;
    end_batch(1);
}
INSTANTIATE_TEST_SUITE_P(
    Waypoints, Decision,
    ::testing::Values(
        DecisionCase{"normal, nothing remembered", 0, false, 3000, false, true, false},
        DecisionCase{"normal, remembered new only", 4, false, 3000000, false, false, true},
        DecisionCase{"normal, remembered old only", 3, false, 3000, false, false, false},
        DecisionCase{"normal, nur and near", 7, false, 3000, false, false, true},
        DecisionCase{"normal, nur and far", 7, false, 214000, false, true, false},
        DecisionCase{"update, near", 0, true, 3000, false, false, true},
        DecisionCase{"update, near but older", 0, true, 3000, true, true, false},
        DecisionCase{"update, far", 0, true, 3000000, false, true, false},
        DecisionCase{"update, remembered old only", 3, true, 3000000, false, false, true},
        DecisionCase{"update, nur, 5 units", 6, true, 540000, false, false, true},
        DecisionCase{"update, nur, 28 units", 6, true, 3000000, false, true, false},
        DecisionCase{"update, nur, near but older", 8, true, 3000, true, false, true}),
    [](const auto& info) { return "row" + std::to_string(info.index); });

TEST_F(WaypTest, CommentAltText) {
    altitude_column_on = -1;
    EXPECT_EQ(comment_alt_text(" peak ", 1200), "peak 1200m");
    EXPECT_EQ(comment_alt_text("peak 1200 high", 1200), "peak 1200 high");
    EXPECT_EQ(comment_alt_text("peak", -32768), "peak");
    altitude_column_on = 0;
    EXPECT_EQ(comment_alt_text("peak", 1200), "peak");
}

}  // namespace
