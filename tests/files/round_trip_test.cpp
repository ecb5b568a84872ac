// What one of the writers writes, its own reader reads back: every waypoint at its place under
// the name it had, whatever blanks and commas the names hold, and a text that does not grow when
// a file is written and read again. The layouts stay as they are: a blank in a Garlink or
// Gardown name and a comma in a CORPSCON name travel as a character of their own, as the
// OziExplorer files carry a comma of a comment.
#include <algorithm>

#include "files/corpscon_file.h"
#include "files/gardown_file.h"
#include "files/garlink_file.h"
#include "files/streetatlas_file.h"
#include "foreign_fixture.h"

namespace {
class RoundTrip : public ForeignFile {
  protected:
    struct Place {
        const char* name;
        double lat, lon;
    };
    // The names the list had: some with one blank or more, some without.
    const std::vector<Place> places = {
        {"HOME", 51.5, 7.2},       {"MY HOME", 51.6, 7.3},    {"A B C", -5.1, -0.5},
        {"NEW  MILL", 47.25, 8.5}, {"TOP", 47.4187, 10.9909}, {"X Y", 12.5, -70.25},
    };
    void fill() {
        for (const Place& p : places) add(p.name, p.lat, p.lon, "note");
        end_batch(2);
    }
    // The waypoint of that name, -1 for none.
    static int32_t named(const std::string& name) {
        for (int32_t i = 0; i <= wayp_last; ++i)
            if (waypoints[static_cast<size_t>(i)].name == name) return i;
        return -1;
    }
    // Every place back under its name, at its place within 'tolerance' semicircles.
    void expect_places(int32_t tolerance) {
        EXPECT_EQ(wayp_last + 1, static_cast<int32_t>(places.size()));
        for (const Place& p : places) {
            SCOPED_TRACE(p.name);
            const int32_t i = named(p.name);
            ASSERT_GE(i, 0);
            const WaypointRecord& w = waypoints[static_cast<size_t>(i)];
            EXPECT_NEAR(w.lat, semi(p.lat), tolerance);
            EXPECT_NEAR(w.lon, semi(p.lon), tolerance);
        }
    }
};
}  // namespace

TEST_F(RoundTrip, GarlinkKeepsEveryNameWithABlank) {
    format = "Garlink";
    path = home.file("w.swp");
    fill();
    ASSERT_EQ(save_w("W"), "OK");
    // The layout stays one blank between the fields; the name's blank is a no-break blank.
    const std::vector<std::string> l = lines();
    EXPECT_NE(std::find_if(l.begin(), l.end(),
                           [](const std::string& x) { return x.rfind("MY\xa0HOME 051", 0) == 0; }),
              l.end());
    clear_list();
    open_w();
    expect_places(200);
    ASSERT_GE(named("MY HOME"), 0);
    EXPECT_EQ(waypoints[static_cast<size_t>(named("MY HOME"))].comment, "note");
}

TEST_F(RoundTrip, GardownKeepsEveryNameWithABlankAndTheRoutesThatUseThem) {
    format = "Gardown";
    path = home.file("w.gd");
    fill();
    add_route("TOUR", "MY HOME$A B C$NEW  MILL$");
    ASSERT_EQ(save_w("WR"), "OK");
    clear_list();
    open_w();
    expect_places(200);
    ASSERT_EQ(route_last, 0);
    EXPECT_EQ(routes[0].points, "MY HOME$A B C$NEW  MILL$");
}

TEST_F(RoundTrip, CorpsconKeepsANameWithACommaOnItsLine) {
    format = "CORPSCON";
    path = home.file("w.geo");
    add("MILL, OLD", 47.2095833, 8.0172);
    add("A,B,C", 46.5, 7.25);
    add("PLAIN", 46.75, 7.5);
    end_batch(2);
    ASSERT_EQ(save_w("W"), "OK");
    clear_list();
    open_w();
    EXPECT_EQ(wayp_last, 2);
    for (const Place p : {Place{"MILL, OLD", 47.2095833, 8.0172}, Place{"A,B,C", 46.5, 7.25},
                          Place{"PLAIN", 46.75, 7.5}}) {
        SCOPED_TRACE(p.name);
        const int32_t i = named(p.name);
        ASSERT_GE(i, 0);
        EXPECT_NEAR(waypoints[static_cast<size_t>(i)].lat, semi(p.lat), 400);
        EXPECT_NEAR(waypoints[static_cast<size_t>(i)].lon, semi(p.lon), 400);
    }
}

// A StreetAtlas line carries one text: name and comment joined by a blank, read back as both the
// name and the comment (a name longer than the receiver's is cut, its rest put before the
// comment and a "<"). Written again, that text must not get the name once more in front of it
// on every round (before: "HOME GARDEN GATE", then "HOME GARDE N GATE<HOME GARDEN GATE", ...).
TEST_F(RoundTrip, StreetAtlasTextStaysTheSameOverRepeatedRoundTrips) {
    format = "StreetAtlas";
    path = home.file("w.txt");
    add("HOME", 51.5, 7.25, "Garden gate");
    add("SYD", -33.9, 151.2);
    add("GARDENGATE", 10.5, 20.5, "north side");
    add("12 OAKS", -1.5, -2.5);  // a first word that is a number
    end_batch(2);
    ASSERT_EQ(save_w("W"), "OK");
    const std::vector<std::string> l = lines();
    EXPECT_NE(std::find(l.begin(), l.end(), "51.50000,007.25000,HOME Garden gate"), l.end());
    std::string settled;  // the file once it was read and written again
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        clear_list();
        dialogs_expect_msg(id_ok);  // no datum in the file: WGS 84
        dialogs_expect_msg(id_ok);  // the names are longer than the receiver's
        open_w();
        EXPECT_EQ(wayp_last, 3);
        ASSERT_GE(named("HOME GARDE"), 0);
        ASSERT_GE(named("12 OAKS"), 0);
        EXPECT_EQ(waypoints[static_cast<size_t>(named("HOME GARDE"))].comment,
                  "N GATE<HOME GARDEN GATE");
        ASSERT_EQ(save_w("W"), "OK");
        if (round == 1) settled = read_all(path);
        EXPECT_EQ(read_all(path), settled);
    }
    EXPECT_EQ(upper(settled), upper(read_all(path)));
    EXPECT_NE(settled.find("51.50000,007.25000,HOME GARDEN GATE\r\n"), std::string::npos);
    EXPECT_NE(settled.find("10.50000,020.50000,GARDENGATE NORTH SIDE\r\n"), std::string::npos);
    EXPECT_NE(settled.find("-01.50000,-002.50000,12 OAKS\r\n"), std::string::npos);
    for (const std::string& a : asked())
        EXPECT_TRUE(a == res_text(2990) || a.rfind(res_text(2035, str_int(10)), 0) == 0) << a;
}

TEST(StreetAtlasText, ACommentThatBeginsWithTheNameIsWrittenAlone) {
    EXPECT_EQ(streetatlas_wayp_text("HOME", "Garden gate"), "HOME Garden gate");
    EXPECT_EQ(streetatlas_wayp_text("HOME", ""), "HOME ");
    // As read: the name is the text, shortened, or counted up to be unique.
    EXPECT_EQ(streetatlas_wayp_text("HOME GARDE", "HOME GARDEN GATE"), "HOME GARDEN GATE");
    EXPECT_EQ(streetatlas_wayp_text("HOME G2", "HOME GARDEN GATE"), "HOME GARDEN GATE");
    EXPECT_EQ(streetatlas_wayp_text("GARDE1", "GARDENGATE NORTH"), "GARDENGATE NORTH");
    EXPECT_EQ(streetatlas_wayp_text("12", "12 OAKS"), "12 12 OAKS");
    EXPECT_EQ(streetatlas_wayp_text("HOME GARDE", "N GATE<HOME GARDEN GATE"), "HOME GARDEN GATE");
    EXPECT_EQ(streetatlas_wayp_text("HOME GARD1", "N SHED<HOME GARDEN SHED"), "HOME GARDEN SHED");
    EXPECT_EQ(streetatlas_wayp_text("A", "x<y"), "A x<y");
    // The whole name begins the text, a number as its first word too; a comment that only shares
    // the name's first word keeps the name before it.
    EXPECT_EQ(streetatlas_wayp_text("12 OAKS", "12 OAKS"), "12 OAKS");
    EXPECT_EQ(streetatlas_wayp_text("12 OAKS1", "12 OAKS"), "12 OAKS");
    EXPECT_EQ(streetatlas_wayp_text("HOME GARDEN", "Home depot"), "HOME GARDEN Home depot");
}
