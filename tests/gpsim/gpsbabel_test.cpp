// gpsbabel, a real Garmin and Magellan host, against the simulator: it must identify the
// simulated unit and read waypoints, routes and tracks equal to the fixture, and what it sends
// must arrive in the simulator as it was sent. This proves the simulator speaks the protocols.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QXmlStreamReader>
#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/system.h"
#include "sim_process.h"
#include "test_support.h"

namespace {

struct Pt {
    std::string name, cmt, time;
    double lat = 0, lon = 0;
    double ele = NAN;
};
struct Seq {
    std::string name;
    std::vector<Pt> pts;
};
struct Data {
    std::vector<Pt> wpts;
    std::vector<Seq> rtes, trksegs;
};

std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> r;
    std::stringstream ss(s);
    std::string f;
    while (std::getline(ss, f, sep)) r.push_back(f);
    if (!s.empty() && s.back() == sep) r.push_back("");
    return r;
}

Pt pt_of(const std::vector<std::string>& f, bool track) {
    Pt p;
    auto at = [&](size_t i) { return i < f.size() ? f[i] : std::string(); };
    if (track) {
        p.lat = std::stod(at(0));
        p.lon = std::stod(at(1));
        if (!at(2).empty()) p.ele = std::stod(at(2));
        p.time = at(3);
    } else {
        p.name = at(0);
        p.lat = std::stod(at(1));
        p.lon = std::stod(at(2));
        if (!at(3).empty()) p.ele = std::stod(at(3));
        p.cmt = at(4);
    }
    return p;
}

// The records of a fixture (or of a simulator dump, which uses the same lines).
Data read_fixture(const std::string& path) {
    Data d;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        size_t sp = line.find(' ');
        if (sp == std::string::npos) continue;
        std::string tag = line.substr(0, sp), rest = line.substr(sp + 1);
        auto f = split(rest, '|');
        if (tag == "WPT") d.wpts.push_back(pt_of(f, false));
        if (tag == "RTE") d.rtes.push_back({f.size() > 1 ? f[1] : "", {}});
        if (tag == "RPT" && !d.rtes.empty()) d.rtes.back().pts.push_back(pt_of(f, false));
        if (tag == "TPT") {
            if (d.trksegs.empty() || (f.size() > 4 && f[4] == "1")) d.trksegs.push_back({});
            d.trksegs.back().pts.push_back(pt_of(f, true));
        }
    }
    return d;
}

Data read_gpx(const std::string& path) {
    Data d;
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) return d;
    QXmlStreamReader x(&file);
    Pt* cur = nullptr;
    Seq* seq = nullptr;
    std::string where;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            QStringView n = x.name();
            if (n == u"wpt" || n == u"rtept" || n == u"trkpt") {
                Pt p;
                p.lat = x.attributes().value("lat").toDouble();
                p.lon = x.attributes().value("lon").toDouble();
                if (n == u"wpt") {
                    d.wpts.push_back(p);
                    cur = &d.wpts.back();
                } else if (seq) {
                    seq->pts.push_back(p);
                    cur = &seq->pts.back();
                }
            } else if (n == u"rte") {
                d.rtes.push_back({});
                seq = &d.rtes.back();
            } else if (n == u"trkseg") {
                d.trksegs.push_back({});
                seq = &d.trksegs.back();
            } else if (n == u"name" && cur) {
                cur->name = x.readElementText().toStdString();
            } else if (n == u"name" && seq && seq->pts.empty()) {
                seq->name = x.readElementText().toStdString();
            } else if (n == u"cmt" && cur) {
                cur->cmt = x.readElementText().toStdString();
            } else if (n == u"ele" && cur) {
                cur->ele = x.readElementText().toDouble();
            } else if (n == u"time" && cur) {
                cur->time = x.readElementText().toStdString();
            }
        } else if (x.isEndElement()) {
            QStringView n = x.name();
            if (n == u"wpt" || n == u"rtept" || n == u"trkpt") cur = nullptr;
            if (n == u"rte" || n == u"trkseg") seq = nullptr;
        }
    }
    return d;
}

void expect_points(const std::vector<Pt>& want, const std::vector<Pt>& got, double tol, bool names,
                   const std::string& what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < want.size(); ++i) {
        if (names) {
            EXPECT_EQ(got[i].name, want[i].name) << what << " " << i;
        }
        EXPECT_NEAR(got[i].lat, want[i].lat, tol) << what << " " << want[i].name;
        EXPECT_NEAR(got[i].lon, want[i].lon, tol) << what << " " << want[i].name;
        if (!std::isnan(want[i].ele) && !std::isnan(got[i].ele)) {
            EXPECT_NEAR(got[i].ele, want[i].ele, 0.51) << what << " " << want[i].name;
        }
        if (!want[i].time.empty()) {
            EXPECT_EQ(got[i].time.substr(0, 19), want[i].time.substr(0, 19)) << what << " " << i;
        }
    }
}

bool have_gpsbabel() {
    return QFile::exists("/usr/bin/gpsbabel");
}

// Runs gpsbabel; returns its exit code (-1 when it did not end within the time).
int gpsbabel(const QStringList& args, std::string* err = nullptr) {
    QProcess p;
    p.start("/usr/bin/gpsbabel", args);
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return -1;
    }
    if (err) *err = p.readAllStandardError().toStdString();
    return p.exitCode();
}

std::string fx(const char* name) {
    return fixture_path(std::string("receiver/") + name);
}

TEST(GpsbabelGarmin, DownloadsWaypointsRoutesAndTrackEqualToTheFixture) {
    if (!have_gpsbabel()) GTEST_SKIP() << "gpsbabel is not installed";
    SimProcess sim("garmin", fx("garmin_d108.sim"));
    ASSERT_TRUE(sim.ok()) << sim.error_text();
    std::string out = prog_dir() + "/out.gpx", err;
    ASSERT_EQ(gpsbabel({"-w", "-r", "-t", "-i", "garmin", "-f", QString::fromStdString(sim.pty()),
                        "-o", "gpx", "-F", QString::fromStdString(out)},
                       &err),
              0)
        << err;
    Data want = read_fixture(fx("garmin_d108.sim")), got = read_gpx(out);
    const double tol = 1e-6;  // one semicircle is 8.4e-8 degrees
    expect_points(want.wpts, got.wpts, tol, true, "waypoints");
    for (size_t i = 0; i < want.wpts.size() && i < got.wpts.size(); ++i)
        EXPECT_EQ(got.wpts[i].cmt, want.wpts[i].cmt);
    ASSERT_EQ(got.rtes.size(), want.rtes.size());
    EXPECT_EQ(got.rtes[0].name, want.rtes[0].name);
    expect_points(want.rtes[0].pts, got.rtes[0].pts, tol, true, "route");
    ASSERT_EQ(got.trksegs.size(), want.trksegs.size());
    for (size_t s = 0; s < want.trksegs.size(); ++s)
        expect_points(want.trksegs[s].pts, got.trksegs[s].pts, tol, false, "track");
}

// Units that do not report their protocols (gpsbabel then uses its own table) and an L002 unit;
// a unit that holds its proximity waypoints among its waypoints (BRAVO, with an alarm, is one
// waypoint of its list) and one that holds names of its own already; and a unit that sends its
// list late (latelist: the Records packet and all behind it 2 s after the command, its ACK at
// once), as a unit busy gathering a long list does: a real host waits for it and reads the list
// whole, and the unit's record says it came late.
struct BabelUnit {
    const char* name;
    const char* fixture;
    std::vector<std::string> extra;
    const char* dump_says;  // "" when nothing is to be said
};
class GpsbabelGarminUnits : public ::testing::TestWithParam<BabelUnit> {};

TEST_P(GpsbabelGarminUnits, DownloadsWaypoints) {
    if (!have_gpsbabel()) GTEST_SKIP() << "gpsbabel is not installed";
    std::string fixture = fx(GetParam().fixture);
    const std::string dump = prog_dir() + "/dump.txt";
    SimProcess sim("garmin", fixture, GetParam().extra, dump);
    ASSERT_TRUE(sim.ok());
    std::string out = prog_dir() + "/out.gpx", err;
    ASSERT_EQ(gpsbabel({"-w", "-i", "garmin", "-f", QString::fromStdString(sim.pty()), "-o", "gpx",
                        "-F", QString::fromStdString(out)},
                       &err),
              0)
        << err;
    sim.stop();
    expect_points(read_fixture(fixture).wpts, read_gpx(out).wpts, 1e-6, true, "waypoints");
    EXPECT_NE(read_all(dump).find(GetParam().dump_says), std::string::npos) << read_all(dump);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, GpsbabelGarminUnits,
    ::testing::Values(BabelUnit{"garmin_noarray", "garmin_noarray.sim", {}, ""},
                      BabelUnit{"garmin_l002", "garmin_l002.sim", {}, ""},
                      BabelUnit{"garmin_d109_prx", "garmin_d109_prx.sim", {}, ""},
                      BabelUnit{"garmin_d104_held", "garmin_d104_held.sim", {}, ""},
                      BabelUnit{"late_list",
                                "garmin_d108.sim",
                                {"--fault", "latelist:Records:1:2000"},
                                "LATE LIST 1 2000 ms"}),
    [](const ::testing::TestParamInfo<BabelUnit>& i) { return std::string(i.param.name); });

// What a real host sends a unit that holds its proximity waypoints among its waypoints is held
// beside what it held: every waypoint once, BRAVO still with its alarm.
TEST(GpsbabelGarmin, AUnitOfOneMemoryHoldsWhatARealHostSendsBesideItsOwn) {
    if (!have_gpsbabel()) GTEST_SKIP() << "gpsbabel is not installed";
    const std::string dump = prog_dir() + "/dump.txt";
    SimProcess sim("garmin", fx("garmin_d109_prx.sim"), {}, dump);
    ASSERT_TRUE(sim.ok());
    std::string err;
    ASSERT_EQ(gpsbabel({"-w", "-i", "gpx", "-f", QString::fromStdString(fx("upload.gpx")), "-o",
                        "garmin", "-F", QString::fromStdString(sim.pty())},
                       &err),
              0)
        << err;
    sim.stop();
    const std::string d = read_all(dump);
    EXPECT_NE(d.find("KEPT waypoints: 2 data packets"), std::string::npos) << d;
    std::vector<std::string> held;
    std::istringstream in(d);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("HOLDS ", 0) == 0) held.push_back(line.substr(6, line.find('|') - 6));
    EXPECT_EQ(held, (std::vector<std::string>{"ALPHA", "BRAVO", "HUT2", "BERLIN", "RIO"})) << d;
    EXPECT_NE(d.find("HOLDS BRAVO|47.421300|10.985100|2962.0|Zugspitze|8||300.0"),
              std::string::npos)
        << d;
}

// A unit that answers at once, a slow one that acknowledges each record and the Xfer_Cmplt
// that ends the upload 1.5 s after it came (beyond a one-second time-out), and one that sends its
// product data (and its clock and position, which gpsbabel asks for) 1.1, 1.5 or 3 s after its
// ACK of the request: a real host waits for each answer and sends each packet once, its Records
// packets and its Xfer_Cmplts too.
struct UnitPace {
    const char* name;
    std::vector<std::string> args;
};
class GpsbabelGarminUpload : public ::testing::TestWithParam<UnitPace> {};

TEST_P(GpsbabelGarminUpload, ArrivesAsSent) {
    if (!have_gpsbabel()) GTEST_SKIP() << "gpsbabel is not installed";
    std::string dump = prog_dir() + "/dump.txt";
    SimProcess sim("garmin", fx("garmin_d108.sim"), GetParam().args, dump);
    ASSERT_TRUE(sim.ok());
    std::string err;
    ASSERT_EQ(
        gpsbabel({"-w", "-r", "-t", "-i", "gpx", "-f", QString::fromStdString(fx("upload.gpx")),
                  "-o", "garmin", "-F", QString::fromStdString(sim.pty())},
                 &err),
        0)
        << err;
    sim.stop();
    Data want = read_gpx(fx("upload.gpx")), got = read_fixture(dump);
    expect_points(want.wpts, got.wpts, 1e-6, true, "uploaded waypoints");
    ASSERT_EQ(got.rtes.size(), 1u);
    expect_points(want.rtes[0].pts, got.rtes[0].pts, 1e-6, true, "uploaded route");
    std::string d = read_all(dump);
    EXPECT_NE(d.find("RTE 0|UPTOUR"), std::string::npos) << d;
    ASSERT_FALSE(got.trksegs.empty());
    expect_points(want.trksegs[0].pts, got.trksegs[0].pts, 1e-6, false, "uploaded track");
    // A real host ends each upload as the strict unit asks, and the unit keeps them.
    for (const char* kept : {"KEPT waypoints: 2 data packets", "KEPT track: 3 data packets",
                             "KEPT routes: 4 data packets"})
        EXPECT_NE(d.find(kept), std::string::npos) << kept << "\n" << d;
    EXPECT_EQ(d.find("REFUSED"), std::string::npos) << d;
    int records = 0, ends = 0;
    for (size_t p = d.find("\nRECORDS "); p != std::string::npos; p = d.find("\nRECORDS ", p + 1))
        ++records;
    for (size_t p = d.find("\nEND "); p != std::string::npos; p = d.find("\nEND ", p + 1)) ++ends;
    EXPECT_EQ(records, 3) << d;
    EXPECT_EQ(ends, 0) << d;  // no Xfer_Cmplt after the one that ended an upload
}

INSTANTIATE_TEST_SUITE_P(Units, GpsbabelGarminUpload,
                         ::testing::Values(UnitPace{"Prompt", {}},
                                           UnitPace{"Slow", {"--slow", "1500"}},
                                           UnitPace{"LateReply1100", {"--late-reply", "1100"}},
                                           UnitPace{"LateReply1500", {"--late-reply", "1500"}},
                                           UnitPace{"LateReply3000", {"--late-reply", "3000"}}),
                         [](const ::testing::TestParamInfo<UnitPace>& i) {
                             return std::string(i.param.name);
                         });

// A real host sends a unit of D103 waypoints (an ident of upper-case letters and digits) names
// that the unit holds as they come: the simulated unit's character set takes what gpsbabel makes
// of names with signs and umlauts, and keeps each waypoint whole.
TEST(GpsbabelGarmin, AnUpperCaseUnitHoldsTheNamesARealHostSendsAsTheyCome) {
    if (!have_gpsbabel()) GTEST_SKIP() << "gpsbabel is not installed";
    std::string dump = prog_dir() + "/dump.txt";
    SimProcess sim("garmin", fx("garmin_d103.sim"), {}, dump);
    ASSERT_TRUE(sim.ok());
    std::string err;
    ASSERT_EQ(gpsbabel({"-w", "-i", "gpx", "-f", QString::fromStdString(fx("upload_names.gpx")),
                        "-o", "garmin", "-F", QString::fromStdString(sim.pty())},
                       &err),
              0)
        << err;
    sim.stop();
    const Data want = read_gpx(fx("upload_names.gpx")), got = read_fixture(dump);
    expect_points(want.wpts, got.wpts, 1e-6, false, "uploaded waypoints");
    for (const Pt& p : got.wpts) {
        EXPECT_FALSE(p.name.empty());
        EXPECT_EQ(p.name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 -"),
                  std::string::npos)
            << p.name;
    }
    const std::string d = read_all(dump);
    EXPECT_EQ(d.find("IDENT "), std::string::npos) << d;
    EXPECT_EQ(d.find("REFUSED"), std::string::npos) << d;
    EXPECT_NE(d.find("KEPT waypoints: 3 data packets"), std::string::npos) << d;
}

TEST(GpsbabelMagellan, DownloadsWaypointsRoutesAndTrack) {
    if (!have_gpsbabel()) GTEST_SKIP() << "gpsbabel is not installed";
    SimProcess sim("magellan", fx("garmin_d108.sim"));
    ASSERT_TRUE(sim.ok());
    std::string out = prog_dir() + "/out.gpx", err;
    ASSERT_EQ(gpsbabel({"-w", "-r", "-t", "-i", "magellan", "-f", QString::fromStdString(sim.pty()),
                        "-o", "gpx", "-F", QString::fromStdString(out)},
                       &err),
              0)
        << err;
    Data want = read_fixture(fx("garmin_d108.sim")), got = read_gpx(out);
    const double tol = 1.0e-5;  // positions travel as thousandths of a minute
    expect_points(want.wpts, got.wpts, tol, true, "waypoints");
    ASSERT_EQ(got.rtes.size(), 1u);
    expect_points(want.rtes[0].pts, got.rtes[0].pts, tol, true, "route");
    std::vector<Pt> want_trk, got_trk;
    for (auto& s : want.trksegs) want_trk.insert(want_trk.end(), s.pts.begin(), s.pts.end());
    for (auto& s : got.trksegs) got_trk.insert(got_trk.end(), s.pts.begin(), s.pts.end());
    expect_points(want_trk, got_trk, tol, false, "track");
}

TEST(GpsbabelMagellan, UploadArrivesAsSent) {
    if (!have_gpsbabel()) GTEST_SKIP() << "gpsbabel is not installed";
    std::string dump = prog_dir() + "/dump.txt";
    SimProcess sim("magellan", fx("garmin_d108.sim"), {}, dump);
    ASSERT_TRUE(sim.ok());
    std::string err;
    // gpsbabel sends one kind a run.
    for (const char* kind : {"-w", "-t"})
        ASSERT_EQ(gpsbabel({kind, "-i", "gpx", "-f", QString::fromStdString(fx("upload.gpx")), "-o",
                            "magellan", "-F", QString::fromStdString(sim.pty())},
                           &err),
                  0)
            << kind << " " << err;
    sim.stop();
    Data want = read_gpx(fx("upload.gpx")), got = read_fixture(dump);
    expect_points(want.wpts, got.wpts, 1e-5, true, "uploaded waypoints");
    // The unit keeps track points without a date (a TRK sentence carries the time of day).
    ASSERT_EQ(got.trksegs.size(), 1u);
    std::vector<Pt> want_trk = want.trksegs.at(0).pts;
    for (Pt& p : want_trk) p.time.clear();
    expect_points(want_trk, got.trksegs[0].pts, 1e-5, false, "uploaded track");
    // The strict unit refuses sentences that break the sentence rules, none of a real host's.
    const std::string d = read_all(dump);
    EXPECT_EQ(d.find("REFUSED"), std::string::npos) << d;
}

// A unit that holds waypoints of its own gives them to a real host as its fixture holds them; the
// waypoints the host sends are held beside them, and a name held already is replaced (HOME). As
// the unit is switched off its dump lists what it holds, each once: what a host's upload left.
TEST(GpsbabelMagellan, TheUnitHoldsWhatARealHostSendsBesideItsOwn) {
    if (!have_gpsbabel()) GTEST_SKIP() << "gpsbabel is not installed";
    for (const char* fixture : {"magellan_held.sim", "magellan_empty.sim"}) {
        SCOPED_TRACE(fixture);
        SimProcess sim("magellan", fx(fixture));
        ASSERT_TRUE(sim.ok());
        const std::string out = prog_dir() + "/out.gpx";
        std::string err;
        ASSERT_EQ(gpsbabel({"-w", "-i", "magellan", "-f", QString::fromStdString(sim.pty()), "-o",
                            "gpx", "-F", QString::fromStdString(out)},
                           &err),
                  0)
            << err;
        expect_points(read_fixture(fx(fixture)).wpts, read_gpx(out).wpts, 1.0e-5, true,
                      "waypoints");
    }
    const std::string dump = prog_dir() + "/dump.txt";
    const std::string sent = prog_dir() + "/sent.gpx";
    {
        std::ofstream f(sent);
        f << "<?xml version=\"1.0\"?>\n<gpx version=\"1.0\" creator=\"hand\" "
             "xmlns=\"http://www.topografix.com/GPX/1/0\">\n"
             "<wpt lat=\"52.520008\" lon=\"13.404954\"><name>BERLIN</name></wpt>\n"
             "<wpt lat=\"46.590000\" lon=\"8.090000\"><name>HOME</name></wpt>\n</gpx>\n";
    }
    SimProcess sim("magellan", fx("magellan_held.sim"), {}, dump);
    ASSERT_TRUE(sim.ok());
    std::string err;
    ASSERT_EQ(gpsbabel({"-w", "-i", "gpx", "-f", QString::fromStdString(sent), "-o", "magellan",
                        "-F", QString::fromStdString(sim.pty())},
                       &err),
              0)
        << err;
    sim.stop();
    const std::string d = read_all(dump);
    EXPECT_EQ(d.find("REFUSED"), std::string::npos) << d;
    std::vector<std::string> held;
    std::istringstream in(d);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("HOLDS ", 0) == 0) held.push_back(line.substr(6, line.find('|') - 6));
    EXPECT_EQ(held, (std::vector<std::string>{"ALPHA", "HUT2", "HUT3", "CAMP-N", "MULLER", "BASE2",
                                              "BERLIN", "HOME"}))
        << d;
    EXPECT_NE(d.find("HOLDS HOME|46.590000|8.090000|"), std::string::npos) << d;
    EXPECT_NE(d.find("HOLDS HUT2|47.000000|9.000000|"), std::string::npos) << d;
}

// A real host sends names with characters that cannot stand in a field changed as well, and
// characters beyond ASCII too (a sentence is printable ASCII); the strict unit keeps each
// waypoint whole.
TEST(GpsbabelMagellan, NamesThatCannotStandInAFieldArriveChanged) {
    if (!have_gpsbabel()) GTEST_SKIP() << "gpsbabel is not installed";
    std::string dump = prog_dir() + "/dump.txt";
    SimProcess sim("magellan", fx("garmin_d108.sim"), {}, dump);
    ASSERT_TRUE(sim.ok());
    std::string err;
    ASSERT_EQ(gpsbabel({"-w", "-i", "gpx", "-f", QString::fromStdString(fx("upload_names.gpx")),
                        "-o", "magellan", "-F", QString::fromStdString(sim.pty())},
                       &err),
              0)
        << err;
    sim.stop();
    Data want = read_gpx(fx("upload_names.gpx")), got = read_fixture(dump);
    expect_points(want.wpts, got.wpts, 1e-5, false, "uploaded waypoints");
    for (const Pt& p : got.wpts) {
        EXPECT_EQ(p.name.find_first_of(",*$"), std::string::npos) << p.name;
        for (const char c : p.name) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << p.name;
    }
    const std::string d = read_all(dump);
    EXPECT_EQ(d.find("REFUSED"), std::string::npos) << d;
}

// A unit that sends each reply (its product data, the Records packet of each list) 1.1, 1.5 or
// 3 s after its ACK of the request: a real host waits for it and reads everything the unit holds.
class GpsbabelGarminLate : public ::testing::TestWithParam<int> {};

TEST_P(GpsbabelGarminLate, ReadsWaypointsRoutesAndTrackWhole) {
    if (!have_gpsbabel()) GTEST_SKIP() << "gpsbabel is not installed";
    std::string dump = prog_dir() + "/dump.txt";
    SimProcess sim("garmin", fx("garmin_d108.sim"), {"--late-reply", std::to_string(GetParam())},
                   dump);
    ASSERT_TRUE(sim.ok());
    std::string out = prog_dir() + "/out.gpx", err;
    ASSERT_EQ(gpsbabel({"-w", "-r", "-t", "-i", "garmin", "-f", QString::fromStdString(sim.pty()),
                        "-o", "gpx", "-F", QString::fromStdString(out)},
                       &err),
              0)
        << err;
    sim.stop();
    Data want = read_fixture(fx("garmin_d108.sim")), got = read_gpx(out);
    expect_points(want.wpts, got.wpts, 1e-6, true, "waypoints");
    ASSERT_EQ(got.rtes.size(), want.rtes.size());
    expect_points(want.rtes[0].pts, got.rtes[0].pts, 1e-6, true, "route");
    ASSERT_EQ(got.trksegs.size(), want.trksegs.size());
    for (size_t i = 0; i < want.trksegs.size(); ++i)
        expect_points(want.trksegs[i].pts, got.trksegs[i].pts, 1e-6, false, "track");
    const std::string d = read_all(dump);
    EXPECT_NE(d.find("LATE REPLY Product_Data " + std::to_string(GetParam()) + " ms"),
              std::string::npos)
        << d;
    EXPECT_NE(d.find("LATE REPLY Records " + std::to_string(GetParam()) + " ms"), std::string::npos)
        << d;
}

INSTANTIATE_TEST_SUITE_P(Delays, GpsbabelGarminLate, ::testing::Values(1100, 1500, 3000),
                         [](const ::testing::TestParamInfo<int>& i) {
                             return std::to_string(i.param) + "ms";
                         });

}  // namespace
