// Garmin waypoint data types: the field tables against the published record sizes, every type
// both ways, and the comment markers, proximity and time rules as tables of cases.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "frame/settings.h"
#include "frame/zeit.h"
#include "platform/helpers.h"
#include "platform/system.h"
#include "receiver/garmin_link.h"
#include "receiver/garmin_wpt.h"
#include "receiver/packet_codec.h"
#include "test_support.h"
#include "waypoints/symbols.h"

namespace {

// Turns each number into one raw byte, so NULs and values above 127 can stand in expected data.
// B({0, 0}) is two NUL bytes, where a plain literal would end at the first.
std::string B(std::initializer_list<int> v) {
    std::string s;
    for (int x : v) s += static_cast<char>(x);
    return s;
}

// A whole packet as the link delivers it (unstuffed).
std::string packet(int id, const std::string& data) {
    // The size goes into a single byte, so data must stay within 255 bytes for the packet to be
    // consistent.
    std::string p = std::string(1, '\x10') + static_cast<char>(id) + static_cast<char>(data.size()) +
                    data;
    // The sum skips the leading DLE at index 0 and covers id, size and data.
    unsigned sum = 0;
    for (size_t i = 1; i < p.size(); ++i) sum += static_cast<uint8_t>(p[i]);
    // Makes id, size, data and checksum add up to 0 modulo 256: a sum of 300 leaves 44 and gives
    // 212. The outer modulo turns 256 into 0 when the sum is already a multiple of 256.
    p += static_cast<char>((256 - sum % 256) % 256);
    return p + "\x10\x03";
}

// The four bytes these tests use for an absent distance: expected in proximity fields on encoding,
// and fed in as missing depth and proximity by d108().
const std::string none("\x51\x59\x04\x69", 4);

class GarminWpt : public ::testing::Test {
  protected:
    void SetUp() override {
        std::memset(garmin_protocols, 0, sizeof garmin_protocols);
        garmin_wpt_reset();
        write_all(prog_dir() + "/SYMBOL_3.INI", read_all(std::string(PELMORA_BINARY_DIR) +
                                                           "/data/symbol_3.ins"));
        symb_reset();
        symbol_set = 2;
        name_length_max = 10;
        alt_unit_m = 1;
        alt_unit_name = "m";
    }
    // The units are globals that D108MarkersOnReading switches to feet, so they go back to metres
    // here even when a test ends early on a failed assertion.
    void TearDown() override {
        symbol_set = 0;
        symb_reset();
        alt_unit_m = 1;
        alt_unit_name = "m";
    }
    // The default id suits most types. D4xx records are passed with 19, and the D150 class test
    // uses 30.
    WaypointInput decode(int d, const std::string& data, int id = 35) {
        return garmin_wpt_decode(packet(id, data), d);
    }
    static WaypointRecord rec(const std::string& name, const std::string& comment) {
        WaypointRecord w;
        w.name = name;
        w.comment = comment;
        w.lat = 574437002;   // 48.1493 deg
        w.lon = -137405384;  // -11.5 deg
        w.altitude = 519;
        w.proximity = 3;  // 300 m
        w.symbol = 7;     // code 7 in the large set
        w.display = 2;
        return w;
    }
};

TEST_F(GarminWpt, FixedRecordSizesAreThePublishedOnes) {
    const std::pair<int, size_t> sizes[] = {
        {100, 58},  {101, 63},  {102, 64},  {103, 60},  {104, 65},  {107, 65},  {400, 62},
        {403, 64},  {150, 115}, {151, 124}, {152, 124}, {154, 126}, {155, 127}, {450, 121},
        {105, 10},  {106, 24},  {108, 48},  {109, 52}};  // the last four: before their texts
    for (auto [d, n] : sizes) {
        EXPECT_EQ(garmin_wpt_min_size(d), n) << "D" << d;
        WaypointRecord w = rec("AB", "");
        // Bytes added by the name "AB" and an empty comment. D105 has "AB" and its NUL, 3 bytes;
        // D106 has one more empty text, 4 bytes; D108 and D109 have six texts, 3 + 5 = 8 bytes, so
        // a D108 record comes to 56.
        size_t texts = d == 105 ? 3 : d == 106 ? 4 : (d == 108 || d == 109) ? 8 : 0;
        EXPECT_EQ(garmin_wpt_encode(w, d, false).size(), n + texts) << "D" << d;
    }
}

TEST_F(GarminWpt, EveryTypeComesBackAsItWent) {
    const int types[] = {100, 101, 102, 103, 104, 105, 106, 107, 108, 109,
                         150, 151, 152, 154, 155, 400, 403, 450};
    for (int d : types) {
        WaypointRecord w = rec("HOME-1", "NEAR THE RIVER");
        WaypointInput r = decode(d, garmin_wpt_encode(w, d, false), d >= 400 ? 19 : 35);
        bool fixed6 = d != 105 && d != 106 && d != 108 && d != 109;
        EXPECT_EQ(r.name, fixed6 ? "HOME-1" : "HOME-1") << d;
        EXPECT_EQ(r.lat, w.lat) << d;
        EXPECT_EQ(r.lon, w.lon) << d;
        // D105 and D106 carry no comment, so the decoder puts the ident in its place and the text
        // sent is lost.
        bool has_comment = d != 105 && d != 106;
        EXPECT_EQ(r.comment, has_comment ? "NEAR THE RIVER" : "HOME-1") << d;
        bool prox = d == 101 || d == 102 || d == 104 || d == 107 || d == 108 || d == 109 ||
                    (d >= 151 && d <= 155) || d >= 400;
        EXPECT_EQ(r.proximity, prox ? 3 : 0) << d;
        bool symbol = d != 100 && d != 150 && d != 151 && d != 152 && d != 400 && d != 450;
        bool mode = d == 103 || d == 104 || d == 107 || d == 108 || d == 109 || d == 155 ||
                    d == 403;
        // With the large symbol set the mode travels in the D104 coding where a type has one.
        int expect_mode = !mode ? 0 : (d == 103 || d == 107 || d == 403) ? 0 : 2;
        // The display mode sits above the low byte of the symbol: D104, D108, D109 and D155 give 7
        // + 256 * 2 = 519. D103, D107 and D403 give mode 0, hence plain 7, as do the types with a
        // symbol but no mode.
        EXPECT_EQ(r.symbol, symbol ? 7 + 256 * expect_mode : 0) << d;
        // D150 and the D151-D155 family carry the altitude as whole metres.
        bool alt = d == 108 || d == 109 || d == 150 || (d >= 151 && d <= 155) || d == 450;
        if (alt) {
            EXPECT_EQ(r.altitude, 519) << d;
        }
    }
}

TEST_F(GarminWpt, NamesInFixedFieldsArePaddedCutAndMadeSafeOnReading) {
    std::string data = garmin_wpt_encode(rec("AB", ""), 100, false);
    EXPECT_EQ(data.substr(0, 6), "AB    ");
    data = garmin_wpt_encode(rec("LONGNAME", ""), 100, false);
    EXPECT_EQ(data.substr(0, 6), "LONGNA");
    // Trailing blanks are padding and are dropped, while the blank inside the name becomes a
    // hyphen.
    data.replace(0, 6, "A B   ");
    EXPECT_EQ(decode(100, data).name, "A-B");
}

TEST_F(GarminWpt, CommentField) {
    // The field is 40 bytes in each case: here 16 + 1 + 23. The underscores stand for "no comment"
    // and are read back as such below.
    EXPECT_EQ(garmin_kom_feld(""), std::string(16, '_') + '\0' + std::string(23, ' '));
    EXPECT_EQ(garmin_kom_feld(std::string(45, 'x')), std::string(40, 'X'));  // no NUL
    // Letters are raised to capitals and the sharp s becomes a single S. The literal is split
    // because the hex escape would otherwise swallow the following "e".
    EXPECT_EQ(garmin_kom_feld("Stra\xDF" "e"), "STRASE" + std::string(1, '\0') + std::string(33, ' '));
    // Reading the empty-comment field gives an empty comment.
    std::string data = garmin_wpt_encode(rec("AB", ""), 100, false);
    EXPECT_EQ(decode(100, data).comment, "");
}

TEST_F(GarminWpt, ProximityDistancesInHundredMetreUnits) {
    // Halves round to even: 150 m is 1.5 and 250 m is 2.5, and both give 2. The upper limit
    // applies to the metres, not the units: 40000 m would be just 400 units, yet gives 0.
    const std::pair<float, int16_t> cases[] = {
        {150.0f, 2}, {250.0f, 2}, {160.0f, 2}, {1.0e25f, 0}, {32767.0f, 0}, {40000.0f, 0}};
    for (auto [metres, units] : cases) EXPECT_EQ(garmin_prox_units(single_bytes(metres)), units)
        << metres;
    // Switched off (negative) or none: "no proximity" on the wire, never a negative distance.
    for (int d : {101, 108, 403, 450}) {
        WaypointRecord w = rec("AB", "");
        w.proximity = -3;
        std::string data = garmin_wpt_encode(w, d, false);
        // Start of the proximity field in each layout. In D403 and D450 it is the last four bytes,
        // 64 - 4 and 121 - 4.
        size_t at = d == 101 ? 58 : d == 108 ? 40 : d == 403 ? 60 : 117;
        EXPECT_EQ(data.substr(at, 4), none) << d;
    }
}

TEST_F(GarminWpt, TimeFieldOfTheD100Family) {
    std::string data = garmin_wpt_encode(rec("AB", "BRIDGE"), 100, false);
    // The time follows the six-byte ident and two four-byte coordinates, hence offset 14. All bits
    // set means no time.
    data.replace(14, 4, B({0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(decode(100, data).time, 0);
    data.replace(14, 4, long_bytes(1000000));
    EXPECT_EQ(decode(100, data).time, 1000000);
    data.replace(14, 4, std::string(4, ' '));
    // A time field of blanks is read as one second past midnight of the current day, counted in
    // seconds from receiver_epoch.
    int32_t today = static_cast<int32_t>((std::floor(now_day_number()) - receiver_epoch) * 86400 + 1);
    EXPECT_EQ(decode(100, data).time, today);
}

TEST_F(GarminWpt, D106LinkIdentJoinsTheIdent) {
    // The fixed part of 24 bytes: class, 13 further bytes, latitude, longitude and a two-byte
    // symbol. The ident and link ident follow, joined by a hyphen unless the link ident is empty.
    std::string head = B({0}) + std::string(13, '\0') + long_bytes(0) + long_bytes(0) + B({0, 0});
    EXPECT_EQ(decode(106, head + "ABC" + B({0}) + "X1" + B({0})).comment, "ABC-X1");
    EXPECT_EQ(decode(106, head + "ABC" + B({0, 0})).comment, "ABC");
}

// D108 records built field by field: class, colour, display, symbol, altitude, depth, texts.
std::string d108(int cls, int colour, float alt, const std::string& depth, const std::string& cc,
                 const std::string& state, const std::string& ident, const std::string& cmnt,
                 const std::string& facility, const std::string& city) {
    // The state is written before the country code, although the parameters come the other way
    // round. Altitude starts at byte 32, depth at 36, proximity at 40, state at 44 and country at
    // 46; the texts begin at 48.
    std::string s = B({cls, colour, 0, 0x60}) + B({18, 0}) + std::string(6, '\0') +
                    std::string(12, '\xFF') + long_bytes(0) + long_bytes(0) + single_bytes(alt) +
                    depth + none + state + cc;
    for (const std::string& t : {ident, cmnt, facility, city, std::string(), std::string()})
        s += t + '\0';
    return s;
}

TEST_F(GarminWpt, D108MarkersOnReading) {
    struct Case {
        const char* what;
        std::string data;
        const char* comment;
    } cases[] = {
        {"airport with its place", d108(0x40, 255, 165, none, "US", "TX", "KBGS", "", "BERGSTROM",
                                        "AUSTIN"),
         "@AUS TX AUSTIN BERGSTROM 165M"},
        {"colour 9 is red", d108(0, 9, 0, none, "  ", "  ", "BR", "BRIDGE", "", ""), "BRIDGE&R"},
        {"default colour gives no marker", d108(0, 255, 0, none, "  ", "  ", "BR", "X", "", ""),
         "X"},
        {"depth in metres", d108(0, 255, 0, single_bytes(12.3f), "  ", "  ", "BR", "REEF", "", ""),
         "REEF$ 12.3 m"},
    };
    for (const Case& c : cases) EXPECT_EQ(decode(108, c.data).comment, c.comment) << c.what;
    // The same record now shows its depth in feet: 12.3 / 0.3048 is 40.35, printed as 40.4.
    alt_unit_m = 0.3048f;
    alt_unit_name = "ft";
    EXPECT_EQ(decode(108, cases[3].data).comment, "REEF$ 40.4 ft");
}

TEST_F(GarminWpt, D108MarkersGoBackIntoTheirFields) {
    std::string data = garmin_wpt_encode(rec("BR", "BRIDGE&R"), 108, false);
    EXPECT_EQ(static_cast<uint8_t>(data[1]), 9);
    // The marker has left the comment text. Of the five NULs, the first ends the comment and the
    // other four are empty texts.
    EXPECT_EQ(data.substr(48), "BR" + B({0}) + "BRIDGE" + std::string(5, '\0'));
    data = garmin_wpt_encode(rec("RF", "REEF$ 40.4 ft"), 108, false);
    // The unit comes from the marker itself: "ft" is converted to metres although the altitude
    // unit is set to metres in this test.
    EXPECT_NEAR(bytes_single(data.substr(36, 4)), 40.4 * 0.3048, 1e-4);
    EXPECT_EQ(data.substr(48), "RF" + B({0}) + "REEF" + std::string(5, '\0'));
    // A class tag counts only for route points; elsewhere it stays in the comment text.
    data = garmin_wpt_encode(rec("KBGS", "@AUS TX AUSTIN"), 108, false);
    EXPECT_EQ(static_cast<uint8_t>(data[0]), 0);
    EXPECT_EQ(data.substr(48), "KBGS" + B({0}) + "@AUS TX AUSTIN" + std::string(5, '\0'));
    data = garmin_wpt_encode(rec("KBGS", "@AUS TX AUSTIN"), 108, true);
    EXPECT_EQ(static_cast<uint8_t>(data[0]), 0x40);
    EXPECT_EQ(data.substr(46, 2), "US");
    // Just the tag "@AUS" is taken out, into class and country. State and city are not split off
    // again but stay in the comment.
    EXPECT_EQ(data.substr(48), "KBGS" + B({0}) + "TX AUSTIN" + std::string(5, '\0'));
}

TEST_F(GarminWpt, D109DisplayAndColourByte) {
    WaypointRecord w = rec("AB", "");
    // The display value sits from bit 5 up and the colour in the low five bits: 2 * 32 = 0x40,
    // with 0x1F as the colour when no marker is given.
    EXPECT_EQ(static_cast<uint8_t>(garmin_wpt_encode(w, 109, false)[2]), 0x5F);
    w.comment = "X&B";  // blue, colour 12
    w.display = 1;
    EXPECT_EQ(static_cast<uint8_t>(garmin_wpt_encode(w, 109, false)[2]), 0x20 | 12);
}

TEST_F(GarminWpt, D150ClassTagAndD450Layout) {
    std::string data = garmin_wpt_encode(rec("AB", ""), 450, false);
    EXPECT_EQ(data.size(), 121u);
    // D450 puts two bytes ahead of the ident, so the fields it shares with D150 lie two bytes
    // further on.
    EXPECT_EQ(data.substr(0, 8), B({0, 0}) + "AB    ");
    data = garmin_wpt_encode(rec("KBGS", "@AUS AIRPORT"), 150, false);
    // Unlike D108, D150 takes the class tag without the route flag: the country goes to byte 6 and
    // the airport class, 0, to byte 8.
    EXPECT_EQ(data.substr(6, 3), "US" + B({0}));
    WaypointInput r = decode(150, data, 30);
    EXPECT_EQ(r.comment, "@AUS AIRPORT");
}

TEST_F(GarminWpt, ShortOrForeignPacketsGiveTheEmptyRecord) {
    std::string data = garmin_wpt_encode(rec("AB", "X"), 104, false);
    bool damaged = false;
    // The packet is consistent in size byte and checksum but holds 60 of the 65 bytes D104 needs.
    // That counts as damaged, and the record comes back empty.
    WaypointInput r = garmin_wpt_decode(packet(35, data.substr(0, 60)), 104, &damaged);
    EXPECT_TRUE(damaged);
    EXPECT_EQ(r.name, "");
    EXPECT_EQ(r.lat, 0);
    // The flag is still true from the call before, so this also shows that the decoder clears it.
    // A foreign id is no damage, merely not a waypoint.
    r = garmin_wpt_decode(packet(34, data), 104, &damaged);  // a track point's id
    EXPECT_FALSE(damaged);
    EXPECT_EQ(r.name, "");
    std::string p = packet(35, data);
    p.pop_back();  // length no longer matches the size byte
    EXPECT_EQ(garmin_wpt_decode(p, 104).name, "");
}

}  // namespace
