// The layers of src/ hold: every #include "<folder>/<file>" of a source under src/<folder>/ points
// to its own layer or one below, or to the services header of a subsystem above. A new folder
// under src/ must be given its layer here.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <map>
#include <string>
#include <vector>

namespace {

// Lower numbers sit lower. Subsystems of one layer may use each other.
const std::map<std::string, int>& layers() {
    static const std::map<std::string, int> l = {
        {"platform", 0},                                  // our layer over the system
        {"frame", 1},                                     // services every subsystem uses
        {"geo", 2},                                       // coordinates and datums
        {"waypoints", 3}, {"routes", 3}, {"tracks", 3},  // the stores
        {"receiver", 4},  {"files", 4},  {"render", 4},  // moving and drawing the data
        {"mapwin", 5},    {"print", 5},                   // their windows
        {"app", 6},                                       // start-up and the main window
    };
    return l;
}

struct Include {
    std::string file;  // relative to src/
    int line;
    std::string target;  // as written between the quotes
};

std::vector<Include> includes_under_src() {
    std::vector<Include> r;
    const QString root = QStringLiteral(PELMORA_SOURCE_DIR "/src/");
    static const QRegularExpression inc(QStringLiteral("^\\s*#\\s*include\\s*\"([^\"]+)\""));
    QDirIterator it(root, {"*.h", "*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QString path = it.next();
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) continue;
        int n = 0;
        while (!f.atEnd()) {
            QString line = QString::fromLatin1(f.readLine());
            ++n;
            auto m = inc.match(line);
            if (m.hasMatch())
                r.push_back({path.mid(root.size()).toStdString(), n, m.captured(1).toStdString()});
        }
    }
    return r;
}

std::string folder_of(const std::string& rel) {
    size_t p = rel.find('/');
    return p == std::string::npos ? "" : rel.substr(0, p);
}

// Why an include breaks the layers ("" when it does not).
std::string layer_fault(const std::string& from_file, const std::string& target) {
    const std::string from = folder_of(from_file), to = folder_of(target);
    if (from.empty()) return "";  // main.cpp sits above everything
    if (to.empty()) return "";    // a header beside the includer (moc output and the like)
    auto a = layers().find(from), b = layers().find(to);
    if (a == layers().end()) return "folder src/" + from + " has no layer";
    if (b == layers().end()) return "folder src/" + to + " has no layer";
    if (b->second <= a->second) return "";
    if (target == to + "/services.h") return "";
    return "points up from " + from + " to " + to + " (only " + to + "/services.h may be used)";
}

}  // namespace

TEST(Layers, TheCheckTellsUpFromDown) {
    struct Case {
        const char* file;
        const char* target;
        bool fault;
    };
    const Case cases[] = {
        {"geo/datum.cpp", "frame/lang.h", false},            // down
        {"waypoints/a.cpp", "routes/route_store.h", false},  // same layer
        {"frame/settings.cpp", "geo/geo.h", true},           // up
        {"frame/settings.cpp", "geo/services.h", false},     // up through the services header
        {"platform/helpers.cpp", "frame/lang.h", true},
        {"receiver/a.cpp", "app/startup.h", true},
        {"newsub/a.cpp", "frame/lang.h", true},  // a folder without a layer
        {"main.cpp", "app/startup.h", false},
        // A window header sits with its window: from below only the services header reaches it.
        {"files/a.cpp", "app/Form1.h", true},
        {"waypoints/a.cpp", "app/op.h", true},
        {"render/a.cpp", "mapwin/zeich_st.h", true},
        {"tracks/a.cpp", "mapwin/zeich.h", true},
        {"mapwin/a.cpp", "app/op.h", true},
        {"print/a.cpp", "app/Form1.h", true},
        {"files/a.cpp", "app/services.h", false},
        {"render/a.cpp", "mapwin/services.h", false},
        {"app/a.cpp", "mapwin/zeich_st.h", false},
        {"mapwin/a.cpp", "mapwin/zeich.h", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(!layer_fault(c.file, c.target).empty(), c.fault) << c.file << " " << c.target;
}

TEST(Layers, EveryIncludeUnderSrcPointsDownOrThroughAServicesHeader) {
    std::vector<Include> all = includes_under_src();
    ASSERT_GT(all.size(), 100u);  // the sources were found
    std::string faults;
    for (const Include& i : all) {
        std::string why = layer_fault(i.file, i.target);
        if (!why.empty())
            faults += "src/" + i.file + ":" + std::to_string(i.line) + " \"" + i.target + "\": " +
                      why + "\n";
    }
    EXPECT_EQ(faults, "");
}

// A window declared in platform/ or frame/ could be reached from every layer while the include
// check above sees nothing wrong: windows are declared in the folder of their layer.
TEST(Layers, NoWindowIsDeclaredInTheSharedLayers) {
    static const QRegularExpression window(QStringLiteral(
        "^\\s*class\\s+(\\w+)\\s*(final\\s*)?:\\s*public\\s+Q(MainWindow|Dialog)\\b"));
    std::string found;
    int headers = 0;
    for (const char* folder : {"platform", "frame"}) {
        const QString root = QStringLiteral(PELMORA_SOURCE_DIR "/src/") + folder;
        QDirIterator it(root, {"*.h"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            if (!f.open(QIODevice::ReadOnly)) continue;
            ++headers;
            while (!f.atEnd()) {
                auto m = window.match(QString::fromLatin1(f.readLine()));
                if (m.hasMatch())
                    found += f.fileName().toStdString() + ": " + m.captured(1).toStdString() + "\n";
            }
        }
    }
    ASSERT_GT(headers, 10);  // the headers were found
    EXPECT_EQ(found, "");
}
