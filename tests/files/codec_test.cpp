// The own file layouts as bytes: old versions read from hand-built fixtures, the current version
// written and read back, damaged files stopping with what was read before the damage.
#include <gtest/gtest.h>

#include "files/t_codec.h"
#include "files/wp_codec.h"
#include "test_support.h"

namespace {
struct WpRead {
    int fault = 0;
    WpHeader h;
    std::vector<WaypointInput> w;
    std::vector<RouteRecord> r;
    std::string blocks;  // 'A'/'U' per block met, in order
    bool bad_marker = false;
    bool cut = false;
};
WpRead read_wp(const std::string& bytes) {
    WpRead out;
    WpReader rd(bytes);
    try {
        out.fault = rd.header(out.h);
        if (out.fault) return out;
        for (;;) {
            WaypointInput w;
            RouteRecord r;
            char k = 0;
            WpItem it = rd.next(w, r, k);
            if (it == WpItem::End) break;
            if (it == WpItem::BadMarker) {
                out.bad_marker = true;
                break;
            }
            if (it == WpItem::Waypoint) out.w.push_back(w);
            if (it == WpItem::Route) out.r.push_back(r);
            if (it == WpItem::Block) {
                out.blocks += k;
                rd.block_version();
            }
        }
    } catch (const BinTruncated&) {
        out.cut = true;
    }
    return out;
}
WpRead read_wp_fixture(const std::string& name) {
    return read_wp(read_all(fixture_path("files/" + name)));
}
}  // namespace

TEST(WpCodec, OldVersionsReadWithTheirOwnLayouts) {
    // Version 100: fixed 16-character comment trimmed, no symbol, no altitude, no zone.
    WpRead v100 = read_wp_fixture("wp_v100.wp");
    ASSERT_EQ(v100.fault, 0);
    EXPECT_FALSE(v100.h.has_zone);
    EXPECT_EQ(v100.h.datum_index, 2);
    EXPECT_EQ(v100.h.posform_index, 12);  // 9 renumbered three times
    EXPECT_EQ(v100.h.ref.name, "REF1");
    EXPECT_EQ(v100.h.ref.lat, 1000);
    EXPECT_EQ(v100.h.scale, 25000);
    EXPECT_EQ(v100.h.title, "Old list");
    ASSERT_EQ(v100.w.size(), 2u);
    EXPECT_EQ(v100.w[0].name, "ALPHA");
    EXPECT_EQ(v100.w[0].comment, "first one");
    EXPECT_EQ(v100.w[0].lat, 100000);
    EXPECT_EQ(v100.w[0].time, 300000000);
    EXPECT_EQ(v100.w[0].proximity, 5);
    EXPECT_EQ(v100.w[0].symbol, 0);
    EXPECT_EQ(v100.w[0].altitude, -32768);
    EXPECT_EQ(v100.w[1].comment, "");
    ASSERT_EQ(v100.r.size(), 1u);
    EXPECT_EQ(v100.r[0].name, "ROUTE OLD       ");
    EXPECT_EQ(v100.r[0].points, "ALPHA$BRAVO$");
    EXPECT_EQ(v100.r[0].colour, 0);

    // Version 113: route text split at "#" and "%", colour after it; comment kept as stored.
    WpRead v113 = read_wp_fixture("wp_v113.wp");
    ASSERT_EQ(v113.fault, 0);
    EXPECT_EQ(v113.h.posform_index, 12);
    EXPECT_EQ(v113.h.list_zone, "+2");
    EXPECT_EQ(v113.h.sort_index, 1);
    ASSERT_EQ(v113.w.size(), 1u);
    EXPECT_EQ(v113.w[0].comment, "  with blanks ");
    EXPECT_EQ(v113.w[0].symbol, 256 * 2 + 18);
    EXPECT_EQ(v113.w[0].altitude, -32768);
    ASSERT_EQ(v113.r.size(), 1u);
    EXPECT_EQ(v113.r[0].points, "CHARLI$CHARLI$");
    EXPECT_EQ(v113.r[0].speeds, "5.00$6.00$");
    EXPECT_EQ(v113.r[0].corrections, "1$-2$");
    EXPECT_EQ(v113.r[0].texts, "");
    EXPECT_EQ(v113.r[0].colour, 4);

    WpRead v150 = read_wp_fixture("wp_v150.wp");
    EXPECT_EQ(v150.h.posform_index, 11);
    ASSERT_EQ(v150.r.size(), 2u);
    EXPECT_EQ(v150.r[0].speeds, "7.5$");
    EXPECT_EQ(v150.r[0].corrections, "3$");
    EXPECT_EQ(v150.r[1].points, "DELTA$DELTA$");  // no "#" and "%": all point list
    EXPECT_EQ(v150.r[1].speeds, "");

    WpRead v201 = read_wp_fixture("wp_v201.wp");
    EXPECT_EQ(v201.h.posform_index, 10);
    ASSERT_EQ(v201.r.size(), 1u);
    EXPECT_EQ(v201.r[0].texts, "leg text$");
    EXPECT_EQ(v201.r[0].colour, 6);

    WpRead v203 = read_wp_fixture("wp_v203.wp");
    EXPECT_EQ(v203.h.datum_name, "Potsdam");
    EXPECT_EQ(v203.h.posform_name, "UTM");
    EXPECT_EQ(v203.h.ref.name, "REF3");
    ASSERT_EQ(v203.w.size(), 1u);
    EXPECT_EQ(v203.w[0].name, "FOXTR");
    EXPECT_EQ(v203.w[0].altitude, 1234);
}

TEST(WpCodec, PositionFormatIndexesAreRenumberedByVersion) {
    struct Row {
        int16_t index, version, expect;
    } rows[] = {{9, 113, 12}, {9, 150, 11}, {9, 201, 10}, {3, 100, 3}, {3, 150, 3},
                {3, 202, 3},  {4, 100, 5},  {4, 200, 5},  {8, 113, 11}, {8, 199, 9},
                {0, 50, 0},   {7, 113, 8},  {10, 202, 11}, {9, 114, 11}, {10, 150, 12}};
    for (const Row& r : rows)
        EXPECT_EQ(wp_posform_renumber(r.index, r.version), r.expect)
            << r.index << " in version " << r.version;
}

TEST(WpCodec, BlocksAreAnnouncedAndReadInTheirVersion) {
    WpRead b = read_wp_fixture("wp_v204_blocks.wp");
    ASSERT_EQ(b.fault, 0);
    EXPECT_EQ(b.blocks, "AU");
    ASSERT_EQ(b.w.size(), 3u);
    EXPECT_EQ(b.w[2].comment, "g2");
}

TEST(WpCodec, DamagedFilesStopAfterWhatWasReadBefore) {
    EXPECT_EQ(read_wp("Pelmora waypoint").fault, 2520);
    EXPECT_EQ(read_wp("not a waypoint file at all").fault, 2520);
    EXPECT_EQ(read_wp_fixture("wp_v205.wp").fault, 2390);
    WpRead m = read_wp_fixture("wp_bad_marker.wp");
    EXPECT_TRUE(m.bad_marker);
    ASSERT_EQ(m.w.size(), 1u);
    EXPECT_EQ(m.w[0].name, "INDIA");
    WpRead c = read_wp_fixture("wp_cut.wp");
    EXPECT_TRUE(c.cut);
    EXPECT_EQ(c.w.size(), 1u);
    // A length of 32000 in a file of 100 bytes is refused before anything is allocated.
    WpRead h = read_wp_fixture("wp_huge_length.wp");
    EXPECT_TRUE(h.cut);
    EXPECT_EQ(h.w.size(), 1u);
}

TEST(WpCodec, CurrentVersionWritesAndReadsBackEveryField) {
    WpHeader h;
    h.datum_name = "Potsdam";
    h.posform_name = "(D) Gau\xDF-Kr\xFCger";
    h.list_zone = "-3.5";
    h.sort_index = 2;
    h.ref = {"HOME", -123456, 654321};
    h.scale = 25000;
    h.title = "Tour \xE4";
    WaypointRecord w;
    w.name = "WP1";
    w.comment = "@ABCcomment   ";
    w.lat = -(1 << 30);
    w.lon = 2147483647;
    w.time = -5;
    w.proximity = -3;
    w.symbol = 17;
    w.display = 2;
    w.altitude = -32768;
    RouteRecord r;
    r.name = route_name16("R1");
    r.points = "WP1@ABC$WP1@ABC$";
    r.colour = 5;
    r.speeds = "1.00$2.00$";
    r.corrections = "0$3$";
    r.texts = "a$b$";
    std::string out;
    wp_write_header(out, h);
    wp_write_waypoint(out, w);
    wp_write_route(out, r);
    wp_write_block(out, 'U');
    wp_write_waypoint(out, w);

    WpRead back = read_wp(out);
    ASSERT_EQ(back.fault, 0);
    EXPECT_EQ(back.h.version, 204);
    EXPECT_EQ(back.h.datum_name, h.datum_name);
    EXPECT_EQ(back.h.posform_name, h.posform_name);
    EXPECT_EQ(back.h.list_zone, h.list_zone);
    EXPECT_EQ(back.h.sort_index, 2);
    EXPECT_EQ(back.h.ref.name, "HOME");
    EXPECT_EQ(back.h.ref.lat, -123456);
    EXPECT_EQ(back.h.ref.lon, 654321);
    EXPECT_EQ(back.h.scale, 25000);
    EXPECT_EQ(back.h.title, h.title);
    ASSERT_EQ(back.w.size(), 2u);
    EXPECT_EQ(back.w[0].name, "WP1");
    EXPECT_EQ(back.w[0].comment, "@ABCcomment");  // trimmed when written
    EXPECT_EQ(back.w[0].lat, -(1 << 30));
    EXPECT_EQ(back.w[0].lon, 2147483647);
    EXPECT_EQ(back.w[0].time, -5);
    EXPECT_EQ(back.w[0].proximity, -3);
    EXPECT_EQ(back.w[0].symbol, 17 + 256 * 2);
    EXPECT_EQ(back.w[0].altitude, -32768);
    ASSERT_EQ(back.r.size(), 1u);
    EXPECT_EQ(back.r[0].name, r.name);
    EXPECT_EQ(back.r[0].points, r.points);
    EXPECT_EQ(back.r[0].colour, 5);
    EXPECT_EQ(back.r[0].speeds, r.speeds);
    EXPECT_EQ(back.r[0].corrections, r.corrections);
    EXPECT_EQ(back.r[0].texts, r.texts);
    EXPECT_EQ(back.blocks, "U");
    EXPECT_EQ(wp_head_title(out), h.title);
}

TEST(WpCodec, ATextTooLongForItsLengthIsRefusedNotWrapped) {
    WaypointRecord w;
    w.comment = std::string(40000, 'x');
    std::string out;
    EXPECT_THROW(wp_write_waypoint(out, w), BinTooLong);
}

TEST(WpCodec, HeadTitleOfEveryVersionForThePreview) {
    EXPECT_EQ(wp_head_title(read_all(fixture_path("files/wp_v100.wp"))), "Old list");
    EXPECT_EQ(wp_head_title(read_all(fixture_path("files/wp_v113.wp"))), "Middle list");
    EXPECT_EQ(wp_head_title(read_all(fixture_path("files/wp_v203.wp"))), "Named list");
    EXPECT_EQ(wp_head_title(read_all(fixture_path("files/wp_v204_blocks.wp"))), "Blocks");
    EXPECT_EQ(wp_head_title("Pelmora waypoints\x01"), "");
    EXPECT_EQ(wp_head_title(read_all(fixture_path("files/t_v203.t"))), "");
}

TEST(TCodec, OldVersionsAndAppendedBlocks) {
    TDecoded v150 = t_decode(read_all(fixture_path("files/t_v150.t")));
    ASSERT_EQ(v150.fault, 0);
    EXPECT_EQ(v150.title, "Old track");
    ASSERT_EQ(v150.points.size(), 3u);
    EXPECT_EQ(v150.points[1].time, 0);  // 2147483647 reads as no time
    EXPECT_EQ(v150.points[1].flags, 4);
    EXPECT_EQ(v150.points[2].text, "");
    EXPECT_EQ(v150.points[2].alt, -32768);

    TDecoded mixed = t_decode(read_all(fixture_path("files/t_v201_block.t")));
    ASSERT_EQ(mixed.fault, 0);
    ASSERT_EQ(mixed.points.size(), 4u);
    EXPECT_EQ(mixed.points[0].text, "a");
    EXPECT_EQ(mixed.points[1].alt, -32768);
    EXPECT_EQ(mixed.points[2].text, "b");
    EXPECT_EQ(mixed.points[2].alt, 345);
    EXPECT_EQ(mixed.points[3].flags, 1);
    EXPECT_FALSE(mixed.truncated);

    TDecoded v203 = t_decode(read_all(fixture_path("files/t_v203.t")));
    ASSERT_EQ(v203.fault, 0);
    ASSERT_EQ(v203.points.size(), 3u);
    EXPECT_EQ(v203.points[0].time, 2147483646);
    EXPECT_EQ(v203.points[1].flags, 14);
    EXPECT_EQ(v203.points[2].text, "y");
}

TEST(TCodec, RepairMovesTheSwitchBackUntilTheFileReads) {
    TDecoded d = t_decode(read_all(fixture_path("files/t_v150_texts_from_5.t")));
    ASSERT_EQ(d.fault, 0);
    EXPECT_EQ(d.switch_index, 4);
    ASSERT_EQ(d.points.size(), 9u);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(d.points[static_cast<size_t>(i)].lat, 1000 * i);
        EXPECT_EQ(d.points[static_cast<size_t>(i)].text, i >= 4 ? "rN " + std::to_string(i) : "");
    }
    // Texts from the first record on: one more read with every record as version 200.
    TDecoded all = t_decode(read_all(fixture_path("files/t_v100_all_texts.t")));
    ASSERT_EQ(all.fault, 0);
    EXPECT_EQ(all.switch_index, 0);
    ASSERT_EQ(all.points.size(), 3u);
    EXPECT_EQ(all.points[2].text, "rNxx");
    // Damaged whatever the switch: the search gives up at the first record.
    TDecoded g = t_decode(read_all(fixture_path("files/t_v100_garbage.t")));
    EXPECT_EQ(g.fault, 2430);
    EXPECT_TRUE(g.points.empty());
}

TEST(TCodec, RepairFindsTheSwitchDeepInALongFile) {
    // 200 000 old records, then 200 000 records with texts.
    std::string f(t_magic, 13);
    BinWriter w(f);
    w.i16(150);
    w.text("long");
    for (int i = 0; i < 200000; ++i) {
        w.i32(i);
        w.i32(i);
        w.i32(i);
        w.byte(0);
    }
    for (int i = 0; i < 200000; ++i) {
        w.i32(i);
        w.i32(i);
        w.i32(i);
        w.byte(2);
        w.text("rN abcdefghijklmnopqrstuvwxyz");
    }
    TDecoded d = t_decode(f);
    EXPECT_EQ(d.fault, 0);
    EXPECT_EQ(d.switch_index, 200000);
    EXPECT_EQ(d.points.size(), 400000u);
}

TEST(TCodec, FaultsKeepThePointsBeforeThem) {
    EXPECT_EQ(t_decode("Pelmora trac").fault, 2380);
    EXPECT_EQ(t_decode(read_all(fixture_path("files/t_v204.t"))).fault, 2390);
    TDecoded m = t_decode(read_all(fixture_path("files/t_bad_marker.t")));
    EXPECT_EQ(m.fault, 2430);
    EXPECT_EQ(m.points.size(), 1u);
    TDecoded c = t_decode(read_all(fixture_path("files/t_cut.t")));
    EXPECT_EQ(c.fault, 0);
    EXPECT_TRUE(c.truncated);
    EXPECT_EQ(c.points.size(), 1u);
}

TEST(TCodec, CurrentVersionRoundTrip) {
    std::string f;
    t_write_header(f, "Tour");
    for (int16_t s = 0; s <= 7; ++s)
        t_write_point(f, {s * 100, -s * 100, 1000 + s, t_flags(s, s % 2 == 1),
                          std::string(static_cast<size_t>(s), 'z'), static_cast<int16_t>(s - 3)});
    t_write_block(f);
    t_write_point(f, {1, 2, 3, t_flags(0, false), "", -32768});
    TDecoded d = t_decode(f);
    ASSERT_EQ(d.fault, 0);
    EXPECT_EQ(d.title, "Tour");
    ASSERT_EQ(d.points.size(), 9u);
    for (int16_t s = 0; s <= 7; ++s) {
        const TFilePoint& p = d.points[static_cast<size_t>(s)];
        EXPECT_EQ(p.lat, s * 100);
        EXPECT_EQ(p.flags >> 1, s);
        EXPECT_EQ(p.flags & 1, s % 2);
        EXPECT_EQ(p.text.size(), static_cast<size_t>(s));
        EXPECT_EQ(p.alt, s - 3);
    }
    EXPECT_EQ(t_head_title(f), "Tour");
}
