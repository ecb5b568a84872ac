// The NMEA side of the live position (lines from the port, the sentence reader, each fix paired
// with the GPGGA of its time) and the pure rules of the live loop: recording interval and tick,
// stale count, heading arrow.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <vector>

#include "geo/geo.h"
#include "live_fixture.h"
#include "tracks/live_nmea.h"
#include "tracks/live_rules.h"

namespace {

struct RmcCase {
    const char* name;
    const char* sentence;
    NmeaRmc::Kind kind;
    int32_t time;
    const char* lat;
    const char* lon;
};

// Expected receiver times from Python's datetime: (t - datetime(1989, 12, 31)).total_seconds().
const RmcCase rmc_cases[] = {
    {"ClassicExample", "GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A",
     NmeaRmc::Kind::fix, 133360519,
     "N48\xB0"
     "07.038",
     "E011\xB0"
     "31.000"},
    {"SouthWestWithFraction", "GPRMC,123456.789,A,3352.1234,S,15112.5000,W,0.0,0.0,010524,,*00",
     NmeaRmc::Kind::fix, 1083501296,
     "S33\xB0"
     "52.1234",
     "W151\xB0"
     "12.5000"},
    {"Year99IsLastCentury", "GPRMC,235959,A,0000.000,N,00000.000,E,,,311299,,", NmeaRmc::Kind::fix,
     315619199,
     "N00\xB0"
     "00.000",
     "E000\xB0"
     "00.000"},
    {"Year31StaysInThisCentury", "GPRMC,000001,A,4807.038,N,01131.000,E,,,020131,,",
     NmeaRmc::Kind::fix, 1294012801,
     "N48\xB0"
     "07.038",
     "E011\xB0"
     "31.000"},
    {"LastTimeThatFits", "GPRMC,031406,A,4807.038,N,01131.000,E,,,180158,,", NmeaRmc::Kind::fix,
     2147483646,
     "N48\xB0"
     "07.038",
     "E011\xB0"
     "31.000"},
    {"OneSecondTooLate", "GPRMC,031407,A,4807.038,N,01131.000,E,,,180158,,",
     NmeaRmc::Kind::incomplete, 0, "", ""},
    {"BeforeTheEpoch", "GPRMC,120000,A,4807.038,N,01131.000,E,,,301289,,",
     NmeaRmc::Kind::incomplete, 0, "", ""},
    {"StatusVoid", "GPRMC,123519,V,4807.038,N,01131.000,E,,,230394,,", NmeaRmc::Kind::no_fix, 0, "",
     ""},
    {"NoStatus", "GPRMC,123519", NmeaRmc::Kind::no_fix, 0, "", ""},
    {"ShortTime", "GPRMC,12351,A,4807.038,N,01131.000,E,,,230394,,", NmeaRmc::Kind::incomplete, 0,
     "", ""},
    {"ShortDate", "GPRMC,123519,A,4807.038,N,01131.000,E,,,23039,,", NmeaRmc::Kind::incomplete, 0,
     "", ""},
    {"NoDateField", "GPRMC,123519,A,4807.038,N,01131.000,E", NmeaRmc::Kind::incomplete, 0, "", ""},
    {"LettersInTime", "GPRMC,12a519,A,4807.038,N,01131.000,E,,,230394,,", NmeaRmc::Kind::incomplete,
     0, "", ""},
    {"February30th", "GPRMC,123519,A,4807.038,N,01131.000,E,,,300294,,", NmeaRmc::Kind::incomplete,
     0, "", ""},
    {"Month13", "GPRMC,123519,A,4807.038,N,01131.000,E,,,011394,,", NmeaRmc::Kind::incomplete, 0,
     "", ""},
    {"Hour24", "GPRMC,243519,A,4807.038,N,01131.000,E,,,230394,,", NmeaRmc::Kind::incomplete, 0, "",
     ""},
};

class Rmc : public ::testing::TestWithParam<RmcCase> {};

TEST_P(Rmc, DecodesStatusTimeAndPositionTexts) {
    const RmcCase& c = GetParam();
    NmeaRmc r = nmea_rmc_decode(c.sentence);
    EXPECT_EQ(r.kind, c.kind);
    if (c.kind != NmeaRmc::Kind::fix) return;
    EXPECT_EQ(r.time, c.time);
    EXPECT_EQ(r.lat_text, c.lat);
    EXPECT_EQ(r.lon_text, c.lon);
}

INSTANTIATE_TEST_SUITE_P(Table, Rmc, ::testing::ValuesIn(rmc_cases),
                         [](const ::testing::TestParamInfo<RmcCase>& i) {
                             return std::string(i.param.name);
                         });

TEST(NmeaTake, TakesSentencesOffTheFrontOneByOne) {
    std::string slot =
        "$GPRMC,123519,A,4807.038,N,01131.000,E,,,230394,,*1C\r\n$GPGGA,123519,4807.038,N,"
        "01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n$PGRMM,WGS 84*06\r\n";
    EXPECT_EQ(nmea_name(nmea_take(slot)), "GPRMC");
    std::string gga = nmea_take(slot);
    EXPECT_EQ(nmea_name(gga), "GPGGA");
    EXPECT_EQ(nmea_gga_altitude(gga), 545);
    std::string rmm = nmea_take(slot);
    EXPECT_EQ(nmea_rmm_datum(rmm), "WGS 84");
    EXPECT_EQ(slot, "");
    EXPECT_EQ(nmea_take(slot), "");
}

TEST(NmeaTake, ASentenceWithoutLineEndIsTakenWhole) {
    std::string slot = "$PGRMM,European 1950*33";
    EXPECT_EQ(nmea_take(slot), "PGRMM,European 1950*33");
    EXPECT_EQ(slot, "");
}

struct LinesCase {
    const char* name;
    std::vector<std::string> reads;  // what the port delivered, read by read
    std::string slot;                // the sentences that reached the slot
    std::string partial;             // the start of a line still waiting for its end
    size_t bad;                      // sentences dropped for their checksum
};

const std::string rmc =
    nmea_sentence("GPRMC,100000.000,A,4807.038,N,01131.002,E,0.00,0.00,010524,,");
const std::string gga =
    nmea_sentence("GPGGA,100000.000,4807.038,N,01131.002,E,1,08,0.9,520.000,M,0.0,M,,");
const std::string bad_rmc = rmc.substr(0, rmc.size() - 2) + "FF";

const LinesCase lines_cases[] = {
    {"CrLf", {rmc + "\r\n" + gga + "\r\n"}, rmc + "\r\n" + gga + "\r\n", "", 0},
    {"LfOnly", {rmc + "\n" + gga + "\n"}, rmc + "\r\n" + gga + "\r\n", "", 0},
    {"CrOnly", {rmc + "\r" + gga + "\r"}, rmc + "\r\n" + gga + "\r\n", "", 0},
    // The complete sentence is taken at once, the cut one when its end comes.
    {"CompleteBeforeACutOne", {rmc + "\n" + gga.substr(0, 20)}, rmc + "\r\n", gga.substr(0, 20), 0},
    {"CutOneCompletedByTheNextRead",
     {rmc + "\n" + gga.substr(0, 20), gga.substr(20) + "\n"},
     rmc + "\r\n" + gga + "\r\n",
     "",
     0},
    {"CrLfSplitBetweenReads",
     {rmc + "\r", "\n" + gga + "\r", "\n"},
     rmc + "\r\n" + gga + "\r\n",
     "",
     0},
    {"OneBadChecksumCostsOnlyItsSentence", {bad_rmc + "\n" + gga + "\n"}, gga + "\r\n", "", 1},
    {"NoiseBeforeTheDollar", {"\x07\xff#" + rmc + "\n"}, rmc + "\r\n", "", 0},
    {"SentenceCutByARestart", {"$GPRMC,1000" + gga + "\n"}, gga + "\r\n", "", 0},
    {"LinesWithoutDollar", {"hello\n\n\r\n"}, "", "", 0},
    {"NoChecksumPasses", {"$PGRMM,WGS 84\n"}, "$PGRMM,WGS 84\r\n", "", 0},
    {"ChecksumWithTrailingGarbage", {rmc + "x\n"}, "", "", 1},
    {"NoiseWithoutLineEndIsNotKept", {std::string(3000, 'x')}, "", "", 0},
    {"OnlyTheLastStartOfALongRunIsKept", {std::string(3000, 'x') + "$GPGGA,1"}, "", "$GPGGA,1", 0},
};

class Lines : public ::testing::TestWithParam<LinesCase> {};

TEST_P(Lines, CompleteSentencesReachTheSlotWhateverTheirLineEnd) {
    const LinesCase& c = GetParam();
    std::string partial, slot;
    size_t bad = 0;
    for (const std::string& r : c.reads) {
        NmeaLines l = nmea_lines_take(partial, r);
        bad += l.bad.size();
        nmea_slot_append(slot, l.good);
    }
    EXPECT_EQ(slot, c.slot);
    EXPECT_EQ(partial, c.partial);
    EXPECT_EQ(bad, c.bad);
}

INSTANTIATE_TEST_SUITE_P(Table, Lines, ::testing::ValuesIn(lines_cases),
                         [](const ::testing::TestParamInfo<LinesCase>& i) {
                             return std::string(i.param.name);
                         });

TEST(NmeaSlot, ALoopThatFallsBehindKeepsTheNewestWholeSentences) {
    std::string slot;
    std::string line = gga + "\r\n";
    for (size_t n = 0; n < 2 * nmea_slot_max / line.size(); ++n) nmea_slot_append(slot, line);
    nmea_slot_append(slot, rmc + "\r\n");
    EXPECT_LE(slot.size(), nmea_slot_max);
    EXPECT_EQ(slot.substr(0, line.size()), line);  // cut at a sentence's start
    EXPECT_EQ(slot.substr(slot.size() - rmc.size() - 2), rmc + "\r\n");
}

// The fixes the live loop's sentence steps hand out for a stream of sentences: receiver time and
// altitude of each, with the datum already known, and each loss of the fix that the loop is told
// (a GPRMC with status V: void_rmc). A fix still waiting at the end is given up, as the loop does
// when its GPGGA does not come within the wait.
struct FixOut {
    int32_t time;
    int16_t alt;
    // Another talker had this fix for the time whose loss was told first (the loss was none).
    bool after_void = false;
    bool operator==(const FixOut&) const = default;
};
constexpr FixOut void_rmc = {0, 0};
std::ostream& operator<<(std::ostream& o, const FixOut& f) {
    if (f == void_rmc) return o << "{void}";
    return o << "{" << f.time << ", " << f.alt << (f.after_void ? ", after void" : "") << "}";
}

// The body 'wait_over' stands for the loop's wait for a GPGGA running out where it stands.
const std::string wait_over = "(the wait for the GPGGA ran out)";

// The sentences all in one read, or each in a read of its own that the loop takes before the
// next comes.
enum class Reads { one, each };

std::vector<FixOut> fixes_of(const std::vector<std::string>& bodies, NmeaLive st = {},
                             Reads reads = Reads::one) {
    std::string slot;
    std::vector<FixOut> out;
    auto take = [&](bool give_up) {
        for (;;) {
            NmeaEvent e = nmea_live_step(st, slot);
            if (e == NmeaEvent::empty && give_up) e = nmea_live_give_up(st);
            if (e == NmeaEvent::empty) break;
            if (e == NmeaEvent::fix) out.push_back({st.fix.time, st.fix_alt, st.fix_after_void});
            if (e == NmeaEvent::no_fix) out.push_back(void_rmc);
        }
    };
    for (const std::string& b : bodies) {
        if (b == wait_over) {
            take(true);
            continue;
        }
        slot += nmea_sentence(b) + "\r\n";
        if (reads == Reads::each) take(false);
    }
    take(true);
    return out;
}

std::string rmc_at(const char* time) {
    return std::string("GPRMC,") + time + ",A,4807.038,N,01131.002,E,0.00,0.00,010524,,";
}
std::string gga_at(const char* time, const char* alt) {
    return std::string("GPGGA,") + time + ",4807.038,N,01131.002,E,1,08,0.9," + alt + ",M,0.0,M,,";
}
const std::string gsa = "GPGSA,A,3,,,,,,,,,,,,,0.0,0.9,0.0";
// The same sentence from another talker: GN for a fix from several satellite systems, GL
// (GLONASS), GA (Galileo), BD or GB (BeiDou).
std::string from(const char* talker, const std::string& body) {
    return talker + body.substr(2);
}

// As a receiver module of several satellite systems writes them (NMEA 4.1: RMC with its mode and
// navigation status, GGA with centimetres of the position), for the talker given.
std::string gnss_rmc(const char* talker, const char* time) {
    return std::string(talker) + "RMC," + time +
           ",A,4807.03800,N,01131.00200,E,0.012,,010524,,,A,V";
}
// A talker without a fix: its date when the receiver knows it, else none.
std::string gnss_void(const char* talker, const char* time, const char* date) {
    return std::string(talker) + "RMC," + time + ",V,,,,,,," + date + ",,,N,V";
}
std::string gnss_gga(const char* talker, const char* time, const char* alt) {
    return std::string(talker) + "GGA," + time + ",4807.03800,N,01131.00200,E,1,12,0.78," + alt +
           ",M,47.2,M,,";
}

struct PairCase {
    const char* name;
    std::vector<std::string> bodies;
    std::vector<FixOut> fixes;
};
void PrintTo(const PairCase& c, std::ostream* o) {
    *o << c.name;
}

// 2024-05-01 10:00:00 UTC as receiver time.
constexpr int32_t t0 = 1083492000;
constexpr int16_t none = -32768;

const PairCase pair_cases[] = {
    {"RmcBeforeGga",
     {rmc_at("100000.000"), gga_at("100000.000", "520.0"), gsa, rmc_at("100001.000"),
      gga_at("100001.000", "521.0"), gsa},
     {{t0, 520}, {t0 + 1, 521}}},
    {"GgaBeforeRmc",
     {gga_at("100000", "520.0"), rmc_at("100000"), gsa, gga_at("100001", "521.0"), rmc_at("100001"),
      gsa},
     {{t0, 520}, {t0 + 1, 521}}},
    {"RmcBeforeGgaOneGgaMissing",
     {rmc_at("100000"), gga_at("100000", "520"), rmc_at("100001"), gsa, rmc_at("100002"),
      gga_at("100002", "522")},
     {{t0, 520}, {t0 + 1, none}, {t0 + 2, 522}}},
    {"GgaBeforeRmcOneGgaMissing",
     {gga_at("100000", "520"), rmc_at("100000"), rmc_at("100001"), gsa, gga_at("100002", "522"),
      rmc_at("100002")},
     {{t0, 520}, {t0 + 1, none}, {t0 + 2, 522}}},
    {"OnlyRmc", {rmc_at("100000"), rmc_at("100001")}, {{t0, none}, {t0 + 1, none}}},
    {"TimesWrittenWithOtherDecimals",
     {rmc_at("100000.00"), gga_at("100000.000", "520")},
     {{t0, 520}}},
    {"FiveFixesASecond",
     {rmc_at("100000.0"), gga_at("100000.0", "520"), rmc_at("100000.2"), gga_at("100000.2", "521")},
     {{t0, 520}, {t0, 521}}},
    {"GgaWithoutAltitude", {rmc_at("100000"), gga_at("100000", "")}, {{t0, none}}},
    {"VoidRmcBetween",
     {rmc_at("100000"), "GPRMC,100001,V,,,,,,,010524,,", gga_at("100001", "521")},
     {{t0, none}, void_rmc}},
    {"SeveralSatelliteSystems",
     {from("GN", rmc_at("100000")), from("GN", gga_at("100000", "520")), from("GN", gsa),
      from("GN", gga_at("100001", "521")), from("GN", rmc_at("100001"))},
     {{t0, 520}, {t0 + 1, 521}}},
    {"OneOtherSystemEach",
     {from("GL", rmc_at("100000")), from("GA", gga_at("100000", "520")),
      from("BD", rmc_at("100001")), from("GB", gga_at("100001", "521")),
      from("GN", "GPRMC,100002,V,,,,,,,010524,,"), gga_at("100002", "522")},
     {{t0, 520}, {t0 + 1, 521}, void_rmc}},
    // A maker's own sentence ("P" and the maker) is no talker's RMC.
    {"ProprietaryIsNoTalker", {from("PX", rmc_at("100000"))}, {}},
    // A multi-system receiver that sends each fix for GPS and for all systems.
    {"TwoTalkersEachRmcThenGga",
     {rmc_at("100000"), gga_at("100000", "520"), from("GN", rmc_at("100000")),
      from("GN", gga_at("100000", "520")), rmc_at("100001"), gga_at("100001", "521"),
      from("GN", rmc_at("100001")), from("GN", gga_at("100001", "521"))},
     {{t0, 520}, {t0 + 1, 521}}},
    {"TwoTalkersBothRmcFirst",
     {rmc_at("100000"), from("GN", rmc_at("100000")), gga_at("100000", "520"),
      from("GN", gga_at("100000", "520")), rmc_at("100001"), from("GN", rmc_at("100001")),
      gga_at("100001", "521"), from("GN", gga_at("100001", "521"))},
     {{t0, 520}, {t0 + 1, 521}}},
    {"TwoTalkersTimesWrittenWithOtherDecimals",
     {rmc_at("100000.00"), from("GN", rmc_at("100000.000")), from("GN", gga_at("100000", "520"))},
     {{t0, 520}}},
    // Two fixes a second are two fixes, from one talker or from two.
    {"TwoTalkersFiveFixesASecond",
     {rmc_at("100000.0"), from("GN", rmc_at("100000.0")), gga_at("100000.0", "520"),
      rmc_at("100000.2"), from("GN", rmc_at("100000.2")), gga_at("100000.2", "521")},
     {{t0, 520}, {t0, 521}}},
    // The same time of day on another date is another fix.
    {"SameTimeAnotherDay",
     {rmc_at("100000"), "GNRMC,100000,A,4807.038,N,01131.002,E,0.00,0.00,020524,,"},
     {{t0, none}, {t0 + 86400, none}}},
    // The GPGGA that came first keeps its altitude when the other talker's has none.
    {"OtherTalkersGgaWithoutAltitude",
     {gga_at("100000", "520"), from("GN", gga_at("100000", "")), rmc_at("100000"),
      from("GN", rmc_at("100000"))},
     {{t0, 520}}},
    // The loop gave the fix up without altitude before its GPGGA came: the other talker's
    // GPRMC of that time that comes later is no fix of its own.
    {"OtherTalkerAfterTheWaitRanOut",
     {rmc_at("100000"), wait_over, from("GN", rmc_at("100000")), gga_at("100000", "520"),
      from("GN", gga_at("100000", "520")), rmc_at("100001"), gga_at("100001", "521")},
     {{t0, none}, {t0 + 1, 521}}},
    // A receiver that sends its last fix again under the same talker repeats itself: each is
    // handed on, for the loop's count of fixes that do not move.
    {"OneTalkerRepeatingItsFix",
     {rmc_at("100000"), rmc_at("100000"), rmc_at("100000")},
     {{t0, none}, {t0, none}, {t0, none}}},
    {"OneTalkerRepeatingItsFixAndGga",
     {rmc_at("100000"), gga_at("100000", "520"), rmc_at("100000"), gga_at("100000", "520")},
     {{t0, 520}, {t0, 520}}},
    // A talker without a fix beside one with a fix: the fix counts. Said first, the loss of the
    // fix is told before the fix comes, and the fix takes it back.
    {"OneTalkerWithoutAFix",
     {"GPRMC,100000,V,,,,,,,010524,,", from("GN", rmc_at("100000")),
      from("GN", gga_at("100000", "520"))},
     {void_rmc, {t0, 520, true}}},
    {"MultiSystemVoidFirstEverySecond",
     {gnss_void("GL", "100000.00", ""), gnss_rmc("GN", "100000.00"),
      gnss_gga("GN", "100000.00", "520.3"), gnss_void("GL", "100001.00", "010524"),
      gnss_gga("GN", "100001.00", "521.4"), gnss_rmc("GN", "100001.00")},
     {void_rmc, {t0, 520, true}, void_rmc, {t0 + 1, 521, true}}},
    // A loss is taken back only by another talker's fix of its own time.
    {"VoidThenAFixOfTheNextSecond",
     {gnss_void("GL", "100000.00", ""), gnss_rmc("GN", "100001.00"),
      gnss_gga("GN", "100001.00", "521.4")},
     {void_rmc, {t0 + 1, 521}}},
    {"VoidThenTheSameTalkersFix",
     {"GPRMC,100000,V,,,,,,,010524,,", rmc_at("100000"), gga_at("100000", "520")},
     {void_rmc, {t0, 520}}},
    {"VoidOfAnotherDayThenAFix",
     {"GNRMC,100000,V,,,,,,,020524,,", rmc_at("100000"), gga_at("100000", "520")},
     {void_rmc, {t0, 520}}},
    // The first talker's GPRMC again after another talker's of the same time is the same fix:
    // a receiver of two talkers that sends its output twice, or two outputs merged into one.
    {"FirstTalkerAgainAfterAnother",
     {rmc_at("100000"), from("GN", rmc_at("100000")), rmc_at("100000"), gga_at("100000", "520"),
      rmc_at("100001"), from("GN", rmc_at("100001")), rmc_at("100001"), gga_at("100001", "521")},
     {{t0, 520}, {t0 + 1, 521}}},
    {"FirstTalkerAgainAfterAnotherGgaFirst",
     {from("GN", gga_at("100000", "520")), from("GN", rmc_at("100000")), rmc_at("100000"),
      from("GN", rmc_at("100000")), from("GN", rmc_at("100001")), rmc_at("100001"),
      from("GN", rmc_at("100001")), from("GN", gga_at("100001", "521"))},
     {{t0, 520}, {t0 + 1, 521}}},
    {"TwoTalkersSendingTheirFixAgain",
     {rmc_at("100000"), from("GN", rmc_at("100000")), rmc_at("100000"),
      from("GN", rmc_at("100000"))},
     {{t0, none}}},
    // A receiver of two talkers whose time stands still sends the same fix every second: the
    // first talker's second time again is the receiver repeating itself, handed on for the
    // loop's stale count; a fix that waits for its GPGGA comes out first.
    {"TwoTalkersRepeatingTheirFix",
     {rmc_at("100000"), from("GN", rmc_at("100000")), gga_at("100000", "520"), rmc_at("100000"),
      from("GN", rmc_at("100000")), gga_at("100000", "520"), rmc_at("100000"),
      from("GN", rmc_at("100000")), gga_at("100000", "520"), rmc_at("100000"),
      from("GN", rmc_at("100000")), rmc_at("100000"), from("GN", rmc_at("100000"))},
     {{t0, 520}, {t0, 520}, {t0, 520}}},
    {"TwoTalkersRepeatingTheirFixWithoutGga",
     {rmc_at("100000"), from("GN", rmc_at("100000")), rmc_at("100000"),
      from("GN", rmc_at("100000")), rmc_at("100000"), from("GN", rmc_at("100000")),
      rmc_at("100001"), from("GN", rmc_at("100001"))},
     {{t0, none}, {t0, none}, {t0 + 1, none}}},
    {"ThreeTalkersTakeTurns",
     {rmc_at("100000"), from("GL", rmc_at("100000")), from("GA", rmc_at("100000")),
      from("GL", rmc_at("100000")), rmc_at("100000"), from("GA", gga_at("100000", "520"))},
     {{t0, 520}}},
    // A talker without a fix of the same time between the fix and its GPGGA: the fix keeps its
    // altitude, and the fix is not lost.
    {"OtherTalkerVoidBetweenRmcAndGga",
     {rmc_at("100000"), "GNRMC,100000,V,,,,,,,010524,,", gga_at("100000", "520")},
     {{t0, 520}}},
    {"MultiSystemVoidWithoutDateBetween",
     {gnss_rmc("GP", "100000.00"), gnss_void("GN", "100000.00", ""),
      gnss_gga("GP", "100000.00", "520.3"), gnss_rmc("GP", "100001.00"),
      gnss_void("GN", "100001.00", ""), gnss_gga("GP", "100001.00", "521.4")},
     {{t0, 520}, {t0 + 1, 521}}},
    {"MultiSystemVoidWithDateAfterGgaAndRmc",
     {gnss_gga("GN", "100000.00", "520.3"), gnss_rmc("GN", "100000.00"),
      gnss_void("GL", "100000.00", "010524"), gnss_gga("GN", "100001.00", "521.4"),
      gnss_rmc("GN", "100001.00"), gnss_void("GL", "100001.00", "010524")},
     {{t0, 520}, {t0 + 1, 521}}},
    // A talker that sent the fix and then says it has none has lost it, whatever the time it
    // names: a receiver whose clock stands still when it loses the fix sends the time of its last
    // fix. The loss is told at once, the fix waiting for its GPGGA going out first.
    {"SameTalkerVoidOfItsFixesTime",
     {rmc_at("100000"), "GPRMC,100000,V,,,,,,,010524,,", gga_at("100000", "520")},
     {{t0, none}, void_rmc}},
    {"SameTalkerVoidOfItsFixesTimeAfterItsGga",
     {rmc_at("100000"), gga_at("100000", "520"), "GPRMC,100000,V,,,,,,,010524,,",
      "GPGGA,100000,,,,,0,00,,,M,,M,,"},
     {{t0, 520}, void_rmc}},
    {"VoidWithoutDateOfTheFixesTime",
     {gnss_gga("GN", "100000.00", "520.3"), gnss_rmc("GN", "100000.00"),
      gnss_void("GN", "100000.00", "")},
     {{t0, 520}, void_rmc}},
    // Its clock standing still, the receiver goes on saying so every second: each is a loss,
    // and the fix that comes back at that time is a new fix.
    {"ClockStandingStillAfterTheLoss",
     {rmc_at("100000"), gga_at("100000", "520"), "GPRMC,100000,V,,,,,,,010524,,",
      "GPRMC,100000,V,,,,,,,010524,,", "GPRMC,100000,V,,,,,,,010524,,", rmc_at("100000"),
      gga_at("100000", "520")},
     {{t0, 520}, void_rmc, void_rmc, void_rmc, {t0, 520}}},
    // Several talkers sent the fix: any of them without a fix of its time is the loss.
    {"OneOfTwoTalkersOfTheFixLosesIt",
     {rmc_at("100000"), from("GN", rmc_at("100000")), gga_at("100000", "520"),
      "GNRMC,100000,V,,,,,,,010524,,", "GPRMC,100000,V,,,,,,,010524,,"},
     {{t0, 520}, void_rmc, void_rmc}},
    // A multi-system receiver whose clock stands still: the talker that never had a fix says so
    // before the fix's talker as every second, and is no loss until the fix's talker says it.
    {"MultiSystemClockStandingStill",
     {gnss_void("GL", "100000.00", "010524"), gnss_rmc("GN", "100000.00"),
      gnss_gga("GN", "100000.00", "520.3"), gnss_void("GL", "100000.00", "010524"),
      gnss_void("GN", "100000.00", "010524"), gnss_gga("GN", "100000.00", ""),
      gnss_void("GL", "100000.00", "010524"), gnss_void("GN", "100000.00", "010524")},
     {void_rmc, {t0, 520, true}, void_rmc, void_rmc, void_rmc}},
    // The fix's talker said it lost the fix, and another talker has the fix of that time: the
    // loss is taken back as when that talker's loss came first.
    {"AnotherTalkersFixAfterTheLoss",
     {rmc_at("100000"), "GPRMC,100000,V,,,,,,,010524,,", from("GN", rmc_at("100000")),
      gga_at("100000", "520")},
     {{t0, none}, void_rmc, {t0, 520, true}}},
    // A loss of the fix at another time is one: the next second, or the same time of day on
    // another date.
    {"VoidOfTheNextSecondBetween",
     {gnss_rmc("GN", "100000.00"), gnss_void("GN", "100001.00", ""),
      gnss_gga("GN", "100000.00", "520.3")},
     {{t0, none}, void_rmc}},
    {"VoidOfAnotherDay",
     {rmc_at("100000"), "GNRMC,100000,V,,,,,,,020524,,", gga_at("100000", "520")},
     {{t0, none}, void_rmc}},
};

class Pairing : public ::testing::TestWithParam<PairCase> {};

TEST_P(Pairing, EachFixCarriesTheAltitudeOfItsOwnTime) {
    for (Reads reads : {Reads::one, Reads::each}) {
        SCOPED_TRACE(reads == Reads::one ? "in one read" : "each in its own read");
        NmeaLive st;
        st.datum = -1;  // the datum wait is over
        EXPECT_EQ(fixes_of(GetParam().bodies, st, reads), GetParam().fixes);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Pairing, ::testing::ValuesIn(pair_cases),
                         [](const ::testing::TestParamInfo<PairCase>& i) {
                             return std::string(i.param.name);
                         });

// A receiver that sends every fix as GPRMC, GNRMC, GPGGA and GNGGA, in each of the 24 orders of
// the four (the same order every second), all in one read or each sentence in its own: one fix
// a second, with the altitude of its second.
TEST(NmeaTwoTalkers, OneFixPerTimeInEveryOrderOfTheFourSentences) {
    const char* const times[] = {"100000", "100001", "100002"};
    std::vector<int> order = {0, 1, 2, 3};
    int orders = 0;
    do {
        for (Reads reads : {Reads::one, Reads::each}) {
            std::vector<std::string> bodies;
            std::string shown;
            for (int sec = 0; sec < 3; ++sec) {
                const std::string alt = std::to_string(520 + sec);
                const std::string four[] = {rmc_at(times[sec]), from("GN", rmc_at(times[sec])),
                                            gga_at(times[sec], alt.c_str()),
                                            from("GN", gga_at(times[sec], alt.c_str()))};
                for (int k : order) bodies.push_back(four[k]);
            }
            for (size_t k = 0; k < 4; ++k) shown += bodies[k].substr(0, 5) + " ";
            SCOPED_TRACE(shown + (reads == Reads::one ? "in one read" : "each in its own read"));
            NmeaLive st;
            st.datum = -1;
            const std::vector<FixOut> want = {{t0, 520}, {t0 + 1, 521}, {t0 + 2, 522}};
            EXPECT_EQ(fixes_of(bodies, st, reads), want);
        }
        ++orders;
    } while (std::next_permutation(order.begin(), order.end()));
    EXPECT_EQ(orders, 24);
}

// The wait for a datum sentence drops two fixes, not two sentences: a receiver that sends each
// fix for two talkers waits as long as one that sends it once.
TEST(NmeaLiveStep, WithoutADatumSentenceTwoFixesAreDroppedAndTheThirdEndsTheWait) {
    const std::vector<std::vector<const char*>> talker_sets = {{"GP"}, {"GP", "GN"}};
    for (const std::vector<const char*>& talkers : talker_sets) {
        SCOPED_TRACE(talkers.size());
        NmeaLive st;
        std::string slot;
        for (const char* t : {"100000", "100001", "100002", "100003"})
            for (const char* talker : talkers)
                slot += nmea_sentence(from(talker, rmc_at(t))) + "\r\n" +
                        nmea_sentence(from(talker, gga_at(t, "520"))) + "\r\n";
        std::vector<NmeaEvent> events;
        for (NmeaEvent e; (e = nmea_live_step(st, slot)) != NmeaEvent::empty;)
            if (e != NmeaEvent::taken) events.push_back(e);
        const std::vector<NmeaEvent> want = {NmeaEvent::datum_skipped, NmeaEvent::datum_skipped,
                                             NmeaEvent::datum_missing, NmeaEvent::fix_waiting,
                                             NmeaEvent::fix};
        EXPECT_EQ(events, want);
        EXPECT_EQ(st.datum, -1);
        EXPECT_EQ(st.fix.time, t0 + 3);
        EXPECT_EQ(st.fix_alt, 520);
        // A datum sentence names the datum once per change.
        slot = nmea_sentence("PGRMM,European 1950") + "\r\n" +
               nmea_sentence("PGRMM,European 1950") + "\r\n";
        EXPECT_EQ(nmea_live_step(st, slot), NmeaEvent::datum_named);
        EXPECT_EQ(st.datum_name, "European 1950");
        EXPECT_EQ(nmea_live_step(st, slot), NmeaEvent::taken);
    }
}

TEST(NmeaTime, MillisecondsOfTheDay) {
    struct {
        const char* field;
        int32_t ms;
    } rows[] = {{"000000", 0},          {"100000.000", 36000000}, {"235960", 86400000},
                {"123519.5", 45319500}, {"123519.25x", 45319250}, {"123519.1239", 45319123},
                {"12351", -1},          {"240000", -1},           {"", -1}};
    for (const auto& r : rows) EXPECT_EQ(nmea_time_ms(r.field), r.ms) << r.field;
}

TEST(NmeaGga, AltitudeOnlyInsideTheSixteenBitRange) {
    struct {
        const char* field;
        int16_t alt;
    } rows[] = {{"545.4", 545},     {"-12.5", -12},       {"-13.5", -14},
                {"", -32768},       {"32767", 32767},     {"32768", -32768},
                {"-32768", -32768}, {"-32767.4", -32767}, {"abc", 0}};
    for (const auto& r : rows) {
        std::string s = "GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9," + std::string(r.field) +
                        ",M,46.9,M,,*47";
        EXPECT_EQ(nmea_gga_altitude(s), r.alt) << r.field;
    }
    EXPECT_EQ(nmea_gga_altitude("GPGGA,123519"), -32768);
}

TEST(RecInterval, SecondsOfTheListEntries) {
    struct {
        const char* text;
        int32_t s;
    } rows[] = {{"no recording", 0}, {"2 s", 2},       {"10 s", 10},  {"1 min", 60},
                {"2 min", 120},      {"30 min", 1800}, {"1 h", 3600}, {"keine Aufzeichnung", 0}};
    for (const auto& r : rows) EXPECT_EQ(rec_interv_seconds(r.text), r.s) << r.text;
}

TEST(RecTick, TenSecondsTakeTheFirstFixNineAndAHalfSecondsAfterTheLast) {
    // Fixes once a second, with a little jitter: the tick comes at the first fix at least 9.5 s
    // after the last one.
    double last = 0;
    std::vector<double> ticks;
    for (int i = 0; i < 40; ++i) {
        double now = 1000 + i + (i % 3) * 0.2;
        if (live_rec_tick_due(now, last, 10)) {
            ticks.push_back(now);
            last = now;
        }
    }
    ASSERT_GE(ticks.size(), 3u);
    EXPECT_EQ(ticks[0], 1000);
    for (size_t k = 1; k < ticks.size(); ++k) {
        EXPECT_GE(ticks[k] - ticks[k - 1], 9.5);
        EXPECT_LT(ticks[k] - ticks[k - 1], 10.5);
    }
    EXPECT_FALSE(live_rec_tick_due(1009.4, 1000, 10));
    EXPECT_TRUE(live_rec_tick_due(1009.5, 1000, 10));
    EXPECT_TRUE(live_rec_tick_due(3, 86398, 10));  // midnight passed
}

TEST(Stale, TwoEqualFixesAtTheStartAreStaleThenFifteenInARow) {
    Position a{100, 200}, b{101, 200};
    int16_t s = live_stale_start;
    s = live_stale_next(s, false, a, Position{});  // the first fix
    EXPECT_EQ(s, 14);
    s = live_stale_next(s, true, a, a);  // the second, equal
    EXPECT_EQ(s, 15);
    EXPECT_GE(s, live_stale_limit);
    s = live_stale_next(s, true, b, a);  // moving
    EXPECT_EQ(s, 0);
    for (int i = 0; i < 14; ++i) s = live_stale_next(s, true, b, b);
    EXPECT_LT(s, live_stale_limit);
    s = live_stale_next(s, true, b, b);
    EXPECT_EQ(s, live_stale_limit);
}

TEST(Heading, ArrowFromTheFixAtLeastFiveSecondsOlder) {
    LiveHeadingRing ring;
    float len = -1, head = -1;
    // Northwards at 10 m/s, one fix a second: 0.1 km per 10 s.
    const double m_per_deg = 6378137.0 * geo_pi / 180;
    for (int i = 0; i < 8; ++i) {
        Position p{semi(48.0 + 10.0 * i / m_per_deg), semi(11.0)};
        live_heading_update(ring, p, 1000 + i, 25000, 1000, len, head);
        if (i == 0) {
            EXPECT_EQ(len, 0);  // nothing older
        }
    }
    // 30 s at 10 m/s are 300 m, at 1:25000 12 mm; heading north.
    EXPECT_NEAR(len, 12.0, 0.01);
    EXPECT_NEAR(head, 0.0, 1e-3);
    // A fix in the same second as the newest reference gives no arrow.
    LiveHeadingRing r2;
    live_heading_update(r2, Position{semi(48), semi(11)}, 500, 25000, 1000, len, head);
    live_heading_update(r2, Position{semi(48.001), semi(11)}, 500, 25000, 1000, len, head);
    EXPECT_EQ(len, 0);
    // Eastwards gives pi/2.
    LiveHeadingRing r3;
    live_heading_update(r3, Position{semi(0), semi(11)}, 500, 25000, 1000, len, head);
    live_heading_update(r3, Position{semi(0), semi(11.001)}, 502, 25000, 1000, len, head);
    EXPECT_NEAR(head, geo_pi / 2, 1e-3);
    EXPECT_GT(len, 0);
}

}  // namespace
