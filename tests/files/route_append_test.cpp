// Routes handed over by a reader: a point whose waypoint is not in the list leaves the route
// together with its leg entries, so that every remaining point keeps its own speed, correction
// and text, and the final row's preset stays last.
#include <gtest/gtest.h>

#include "files/file_op.h"
#include "files_fixture.h"

namespace {

TEST_F(FileTest, AMissingRoutePointTakesItsLegEntriesAlong) {
    struct Case {
        const char* what;
        const char* points;
        const char* speeds;
        const char* texts;
        const char* want_points;
        const char* want_speeds;
        const char* want_texts;
    };
    const Case cases[] = {
        {"middle point missing", "A$B$C$", "$5.00$6.00$", "$to b$to c$", "A$C$", "$6.00$", "$to c$"},
        {"with the final row's preset", "A$B$C$", "$5.00$6.00$9.00$", "$to b$to c$next$", "A$C$",
         "$6.00$9.00$", "$to c$next$"},
        {"leg lists shorter than the points", "A$C$B$", "$5.00$", "", "A$C$", "$5.00$", ""},
        {"nothing missing", "A$C$", "$5.00$7.00$", "$x$y$", "A$C$", "$5.00$7.00$", "$x$y$"},
    };
    add("A", 48.1, 11.5);
    add("C", 48.3, 11.7);
    for (const Case& c : cases) {
        RouteRecord r;
        r.name = route_name16("TOUR");
        r.points = c.points;
        r.speeds = c.speeds;
        r.corrections = c.speeds;
        r.texts = c.texts;
        if (std::string(c.points).find('B') != std::string::npos) dialogs_expect_msg(id_ok);
        route_append_checked(r);
        dialogs_take_log();
        const RouteRecord& got = routes[static_cast<size_t>(route_last)];
        EXPECT_EQ(got.points, c.want_points) << c.what;
        EXPECT_EQ(got.speeds, c.want_speeds) << c.what;
        EXPECT_EQ(got.corrections, c.want_speeds) << c.what;
        EXPECT_EQ(got.texts, c.want_texts) << c.what;
    }
}

}  // namespace

namespace {

// A full name ends in a blank when the comment tag has one as its fourth character ("@AB tag"
// gives "HUT@AB "): the hand-over takes such an entry as it stands. An entry that names no
// waypoint as it stands is taken as other hands write it (trimmed, " @" closed up).
TEST_F(FileTest, RoutePointsKeepTheBlankThatEndsAFullName) {
    add("HUT", 48.1, 11.5, "@AB tag");
    add("HUT", 48.2, 11.6, "@ABCtag");
    add("CABIN", 48.3, 11.7);
    struct Case {
        const char* points;
        const char* want;
    } cases[] = {
        {"HUT@AB $HUT@ABC$CABIN$", "HUT@AB $HUT@ABC$CABIN$"},
        {"HUT@ABC $ CABIN $", "HUT@ABC$CABIN$"},  // trimmed only where that names a waypoint
        {"HUT @ABC$", "HUT@ABC$"},
        {"HUT@AB$", ""},  // the blank belongs to the name: no waypoint is "HUT@AB"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        RouteRecord r;
        r.name = route_name16("TOUR");
        r.points = c.points;
        if (*c.want == '\0') dialogs_expect_msg(id_ok);
        route_append_checked(r);
        const std::vector<DialogQuestion> told = dialogs_take_log();
        EXPECT_EQ(routes[static_cast<size_t>(route_last)].points, c.want);
        if (*c.want == '\0') {
            ASSERT_EQ(told.size(), 1u);
            EXPECT_EQ(told[0].prompt, res_text(1640, "TOUR", "HUT@AB "));
        }
    }
}

}  // namespace
