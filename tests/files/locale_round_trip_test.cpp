// Whatever the user's locale, what a writer writes its reader reads back whole. Every format
// with a writer is written and read back under locales whose decimal sign cp1252 cannot hold
// (U+066B of ar_EG and fa_IR), under a locale with a decimal comma (de_DE) and under the C
// locale. Qt's own locale data serves each locale (QLocale::setDefault), so no system locale
// has to be installed.
//
// Under every locale the file is the one the C locale writes (before: every number of ar_EG held
// a "?", 8 of the 12 formats read back nothing and Gardown and CORPSCON came back wrong without a
// word), and what it reads back is what the C locale reads back. The one place where a format
// wants the locale's sign, the leg distances of the own text format's route blocks, keeps the
// decimal comma of de_DE.
#include <algorithm>
#include <cctype>
#include <iterator>
#include <tuple>

#include "foreign_fixture.h"
#include "geo/geo.h"

namespace {
// One format: its file, what it holds and the questions each operation asks (answered in turn:
// a number is a message button, a text the answer of an input box).
struct Answer {
    int button = 0;
    const char* input = nullptr;
};
struct Format {
    const char* key;
    const char* file;
    int posform;          // the list's position format while writing and reading
    const char* letters;  // waypoint save ("" for a format without waypoints)
    bool track;           // the format holds a track
    std::vector<Answer> save_w, open_w, save_t, open_t;
};

const Answer ok{id_ok, nullptr};
const Answer version3{0, "3"};
const Answer pcx5_version{0, "2.08"};

const Format formats[] = {
    {"Waypoints", "list.wp", 0, "WR", false, {}, {}, {}, {}},
    {"Track", "walk.t", 0, "", true, {}, {}, {}, {}},
    {"Pelmora", "list.txt", 0, "WR", true, {}, {}, {}, {}},
    {"Pelmora", "list.txt", 1, "WR", true, {}, {}, {}, {}},
    {"Pelmora", "list.txt", 2, "WR", true, {}, {}, {}, {}},
    {"Atlas", "list.bna", 0, "WR", true, {}, {}, {}, {}},
    {"Atlas", "list.bna", 2, "WR", true, {}, {}, {}, {}},
    {"CORPSCON", "list.geo", 0, "W", false, {}, {}, {}, {}},
    {"Fugawi", "list.txt", 0, "W", true, {version3}, {ok}, {version3}, {ok}},
    {"Gardown", "list.gd", 0, "WR", true, {}, {}, {}, {}},
    {"Garlink", "list.swp", 0, "W", true, {}, {}, {}, {}},
    {"StreetAtlas", "list.txt", 0, "W", true, {}, {ok}, {}, {ok}},
    {"OziExplorer", "list.wpt", 0, "W", false, {}, {}, {}, {}},
    {"OziExplorer", "list.plt", 0, "", true, {}, {}, {}, {}},
    {"Waypoint+", "list.txt", 0, "WR", true, {}, {}, {}, {}},
    {"PCX5", "list.wpt", 0, "W", false, {pcx5_version}, {}, {}, {}},
    {"PCX5", "list.trk", 0, "", true, {}, {}, {pcx5_version}, {}},
};

// What a read left in the stores, to compare one locale's read with another's.
using WaypRow = std::tuple<std::string, std::string, int32_t, int32_t, int32_t, int16_t>;
using PointRow = std::tuple<int32_t, int32_t, int32_t, int16_t, int16_t, int16_t>;
struct Stores {
    std::vector<WaypRow> waypoints;
    std::vector<std::string> routes;
    std::vector<PointRow> points;
    bool operator==(const Stores&) const = default;
};

// What writing and reading gave under one locale.
struct Trip {
    std::string wayp_file, track_file;
    Stores back;
    std::vector<std::string> asked;
};

std::string case_name(const testing::TestParamInfo<size_t>& info) {
    const Format& f = formats[info.param];
    std::string n;
    for (char c : std::string(f.key) + "_" + f.file + "_" + std::to_string(f.posform))
        n += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return n;
}

class LocaleRoundTrip : public ForeignFile, public testing::WithParamInterface<size_t> {
  protected:
    const Format& fmt() const { return formats[GetParam()]; }
    void SetUp() override {
        ForeignFile::SetUp();
        name_length_max = 6;
        format = fmt().key;
        path = home.file(fmt().file);
        form1()->posform->SetListIndex(fmt().posform);
    }
    static void queue(const std::vector<Answer>& answers) {
        for (const Answer& a : answers)
            if (a.input)
                dialogs_expect_input(a.input);
            else
                dialogs_expect_msg(a.button);
    }
    void fill() {
        clear_list();
        track_clear();
        add("HOME", 48.12345, 11.54321, "note");
        add("SOUTH", -33.98765, -70.12345);
        waypoints[0].time = rx_time(2002, 6, 15, 14, 30, 5);
        waypoints[0].altitude = 512;
        end_batch(2);
        add_route("TOUR", "HOME$SOUTH$");
        const int32_t t0 = rx_time(2005, 6, 1, 10, 0, 0);
        add_point(47.12345, 8.54321, t0, 400, -1, 1);
        add_point(47.2, 8.6, t0 + 10, 401);
        add_point(-33.5, -70.25, t0 + 4000, -32768, -1);
    }
    static Stores stores() {
        Stores s;
        for (int32_t i = 0; i <= wayp_last; ++i) {
            const WaypointRecord& w = waypoints[static_cast<size_t>(i)];
            s.waypoints.emplace_back(w.name, w.comment, w.lat, w.lon, w.time, w.altitude);
        }
        for (int32_t r = 0; r <= route_last; ++r)
            s.routes.push_back(routes[static_cast<size_t>(r)].name + "|" +
                               routes[static_cast<size_t>(r)].points);
        for (int32_t k = 0; k <= track_last; ++k) {
            const TrackPoint& p = track_points[static_cast<size_t>(k)];
            s.points.emplace_back(p.lat, p.lon, p.time, p.alt, p.pause, p.section);
        }
        return s;
    }
    // Writes the stores of fill() and reads them back into empty stores, under 'locale'.
    Trip trip(const char* locale) {
        LocaleScope loc(locale);
        Trip t;
        const Format& f = fmt();
        fill();
        if (*f.letters) {
            queue(f.save_w);
            EXPECT_EQ(save_w(f.letters), "OK");
            t.wayp_file = read_all(path);
        }
        if (f.track) {
            queue(f.save_t);
            EXPECT_EQ(save_t(), "OK");
            t.track_file = read_all(path);
        }
        clear_list();
        track_clear();
        if (*f.letters) {
            write_all(path, t.wayp_file);
            queue(f.open_w);
            open_w();
        }
        if (f.track) {
            write_all(path, t.track_file);
            queue(f.open_t);
            open_t();
        }
        t.back = stores();
        t.asked = asked();
        EXPECT_EQ(dialogs_pending(), 0u);
        dialogs_reset();
        return t;
    }
};
}  // namespace

TEST_P(LocaleRoundTrip, FilesAndWhatTheyReadBackDoNotDependOnTheLocale) {
    // A read leaves the list's title and reference point for the next write: the reference is
    // written and read once first, so that every trip starts from the same state.
    trip("C");
    const Trip c = trip("C");
    // The reference itself is whole: every waypoint and point back near its place.
    const Format& f = fmt();
    const double tol = semi(0.0001);  // the coarsest format: whole seconds of CORPSCON, 3 m
    if (*f.letters) {
        ASSERT_EQ(c.back.waypoints.size(), 2u) << c.wayp_file;
        EXPECT_NEAR(std::get<2>(c.back.waypoints[0]), semi(48.12345), tol);
        EXPECT_NEAR(std::get<3>(c.back.waypoints[0]), semi(11.54321), tol);
        EXPECT_NEAR(std::get<2>(c.back.waypoints[1]), semi(-33.98765), tol);
        EXPECT_NEAR(std::get<3>(c.back.waypoints[1]), semi(-70.12345), tol);
    }
    if (f.track) {
        ASSERT_EQ(c.back.points.size(), 3u) << c.track_file;
        EXPECT_NEAR(std::get<0>(c.back.points[0]), semi(47.12345), tol);
        EXPECT_NEAR(std::get<1>(c.back.points[0]), semi(8.54321), tol);
        EXPECT_NEAR(std::get<1>(c.back.points[2]), semi(-70.25), tol);
    }
    for (const char* locale : {"ar_EG", "fa_IR", "de_DE"}) {
        SCOPED_TRACE(locale);
        const Trip t = trip(locale);
        if (std::string(f.key) != "Waypoints") {  // a text file
            EXPECT_EQ(t.wayp_file.find('?'), std::string::npos) << t.wayp_file;
        }
        EXPECT_EQ(t.track_file, c.track_file);
        if (std::string(locale) == "de_DE" && std::string(f.key) == "Pelmora") {
            // The leg distances of the route block are the only numbers in the locale's form.
            ASSERT_EQ(c.wayp_file.find(','), std::string::npos);
            const size_t first_comma = t.wayp_file.find(',');
            ASSERT_NE(first_comma, std::string::npos) << t.wayp_file;
            EXPECT_GT(first_comma, t.wayp_file.find("\r\nRoute ")) << t.wayp_file;
            std::string point = t.wayp_file;
            std::replace(point.begin(), point.end(), ',', '.');
            EXPECT_EQ(point, c.wayp_file);
        } else {
            EXPECT_EQ(t.wayp_file, c.wayp_file);
        }
        EXPECT_TRUE(t.back == c.back);
        EXPECT_EQ(t.asked, c.asked);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryWriter, LocaleRoundTrip,
                         testing::Range(size_t{0}, std::size(formats)), case_name);

// The decimal sign the program shows and writes: the locale's where it is "," or ".", "." where
// the code page cannot hold it; a position's texts keep "." under every locale.
using LocaleDecimal = ForeignFile;
TEST_F(LocaleDecimal, ASignTheCodePageCannotHoldBecomesAPoint) {
    struct {
        const char* locale;
        char sign;
    } rows[] = {{"C", '.'},     {"en_US", '.'}, {"de_DE", ','}, {"fr_FR", ','},
                {"ar_EG", '.'}, {"fa_IR", '.'}, {"ps_AF", '.'}, {"ur_IN", '.'}};
    for (auto& r : rows) {
        SCOPED_TRACE(r.locale);
        LocaleScope loc(r.locale);
        EXPECT_EQ(locale_decimal(), r.sign);
        EXPECT_EQ(localise("12.5"), std::string("12") + r.sign + "5");
        EXPECT_EQ(grad_text(-8.25, "W", 0), std::string("W008") + r.sign + "25000\xb0");
        GeoChoice ch = geo_cur;
        ch.posform = 2;
        ZoneMemory mem;
        std::string zone, t1, t2;
        pos_to_text(ch, mem, Position{semi(47.5), semi(8.25)}, zone, t1, t2, 0, 2);
        EXPECT_EQ(t1,
                  "E008\xb0"
                  "15'00.0\"");
        EXPECT_EQ(t2,
                  "N 47\xb0"
                  "30'00.0\"");
    }
}
