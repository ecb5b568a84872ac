// The shared record loop of the foreign readers: a route point that a file gives with its whole
// waypoint record (an OziExplorer W line, a Waypoint+ RP record) and that repeats a waypoint
// record read before into the list joins the waypoint that record was stored as. Names longer
// than the receiver's are cut by the insert to one name for two waypoints; without the join the
// route point was cut again, matched the other waypoint by name and became a third waypoint
// after a second duplicate question.
#include "foreign_fixture.h"
#include "platform/modal.h"
#include "platform/uidx.h"

namespace {
struct Spot {
    const char* name;
    const char* comment;
    double lat, lon;
};
const Spot alpha{"LongSharedPrefix_Alpha", "first", 48.5, 11.5};
const Spot bravo{"LongSharedPrefix_Bravo", "second", 48.6, 11.6};
const Spot bravo_moved{"LongSharedPrefix_Bravo", "second", 48.7, 11.7};

// Lines in the layouts as OziExplorer and Waypoint+ write them (the fixtures long_names.* hold
// the same).
std::string deg(double v, int width) {
    char b[32];
    std::snprintf(b, sizeof b, "%*.6f", width, v);
    return b;
}
std::string ozi_line(const Spot& s) {
    return std::string(s.name) + "," + deg(s.lat, 11) + "," + deg(s.lon, 11) +
           ",37422.00000,  0, 1, 3,         0,     65535," + s.comment;
}
std::string ozi_wpt(const std::vector<Spot>& spots) {
    std::string t =
        "OziExplorer Waypoint File Version 1.1\r\nWGS 84\r\nReserved 2\r\nReserved 3\r\n";
    int n = 0;
    for (const Spot& s : spots)
        t += "   " + std::to_string(++n) + "," + ozi_line(s) + ", 0, 0,    0,   -777, 6, 0,17\r\n";
    return t;
}
std::string ozi_rte(const std::vector<Spot>& points) {
    std::string t =
        "OziExplorer Route File Version 1.0\r\nWGS 84\r\nReserved 1\r\nReserved 2\r\n"
        "R,  1,TOUR,,255\r\n";
    int n = 0;
    for (const Spot& s : points) {
        ++n;
        t += "W,  1,  " + std::to_string(n) + ",  " + std::to_string(n) + "," + ozi_line(s) +
             ", 0, 0\r\n";
    }
    return t;
}
std::string wpplus_line(const char* kind, const Spot& s) {
    char b[64];
    std::snprintf(b, sizeof b, ", %08.5f, %09.5f,06/15/2002,00:00:00,", s.lat, s.lon);
    return std::string(kind) + ",D," + s.name + b + s.comment + " \r\n";
}
std::string wpplus_file(const std::vector<Spot>& wayps, const std::vector<Spot>& points) {
    std::string t = "Datum,WGS84,WGS84,0,0,0,0,0\r\n";
    for (const Spot& s : wayps) t += wpplus_line("WP", s);
    t += "RN,0 ,TOUR            \r\n";
    for (const Spot& s : points) t += wpplus_line("RP", s);
    return t;
}

// Files read one after the other: their names and texts.
using Files = std::vector<std::pair<std::string, std::string>>;

// The duplicate dialog's choices.
constexpr int keep_old = 0, keep_both = 2;

class RepeatedPoints : public ForeignFile {
  protected:
    // Reads the files one after the other into the list, as the user opens them; the
    // duplicate question is answered with 'answer' each time it comes. Counts the questions
    // and the warnings that names were cut.
    void read(const char* key, const Files& files, int answer) {
        format = key;
        for (const auto& [name, text] : files) {
            path = home.file(name);
            write_all(path, text);
            // Queued for each read; those the read does not ask for are dropped after it.
            expect_dup(answer);
            expect_dup(answer);
            dialogs_expect_msg(id_ok);
            dialogs_expect_msg(id_ok);
            open_w();
            for (const std::string& w : modal_take_log()) questions += w == "einfueg_q";
            for (const std::string& a : asked()) {
                if (a.rfind(res_text(2035, str_int(name_length_max)), 0) == 0)
                    ++cut_warnings;
                else
                    ADD_FAILURE() << "told: " << a;
            }
            modal_reset();
            dialogs_reset();
        }
    }
    // The places of the points of route 0, each as its waypoint's place (the first waypoint of
    // that full name, as the route window finds it).
    static std::vector<std::pair<int32_t, int32_t>> route_places() {
        std::vector<std::pair<int32_t, int32_t>> v;
        if (route_last < 0) return v;
        std::string rest = routes[0].points;
        while (!rest.empty()) {
            const std::string e = feld_next(rest, '$');
            int32_t k = 0;
            while (k <= wayp_last && wayp_full_name(k) != e) ++k;
            if (k > wayp_last) {
                ADD_FAILURE() << "no waypoint for route point " << e;
                continue;
            }
            v.emplace_back(waypoints[static_cast<size_t>(k)].lat,
                           waypoints[static_cast<size_t>(k)].lon);
        }
        return v;
    }
    static std::vector<std::pair<int32_t, int32_t>> places(const std::vector<Spot>& spots) {
        std::vector<std::pair<int32_t, int32_t>> v;
        for (const Spot& s : spots) v.emplace_back(semi(s.lat), semi(s.lon));
        return v;
    }
    static std::string fixture(const char* name) {
        return read_all(fixture_path(std::string("files/") + name));
    }
    int questions = 0, cut_warnings = 0;
};
}  // namespace

// The waypoint file and the route through both waypoints (and through Alpha twice), as
// OziExplorer writes them (.wpt, then .rte) and as Waypoint+ writes them (one file), read with
// the receiver's names of 10 characters: two waypoints, each route point at its own waypoint's
// place, one duplicate question (for the waypoint records). The answer "keep old" drops Bravo:
// no waypoint stands at its place, so its route point is asked about again (and, kept out again,
// goes to the waypoint kept). With names that fit, nothing is cut or asked.
TEST_F(RepeatedPoints, ARoutePointRepeatingAWaypointRecordJoinsTheWaypointItWasStoredAs) {
    struct Case {
        const char* key;
        Files files;
        int16_t name_max;
        int answer;
        int wayps, questions, warnings;
        std::vector<Spot> route;
        int counted;  // the waypoints the summary counts
    };
    const Files ozi = {{"long_names.wpt", fixture("ozi/long_names.wpt")},
                       {"long_names.rte", fixture("ozi/long_names.rte")}};
    const Files wpplus = {{"long_names.txt", fixture("wpplus/long_names.txt")}};
    const Case cases[] = {
        {"OziExplorer", ozi, 10, keep_both, 2, 1, 1, {alpha, bravo, alpha}, 0},
        {"Waypoint+", wpplus, 10, keep_both, 2, 1, 1, {alpha, bravo, alpha}, 2},
        {"OziExplorer", ozi, 10, keep_old, 1, 2, 2, {alpha, alpha, alpha}, 1},
        {"Waypoint+", wpplus, 10, keep_old, 1, 2, 1, {alpha, alpha, alpha}, 3},
        {"OziExplorer", ozi, 30, keep_both, 2, 0, 0, {alpha, bravo, alpha}, 0},
        {"Waypoint+", wpplus, 30, keep_both, 2, 0, 0, {alpha, bravo, alpha}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " names of " + std::to_string(c.name_max) +
                     (c.answer == keep_old ? ", keep old" : ""));
        clear_list();
        questions = cut_warnings = 0;
        name_length_max = c.name_max;
        read(c.key, c.files, c.answer);
        EXPECT_EQ(wayp_last + 1, c.wayps);
        EXPECT_EQ(questions, c.questions);
        EXPECT_EQ(cut_warnings, c.warnings);
        ASSERT_EQ(route_last, 0);
        EXPECT_EQ(route_places(), places(c.route));
        // The summary of the last file read counts the waypoints it kept: a route point that
        // joins a waypoint read before is that waypoint, counted once (the .rte after its .wpt
        // brings none); a record the duplicate question kept out counts as the one it met.
        EXPECT_EQ(op2()->anz_text(), counts_read(c.counted, 1));
        if (c.name_max == 30) {
            EXPECT_EQ(routes[0].points,
                      "LongSharedPrefix_Alpha$LongSharedPrefix_Bravo$LongSharedPrefix_Alpha$");
        }
    }
}

// The rules beside the join. Route point records with no waypoint record before them are
// inserted as they were (the first of each name; a repeat joins it, so Bravo twice asks once);
// a route point under the same name at another place is another waypoint, asked about as
// before; the route keeps no more than limit_route_points points, and the others are still
// read.
TEST_F(RepeatedPoints, RoutePointsOfNoEarlierRecordOrAnotherPlaceAreInsertedAsBefore) {
    struct Case {
        const char* what;
        const char* key;
        Files files;
        int16_t limit;
        int wayps, questions;
        std::vector<Spot> route;
    };
    const std::vector<Spot> twice = {alpha, bravo, alpha, bravo};
    const std::vector<Spot> moved = {alpha, bravo_moved, alpha};
    const std::vector<Spot> back = {alpha, bravo, alpha};
    const Files ozi_alone = {{"r.rte", ozi_rte(twice)}};
    const Files wpplus_alone = {{"r.txt", wpplus_file({}, twice)}};
    const Files ozi_moved = {{"w.wpt", ozi_wpt({alpha, bravo})}, {"w.rte", ozi_rte(moved)}};
    const Files wpplus_moved = {{"w.txt", wpplus_file({alpha, bravo}, moved)}};
    const Files ozi_back = {{"w.wpt", ozi_wpt({alpha, bravo})}, {"w.rte", ozi_rte(back)}};
    const Files wpplus_back = {{"w.txt", wpplus_file({alpha, bravo}, back)}};
    const Case cases[] = {
        {"route alone", "OziExplorer", ozi_alone, 30, 2, 1, twice},
        {"route alone", "Waypoint+", wpplus_alone, 30, 2, 1, twice},
        {"another place", "OziExplorer", ozi_moved, 30, 3, 2, moved},
        {"another place", "Waypoint+", wpplus_moved, 30, 3, 2, moved},
        {"limit", "OziExplorer", ozi_back, 2, 2, 1, {alpha, bravo}},
        {"limit", "Waypoint+", wpplus_back, 2, 2, 1, {alpha, bravo}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + ", " + c.what);
        clear_list();
        questions = cut_warnings = 0;
        limit_route_points = c.limit;
        read(c.key, c.files, keep_both);
        EXPECT_EQ(wayp_last + 1, c.wayps);
        EXPECT_EQ(questions, c.questions);
        ASSERT_EQ(route_last, 0);
        EXPECT_EQ(route_places(), places(c.route));
    }
}

namespace {
const Spot hotel{"Hotel Post", "first", 48.5, 11.5};
const Spot hotelier{"Hotelier Post", "first", 48.5, 11.5};
const Spot church{"Church", "second", 48.6, 11.6};
}  // namespace

// A name whose cut to the receiver's length ends in a blank ("Hotel Post" at 6 is "Hotel "): the
// waypoint is stored as "Hotel", and its route points find it, in the .rte read after the .wpt
// and in the same Waypoint+ file: no duplicate question, one waypoint, each point at its place.
// Beside it the cut that ends in a letter ("Hotelier Post" is "Hoteli"), which joined before.
TEST_F(RepeatedPoints, ARoutePointFindsItsWaypointWhenTheCutNameEndsInABlank) {
    struct Case {
        const char* what;
        const char* key;
        Files files;
        const char* stored;
    };
    const std::vector<Spot> route = {hotel, church, hotel};
    const std::vector<Spot> route_lier = {hotelier, church, hotelier};
    const Case cases[] = {
        {"a blank at the cut",
         "OziExplorer",
         {{"h.wpt", ozi_wpt({hotel, church})}, {"h.rte", ozi_rte(route)}},
         "Hotel"},
        {"a blank at the cut",
         "Waypoint+",
         {{"h.txt", wpplus_file({hotel, church}, route)}},
         "Hotel"},
        {"a letter at the cut",
         "OziExplorer",
         {{"h.wpt", ozi_wpt({hotelier, church})}, {"h.rte", ozi_rte(route_lier)}},
         "Hoteli"},
        {"a letter at the cut",
         "Waypoint+",
         {{"h.txt", wpplus_file({hotelier, church}, route_lier)}},
         "Hoteli"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + ", " + c.what);
        clear_list();
        questions = cut_warnings = 0;
        name_length_max = 6;
        read(c.key, c.files, keep_both);
        EXPECT_EQ(wayp_last + 1, 2);
        EXPECT_EQ(questions, 0);
        EXPECT_EQ(cut_warnings, 1);
        EXPECT_EQ(waypoints[0].name, c.stored);
        ASSERT_EQ(route_last, 0);
        EXPECT_EQ(route_places(), places({hotel, church, hotel}));
    }
}

// The list holds Hut at 46.5/7.5; the file holds Hut at 47/8, 67 km away, with a route through
// it. The waypoint record asks, and the answer "keep old" keeps the list's Hut: the route point
// at 47/8 is then no repeat of a waypoint stored at its place, and it is asked about again
// instead of going to 46.5/7.5 unasked. Beside it: "keep both" the first time stores the file's
// Hut as Hut2, which the route point joins without a second question; and the list's Hut 2 m
// from the file's (a place the insert takes for the same) is joined too, kept as it was.
TEST_F(RepeatedPoints, ARoutePointJoinsOnlyAWaypointThatStandsAtItsOwnPlace) {
    const Spot far_hut{"Hut", "list", 46.5, 7.5};
    const Spot near_hut{"Hut", "list", 47.00002, 8.0};
    const Spot file_hut{"Hut", "file", 47.0, 8.0};
    struct Case {
        const char* what;
        const char* key;
        Spot list_hut;
        std::vector<std::vector<int>> answers;  // per file, in the order asked
        int questions;
        bool to_list_hut;  // the route's first point is the list's Hut (else the file's)
    };
    const Case cases[] = {
        {"keep old, then keep both", "OziExplorer", far_hut, {{keep_old}, {keep_both}}, 2, false},
        {"keep old, then keep both", "Waypoint+", far_hut, {{keep_old, keep_both}}, 2, false},
        {"keep old twice", "OziExplorer", far_hut, {{keep_old}, {keep_old}}, 2, true},
        {"keep both", "OziExplorer", far_hut, {{keep_both}, {}}, 1, false},
        {"keep both", "Waypoint+", far_hut, {{keep_both}}, 1, false},
        {"keep old, 2 m off", "OziExplorer", near_hut, {{keep_old}, {}}, 1, true},
        {"keep old, 2 m off", "Waypoint+", near_hut, {{keep_old}}, 1, true},
    };
    const std::vector<Spot> route = {file_hut, church};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + ", " + c.what);
        const Files files =
            std::string(c.key) == "OziExplorer"
                ? Files{{"h.wpt", ozi_wpt({file_hut, church})}, {"h.rte", ozi_rte(route)}}
                : Files{{"h.txt", wpplus_file({file_hut, church}, route)}};
        clear_list();
        add(c.list_hut.name, c.list_hut.lat, c.list_hut.lon, c.list_hut.comment);
        end_batch(1);
        questions = 0;
        name_length_max = 10;
        format = c.key;
        for (size_t f = 0; f < files.size(); ++f) {
            path = home.file(files[f].first);
            write_all(path, files[f].second);
            for (int a : c.answers[f]) expect_dup(a);
            open_w();
            for (const std::string& w : modal_take_log()) questions += w == "einfueg_q";
            for (const std::string& a : asked()) ADD_FAILURE() << "told: " << a;
            modal_reset();
            dialogs_reset();
        }
        EXPECT_EQ(questions, c.questions);
        ASSERT_EQ(route_last, 0);
        EXPECT_EQ(route_places(), places({c.to_list_hut ? c.list_hut : file_hut, church}));
        // The list's Hut stays where it was.
        EXPECT_EQ(waypoints[0].lat, semi(c.list_hut.lat));
    }
}

// A receiver of one character leaves ten names for waypoints cut to "H": of twelve Hut
// records kept beside each other, the last two find no free name and are left out; the read
// goes on, names their lines, and counts them in its summary. A route point that repeats a
// stored record joins it; one that repeats a record left out is left out too, named by its
// route, and the route goes on with its other points.
TEST_F(RepeatedPoints, AWaypointLeftOutForWantOfAFreeNameLeavesItsRoutePointsOut) {
    std::vector<Spot> huts;
    std::vector<std::string> comments;
    for (int i = 0; i < 12; ++i) comments.push_back("c" + std::to_string(i));
    for (int i = 0; i < 12; ++i) huts.push_back({"Hut", comments[uidx(i)].c_str(), 40.0 + i, 8.0});
    path = home.file("h.txt");
    write_all(path, wpplus_file(huts, {huts[0], huts[11], huts[5]}));
    format = "Waypoint+";
    name_length_max = 1;
    dialogs_expect_msg(id_ok);  // names are cut
    dialogs_expect_msg(id_ok);  // the lines left out
    expect_dup(keep_both, true);
    open_w();
    for (const std::string& w : modal_take_log()) questions += w == "einfueg_q";
    EXPECT_EQ(questions, 1);
    const std::string name_free = res_text(2557);
    EXPECT_EQ(asked(), (std::vector<std::string>{
                           res_text(2035, str_int(1)) + "\r\n\r\n" + res_text(2760),
                           res_text(1642, "TOUR", "Hut "),
                           res_text(2541, "h.txt",
                                    res_text(2539, "12", "13", name_free) + ", " +
                                        res_text(2542, "16", name_free)),
                       }));
    EXPECT_EQ(wayp_last + 1, 10);
    ASSERT_EQ(route_last, 0);
    EXPECT_EQ(route_places(), places({huts[0], huts[5]}));
    EXPECT_EQ(op2()->anz2_text(),
              res_text(2000, str_int(10)) + "  " + res_text(2031, str_int(3), "\"H\"", str_int(1)));
}
