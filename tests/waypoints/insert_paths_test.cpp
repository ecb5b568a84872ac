// One way in for a waypoint, as a property over every path that brings waypoints into the list:
// each file reader that holds routes, the Garmin waypoint and route download and the Magellan
// download (against the simulated unit), a paste in the list and in the route window, a route
// made from a marked track range, and the waypoint dialog. Each path meets a list that already
// holds some of the names, at receiver name lengths 1 to 8, with names that the cut makes alike
// (ALPHA, ALPHABET and ALPS at 3; HOTEL and HOTEL ADLER at 5 and 6; TRACK01 .. TRACK14). Every
// duplicate question is answered "keep both". Afterwards:
//  - no two waypoints of the list hold one full name;
//  - the waypoints the list held stand where they stood, under their names;
//  - every waypoint of the source stands in the list once, at the place the source gave it, or
//    the user was told that it was left out;
//  - every route point of the source stands at its own waypoint's place, in its route's order,
//    or was left out and told by its route's name; no point leads to another waypoint.
#include <QApplication>
#include <QTest>
#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include "../files/foreign_fixture.h"
#include "platform/ini.h"
#include "platform/serial.h"
#include "receiver/garmin_link.h"
#include "receiver/garmin_xfer.h"
#include "receiver/rx_settings.h"
#include "routes/Routen.h"
#include "routes/T_to_R.h"
#include "routes/route_ops.h"
#include "routes/services.h"
#include "sim_process.h"
#include "waypoints/WAYPOINT.h"
#include "waypoints/list_commands.h"
#include "waypoints/wayp_clip.h"

namespace {

enum class Path {
    wp,
    text,
    ozi,
    wpplus,
    gardown,
    bna,
    pcx5,
    mapsource,
    garmin,
    magellan,
    paste_list,
    paste_route,
    track,
    dialog,
};

struct PathCase {
    Path path;
    const char* name;
    const char* format;  // the format key of a file path
    const char* file;
};
const PathCase path_cases[] = {
    {Path::wp, "OwnFile", "Waypoints", "s.wp"},
    {Path::text, "OwnText", "Pelmora", "s.txt"},
    {Path::ozi, "OziExplorer", "OziExplorer", "s.rte"},
    {Path::wpplus, "WaypointPlus", "Waypoint+", "s.txt"},
    {Path::gardown, "Gardown", "Gardown", "s.gd"},
    {Path::bna, "AtlasBna", "Atlas", "s.bna"},
    {Path::pcx5, "Pcx5", "PCX5", "s.wpt"},
    {Path::mapsource, "Mapsource", "Mapsource", "s.txt"},
    {Path::garmin, "GarminDownload", "", ""},
    {Path::magellan, "MagellanDownload", "", ""},
    {Path::paste_list, "PasteInTheList", "", ""},
    {Path::paste_route, "PasteInTheRouteWindow", "", ""},
    {Path::track, "RouteFromTrackRange", "", ""},
    {Path::dialog, "WaypointDialog", "", ""},
};

// A source of waypoints and routes, and the names the list holds before it comes.
struct Source {
    const char* what;
    std::vector<std::string> list;            // at places far from the source's
    std::vector<std::string> w;               // the source's waypoints, at place(i)
    std::vector<std::vector<size_t>> routes;  // route k is named R<k+1>
};
const Source sources[] = {
    // ALPH2 and A2 are names that others are counted on to: a point of ALPHA must not follow
    // ALPHA -> ALPH2 and then ALPH2 -> ALPH3.
    {"names alike after the cut",
     {"ALPHA", "H", "A", "2", "HOTEL"},
     {"ALPHA", "ALPHABET", "ALPHONSE", "ALPS", "ALPHA2", "HOTEL", "HOTEL ADLER", "HUT", "H", "HX",
      "ALPH2", "A2"},
     {{0, 1, 2, 3, 4, 1, 10, 11}, {5, 6, 7, 8, 9, 0, 11}}},
    {"many names cut alike",
     {"TRACK01", "T", "TRAC2", "3"},
     {"TRACK01", "TRACK02", "TRACK03", "TRACK04", "TRACK05", "TRACK06", "TRACK07", "TRACK08",
      "TRACK09", "TRACK10", "TRACK11", "TRACK12", "TRACK13", "TRACK14"},
     {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, {13, 0, 7}}},
    // An empty list: the own file's read then searches none of its own records for a name.
    {"names alike after the cut into an empty list",
     {},
     {"ALPHA", "ALPHABET", "HOTEL", "HOTEL ADLER", "ALPS", "ALPINE", "AL"},
     {{0, 1, 2, 3}, {4, 5, 6, 1, 3}}},
};

double deg_of(int32_t s) {
    return s * 180.0 / 2147483648.0;
}
// The source's places: a zig-zag some 1.2 km a step, far from every place the list holds.
Position place(size_t i) {
    return Position{semi(48.0 + 0.011 * static_cast<double>(i)),
                    semi(11.0 + 0.016 * static_cast<double>(i % 2))};
}
Position list_place(size_t k) {
    return Position{semi(40.0 + 0.5 * static_cast<double>(k)), semi(5.0)};
}
double metres(const Position& a, const Position& b) {
    return dist_sphere(a, b, 1.0);
}

std::string route_name(size_t k) {
    return "R" + std::to_string(k + 1);
}

// Fixed part k of a text (the pieces between its placeholders): what shows that the text was
// said whatever fills it.
std::string text_part(int n, size_t k) {
    const std::string t = res_text(n, "\x01", "\x01", "\x01");
    size_t a = 0;
    for (size_t i = 0; i < k; ++i) a = t.find('\x01', a) + 1;
    const size_t b = t.find('\x01', a);
    return t.substr(a, b == std::string::npos ? std::string::npos : b - a);
}

// Every question of the path answered with its first button (a Yes to reading the routes as
// well), and noted; plain messages need no answer. Afterwards a question is a fault again.
class AnswerEveryQuestion {
  public:
    AnswerEveryQuestion() {
        dialogs_test_mode([](const DialogQuestion&) {});
    }
    ~AnswerEveryQuestion() {
        dialogs_test_mode([](const DialogQuestion& q) {
            ADD_FAILURE() << "unexpected question to the user: " << q.prompt << " / " << q.title;
        });
    }
    AnswerEveryQuestion(const AnswerEveryQuestion&) = delete;
    AnswerEveryQuestion& operator=(const AnswerEveryQuestion&) = delete;
};

class InsertPaths : public ForeignFile, public ::testing::WithParamInterface<PathCase> {
  protected:
    void SetUp() override {
        ForeignFile::SetUp();
        for (const char* n : {"2", "3"})
            write_all(prog_dir() + "/SYMBOL_" + n + ".INI",
                      read_all(std::string(PELMORA_BINARY_DIR) + "/data/symbol_" + n + ".ins"));
        symb_reset();
        receiver_reset();
        limit_waypoints = 500;
        limit_routes = 20;
        limit_route_points = 200;
        selwp_choice = SendChoice{};
        route_names_unique = 0;
        dist_unit_name = "km";
        dist_unit_m = 1000;
        speed_unit_m = 1000;
        alt_unit_m = 1;
    }
    void TearDown() override {
        if (Routen* r = Routen_if_created()) r->hide();
        route_window_open = 0;
        WAYPOINT_form().hide();
        receiver_reset();
        track_store_reset();
        selwp_choice = SendChoice{};
        ForeignFile::TearDown();
    }
    static void receiver_reset() {
        garmin().set_PortOpen(false);
        garmin_link_reset();
        transfer_protocol = 0;
        receiver_brand = "Garmin";
        com_port = 0;
        symbol_set = 0;
        std::memset(garmin_protocols, 0, sizeof garmin_protocols);
    }

    static void list_clear() {
        wayp_store_reset();
        route_store_reset();
        form1()->Waypl2->Clear();
        op_names_old.clear();
        op_names_new.clear();
    }
    // Waypoints put into the list as a batch whose duplicates are kept beside each other
    // unasked (names cut alike at the receiver's length are counted on).
    static void store(const std::vector<std::string>& names, Position (*at)(size_t)) {
        for (size_t i = 0; i < names.size(); ++i) {
            WaypointInput in;
            in.name = names[i];
            in.lat = at(i).lat;
            in.lon = at(i).lon;
            insert_batch.dup_answers[0] = insert_batch.dup_answers[1] = 5;
            wayp_insert(in, -1);
        }
        WaypointInput end;
        wayp_insert(end, 2);
    }
    static void source_routes(const Source& s) {
        for (size_t k = 0; k < s.routes.size(); ++k) {
            route_ensure(route_last + 1);
            RouteRecord& r = routes[static_cast<size_t>(route_last)];
            r.name = route_name16(route_name(k));
            r.colour = 1;
            for (size_t i : s.routes[k]) r.points += wayp_full_name(static_cast<int32_t>(i)) + "$";
        }
    }
    // Every duplicate question of the path answered "keep both, and from now on without asking"
    // (a waypoint dialog offers no "from now on": each question is answered alike).
    static void keep_both_always() {
        for (int i = 0; i < 12; ++i) expect_dup(2, true);
    }

    // ---- The paths: each puts the source into its medium and brings it in ----
    void file_path(const Source& s, int16_t width) {
        const PathCase& c = GetParam();
        const std::string path = home.file(c.file);
        // The source written by the program's own writer, names whole.
        list_clear();
        name_length_max = 40;
        store(s.w, place);
        source_routes(s);
        datei_wahl = path;
        wayp_format = c.format;
        if (c.path == Path::pcx5) {
            dialogs_expect_input("2");
            D_W_Schreiben("W");
            pcx5_routes(path, s);
        } else if (c.path == Path::mapsource) {
            write_all(path, mapsource_text(s));
        } else {
            D_W_Schreiben("WR");
        }
        dialogs_take_log();
        dialogs_reset();
        // The list the source meets.
        list_clear();
        name_length_max = width;
        store(s.list, list_place);
        list_before();
        keep_both_always();
        if (c.path == Path::ozi) {
            datei_wahl = path.substr(0, path.size() - 4) + ".wpt";
            wayp_format = c.format;
            op_request("W_O");
        }
        datei_wahl = path;
        wayp_format = c.format;
        op_request("W_O");
    }
    // PCX5 routes: a route head and the W lines of its points (which repeat the waypoints'
    // records), after the waypoints as the writer wrote them (in the order of the list's rows).
    static void pcx5_routes(const std::string& path, const Source& s) {
        std::vector<std::string> wlines;
        for (const std::string& l : lines_of(read_all(path)))
            if (l.rfind("W  ", 0) == 0) wlines.push_back(l);
        ASSERT_EQ(wlines.size(), s.w.size());
        std::vector<std::string> of(s.w.size());
        for (int row = 0; row < wayp_rows().count(); ++row)
            of[static_cast<size_t>(list_row_to_wayp(row))] = wlines[static_cast<size_t>(row)];
        std::string text = read_all(path) + "\r\n";
        for (size_t k = 0; k < s.routes.size(); ++k) {
            text += "R  " + std::to_string(k + 1) + " " + route_name(k) + "\r\n";
            for (size_t i : s.routes[k]) text += of[i] + "\r\n";
            text += "\r\n";
        }
        write_all(path, text);
    }
    // Mapsource text (read only): the waypoints, then the routes naming their points.
    static std::string mapsource_text(const Source& s) {
        std::string t = "Grid\tLat/Lon hddd.ddddd\xb0\r\nDatum\tWGS 84\r\n\r\n";
        char pos[64];
        for (size_t i = 0; i < s.w.size(); ++i) {
            std::snprintf(pos, sizeof pos, "N%.6f E%.6f", deg_of(place(i).lat),
                          deg_of(place(i).lon));
            t += "Waypoint\t" + s.w[i] + "\t\t\t" + pos + "\t\r\n";
        }
        for (size_t k = 0; k < s.routes.size(); ++k) {
            t += "\r\nRoute\t" + route_name(k) + "\r\n";
            for (size_t i : s.routes[k]) t += "Route Waypoint\t" + s.w[i] + "\r\n";
        }
        return t;
    }

    // The unit holds the source; its waypoints are read, then its routes.
    std::string receiver_fixture(const Source& s) {
        std::string f =
            "DEVICE 73|350\nDESCRIPTION GPSMAP SIM Software Version 3.50\n"
            "PROTOCOLS L001 A010 A100 D108 A201 D202 D108 D210 A301 D310 D301 A400 D403 A500 D501 "
            "A600 D600 A700 D700\nTIME 2024-05-01T12:34:56Z\nPOSITION 48.1|11.5\n";
        char line[160];
        auto wpt = [&](const char* tag, size_t i) {
            std::snprintf(line, sizeof line, "%s %s|%.6f|%.6f|100.0||18||\n", tag, s.w[i].c_str(),
                          deg_of(place(i).lat), deg_of(place(i).lon));
            return std::string(line);
        };
        for (size_t i = 0; i < s.w.size(); ++i) f += wpt("WPT", i);
        for (size_t k = 0; k < s.routes.size(); ++k) {
            f += "RTE " + std::to_string(k + 1) + "|" + route_name(k) + "\n";
            for (size_t i : s.routes[k]) f += wpt("RPT", i);
        }
        const std::string path = home.file("unit.sim");
        write_all(path, f);
        return path;
    }
    void receiver_path(const SimProcess& sim, int16_t width, const Source& s) {
        list_clear();
        name_length_max = width;
        store(s.list, list_place);
        list_before();
        ini_write(prog_file("pelmora.ini"), "Main", "COM1", sim.pty());
        com_port = 1;
        if (GetParam().path == Path::magellan) {
            transfer_protocol = 1;
            receiver_brand = "Magellan";
        }
        keep_both_always();
        G_W_lesen();  // and the routes as well
        garmin().set_PortOpen(false);
    }

    void paste_list_path(const Source& s, int16_t width) {
        list_clear();
        name_length_max = width;
        store(s.list, list_place);
        list_before();
        clip_set(clip_text(clip_head_wayp, clip_lines(s, all_of(s))));
        keep_both_always();
        B_einfueg_Click();
    }
    void paste_route_path(const Source& s, int16_t width) {
        list_clear();
        name_length_max = width;
        store(s.list, list_place);
        list_before();
        // The route window's text of the first route: its points' waypoint lines and legs.
        const std::vector<size_t>& pts = s.routes[0];
        std::vector<std::string> legs(pts.size());
        for (size_t i = 0; i < pts.size(); ++i) legs[i] = std::to_string(i + 1) + ".00";
        clip_set(clip_text(clip_head_wayp, route_clip_body(clip_lines(s, pts), legs, legs, legs)));
        route_window_show();
        keep_both_always();
        m_w_einf_Click();
    }
    static std::vector<size_t> all_of(const Source& s) {
        std::vector<size_t> v(s.w.size());
        for (size_t i = 0; i < v.size(); ++i) v[i] = i;
        return v;
    }
    static std::string clip_lines(const Source& s, const std::vector<size_t>& which) {
        std::string t;
        for (size_t i : which)
            t += s.w[i] + "\t\t" + std::to_string(place(i).lat) + "\t" +
                 std::to_string(place(i).lon) + "\t0\t0\t-32768\t0\r\n";
        return t;
    }

    // A track along the source's places; the route made from its whole range takes each of
    // them, its waypoints named from the source's first name on.
    void track_path(const Source& s, int16_t width) {
        list_clear();
        name_length_max = width;
        store(s.list, list_place);
        list_before();
        track_store_reset();
        for (size_t i = 0; i < s.w.size(); ++i) {
            TrackPoint p;
            p.lat = place(i).lat;
            p.lon = place(i).lon;
            track_append(p);
        }
        track_range_from = 0;
        track_range_to = track_last;
        wayp_new_name = s.w[0];
        std::string params = "0.05 TRACKROUTE";
        T_to_R(params);
    }

    // Each of the source's waypoints typed into the dialog of a new waypoint and stored with OK;
    // where the dialog says that no name is free for it, it is cancelled.
    void dialog_path(const Source& s, int16_t width) {
        list_clear();
        name_length_max = width;
        store(s.list, list_place);
        list_before();
        for (size_t i = 0; i < s.w.size(); ++i) {
            char lat[32], lon[32];
            std::snprintf(lat, sizeof lat, "N%.6f", deg_of(place(i).lat));
            std::snprintf(lon, sizeof lon, "E%.6f", deg_of(place(i).lon));
            modal_expect<WAYPOINT>([&, i](WAYPOINT& d) {
                d.activateWindow();
                QApplication::setActiveWindow(&d);
                QApplication::processEvents();
                type(d.nam, s.w[i], true);
                type(d.lat, lat, true);
                type(d.lon, lon, true);
                const std::string typed = trim_blanks(from_q(d.nam->text()));
                const std::string n =
                    name_garmin(typed.substr(0, static_cast<size_t>(name_length_max)), false);
                if (wayp_find_name(n, trim_blanks(from_q(d.kom->text())), -1, wayp_last) >= 0)
                    expect_dup(2);
                QTest::mouseClick(d.OK, Qt::LeftButton);
                if (d.isVisible()) QTest::mouseClick(d.Abbr, Qt::LeftButton);
            });
            Edit_w_Click(1);
        }
    }
    static void type(QLineEdit* e, const std::string& t, bool clear_first) {
        e->setFocus();
        QApplication::processEvents();
        if (clear_first) {
            e->selectAll();
            QTest::keyClick(e, Qt::Key_Delete);
        }
        for (char c : t) QTest::keyClick(e, c);
    }

    // ---- The property ----
    void list_before() {
        before_.assign(waypoints.begin(), waypoints.end());
        routes_before_ = route_last;
        dialogs_take_log();
    }
    // What the user was shown: messages and the result window's lines.
    std::vector<std::string> shown() {
        std::vector<std::string> v;
        for (const DialogQuestion& q : dialogs_take_log()) v.push_back(q.prompt);
        v.push_back(op2()->anz_text());
        v.push_back(op2()->anz2_text());
        return v;
    }
    static bool told(const std::vector<std::string>& said, const std::string& part) {
        return std::any_of(said.begin(), said.end(), [&part](const std::string& t) {
            return t.find(part) != std::string::npos;
        });
    }
    // The waypoint a route point names, as the route window finds it.
    static int32_t point_wayp(const std::string& entry) {
        for (int32_t i = 0; i <= wayp_last; ++i)
            if (wayp_full_name(i) == entry) return i;
        return -1;
    }
    // The waypoints of the list at a place.
    static int in_list_at(const Position& p) {
        int n = 0;
        for (int32_t i = 0; i <= wayp_last; ++i) {
            const WaypointRecord& w = waypoints[static_cast<size_t>(i)];
            if (metres(Position{w.lat, w.lon}, p) <= 30) ++n;
        }
        return n;
    }
    // The route's points, in order, against the places the source gave them: each point
    // stands at the place of the next source point it can be, the source points passed over
    // were left out; they must have been told by the route's name.
    static void route_follows(const std::string& shown_name, const std::vector<Position>& want,
                              const std::string& entries, const std::vector<std::string>& said,
                              std::string& fault) {
        size_t next = 0;
        bool passed = false;
        for (const std::string& e : dlist_split(entries)) {
            const int32_t k = point_wayp(e);
            if (k < 0) {
                fault += "route " + shown_name + ": point " + e + " names no waypoint\n";
                continue;
            }
            const Position at{waypoints[static_cast<size_t>(k)].lat,
                              waypoints[static_cast<size_t>(k)].lon};
            size_t j = next;
            while (j < want.size() && metres(at, want[j]) > 30) ++j;
            if (j == want.size()) {
                fault += "route " + shown_name + ": point " + e + " leads to a waypoint " +
                         std::to_string(
                             static_cast<int>(metres(at, want[std::min(next, want.size() - 1)]))) +
                         " m from its place\n";
                continue;
            }
            passed = passed || j > next;
            next = j + 1;
        }
        passed = passed || next < want.size();
        if (passed && !told(said, res_text(1642, shown_name, "")))
            fault += "route " + shown_name + ": points were left out untold\n";
    }

    std::string check(const Source& s) {
        const std::vector<std::string> said = shown();
        std::string fault;
        // One full name a waypoint.
        std::map<std::string, int> names;
        for (int32_t i = 0; i <= wayp_last; ++i)
            if (++names[wayp_full_name(i)] == 2)
                fault += "two waypoints hold " + wayp_full_name(i) + "\n";
        // The waypoints the list held stay as they were.
        for (const WaypointRecord& b : before_) {
            const int32_t k = point_wayp(wayp_full_name(b.name, b.comment));
            if (k < 0 || waypoints[static_cast<size_t>(k)].lat != b.lat ||
                waypoints[static_cast<size_t>(k)].lon != b.lon)
                fault += "the list's " + b.name + " was moved or lost\n";
        }
        // Every waypoint of the source at its place, or told left out.
        const Path path = GetParam().path;
        const bool told_left_out = told(said, text_part(2031, 1)) || told(said, res_text(2557)) ||
                                   told(said, text_part(2033, 0)) || told(said, text_part(1642, 1));
        size_t came = 0;
        for (size_t i = 0; i < s.w.size(); ++i) {
            // The route window pastes the first route's waypoints only.
            if (path == Path::paste_route &&
                std::count(s.routes[0].begin(), s.routes[0].end(), i) == 0)
                continue;
            const int at = in_list_at(place(i));
            const bool in = at > 0;
            came += in ? 1 : 0;
            // A waypoint the source repeats (a route through it twice, a route point line
            // that repeats its record) comes in once.
            if (at > 1) fault += s.w[i] + " came in " + std::to_string(at) + " times\n";
            if (!in && !told_left_out && path != Path::track)
                fault += s.w[i] + " is missing untold\n";
        }
        // Something comes in; with room for many names, most of it.
        if (came < (name_length_max >= 3 ? s.w.size() / 2 : 1))
            fault += "only " + std::to_string(came) + " came in\n";
        // Every route point at its own waypoint's place, or left out and told.
        if (path == Path::track) {
            std::vector<Position> want;
            for (size_t i = 0; i < s.w.size(); ++i) want.push_back(place(i));
            if (route_last != routes_before_ + 1) return fault + "no route was made\n";
            route_follows("TRACKROUTE", want, routes[static_cast<size_t>(route_last)].points, said,
                          fault);
        } else if (path == Path::paste_route) {
            std::vector<Position> want;
            for (size_t i : s.routes[0]) want.push_back(place(i));
            const RouteRecord& r = routes.at(static_cast<size_t>(route_current));
            route_follows(trim_blanks(r.name), want, r.points, said, fault);
        } else if (path != Path::paste_list && path != Path::dialog) {
            for (size_t k = 0; k < s.routes.size(); ++k) {
                std::vector<Position> want;
                for (size_t i : s.routes[k]) want.push_back(place(i));
                // A Magellan unit names its routes by number.
                int32_t got = -1;
                for (int32_t r = routes_before_ + 1; r <= route_last; ++r) {
                    const std::string n = trim_blanks(routes[static_cast<size_t>(r)].name);
                    if (n == route_name(k) || n == std::to_string(k + 1)) got = r;
                }
                if (got < 0) {
                    if (!told(said, res_text(1642, route_name(k), "")))
                        fault += "route " + route_name(k) + " is missing untold\n";
                    continue;
                }
                const RouteRecord& r = routes[static_cast<size_t>(got)];
                route_follows(trim_blanks(r.name), want, r.points, said, fault);
            }
        }
        if (!fault.empty()) {
            for (const std::string& t : said)
                if (!t.empty()) fault += "  said: " + t + "\n";
            // The list and the routes, each waypoint with the source place it stands at.
            auto where = [&s](int32_t k) {
                const Position at{waypoints[static_cast<size_t>(k)].lat,
                                  waypoints[static_cast<size_t>(k)].lon};
                for (size_t i = 0; i < s.w.size(); ++i)
                    if (metres(at, place(i)) <= 30) return "at " + s.w[i];
                return std::string("elsewhere");
            };
            for (int32_t k = 0; k <= wayp_last; ++k)
                fault += "  list: " + wayp_full_name(k) + " " + where(k) + "\n";
            for (int32_t r = 0; r <= route_last; ++r) {
                fault += "  route " + trim_blanks(routes[static_cast<size_t>(r)].name) + ":";
                for (const std::string& e : dlist_split(routes[static_cast<size_t>(r)].points)) {
                    const int32_t k = point_wayp(e);
                    fault += " " + e + "(" + (k < 0 ? std::string("none") : where(k)) + ")";
                }
                fault += "\n";
            }
        }
        return fault;
    }

    std::vector<WaypointRecord> before_;
    store_index routes_before_ = -1;
};

std::string path_name(const ::testing::TestParamInfo<PathCase>& i) {
    return i.param.name;
}

TEST_P(InsertPaths, NamesStayUniqueAndEveryRoutePointLeadsToItsOwnWaypointOrIsToldLeftOut) {
    const Path path = GetParam().path;
    const bool unit = path == Path::garmin || path == Path::magellan;
    for (const Source& s : sources) {
        std::unique_ptr<SimProcess> sim;
        if (unit) {
            sim = std::make_unique<SimProcess>(path == Path::garmin ? "garmin" : "magellan",
                                               receiver_fixture(s));
            ASSERT_TRUE(sim->ok());
        }
        for (int16_t width = 1; width <= 8; ++width) {
            AnswerEveryQuestion answers;
            switch (path) {
                case Path::garmin:
                case Path::magellan:
                    receiver_path(*sim, width, s);
                    break;
                case Path::paste_list:
                    paste_list_path(s, width);
                    break;
                case Path::paste_route:
                    paste_route_path(s, width);
                    break;
                case Path::track:
                    track_path(s, width);
                    break;
                case Path::dialog:
                    dialog_path(s, width);
                    break;
                default:
                    file_path(s, width);
                    break;
            }
            modal_reset();
            const std::string fault = check(s);
            if (!fault.empty())
                ADD_FAILURE() << s.what << ", name length " << width << ":\n" << fault;
            dialogs_reset();
            op2()->set_anz("");
            op2()->set_anz2("");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryPath, InsertPaths, ::testing::ValuesIn(path_cases), path_name);

}  // namespace
