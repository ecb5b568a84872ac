// Shared set-up of the foreign text format tests: the main window's position format and datum
// wired to the geo choice as in the program, the reading and writing of waypoint and track files
// in a format, and gpsbabel as a peer that reads and writes the same files.
#pragma once
#include <QLocale>
#include <QProcess>
#include <QStringList>
#include <map>

#include "app/posform_choice.h"
#include "files/selfil.h"
#include "files/txt_codec.h"
#include "files_fixture.h"
#include "frame/settings.h"
#include "platform/text.h"
#include "tracks/track_store.h"

// Pins the locale for the life of the object.
class LocaleScope {
  public:
    explicit LocaleScope(const char* name) { QLocale::setDefault(QLocale(QString::fromLatin1(name))); }
    ~LocaleScope() { QLocale::setDefault(saved_); }
    LocaleScope(const LocaleScope&) = delete;
    LocaleScope& operator=(const LocaleScope&) = delete;

  private:
    QLocale saved_;
};

class FmtFile : public FileTest {
  protected:
    void SetUp() override {
        FileTest::SetUp();
        track_store_reset();
        selfil_reset();
        name_length_max = 6;
        limit_route_points = 30;
        form1()->posform->Click = [] { posform_click(); };
        form1()->Datum->Click = [] { Datum_Click(); };
    }
    void TearDown() override {
        selfil_reset();
        form1()->posform->Click = nullptr;
        form1()->Datum->Click = nullptr;
        form1()->posform->SetListIndex(0);
        geo_cur.posform = 0;
        geo_cur.datum = 0;
        FileTest::TearDown();
    }
    std::string save_track(const std::string& file, const std::string& format,
                           const std::string& letters = "") {
        datei_wahl = file;
        track_format = format;
        op_request("T_C" + letters);
        return op()->akt_text();
    }
    void open_track(const std::string& file, const std::string& format) {
        datei_wahl = file;
        track_format = format;
        op_request("T_O");
    }
    static void add_point(double lat, double lon, int32_t time, int16_t alt = -32768,
                          int16_t pause = 0, int16_t section = 0, const std::string& text = "") {
        TrackPoint t;
        t.lat = semi(lat);
        t.lon = semi(lon);
        t.time = time;
        t.alt = alt;
        t.pause = pause;
        t.section = section;
        t.text = text;
        track_append(t);
    }
    static std::vector<std::string> lines_of(const std::string& s) {
        std::vector<std::string> v;
        for (const TxtLine& l : txt_lines(s)) v.emplace_back(l.text);
        return v;
    }
    // Names in store order.
    static std::vector<std::string> store_names() {
        std::vector<std::string> v;
        for (int32_t i = 0; i <= wayp_last; ++i) v.push_back(waypoints[static_cast<size_t>(i)].name);
        return v;
    }
    // Fails the test on any question or message that came up.
    static void expect_no_questions() {
        for (auto& q : dialogs_take_log()) ADD_FAILURE() << "unexpected: " << q.prompt;
    }
    TempHome home;
};

// The summaries of a waypoint read and a waypoint write.
inline std::string counts_read(int32_t w, int32_t r) {
    return res_text(2530, res_count(w, 2531, 2532), res_count(r, 2533, 2534));
}
inline std::string counts_written(int32_t w, int32_t r) {
    return res_text(2580, res_count(w, 2531, 2532), res_count(r, 2533, 2534));
}

// Receiver time of a UTC calendar time.
inline int32_t rx_time(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return static_cast<int32_t>(
        round_even((date_serial(y, mo, d) + time_serial(h, mi, s) - 32873) * 86400.0));
}

// gpsbabel, the peer: runs it with the arguments; returns its exit code (-1 when it could not
// start) and leaves its error output in 'err'.
inline int gpsbabel_run(const QStringList& args, std::string* err = nullptr) {
    QProcess p;
    p.start(QStringLiteral("gpsbabel"), args);
    if (!p.waitForStarted(10000)) return -1;
    p.waitForFinished(60000);
    if (err) *err = p.readAllStandardError().toStdString();
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// The rows of a unicsv file gpsbabel wrote, each a map from the column name to its text
// (quotes removed; no field of these tests holds a comma).
inline std::vector<std::map<std::string, std::string>> unicsv_rows(const std::string& text) {
    std::vector<std::map<std::string, std::string>> rows;
    std::vector<std::string> head;
    for (const TxtLine& l : txt_lines(text)) {
        std::vector<std::string> f;
        std::string rest(l.text);
        while (!rest.empty()) {
            std::string x = feld_next(rest, ',');
            if (x.size() >= 2 && x.front() == '"' && x.back() == '"') x = x.substr(1, x.size() - 2);
            f.push_back(x);
        }
        if (head.empty()) {
            head = f;
            continue;
        }
        std::map<std::string, std::string> row;
        for (size_t i = 0; i < head.size() && i < f.size(); ++i) row[head[i]] = f[i];
        rows.push_back(row);
    }
    return rows;
}

// Receiver time of a unicsv row's "Date" ("yyyy/mm/dd") and "Time" ("hh:mm:ss[.fff]").
inline double unicsv_time(const std::map<std::string, std::string>& row) {
    const std::string& d = row.at("Date");
    std::string t = row.count("Time") ? row.at("Time") : "00:00:00";
    double day = date_serial(static_cast<int>(val(d.substr(0, 4))), static_cast<int>(val(d.substr(5, 2))),
                             static_cast<int>(val(d.substr(8, 2))));
    double secs = val(t.substr(0, 2)) * 3600 + val(t.substr(3, 2)) * 60 + val(t.substr(6));
    return (day - 32873) * 86400.0 + secs;
}

// A unicsv row holds the position (1e-5 degrees, the files' precision) and the altitude (to the
// tenth of a foot gpsbabel writes; empty for none).
inline void expect_row_at(const std::map<std::string, std::string>& row, int32_t lat, int32_t lon,
                          int16_t alt) {
    constexpr double per_degree = 2147483648.0 / 180.0;
    EXPECT_NEAR(val(row.at("Latitude")), lat / per_degree, 1.5e-5);
    EXPECT_NEAR(val(row.at("Longitude")), lon / per_degree, 1.5e-5);
    if (alt == -32768)
        EXPECT_EQ(row.at("Altitude"), "");
    else
        EXPECT_NEAR(val(row.at("Altitude")), alt, 0.2);
}
