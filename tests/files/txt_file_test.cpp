// The own text format: line rules as tables, hand-made files read, and write-then-read round
// trips of waypoints, routes and tracks.
#include <QLineEdit>

#include "app/posform_choice.h"
#include "files/selfil.h"
#include "files/txt_codec.h"
#include "fmt_fixture.h"
#include "frame/settings.h"
#include "platform/text.h"
#include "tracks/track_store.h"

namespace {
class TxtFile : public FmtFile {
  protected:
    void SetUp() override {
        FmtFile::SetUp();
        ComboBox* t = selfil()->Trenn;
        while (t->ListCount() < 3) t->AddItem("sep");
        t->SetListIndex(1);  // ";"
        path = home.file("list.txt");
    }
    void TearDown() override {
        selfil()->Trenn->SetListIndex(0);
        FmtFile::TearDown();
    }
    void sep(int index) { selfil()->Trenn->SetListIndex(index); }
    std::string save_txt(const std::string& letters) { return save(path, letters, "Pelmora"); }
    void open_txt(const std::string& file) { open(file, "Pelmora"); }
    std::string save_track(const std::string& letters = "") {
        return FmtFile::save_track(path, "Pelmora", letters);
    }
    void open_track(const std::string& file) { FmtFile::open_track(file, "Pelmora"); }
    std::string path;
};

std::string row_name(const testing::TestParamInfo<int>& i) {
    return "format" + std::to_string(i.param);
}
}  // namespace

TEST(TxtCodec, FieldsAreLaidOutAsTheLayoutSays) {
    EXPECT_EQ(txt_coord_field("N 47.12346\xb0"), "N 47.12346\xb0 ");  // the degree sign is one
    EXPECT_EQ(txt_coord_field("W122\xb0"
                              "30'00.0\"xyz"),
              "W122\xb0"
              "30'00.0");
    EXPECT_EQ(txt_number_item(259), " 259 ");
    EXPECT_EQ(txt_number_item(-5), "-5 ");
    EXPECT_EQ(txt_alt_item(-32768, ';'), "");
    EXPECT_EQ(txt_alt_item(-12, ';'), ";-12");
    EXPECT_EQ(txt_field_safe("a;b\r\nc,d", ';'), "a-b--c,d");
    EXPECT_EQ(txt_pad("45", 3) + "\xb0", "45 \xb0");
    EXPECT_EQ(txt_point_flag(1, true), 3);
    EXPECT_EQ(txt_point_flag(4, true), 9);
    EXPECT_EQ(txt_point_flag(3, false), 6);
    struct {
        const char* line;
        char sep;
    } seps[] = {{"a;b\tc,d", '\t'}, {"a,b;c", ';'}, {"a,b", ','}, {"abc def", 0}};
    for (auto& s : seps) EXPECT_EQ(txt_detect_sep(s.line), s.sep) << s.line;
}

TEST(TxtCodec, HeadLinesFindTheirPositionFormat) {
    std::vector<std::string> e = {
        "hddd.ddddd\xb0", "hddd\xb0mm.mmm'", "hddd\xb0mm'ss.s\"", "UTM", "MGRS", "Grid"};
    struct {
        const char* head;
        int index;
    } rows[] = {{"Waypoints hddd.ddddd WGS 84", 0},
                {"Track hddd\xb0mm.mmm' WGS 84", 1},
                {"Waypoints hddd\xb0mm'ss.s\" Potsdam", 2},
                {"Waypoints UTM WGS 84", 3},
                {"Waypoints hddd WGS 84", -1},
                {"Waypoints utm WGS 84", -1}};
    for (auto& r : rows) EXPECT_EQ(txt_find_posform(e, r.head), r.index) << r.head;
}

TEST(TxtCodec, CoordinatesAreCutInTheOrderTheFormatWrites) {
    std::string rest = "n 47.1;e 8.2;rest";
    TxtCoords c = txt_cut_coords(rest, 0, ';');
    EXPECT_EQ(c.north, "N 47.1");
    EXPECT_EQ(c.east, "E 8.2");
    EXPECT_EQ(rest, "rest");
    rest = "E 8.2;N 47.1;";  // a hand-made file with the longitude first
    c = txt_cut_coords(rest, 1, ';');
    EXPECT_EQ(c.north, "N 47.1");
    EXPECT_EQ(c.east, "E 8.2");
    rest = "32t;500000;5200000;x";
    c = txt_cut_coords(rest, 3, ';');
    EXPECT_EQ(c.zone, "32T");
    EXPECT_EQ(c.east, "500000");
    EXPECT_EQ(c.north, "5200000");
}

// A time field that is neither a number nor a date gives no value (the line is read without its
// time and named); one beyond the receiver time's range is an overflow.
TEST(TxtCodec, TrackTimesReadAsNumbersOrDates) {
    EXPECT_EQ(txt_track_time(" 0 "), 0);
    EXPECT_EQ(txt_track_time(""), 0);
    EXPECT_EQ(txt_track_time(" 2147483647 "), 0);
    EXPECT_EQ(txt_track_time(" 100.5 "), std::nullopt);  // "." makes it a date, and this is none
    EXPECT_EQ(txt_track_time(" 12 o'clock "), std::nullopt);
    EXPECT_THROW(txt_track_time(" 3000000000 "), OverflowFault);
}

TEST(TxtCodec, DateTimesAreReadInTheUsersNotationFromTheReceiverEpoch) {
    struct {
        const char* locale;
        const char* field;
        int32_t time;  // -1: no date (the line is read without its time)
    } rows[] = {
        {"de_DE", "31.12.1989 00:00:10", 10},
        {"de_DE", "1.1.1990", 86400},
        {"de_DE", "31.2.1990", -1},
        {"en_US", "12.31.1989 00:00:10", 10},  // the short date's order, month first
        {"en_US", "1.2.1990", 86400 * 2},
        {"en_US", "31.12.1989 00:00:10", -1},
        {"en_US", "1.2.1990 1:00:00 PM", 86400 * 2 + 13 * 3600},
        {"en_GB", "1.2.1990", 86400 * 32},
        {"en_US", "1990.01.02", 86400 * 2},  // a four-digit year first is year, month, day
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.locale) + " " + r.field);
        LocaleScope loc(r.locale);
        if (r.time < 0)
            EXPECT_EQ(txt_track_time(r.field), std::nullopt);
        else
            EXPECT_EQ(txt_track_time(r.field), r.time);
    }
}

TEST_F(TxtFile, WaypointsAndRoutesWrittenReadBackWithEveryField) {
    form1()->posform->SetListIndex(1);
    add("ALPHA", 47.1, 8.1, "@ABC first;note");
    add("BRAVO", 47.2, 8.2, "second");
    add("CHARLY", -33.5, -70.25);
    waypoints[1].altitude = 512;
    waypoints[1].symbol = 18;
    waypoints[1].display = 2;
    waypoints[1].time = 123456;
    waypoints[2].time = -77;
    end_batch(1);
    add_route("TOUR", "ALPHA@ABC$BRAVO$CHARLY$");
    routes[0].speeds = "$6.0$$";
    add_route("B;AD", "CHARLY$ALPHA@ABC$");
    EXPECT_EQ(save_txt("WR"), "OK");
    EXPECT_EQ(op2()->anz_text(), "3 waypoints, 2 routes written");
    std::string text = read_all(path);
    std::vector<std::string> l = lines_of(text);
    ASSERT_GE(l.size(), 6u);
    EXPECT_EQ(l[0], "Waypoints " + form1()->posform->Text() + " WGS 84");
    EXPECT_EQ(text.find('\n'), text.find("\r\n") + 1);  // CR LF
    // The separator inside the comment became "-" in the row, so the row keeps its fields.
    EXPECT_EQ(l[2].substr(0, 24), "ALPHA ;@ABC first-note;N");
    EXPECT_EQ(feld_anz(l[3], ';'), 7);  // BRAVO has an altitude field
    EXPECT_EQ(l[3].substr(l[3].size() - 4), ";512");
    EXPECT_EQ(feld_anz(l[4], ';'), 6);  // CHARLY none
    EXPECT_NE(text.find("\r\n\r\nRoute 01;TOUR            \r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\nRoute 02;B-AD            \r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\n<end>"), std::string::npos);

    std::vector<WaypointRecord> before = waypoints;
    clear_list();
    form1()->posform->SetListIndex(0);
    open_txt(path);
    EXPECT_EQ(form1()->posform->ListIndex(), 1);  // the file's format stays chosen
    ASSERT_EQ(wayp_last, 2);
    EXPECT_EQ(names(), (std::vector<std::string>{"ALPHA", "BRAVO", "CHARLY"}));
    for (int i = 0; i < 3; ++i) {
        const WaypointRecord& a = before[static_cast<size_t>(i)];
        const WaypointRecord& b = waypoints[static_cast<size_t>(i)];
        SCOPED_TRACE(a.name);
        // hddd mm.mmm' holds 1/1000 minute: about 1.9 m, 2^31/180/60000 semicircles
        EXPECT_NEAR(a.lat, b.lat, 200);
        EXPECT_NEAR(a.lon, b.lon, 200);
        EXPECT_EQ(a.time, b.time);
        EXPECT_EQ(a.altitude, b.altitude);
        EXPECT_EQ(a.symbol, b.symbol);
        EXPECT_EQ(a.display, b.display);
    }
    EXPECT_EQ(waypoints[0].comment, "@ABC FIRST-NOTE");
    ASSERT_EQ(route_last, 1);
    EXPECT_EQ(routes[0].points, "ALPHA@ABC$BRAVO$CHARLY$");
    EXPECT_EQ(routes[1].points, "CHARLY$ALPHA@ABC$");
    EXPECT_EQ(trim_blanks(routes[1].name), "B-AD");
}

TEST_F(TxtFile, AHandMadeFileReadsNamesRoutesAndMissingAltitudes) {
    write_all(path,
              "Waypoints hddd.ddddd\xb0 WGS 84\r\n"
              "      ;     ;Latitude    ;Longitude   ; Time    ;Symbol;Alt\r\n"
              "wp 1  ;@abc note;N 47.50000\xb0;E 008.25000\xb0; 0 ; 259 ;431\r\n"
              "two   ;     ;E 009.00000\xb0;S 10.00000\xb0; 99 ; 3 \r\n"
              "\r\n"
              "Route;R1;two\r\n"
              "Route 02;LONG\r\n"
              "two\r\nwp 1;@abc\r\n<end>;;;Summ;\r\n"
              "      ;  ;            ;Direct    ;1\r\n");
    open_txt(path);
    ASSERT_EQ(wayp_last, 1);
    EXPECT_EQ(waypoints[0].name, "WP-1");
    EXPECT_EQ(waypoints[0].comment, "@ABC NOTE");
    EXPECT_EQ(waypoints[0].altitude, 431);
    EXPECT_EQ(waypoints[0].symbol, 3);
    EXPECT_EQ(waypoints[0].display, 1);
    EXPECT_NEAR(waypoints[0].lat, semi(47.5), 120);
    EXPECT_EQ(waypoints[1].altitude, -32768);
    EXPECT_EQ(waypoints[1].time, 99);
    EXPECT_NEAR(waypoints[1].lat, semi(-10), 120);  // longitude first, found by its "S"
    EXPECT_NEAR(waypoints[1].lon, semi(9), 120);
    ASSERT_EQ(route_last, 1);
    EXPECT_EQ(routes[0].points, "TWO$");
    EXPECT_EQ(routes[1].points, "TWO$WP-1@ABC$");  // leg names pass the waypoint filter
}

TEST_F(TxtFile, ForeignHeadsAndCaseAreRefused) {
    write_all(path, "waypoints UTM WGS 84\r\nA;B;1;2\r\n");
    dialogs_expect_msg(id_ok);
    open_txt(path);
    EXPECT_EQ(dialogs_take_log().at(0).prompt, res_text(2430));
    EXPECT_EQ(wayp_last, -1);
    write_all(path, "Waypoints nothing known WGS 84\r\nA;;N 1\xb0;E 1\xb0; 0 ; 0 \r\n");
    dialogs_expect_msg(id_cancel);
    open_txt(path);
    EXPECT_EQ(dialogs_take_log().at(0).prompt, res_text(2440));
    EXPECT_EQ(wayp_last, -1);
    write_all(path, "track UTM WGS 84\r\n");
    dialogs_expect_msg(id_ok);
    open_track(path);
    EXPECT_EQ(dialogs_take_log().at(0).prompt, res_text(2430));
    EXPECT_EQ(track_last, -1);
}

class TxtTrackFormats : public TxtFile, public testing::WithParamInterface<int> {};

TEST_P(TxtTrackFormats, ATrackWrittenReadsBackWithFlagsTextsAndAltitudes) {
    form1()->posform->SetListIndex(GetParam());
    sep(GetParam() == 3 ? 0 : 2);
    struct {
        double lat, lon;
        int32_t time;
        int16_t pause, section, alt;
        const char* text;
    } pts[] = {{47.1, 8.1, 1000, -1, 1, 400, "start, here"},
               {47.11, 8.12, 1010, 0, 1, -32768, ""},
               {47.12, 8.13, 0, -1, 4, -5, "x"},
               {47.13, 8.14, 1030, 0, 3, 1200, ""}};
    for (auto& p : pts) {
        TrackPoint t;
        t.lat = semi(p.lat);
        t.lon = semi(p.lon);
        t.time = p.time;
        t.pause = p.pause;
        t.section = p.section;
        t.alt = p.alt;
        t.text = p.text;
        track_append(t);
    }
    EXPECT_EQ(save_track(), "OK");
    EXPECT_EQ(op2()->anz_text(), "4 track points written");
    std::vector<std::string> l = lines_of(read_all(path));
    ASSERT_EQ(l.size(), 6u);
    EXPECT_EQ(l[0], "Track " + form1()->posform->Text() + " WGS 84");
    std::vector<TrackPoint> before(track_points.begin(), track_points.begin() + 4);
    track_clear();
    open_track(path);
    for (auto& q : dialogs_take_log()) ADD_FAILURE() << q.prompt;
    ASSERT_EQ(track_last, 3);
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(track_points[i].lat, before[i].lat, 200);
        EXPECT_NEAR(track_points[i].lon, before[i].lon, 200);
        EXPECT_EQ(track_points[i].time, before[i].time);
        EXPECT_EQ(track_points[i].pause, before[i].pause);
        EXPECT_EQ(track_points[i].section, before[i].section);
        EXPECT_EQ(track_points[i].alt, before[i].alt);
    }
    // A separator inside the text became "-"; a comma survives a Tab-separated file.
    EXPECT_EQ(track_points[0].text, GetParam() == 3 ? "start, here" : "start- here");
    EXPECT_EQ(track_points[2].text, "x");
}
INSTANTIATE_TEST_SUITE_P(Formats, TxtTrackFormats, testing::Values(0, 1, 2, 3), row_name);

TEST_F(TxtFile, TrackRowsAreRecognisedByTheirThirdField) {
    write_all(path,
              "Track hddd.ddddd\xb0 WGS 84\r\n"
              "Latitude    ,Longitude   , Time     , Flag,Descr.,Alt\r\n"
              "abc,def\r\n"
              "N 47.00000\xb0,E 008.00000\xb0, 0 , 0 ,\r\n"
              "N 47.00100\xb0,E 008.00100\xb0, 2147483647 , 7 , a ,12\r\n");
    TrackPoint t;
    t.time = 5;
    track_append(t);  // appended to an existing track
    open_track(path);
    ASSERT_EQ(track_last, 2);
    EXPECT_EQ(track_points[1].pause, -1);  // the first point of the file, flag 0
    EXPECT_EQ(track_points[1].section, 1);
    EXPECT_EQ(track_points[1].alt, -32768);
    EXPECT_EQ(track_points[2].time, 0);
    EXPECT_EQ(track_points[2].pause, -1);
    EXPECT_EQ(track_points[2].section, 3);
    EXPECT_EQ(track_points[2].text, "a");
    EXPECT_EQ(track_points[2].alt, 12);
}

// A flag whose section part lies outside 0..7 enters the track as the nearest section mark,
// with one message for the file; the track then saves to an own track file and reads back whole.
TEST_F(TxtFile, SectionMarksOutsideTheirRangeAreBroughtIntoItWithAMessage) {
    write_all(path,
              "Track hddd.ddddd\xb0 WGS 84\r\n"
              "Latitude    ,Longitude   , Time     , Flag,Descr.,Alt\r\n"
              "N 47.00000\xb0,E 008.00000\xb0, 0 , 0 ,\r\n"
              "N 47.00100\xb0,E 008.00100\xb0, 0 , 19 , ,\r\n"
              "N 47.00200\xb0,E 008.00200\xb0, 0 , 131076 , ,\r\n"
              "N 47.00300\xb0,E 008.00300\xb0, 0 , -7 , ,\r\n"
              "N 47.00400\xb0,E 008.00400\xb0, 0 , 14 , ,\r\n");
    dialogs_expect_msg(id_ok);
    open_track(path);
    std::vector<std::string> prompts;
    for (const DialogQuestion& q : dialogs_take_log()) prompts.push_back(q.prompt);
    EXPECT_EQ(prompts, std::vector<std::string>{res_text(5736, "3")});
    ASSERT_EQ(track_last, 4);
    std::vector<int16_t> sections, pauses;
    for (int i = 0; i <= 4; ++i) {
        sections.push_back(track_points[static_cast<size_t>(i)].section);
        pauses.push_back(track_points[static_cast<size_t>(i)].pause);
    }
    EXPECT_EQ(sections, (std::vector<int16_t>{1, 7, 7, 0, 7}));
    EXPECT_EQ(pauses, (std::vector<int16_t>{-1, -1, 0, -1, 0}));
    const std::string t = home.file("back.t");
    EXPECT_EQ(FmtFile::save_track(t, "Track"), "OK");
    track_clear();
    FmtFile::open_track(t, "Track");
    EXPECT_TRUE(dialogs_take_log().empty());
    EXPECT_EQ(track_last, 4);
}

// Every waypoint and every route point the writer writes comes back as the same waypoint: a
// name beginning with "Route" stays a waypoint (it was read as a route line, the waypoint lost
// and an empty route made of its comment), one beginning with "<" stays a route point (it
// ended its route block), a waypoint without a name is read (its row was passed over as a
// column line), and two names that the receiver-safe filter makes equal keep their own
// waypoints in every route (the rename list sent both points to the second waypoint).
TEST_F(TxtFile, EveryWaypointAndRoutePointReadsBackAsTheSameWaypoint) {
    struct Place {
        const char* name;
        double lat, lon;
        const char* comment;
    };
    const Place places[] = {{"Route66", 35.1, -110.5, "mother road"},
                            {"<ABC", 47.5, 8.5, ""},
                            {"Home", 48.1, 11.5, ""},
                            {"HOME", 48.2, 11.6, ""},
                            {"A,B", 10.5, 20.5, "@TAG x"},
                            {"A;B", -10.5, -20.5, ""},
                            {"", -33.5, 151.25, "no name"}};
    name_length_max = 10;
    for (const Place& p : places) add(p.name, p.lat, p.lon, p.comment);
    end_batch(1);
    auto full = [&](const Place& p) {
        return std::string(p.name) + (p.comment[0] == '@' ? std::string(p.comment, 4) : "");
    };
    ASSERT_EQ(wayp_last, 6);
    add_route("FIRST", full(places[0]) + "$" + full(places[1]) + "$" + full(places[2]) + "$");
    add_route("SECOND", full(places[3]) + "$" + full(places[4]) + "$" + full(places[5]) + "$" +
                            full(places[6]) + "$" + full(places[2]) + "$");
    const std::vector<std::vector<int>> legs = {{0, 1, 2}, {3, 4, 5, 6, 2}};
    ASSERT_EQ(save_txt("WR"), "OK");
    // "Home" reads back as "HOME", which the file holds already: the writer counts it on, and
    // tells so once with every name that reads back otherwise ("A,B" and "A;B" differ by the
    // name tag of the first). The read then asks nothing.
    std::vector<DialogQuestion> told = dialogs_take_log();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].prompt.find("Home  ->  HOME2"), std::string::npos) << told[0].prompt;
    EXPECT_NE(told[0].prompt.find("A;B  ->  A-B"), std::string::npos) << told[0].prompt;
    clear_list();
    open_txt(path);
    for (auto& q : dialogs_take_log()) ADD_FAILURE() << q.prompt;
    ASSERT_EQ(wayp_last, 6);
    // Each waypoint back at its place, "ROUTE66" and "-ABC" under their filtered names.
    auto at = [](double lat, double lon) {
        for (int32_t i = 0; i <= wayp_last; ++i)
            if (std::abs(waypoints[static_cast<size_t>(i)].lat - semi(lat)) < 200 &&
                std::abs(waypoints[static_cast<size_t>(i)].lon - semi(lon)) < 200)
                return i;
        return -1;
    };
    for (const Place& p : places) EXPECT_GE(at(p.lat, p.lon), 0) << p.name;
    EXPECT_EQ(waypoints[static_cast<size_t>(at(35.1, -110.5))].name, "ROUTE66");
    EXPECT_EQ(waypoints[static_cast<size_t>(at(47.5, 8.5))].name, "-ABC");
    EXPECT_EQ(waypoints[static_cast<size_t>(at(48.1, 11.5))].name, "HOME2");
    EXPECT_EQ(waypoints[static_cast<size_t>(at(-33.5, 151.25))].name, "");
    ASSERT_EQ(route_last, 1);
    for (int r = 0; r < 2; ++r) {
        SCOPED_TRACE(r);
        std::vector<std::string> pts = dlist_split(routes[static_cast<size_t>(r)].points);
        ASSERT_EQ(pts.size(), legs[static_cast<size_t>(r)].size());
        for (size_t k = 0; k < pts.size(); ++k) {
            const Place& want = places[legs[static_cast<size_t>(r)][k]];
            EXPECT_EQ(pts[k], wayp_full_name(at(want.lat, want.lon))) << want.name;
        }
    }
}

// A position that the list's grid cannot give back is named when the file is written: outside
// the Swiss grid (written with an empty easting and refused on reading) or far from a user
// transverse Mercator grid's central meridian (read back hundreds of metres or thousands of
// kilometres away without a word).
TEST_F(TxtFile, PositionsTheListsGridCannotGiveBackAreNamedWhenWriting) {
    user_grids = {UserGrid{9.0f, 0.0f, 0.9996f, 500000, 0}};
    user_grid_names = {"user grid"};
    struct Spot {
        const char* name;
        double lat, lon;
    };
    struct Case {
        int posform;
        std::vector<Spot> spots;
        const char* named;  // "" for none
    } cases[] = {
        {6, {{"BERN", 46.95, 7.44}, {"FAR", -70.25, 0.5}}, "FAR"},
        {11,
         {{"NEAR", 47.0, 10.0}, {"EAST14", 47.0, 23.0}, {"DATE", 10.0, 173.0}},
         "DATE, EAST14"},  // in the order of the list's rows
        {3, {{"UTM", 47.0, 10.0}, {"SOUTH", -70.25, 0.5}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.posform);
        clear_list();
        form1()->posform->SetListIndex(c.posform);
        for (const Spot& p : c.spots) add(p.name, p.lat, p.lon);
        end_batch(1);
        if (*c.named) dialogs_expect_msg(id_ok);
        ASSERT_EQ(save_txt("W"), "OK");
        std::vector<std::string> prompts;
        for (const DialogQuestion& q : dialogs_take_log()) prompts.push_back(q.prompt);
        if (*c.named)
            EXPECT_EQ(prompts,
                      std::vector<std::string>{res_text(2556, form1()->posform->Text(), c.named)});
        else
            EXPECT_TRUE(prompts.empty());
        // The first place reads back where it was.
        clear_list();
        dialogs_expect_msg(id_ok);  // a row refused on reading, when there is one
        open_txt(path);
        dialogs_take_log();
        dialogs_reset();
        const std::vector<std::string> back = store_names();
        const auto it = std::find(back.begin(), back.end(), c.spots[0].name);
        ASSERT_NE(it, back.end());
        const WaypointRecord& w = waypoints[static_cast<size_t>(it - back.begin())];
        EXPECT_NEAR(w.lat, semi(c.spots[0].lat), 200);
        EXPECT_NEAR(w.lon, semi(c.spots[0].lon), 200);
    }
}

// A point beyond the grids' reach (88 degrees north or south, near the pole) is written
// without coordinates (and named when writing). Reading names its row and gives its break and
// section to the next point stored (before: the row was passed over without a word, and the
// section that began there was lost). The file of tests/fixtures/files/txt was written so.
TEST_F(TxtFile, TrackRowsWithoutPositionAreNamedAndTheirFlagGoesOn) {
    form1()->posform->SetListIndex(3);
    add_point(47.0, 8.0, 1000, 400, -1, 1);
    add_point(89.0, 8.0, 1010, -32768, -1, 2);  // beyond the grid: a section begins
    add_point(88.5, 8.0, 1020);
    add_point(47.1, 8.1, 1030, 410);
    add_point(47.2, 8.2, 1040);
    add_point(-89.0, 8.2, 1050, -32768, 0, 5);
    add_point(-88.5, 8.3, 1060, -32768, -1, 0);
    add_point(47.3, 8.3, 1070);
    dialogs_expect_msg(id_ok);
    ASSERT_EQ(save_track(), "OK");
    std::vector<std::string> prompts;
    for (const DialogQuestion& q : dialogs_take_log()) prompts.push_back(q.prompt);
    EXPECT_EQ(prompts, std::vector<std::string>{
                           res_text(2556, form1()->posform->Text(), res_count(4, 2535, 2536))});
    const std::string fixture = fixture_path("files/txt/utm_polar.txt");
    for (const std::string& file : {path, fixture}) {
        SCOPED_TRACE(file);
        track_clear();
        form1()->posform->SetListIndex(0);
        dialogs_expect_msg(id_ok);
        open_track(file);
        prompts.clear();
        for (const DialogQuestion& q : dialogs_take_log()) prompts.push_back(q.prompt);
        EXPECT_EQ(
            prompts,
            (std::vector<std::string>{res_text(2541, datei_name(file),
                                               res_text(2539, "4", "5", res_text(2545)) + ", " +
                                                   res_text(2539, "8", "9", res_text(2545)))}));
        EXPECT_EQ(form1()->posform->ListIndex(), 3);
        ASSERT_EQ(track_last, 3);
        std::vector<int16_t> pauses, sections, alts;
        for (size_t i = 0; i <= 3; ++i) {
            pauses.push_back(track_points[i].pause);
            sections.push_back(track_points[i].section);
            alts.push_back(track_points[i].alt);
        }
        EXPECT_EQ(pauses, (std::vector<int16_t>{-1, -1, 0, -1}));
        EXPECT_EQ(sections, (std::vector<int16_t>{1, 2, 0, 5}));
        EXPECT_EQ(alts, (std::vector<int16_t>{400, 410, -32768, -32768}));
        EXPECT_EQ(track_points[1].time, 1030);
        EXPECT_NEAR(track_points[3].lat, semi(47.3), 200);
    }
}
