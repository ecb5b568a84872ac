// Golden files of the foreign text formats (tests/fixtures/files/foreign), made from the example
// lines of each layout: read into empty stores and written again in the same format, they come
// out byte for byte as they went in.
#include "foreign_fixture.h"

namespace {
struct Golden {
    const char* name;    // test name
    const char* file;    // under tests/fixtures/files/foreign
    const char* format;  // format key
    bool track;
    int questions_read;    // datum warnings of a read (formats that name no datum)
    bool version_question;  // Fugawi asks for the version to write
};

const Golden goldens[] = {
    {"FugawiWaypoints", "fugawi_waypoints.txt", "Fugawi", false, 1, true},
    {"FugawiTrack", "fugawi_track.txt", "Fugawi", true, 1, true},
    {"StreetAtlasTrack", "streetatlas_track.txt", "StreetAtlas", true, 1, false},
    {"GarlinkTrack", "garlink_track.twp", "Garlink", true, 0, false},
    {"GardownWaypointsAndRoute", "gardown_waypoints.gd", "Gardown", false, 0, false},
    {"GardownTrack", "gardown_track.gd", "Gardown", true, 0, false},
    {"BnaWaypoints", "bna_waypoints.bna", "Atlas", false, 0, false},
    {"BnaTrack", "bna_track.bna", "Atlas", true, 0, false},
    {"CorpsconGeographic", "corpscon.geo", "CORPSCON", false, 0, false},
};

class ForeignGolden : public ForeignFile, public testing::WithParamInterface<Golden> {};

std::string golden_name(const testing::TestParamInfo<Golden>& i) {
    return i.param.name;
}
}  // namespace

TEST_P(ForeignGolden, ReadAndWrittenAgainGivesTheSameBytes) {
    const Golden& g = GetParam();
    format = g.format;
    std::string golden = fixture_path(std::string("files/foreign/") + g.file);
    std::string want = read_all(golden);
    ASSERT_FALSE(want.empty());
    for (int i = 0; i < g.questions_read; ++i) dialogs_expect_msg(id_ok);
    path = golden;
    if (g.track)
        open_t();
    else
        open_w();
    ASSERT_EQ(dialogs_pending(), 0u);
    EXPECT_EQ(asked().size(), static_cast<size_t>(g.questions_read));
    if (g.track)
        ASSERT_GE(track_last, 0);
    else
        ASSERT_GE(wayp_last, 0);
    path = home.file(g.file);
    if (g.version_question) dialogs_expect_input("3");
    EXPECT_EQ(g.track ? save_t() : save_w("WR"), "OK");
    EXPECT_EQ(read_all(path), want);
}

INSTANTIATE_TEST_SUITE_P(Files, ForeignGolden, testing::ValuesIn(goldens), golden_name);
