// Magellan transfer sentences as tables, and the Magellan downloads and uploads of our link
// against the simulated receiver.
#include <gtest/gtest.h>

#include <cmath>

#include "receiver/magellan_link.h"
#include "receiver/magellan_xfer.h"

namespace {

int32_t semi_dm(int deg, double minutes) {
    return static_cast<int32_t>(std::lround((deg + minutes / 60) * 2147483648.0 / 180));
}

TEST(MagellanSentences, WaypointLinesAsWritten) {
    WaypointRecord w;
    w.name = "HOME";
    w.comment = "Haus";
    w.lat = semi_dm(48, 7.038);
    w.lon = semi_dm(11, 31.0);
    w.altitude = 520;
    w.symbol = 2;
    EXPECT_EQ(mag_wpl(w, w.name), "WPL,4807.038,N,01131.000,E,520,M,HOME,HAUS,c");
    w.altitude = -32768;
    w.symbol = 24;  // beyond the icon letters: the sentence ends with the comment
    EXPECT_EQ(mag_wpl(w, w.name), "WPL,4807.038,N,01131.000,E,,,HOME,HAUS");
    EXPECT_EQ(mag_position(-semi_dm(8, 30), -semi_dm(0, 30)), "0830.000,S,00030.000,W");
    // Minutes that round up to 60 carry into the degrees.
    EXPECT_EQ(mag_position(semi_dm(9, 59.99995), 0), "1000.000,N,00000.000,E");
}

TEST(MagellanSentences, RoutesGoTwoPointsASentence) {
    EXPECT_EQ(mag_rte({"A", "B", "C", "D", "E"}, 3),
              (std::vector<std::string>{"RTE,3,1,c,03,A,B", "RTE,3,2,c,03,C,D", "RTE,3,3,c,03,E"}));
    EXPECT_EQ(mag_rte({"A"}, 3), std::vector<std::string>{"RTE,1,1,c,03,A"});
}

// A sentence carries printable ASCII only: what cannot stand in a field becomes "-", the letters
// of the receiver-safe rule their one letter, in either case; the length stays.
TEST(MagellanSentences, FieldTextIsPrintableAscii) {
    const struct {
        const char* text;
        const char* sent;
    } cases[] = {
        {"CAMP\xD1N", "CAMP-N"},                      // Ñ
        {"\xC4\xD6\xDC\xDF\xC5\xD8\xC6", "AOUSAOA"},  // Ä Ö Ü ß Å Ø Æ
        {"B\xE4r \xF8st", "BAr Ost"},                 // ä ø: one upper-case letter
        {"caf\xE9 \x80\xA0\xFF", "caf- ---"},         // é, the euro sign, NBSP, ÿ
        {"A,B*C$D\tE\x7F", "A-B-C-D-E-"},
        {"Plain name 1", "Plain name 1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(mag_field_text(c.text), c.sent) << c.text;
        for (const char ch : mag_field_text(c.text)) EXPECT_TRUE(ch >= 0x20 && ch < 0x7F) << c.text;
    }
}

// The unit keeps one waypoint per name: a name changed for the sentence (or a tagged waypoint's
// bare name) that another waypoint of the list goes by, as the unit holds names (in upper case),
// is counted on as the list counts names, within the receiver's name length; names that go as
// they stand keep theirs, whatever the order (of two that differ in case only, the first), and a
// route point goes by its waypoint's name.
TEST(MagellanSentences, NamesThatWouldGoTwiceAreCountedOn) {
    struct Wpt {
        const char* name;
        const char* comment;
    };
    struct Sent {
        const char* full;
        const char* name;
        bool changed;
    };
    const struct {
        const char* what;
        std::vector<Wpt> list;
        size_t lim;
        std::vector<Sent> sent;
    } cases[] = {
        {"changed into another's name",
         {{"A,B", ""}, {"A-B", ""}},
         10,
         {{"A,B", "A-B2", true}, {"A-B", "A-B", false}}},
        {"the other one first",
         {{"A-B", ""}, {"A,B", ""}},
         10,
         {{"A,B", "A-B2", true}, {"A-B", "A-B", false}}},
        {"two changed into one",
         {{"A,B", ""}, {"A*B", ""}},
         10,
         {{"A,B", "A-B", true}, {"A*B", "A-B2", true}}},
        {"the count taken too",
         {{"A,B", ""}, {"A-B", ""}, {"A-B2", ""}},
         10,
         {{"A,B", "A-B3", true}, {"A-B2", "A-B2", false}}},
        {"beyond ASCII",
         {{"CAMP\xD1N", ""}, {"CAMP-N", ""}},
         10,
         {{"CAMP\xD1N", "CAMP-N2", true}, {"CAMP-N", "CAMP-N", false}}},
        {"a number counted up", {{"P*1", ""}, {"P-1", ""}}, 10, {{"P*1", "P-2", true}}},
        {"within the name length", {{"A,B", ""}, {"A-B", ""}}, 3, {{"A,B", "A-2", true}}},
        {"a name longer than the length",
         {{"LONG,NAME", ""}, {"LONG-NAME", ""}},
         6,
         {{"LONG,NAME", "LONG-NAM2", true}}},
        {"tagged twins",
         {{"HUT", "@AB tag"}, {"HUT", "@XY other"}, {"HUT", ""}},
         10,
         {{"HUT@AB ", "HUT2", true}, {"HUT@XY ", "HUT3", true}, {"HUT", "HUT", false}}},
        {"a tag alone", {{"HUT", "@AB tag"}}, 10, {{"HUT@AB ", "HUT", false}}},
        {"no name changed",
         {{"HOME", ""}, {"WORK", "Office"}},
         10,
         {{"HOME", "HOME", false}, {"WORK", "WORK", false}}},
        // A route point no waypoint has goes as the sentence can carry it.
        {"a route point without waypoint", {{"HOME", ""}}, 10, {{"GONE,1", "GONE-1", true}}},
        // The unit holds names in upper case: names are one to it when they differ in case only.
        {"changed into another's name in another case",
         {{"M\xFCller", ""}, {"Muller", ""}},
         10,
         {{"M\xFCller", "MUller2", true}, {"Muller", "Muller", false}}},
        {"the other one first, in upper case",
         {{"MULLER", ""}, {"M\xFCller", ""}},
         10,
         {{"M\xFCller", "MUller2", true}, {"MULLER", "MULLER", false}}},
        {"case only: the first keeps its name",
         {{"Hut", ""}, {"HUT", ""}, {"hut2", ""}},
         10,
         {{"Hut", "Hut", false}, {"HUT", "HUT3", true}, {"hut2", "hut2", false}}},
    };
    for (const auto& c : cases) {
        std::vector<WaypointRecord> list;
        for (const Wpt& w : c.list) {
            WaypointRecord r;
            r.name = w.name;
            r.comment = w.comment;
            list.push_back(r);
        }
        const MagNames names = mag_names_sent(list, c.lim);
        for (const Sent& s : c.sent) {
            const MagNameSent got = mag_name_sent(names, s.full);
            EXPECT_EQ(got.name, s.name) << c.what << ": " << s.full;
            EXPECT_EQ(got.changed, s.changed) << c.what << ": " << s.full;
        }
    }
}

// A name made up for the unit (changed for the sentence, counted on) goes past the names the unit
// holds, as it holds them (upper case), but for its waypoint at the very place the sentence
// carries (to a thousandth of a minute): the one an earlier upload sent so. A name the user gave
// goes as it stands and replaces its namesake, a tagged waypoint's bare name too.
TEST(MagellanSentences, NamesMadeUpGoPastTheNamesTheUnitHolds) {
    struct Wpt {
        const char* name;
        const char* comment;
        double minutes;  // of the latitude 46 N (at 8 E)
    };
    struct Held {
        const char* name;  // as the unit holds it
        double minutes;
    };
    struct Sent {
        const char* full;
        const char* name;
        bool changed;
    };
    const struct Case {
        const char* what;
        std::vector<Wpt> list;
        std::vector<Held> held;
        std::vector<Sent> sent;
    } cases[] = {
        {"counted past a name held elsewhere",
         {{"Hut", "", 30}, {"HUT", "", 30.6}, {"hut", "", 31.2}},
         {{"HUT2", 0}},
         {{"Hut", "Hut", false}, {"HUT", "HUT3", true}, {"hut", "hut4", true}}},
        {"the unit's waypoint at the very place",
         {{"Hut", "", 30}, {"HUT", "", 30.6}},
         {{"HUT2", 30.6}},
         {{"HUT", "HUT2", true}}},
        {"the very place as the sentence carries it",
         {{"Hut", "", 30}, {"HUT", "", 30.60004}},
         {{"HUT2", 30.6}},
         {{"HUT", "HUT2", true}}},
        {"a thousandth of a minute away",
         {{"Hut", "", 30}, {"HUT", "", 30.601}},
         {{"HUT2", 30.6}},
         {{"HUT", "HUT3", true}}},
        {"a character replaced",
         {{"CAMP,N", "", 30}},
         {{"CAMP-N", 0}, {"CAMP-N2", 0}},
         {{"CAMP,N", "CAMP-N3", true}}},
        {"an umlaut, held in upper case",
         {{"M\xFCller", "", 30}},
         {{"MULLER", 0}},
         {{"M\xFCller", "MUller2", true}}},
        {"the user's names replace their namesakes",
         {{"HOME", "", 30}, {"Work", "", 30.6}, {"HUT", "@AB tag", 31.2}},
         {{"HOME", 0}, {"WORK", 0}, {"HUT", 0}},
         {{"HOME", "HOME", false}, {"Work", "Work", false}, {"HUT@AB ", "HUT", false}}},
        {"tagged twins",
         {{"HUT", "@AB tag", 30}, {"HUT", "@XY other", 30.6}},
         {{"HUT2", 0}},
         {{"HUT@AB ", "HUT", false}, {"HUT@XY ", "HUT3", true}}},
        {"a list's own name is no place of the unit's",
         {{"Hut", "", 30}, {"HUT", "", 30.6}, {"HUT3", "", 31.2}},
         {{"HUT2", 0}},
         {{"HUT", "HUT4", true}, {"HUT3", "HUT3", false}}},
    };
    const int32_t east = semi_dm(8, 0);
    for (const Case& c : cases) {
        std::vector<WaypointRecord> list;
        for (const Wpt& w : c.list) {
            WaypointRecord r;
            r.name = w.name;
            r.comment = w.comment;
            r.lat = semi_dm(46, w.minutes);
            r.lon = east;
            list.push_back(r);
        }
        UnitHeldNames unit;
        for (const Held& h : c.held) unit.hold(h.name, mag_place(semi_dm(46, h.minutes), east));
        unit.all_known();
        const MagNames names = mag_names_sent(list, 10, unit);
        for (const Sent& s : c.sent) {
            const MagNameSent got = mag_name_sent(names, s.full);
            EXPECT_EQ(got.name, s.name) << c.what << ": " << s.full;
            EXPECT_EQ(got.changed, s.changed) << c.what << ": " << s.full;
        }
    }
}

TEST(MagellanSentences, TrackPointsWithAndWithoutAltitude) {
    TrackPoint p;
    p.lat = semi_dm(48, 7.038);
    p.lon = semi_dm(11, 31);
    EXPECT_EQ(mag_trk(p), "TRK,4807.038,N,01131.000,E,,,,A");
    p.alt = 12;
    EXPECT_EQ(mag_trk(p), "TRK,4807.038,N,01131.000,E,12,M,,A");
}

TEST(MagellanSentences, WaypointLinesAsRead) {
    struct Case {
        const char* line;
        int32_t lat, lon;
        int16_t alt;
        const char* name;
        const char* comment;
        int16_t symbol;
    } cases[] = {
        {"$PMGNWPL,4807.038,N,01131.000,W,0000123,F,HOME,Haus,c*5A", semi_dm(48, 7.038),
         -semi_dm(11, 31), 37, "HOME", "Haus", 2},
        {"$PMGNWPL,4807.038,S,01131.000,E,,M,AA,,a*00", -semi_dm(48, 7.038), semi_dm(11, 31),
         -32768, "AA", "", 0},
        {"$GPWPL,4807.038,N,01131.000,E,WORK*11", semi_dm(48, 7.038), semi_dm(11, 31), -32768,
         "WORK", "", 0},
        // The NMEA waypoint sentence of a unit that names itself by another talker.
        {"$GNWPL,3352.100,S,15112.500,E,QUAY*51", -semi_dm(33, 52.1), semi_dm(151, 12.5), -32768,
         "QUAY", "", 0},
        {"$BDWPL,0000.000,N,00000.000,E,ZERO*58", 0, 0, -32768, "ZERO", "", 0},
    };
    for (const Case& c : cases) {
        WaypointInput w;
        ASSERT_TRUE(mag_wpl_read(c.line, w)) << c.line;
        EXPECT_EQ(w.lat, c.lat) << c.line;
        EXPECT_EQ(w.lon, c.lon) << c.line;
        EXPECT_EQ(w.altitude, c.alt) << c.line;
        EXPECT_EQ(w.name, c.name) << c.line;
        EXPECT_EQ(w.comment, c.comment) << c.line;
        EXPECT_EQ(w.symbol, c.symbol) << c.line;
    }
    WaypointInput w;
    EXPECT_FALSE(mag_wpl_read("$PMGNCMD,END*3D", w));
    EXPECT_FALSE(mag_wpl_read("$PGWPL,4807.038,N,01131.000,E,MAKER*00", w));  // no talker
    // The wait of a download finds the waypoint sentence of any talker among other lines.
    EXPECT_EQ(mag_nmea_wpl_find("$GPGGA,1*00\r\n$GNWPL,4807.038,N,01131.000,E,A*00\r\n"), 13u);
    EXPECT_EQ(mag_nmea_wpl_find("$PMGNCMD,END*3D\r\n$PMGNWPL,4807.038,N*00"), std::string::npos);
}

}  // namespace
