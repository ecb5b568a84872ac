// Coordinate tables made once with PROJ and GeographicLib (tests/fixtures/geo/make_fixtures.py):
// every grid is written and read back against them within the tolerance each table states.
#include <algorithm>
#include <fstream>
#include <sstream>

#include "geo/grid_tables.h"
#include "geo_test_util.h"
#include "platform/runtime.h"
#include "test_support.h"

namespace {

struct GridRow {
    std::string table;
    int line = 0;
    int format = 0;
    std::string datum;
    double lat = 0, lon = 0;
    std::string zone;
    double e = 0, n = 0, tol = 0;
};

void PrintTo(const GridRow& r, std::ostream* os) {
    *os << r.table << " line " << r.line << ": " << r.lat << " " << r.lon << " " << r.zone << " "
        << r.e << " " << r.n;
}

std::vector<GridRow> load_rows(const char* file) {
    std::vector<GridRow> rows;
    std::ifstream in(std::string(PELMORA_SOURCE_DIR "/tests/fixtures/geo/") + file);
    std::string line;
    int format = 0, no = 0;
    std::string datum;
    while (std::getline(in, line)) {
        ++no;
        if (line.rfind("# format ", 0) == 0) {
            std::istringstream h(line.substr(9));
            h >> format;
            std::string rest;
            std::getline(h, rest);
            datum = rest.substr(rest.find("datum ") + 6);
            continue;
        }
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> f;
        std::stringstream ss(line);
        std::string x;
        while (std::getline(ss, x, '\t')) f.push_back(x);
        GridRow r;
        r.table = std::string(file).substr(0, std::string(file).find('.'));
        r.line = no;
        r.format = format;
        r.datum = datum;
        r.lat = val(f.at(0));
        r.lon = val(f.at(1));
        r.zone = f.at(2);
        r.e = val(f.at(3));
        r.n = val(f.at(4));
        r.tol = val(f.at(5));
        rows.push_back(r);
    }
    return rows;
}

std::vector<GridRow> all_rows() {
    std::vector<GridRow> all;
    for (const char* f : {"utm.tsv", "mgrs.tsv", "gk.tsv", "swiss.tsv", "lambert.tsv",
                          "british.tsv", "irish.tsv", "nzmg.tsv", "usergrid.tsv"}) {
        auto r = load_rows(f);
        all.insert(all.end(), r.begin(), r.end());
    }
    return all;
}

const char* picture(int format, bool east) {
    switch (format) {
        case 4:
        case 8:
        case 9:
            return "00000";
        case 6:
            return "000000";
        default:
            return east || format != 6 ? "0000000" : "000000";
    }
}

// The data rows of a table of tests/fixtures/geo.
std::vector<std::vector<std::string>> data_rows(const char* file) {
    return fixture_rows(std::string("geo/") + file);
}

class GridTable : public GeoTest, public ::testing::WithParamInterface<GridRow> {};

}  // namespace

TEST_P(GridTable, WritesTheGridValues) {
    const GridRow& r = GetParam();
    geo_cur.datum = D(r.datum.c_str());
    geo_cur.posform = static_cast<int16_t>(r.format);
    std::string zone, t1, t2;
    pos_to_text(pos_deg(r.lat, r.lon), zone, t1, t2, 0, -1);
    EXPECT_EQ(zone, r.zone);
    ASSERT_FALSE(t1.empty());
    ASSERT_FALSE(t2.empty());
    // The texts are whole metres: half a metre of rounding on top of the table's tolerance.
    EXPECT_NEAR(val(t1), r.e, r.tol + 0.5) << t1;
    EXPECT_NEAR(val(t2), r.n, r.tol + 0.5) << t2;
}

TEST_P(GridTable, ReadsTheGridValues) {
    const GridRow& r = GetParam();
    const int16_t datum = D(r.datum.c_str());
    Position p{12345, 67890};
    // Typed values are whole metres: up to 0.71 m of rounding on top of the table's tolerance.
    ASSERT_TRUE(koord_lesen(r.zone, format_num(r.e, picture(r.format, true)),
                            format_num(r.n, picture(r.format, false)), p,
                            static_cast<int16_t>(r.format), datum));
    EXPECT_LE(metres_apart(p, pos_deg(r.lat, r.lon)), r.tol + 0.71)
        << deg(p.lat) << " " << deg(p.lon);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, GridTable, ::testing::ValuesIn(all_rows()),
                         [](const ::testing::TestParamInfo<GridRow>& i) {
                             return i.param.table + "_line" + std::to_string(i.param.line);
                         });

TEST_F(GeoTest, DatumShiftsAgreeWithProj) {
    int rows = 0;
    for (const auto& f : data_rows("shift.tsv")) {
        ASSERT_EQ(f.size(), 5u) << f[0];
        const int16_t i = D(f[0].c_str());
        const Position w = pos_deg(val(f[1]), val(f[2]));
        double lat, lon;
        wgs_to_datum(w, i, lat, lon);
        const double k = 6378137.0 * M_PI / 180;
        EXPECT_NEAR(lat / grad_faktor, val(f[3]), 0.25 / k) << f[0] << " " << f[1];
        EXPECT_NEAR(lon / grad_faktor, val(f[4]), 0.25 / k / std::cos(val(f[1]) * M_PI / 180))
            << f[0] << " " << f[1];
        const Position back = datum_to_wgs(i, val(f[3]) * grad_faktor, val(f[4]) * grad_faktor);
        EXPECT_LE(metres_apart(back, w), 0.6) << f[0] << " " << f[1];
        ++rows;
    }
    EXPECT_GE(rows, 10);
}

// The delivered shifts against EPSG's own operations (seven-parameter where EPSG has one): a
// wrong shift in Datum.ins moves every typed and shown position by tens of metres.
TEST_F(GeoTest, DeliveredShiftsAgreeWithEpsg) {
    int rows = 0;
    for (const auto& f : data_rows("datum_ref.tsv")) {
        ASSERT_EQ(f.size(), 6u) << f[0];
        const int16_t i = D(f[0].c_str());
        const Position wgs = pos_deg(val(f[3]), val(f[4]));
        const Position p = datum_to_wgs(i, val(f[1]) * grad_faktor, val(f[2]) * grad_faktor);
        EXPECT_LE(metres_apart(p, wgs), val(f[5])) << f[0] << " " << f[1];
        double lat, lon;
        wgs_to_datum(wgs, i, lat, lon);
        EXPECT_LE(metres_apart(pos_deg(lat / grad_faktor, lon / grad_faktor),
                               pos_deg(val(f[1]), val(f[2]))),
                  val(f[5]))
            << f[0] << " " << f[1];
        ++rows;
    }
    EXPECT_GE(rows, 25);
}

// The Lambert conformal conic alone (lambert_cone.tsv): the French zones as the program defines
// them and the drawing's conic projection over an extent, both directions, against PROJ at points
// spread over each zone and extent, without datum shift or the whole metres of texts.
namespace {

struct ConeRow {
    int line = 0;
    std::vector<std::string> f;  // datum, parameters, lat, lon, x, y, tolerance
};

void PrintTo(const ConeRow& r, std::ostream* os) {
    *os << "lambert_cone line " << r.line << ": " << r.f.at(1) << " " << r.f.at(2) << " "
        << r.f.at(3);
}

std::vector<ConeRow> cone_rows() {
    std::vector<ConeRow> rows;
    int data_line = 0;
    for (auto& f : data_rows("lambert_cone.tsv")) rows.push_back({++data_line, f});
    return rows;
}

// One row read: the datum, the parameters (a zone's own, or the origin marker over the row's
// extent) and the point in both forms.
struct Cone {
    int16_t datum = 0;
    float lat0 = 100.0f, phi1 = 0, phi2 = 0, lon0 = 0;
    Position mn, mx;
    double lat = 0, lon = 0, x = 0, y = 0, tol = 0;
};

class LambertCone : public GeoTest, public ::testing::WithParamInterface<ConeRow> {
  protected:
    Cone cone() {
        const auto& f = GetParam().f;
        Cone c;
        EXPECT_EQ(f.size(), 7u);
        if (f.size() != 7) return c;
        c.datum = D(f[0].c_str());
        std::istringstream p(f[1]);
        std::string kind;
        p >> kind;
        if (kind == "zone") {
            int z = 0;
            p >> z;
            EXPECT_TRUE(z >= 1 && z <= 4) << f[1];
            const grid::LambertParams lp =
                grid::lambert_params(grid::lambert_zones[std::clamp(z, 1, 4) - 1]);
            c.lat0 = lp.lat0;
            c.phi1 = lp.phi1;
            c.phi2 = lp.phi2;
            c.lon0 = lp.lon0;
        } else {
            double s, w, n, e;
            p >> s >> w >> n >> e;
            c.mn = pos_deg(s, w);
            c.mx = pos_deg(n, e);
        }
        c.lat = val(f[2]);
        c.lon = val(f[3]);
        c.x = val(f[4]);
        c.y = val(f[5]);
        c.tol = val(f[6]);
        return c;
    }
};

}  // namespace

TEST_P(LambertCone, ForwardAgreesWithProj) {
    Cone c = cone();
    double x = 1e9, y = 1e9;
    lambert_forward(c.datum, c.mn, c.mx, c.lat * grad_faktor, c.lon * grad_faktor, x, y, c.lat0,
                    c.phi1, c.phi2, c.lon0);
    EXPECT_LE(std::hypot(x - c.x, y - c.y), c.tol) << x << " " << y;
}

TEST_P(LambertCone, InverseAgreesWithProj) {
    Cone c = cone();
    double lon = 9, lat = 9;
    lambert_inverse(c.datum, c.mn, c.mx, static_cast<float>(c.x), static_cast<float>(c.y), lon, lat,
                    c.lat0, c.phi1, c.phi2, c.lon0);
    EXPECT_LE(metres_apart(pos_deg(lat / grad_faktor, lon / grad_faktor), pos_deg(c.lat, c.lon)),
              c.tol)
        << lat / grad_faktor << " " << lon / grad_faktor;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, LambertCone, ::testing::ValuesIn(cone_rows()),
                         [](const ::testing::TestParamInfo<ConeRow>& i) {
                             return "row" + std::to_string(i.param.line);
                         });

// Each zone's angles reach the projection as the single-precision radians nearest to the
// published degrees: rounding the degrees to single precision on the way moves zone 1's first
// parallel and zone 3's latitude of origin by a step (0.4 m), a wrong digit by more.
TEST(LambertZones, ParametersAreTheNearestSinglePrecisionRadians) {
    const double published[4][3] = {{49.5, 48.59852285, 50.39591163},
                                    {46.8, 45.898918964419, 47.696014502038},
                                    {44.1, 43.19929127, 44.99609381},
                                    {42.165, 41.56038784, 42.76766347}};
    for (int z = 0; z < 4; ++z) {
        const grid::LambertParams p = grid::lambert_params(grid::lambert_zones[z]);
        const float got[3] = {p.lat0, p.phi1, p.phi2};
        for (int k = 0; k < 3; ++k) {
            const double want = published[z][k] * grad_faktor;
            EXPECT_LE(std::fabs(got[k] - want),
                      (std::nextafter(got[k], 1.0f) - got[k]) / 2 * (1 + 1e-9))
                << "zone " << z + 1 << " angle " << k;
        }
        EXPECT_EQ(p.lon0, static_cast<float>(2.3372222 * grad_faktor));
    }
}

// The drawing's cone to the millimetre (lambert_fine.tsv): extents at mid and high latitudes, in
// the south, across the 180th meridian, near the equator (a flat cone) and centred on it (the
// cylinder), with points on, inside and far beyond each extent, as a drawing projects a whole
// track over its view.
TEST_F(GeoTest, TheDrawingsConeAgreesWithProjToTheMillimetre) {
    int rows = 0;
    for (auto& f : data_rows("lambert_fine.tsv")) {
        ASSERT_EQ(f.size(), 7u);
        std::istringstream p(f[1]);
        std::string kind;
        double s = 0, w = 0, n = 0, e = 0;
        p >> kind >> s >> w >> n >> e;
        float lat0 = 100.0f, phi1 = 0, phi2 = 0, lon0 = 0;
        double x = 1e9, y = 1e9;
        lambert_forward(D(f[0].c_str()), pos_deg(s, w), pos_deg(n, e), val(f[2]) * grad_faktor,
                        val(f[3]) * grad_faktor, x, y, lat0, phi1, phi2, lon0);
        EXPECT_LE(std::hypot(x - val(f[4]), y - val(f[5])), val(f[6]))
            << f[1] << " at " << f[2] << " " << f[3] << ": " << x << " " << y;
        ++rows;
    }
    EXPECT_EQ(rows, 180);
}
