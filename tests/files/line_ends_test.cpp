// Every reader takes a file alike whatever ends its lines: CR LF, LF, a lone CR (classic Mac,
// some exports) or a mix of them, and with or without a UTF-8 byte order mark in front. Each
// format's own writer makes the file (the Mapsource text, which has no writer, is a file as
// gpsbabel writes it); the same bytes with the other line ends must give the same records as
// the CR LF file, with no line left out and no message.
#include "foreign_fixture.h"

namespace {

enum class Ends { crlf, lf, cr, mixed, bom };

const char* ends_name(Ends e) {
    switch (e) {
        case Ends::crlf:
            return "CR LF";
        case Ends::lf:
            return "LF";
        case Ends::cr:
            return "CR";
        case Ends::mixed:
            return "mixed";
        case Ends::bom:
            return "byte order mark";
    }
    return "";
}

// The bytes of a CR LF file with other line ends: the mix takes CR LF, LF and CR in turn.
std::string with_ends(const std::string& crlf, Ends e) {
    if (e == Ends::crlf) return crlf;
    if (e == Ends::bom) return "\xEF\xBB\xBF" + crlf;
    std::string out;
    int n = 0;
    for (size_t i = 0; i < crlf.size(); ++i) {
        if (crlf[i] == '\r' && i + 1 < crlf.size() && crlf[i + 1] == '\n') {
            const Ends k = e == Ends::mixed ? (n % 3 == 0   ? Ends::crlf
                                               : n % 3 == 1 ? Ends::lf
                                                            : Ends::cr)
                                            : e;
            out += k == Ends::crlf ? "\r\n" : k == Ends::lf ? "\n" : "\r";
            ++n;
            ++i;
        } else {
            out += crlf[i];
        }
    }
    return out;
}

struct Format {
    const char* key;
    const char* file;       // name of the file written
    bool waypoints, track;  // what its writer writes (Mapsource: a file given here)
    const char* version;    // answer to the writer's version question ("" none)
    bool datum_warning;     // the reader names no datum: WGS 84 is used (message 2990)
};

const Format formats[] = {
    {"Pelmora", "a.txt", true, true, "", false},
    {"OziExplorer", "a.wpt", true, false, "", false},
    {"OziExplorer", "a.plt", false, true, "", false},
    {"PCX5", "a.wpt", true, true, "2.08", false},
    {"Waypoint+", "a.txt", true, true, "", false},
    {"Fugawi", "a.txt", true, true, "3", true},
    {"StreetAtlas", "a.txt", true, true, "", true},
    {"Garlink", "a.swp", true, true, "", false},
    {"Gardown", "a.gd", true, true, "", false},
    {"Atlas", "a.bna", true, true, "", false},
    {"CORPSCON", "a.geo", true, false, "", false},
    {"Mapsource", "a.txt", true, true, "", false},
};

// What a read gave, to compare the reads of one file with different line ends.
std::vector<std::string> stored() {
    std::vector<std::string> v;
    for (int32_t i = 0; i <= wayp_last; ++i) {
        const WaypointRecord& w = waypoints[static_cast<size_t>(i)];
        v.push_back("W " + w.name + "|" + w.comment + "|" + std::to_string(w.lat) + "|" +
                    std::to_string(w.lon) + "|" + std::to_string(w.time) + "|" +
                    std::to_string(w.altitude) + "|" + std::to_string(w.symbol));
    }
    for (int32_t i = 0; i <= route_last; ++i)
        v.push_back("R " + routes[static_cast<size_t>(i)].name + "|" +
                    routes[static_cast<size_t>(i)].points);
    for (int32_t i = 0; i <= track_last; ++i) {
        const TrackPoint& t = track_points[static_cast<size_t>(i)];
        v.push_back("T " + std::to_string(t.lat) + "|" + std::to_string(t.lon) + "|" +
                    std::to_string(t.time) + "|" + std::to_string(t.pause) + "|" +
                    std::to_string(t.section) + "|" + t.text + "|" + std::to_string(t.alt));
    }
    return v;
}

const char* const mapsource_waypoints =
    "Grid\tLat/Lon hddd\xb0mm.mmm'\r\nDatum\tWGS 84\r\n\r\n"
    "Header\tName\tDescription\tType\tPosition\tAltitude\tDepth\tProximity\r\n\r\n"
    "Waypoint\tHOME\tnorth gate\tUser Waypoint\tN48 30.000 W8 15.000\t100 m\t\t\r\n"
    "Waypoint\tSYD\t\tUser Waypoint\tS33 54.000 E151 12.000\t\t\t\r\n"
    "Waypoint\tTOP\tsummit\tUser Waypoint\tN47 25.123 E10 59.456\t2962 m\t\t\r\n"
    "\r\nRoute\tTOUR\t\r\nRoute Waypoint\tHOME\r\nRoute Waypoint\tTOP\r\n";
const char* const mapsource_track =
    "Grid\tLat/Lon hddd\xb0mm.mmm'\r\nDatum\tWGS 84\r\n\r\n"
    "Header\tPosition\tTime\tAltitude\r\n\r\n"
    "Trackpoint\tN48 30.000 E11 15.000\t2003-07-04 12:34:56 (UTC+0)\t500 m\r\n"
    "Trackpoint\tN48 30.100 E11 15.100\t2003-07-04 12:35:56 (UTC+0)\t510 m\r\n"
    "\r\nTrackpoint\tN48 31.000 E11 16.000\t2003-07-04 13:00:00 (UTC+0)\t520 m\r\n";

class LineEnds : public ForeignFile, public ::testing::WithParamInterface<Format> {
  protected:
    void SetUp() override {
        ForeignFile::SetUp();
        const Format& f = GetParam();
        format = f.key;
        path = home.file(f.file);
    }
    // The list and the track the writers write: names with and without comments, a route.
    void fill() {
        add("HOME", 48.5, -8.25, "GARDEN GATE");
        add("SYD", -33.9, 151.2);
        add("TOP", 47.4187, 10.9909, "SUMMIT");
        waypoints[0].time = rtime(2003, 7, 4, 12, 34, 56);
        waypoints[2].altitude = 2962;
        end_batch(2);
        add_route("TOUR", "HOME$TOP$");
        add_point(48.5, 11.25, rtime(2003, 7, 4, 12, 34, 56), 500, -1, 1, "start");
        add_point(48.501, 11.251, rtime(2003, 7, 4, 12, 35, 56), 510);
        add_point(48.51, 11.26, rtime(2003, 7, 4, 13, 0, 0), 520, -1);
    }
    void empty_stores() {
        clear_list();
        track_store_reset();
    }
    // Reads the file into empty stores; fails on any message but the datum warning and the
    // warning that names are cut to the receiver's length (StreetAtlas texts are long names).
    std::vector<std::string> read(bool track) {
        empty_stores();
        for (int i = 0; i < 3; ++i) dialogs_expect_msg(id_ok);
        if (track)
            open_t();
        else
            open_w();
        const std::string cut = res_text(2035, str_int(name_length_max));
        for (const DialogQuestion& q : dialogs_take_log())
            if (!(GetParam().datum_warning && q.prompt == res_text(2990)) &&
                q.prompt.rfind(cut, 0) != 0)
                ADD_FAILURE() << q.prompt;
        dialogs_reset();
        return stored();
    }
    // The CR LF file of one kind as the format's writer (or gpsbabel, for the Mapsource text)
    // writes it.
    std::string written(bool track) {
        const Format& f = GetParam();
        if (std::string(f.key) == "Mapsource") return track ? mapsource_track : mapsource_waypoints;
        fill();
        if (*f.version) dialogs_expect_input(f.version);
        const std::string ok =
            track ? save_t() : save_w(std::string(f.key) == "CORPSCON" ? "W" : "WR");
        EXPECT_EQ(ok, "OK");
        dialogs_take_log();
        return read_all(path);
    }
};

}  // namespace

TEST_P(LineEnds, EveryLineEndAndAByteOrderMarkReadAlike) {
    const Format& f = GetParam();
    for (bool track : {false, true}) {
        if (track ? !f.track : !f.waypoints) continue;
        SCOPED_TRACE(track ? "track" : "waypoints");
        const std::string crlf = written(track);
        ASSERT_NE(crlf.find("\r\n"), std::string::npos);
        write_all(path, crlf);
        const std::vector<std::string> want = read(track);
        ASSERT_GE(want.size(), 3u);
        for (Ends e : {Ends::lf, Ends::cr, Ends::mixed, Ends::bom}) {
            SCOPED_TRACE(ends_name(e));
            write_all(path, with_ends(crlf, e));
            EXPECT_EQ(read(track), want);
        }
        empty_stores();
        form1()->posform->SetListIndex(0);
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, LineEnds, ::testing::ValuesIn(formats),
                         [](const ::testing::TestParamInfo<Format>& i) {
                             std::string n = i.param.key;
                             n += std::string("_") + datei_ext(i.param.file).substr(1);
                             for (char& c : n)
                                 if (c == '+') c = 'P';
                             return n;
                         });
