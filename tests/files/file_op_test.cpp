// Writes in every format go to the disk in one step or not at all: a write cancelled with op's
// Cancel button or one that fails on the disk keeps the old file, says so and reports no
// success; temporaries that a killed write or backup left behind go with the next write.
#include <dirent.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include "files/services.h"
#include "fmt_fixture.h"
#include "frame/zeit.h"
#include "platform/dialogs.h"
#include "platform/ini.h"

namespace {

struct WriteCase {
    const char* name;
    const char* key;
    bool waypoints;       // "W_C" with "WR", else "T_C" of the whole track
    const char* file;     // the target
    const char* second;   // a further file the export writes beside it ("" none)
    const char* version;  // the answer to the version question ("" none asked)
};

const WriteCase write_cases[] = {
    {"OwnWaypoints", "Waypoints", true, "data.wp", "", ""},
    {"OwnTextWaypoints", "Pelmora", true, "data.txt", "", ""},
    {"OziWaypointsAndRoutes", "OziExplorer", true, "data.wpt", "data.rte", ""},
    {"Pcx5Waypoints", "PCX5", true, "data.wpt", "", "2.08"},
    {"WpplusWaypoints", "Waypoint+", true, "data.txt", "", ""},
    {"FugawiWaypoints", "Fugawi", true, "data.txt", "", "2"},
    {"StreetAtlasWaypoints", "StreetAtlas", true, "data.txt", "", ""},
    {"GarlinkWaypoints", "Garlink", true, "data.swp", "", ""},
    {"GardownWaypoints", "Gardown", true, "data.gd", "", ""},
    {"BnaWaypoints", "Atlas", true, "data.bna", "", ""},
    {"CorpsconWaypoints", "CORPSCON", true, "data.geo", "", ""},
    {"OwnTrack", "Track", false, "data.t", "", ""},
    {"OwnTextTrack", "Pelmora", false, "data.txt", "", ""},
    {"OziTrack", "OziExplorer", false, "data.plt", "", ""},
    {"Pcx5Track", "PCX5", false, "data.trk", "", "2.08"},
    {"WpplusTrack", "Waypoint+", false, "data.txt", "", ""},
    {"FugawiTrack", "Fugawi", false, "data.txt", "", "2"},
    {"StreetAtlasTrack", "StreetAtlas", false, "data.txt", "", ""},
    {"GarlinkTrack", "Garlink", false, "data.twp", "", ""},
    {"GardownTrack", "Gardown", false, "data.gd", "", ""},
    {"BnaTrack", "Atlas", false, "data.bna", "", ""},
};

// Names of the files in a folder, sorted.
std::vector<std::string> folder_names(const std::string& folder) {
    std::vector<std::string> v;
    if (DIR* d = ::opendir(folder.c_str())) {
        while (const dirent* e = ::readdir(d)) {
            std::string n = e->d_name;
            if (n != "." && n != "..") v.push_back(n);
        }
        ::closedir(d);
    }
    std::sort(v.begin(), v.end());
    return v;
}

// A folder of its own for the files written (the program folder holds the settings file).
class Folder {
  public:
    std::string path() const { return dir_.path().toStdString(); }
    std::string file(const std::string& name) const { return path() + "/" + name; }

  private:
    QTemporaryDir dir_;
};

// The prompts of the questions asked since the last call.
std::vector<std::string> asked() {
    std::vector<std::string> v;
    for (const DialogQuestion& q : dialogs_take_log()) v.push_back(q.prompt);
    return v;
}

class WriteCommit : public FmtFile, public ::testing::WithParamInterface<WriteCase> {
  protected:
    void SetUp() override {
        FmtFile::SetUp();
        add("ALPHA", 47.1, 8.1, "first");
        add("BRAVO", 47.2, 8.2);
        add("CHARLY", 47.3, 8.3);
        end_batch(1);
        add_route("TOUR", "ALPHA$BRAVO$CHARLY$");
        add_point(47.1, 8.1, 400000000, 500);
        add_point(47.2, 8.2, 400000060, 510);
        add_point(47.3, 8.3, 400000120, 520);
        track_modified = -1;
        wayp_modified = -1;
        for (const char* f : {GetParam().file, GetParam().second})
            if (*f) write_all(out.file(f), std::string("old ") + f);
    }
    Folder out;
    // Runs the case's write; op's akt afterwards.
    std::string write() {
        const WriteCase& c = GetParam();
        if (*c.version) dialogs_expect_input(c.version);
        return c.waypoints ? save(out.file(c.file), "WR", c.key)
                           : save_track(out.file(c.file), c.key);
    }
    // The target and the further file still hold what they held before.
    void expect_old_files() {
        for (const char* f : {GetParam().file, GetParam().second}) {
            if (*f) {
                EXPECT_EQ(read_all(out.file(f)), std::string("old ") + f);
            }
        }
    }
    std::vector<std::string> targets() const {
        std::vector<std::string> v{GetParam().file};
        if (*GetParam().second) v.push_back(GetParam().second);
        std::sort(v.begin(), v.end());
        return v;
    }
};

TEST_P(WriteCommit, CancelKeepsTheOldFileAndReportsNoSuccess) {
    cancel_soon();
    dialogs_expect_msg(id_ok);
    EXPECT_EQ(write(), "");
    std::vector<std::string> prompts = asked();
    EXPECT_NE(std::find(prompts.begin(), prompts.end(), res_text(2500)), prompts.end());
    expect_old_files();
    EXPECT_EQ(folder_names(out.path()), targets()) << "no temporary stays";
    EXPECT_EQ(op2()->anz_text(), res_text(2500));
    EXPECT_FALSE(file_op_last.written);
    EXPECT_EQ(GetParam().waypoints ? wayp_modified : track_modified, -1);
}

TEST_P(WriteCommit, AWriteThatFailsOnTheDiskKeepsTheOldFile) {
    dialogs_expect_msg(id_ok);
    std::string akt;
    {
        FileSizeLimit full(16);
        akt = write();
    }
    EXPECT_EQ(akt, "");
    std::vector<std::string> prompts = asked();
    const std::string proc = GetParam().waypoints ? " in D_W_Schreiben" : " in D_T_Schreiben";
    ASSERT_FALSE(prompts.empty());
    EXPECT_NE(prompts.back().find(proc), std::string::npos) << prompts.back();
    expect_old_files();
    EXPECT_EQ(folder_names(out.path()), targets()) << "no temporary stays";
    EXPECT_EQ(op2()->anz_text(), res_text(*GetParam().second ? 2506 : 2505));
    EXPECT_FALSE(file_op_last.written);
    // The same write without the limit goes through.
    EXPECT_EQ(write(), "OK");
    EXPECT_NE(read_all(out.file(GetParam().file)), std::string("old ") + GetParam().file);
}

// A file the user protected is refused as a write in place would be, with the system's reason
// and nothing replaced: a file without write permission, and another user's file in a folder the
// user may write (before, either was replaced by a file of the user's, and "OK" reported).
TEST_P(WriteCommit, AProtectedTargetIsRefusedAndKept) {
    struct Protection {
        const char* name;
        mode_t mode;
        uid_t owner;
    };
    for (Protection p :
         {Protection{"read-only", 0444, ::geteuid()}, Protection{"another user's", 0644, 65534}}) {
        SCOPED_TRACE(p.name);
        if (p.owner != ::geteuid() && ::geteuid() != 0) continue;  // only the superuser can give it
        const std::string target = out.file(GetParam().file);
        ASSERT_EQ(::chown(target.c_str(), p.owner, static_cast<gid_t>(-1)), 0);
        ASSERT_EQ(::chmod(target.c_str(), p.mode), 0);
        dialogs_expect_msg(id_ok);
        EXPECT_EQ(write(), "");
        std::vector<std::string> prompts = asked();
        ASSERT_FALSE(prompts.empty());
        EXPECT_NE(prompts.back().find(std::strerror(EACCES)), std::string::npos) << prompts.back();
        EXPECT_NE(prompts.back().find(GetParam().file), std::string::npos) << prompts.back();
        expect_old_files();
        EXPECT_EQ(folder_names(out.path()), targets()) << "no temporary stays";
        EXPECT_FALSE(file_op_last.written);
        struct stat st {};
        ASSERT_EQ(::stat(target.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, p.owner);
        EXPECT_EQ(st.st_mode & 07777, p.mode);
        ASSERT_EQ(::chown(target.c_str(), ::geteuid(), static_cast<gid_t>(-1)), 0);
        ASSERT_EQ(::chmod(target.c_str(), 0644), 0);
    }
}

// A save to a symbolic link writes the file the link names; the link stays a link (before, it
// was replaced by a plain file, and the file it named kept the old data).
TEST_P(WriteCommit, ASymbolicLinkIsWrittenThrough) {
    const std::string target = out.file(GetParam().file);
    QTemporaryDir elsewhere;
    const std::string real = elsewhere.path().toStdString() + "/real" + datei_ext(GetParam().file);
    write_all(real, "old real");
    ASSERT_EQ(::unlink(target.c_str()), 0);
    ASSERT_EQ(::symlink(real.c_str(), target.c_str()), 0);
    EXPECT_EQ(write(), "OK");
    struct stat st {};
    ASSERT_EQ(::lstat(target.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    const std::string now = read_all(real);
    EXPECT_NE(now, "old real");
    EXPECT_FALSE(now.empty());
    EXPECT_EQ(folder_names(elsewhere.path().toStdString()),
              std::vector<std::string>{datei_name(real)});
}

// A write that changes the main window's position format and datum for its file (the foreign
// formats) puts the list's choice back, zone included, however it ends: cancelled with op's
// button, or failed on the disk (before, both left the format's choice in place, and the
// shutdown saved it).
TEST_P(WriteCommit, EveryWayOutPutsTheListsChoiceBack) {
    form1()->posform->SetListIndex(3);  // UTM
    form1()->Datum->SetListIndex(1);
    form1()->zone->SetListIndex(5);
    ASSERT_EQ(form1()->zone->ListIndex(), 5);
    for (bool cancel : {true, false}) {
        SCOPED_TRACE(cancel ? "cancelled" : "failed");
        if (cancel) cancel_soon();
        dialogs_expect_msg(id_yes);  // the switch to WGS 84 for the export, where asked
        dialogs_expect_msg(id_ok);   // the message of the cancel or of the fault
        dialogs_expect_msg(id_ok);
        {
            std::optional<FileSizeLimit> full;
            if (!cancel) full.emplace(16);
            EXPECT_EQ(write(), "");
        }
        dialogs_reset();
        EXPECT_EQ(form1()->posform->ListIndex(), 3);
        EXPECT_EQ(form1()->Datum->ListIndex(), 1);
        EXPECT_EQ(form1()->zone->ListIndex(), 5);
        expect_old_files();
    }
}

INSTANTIATE_TEST_SUITE_P(EveryWriter, WriteCommit, ::testing::ValuesIn(write_cases),
                         [](const ::testing::TestParamInfo<WriteCase>& i) {
                             return std::string(i.param.name);
                         });

class WriteTemps : public FmtFile {
  protected:
    Folder out;
};

// Cancel on the PCX5 version question is a way out of the export too: nothing is written, and
// the list gets back the position format, datum and zone the export had switched away from
// (before, only a write that went through put them back).
TEST_F(WriteTemps, ACancelledVersionQuestionPutsTheListsChoiceBack) {
    add("ALPHA", 47.1, 8.1);
    end_batch(1);
    add_point(47.1, 8.1, 400000000, 500);
    add_point(47.2, 8.2, 400000060, 510);
    form1()->posform->SetListIndex(3);  // UTM
    form1()->Datum->SetListIndex(1);
    form1()->zone->SetListIndex(5);
    for (bool waypoints : {true, false}) {
        SCOPED_TRACE(waypoints ? "waypoints" : "track");
        const std::string target = out.file(waypoints ? "v.wpt" : "v.trk");
        write_all(target, "old");
        dialogs_expect_msg(id_yes);  // the switch to WGS 84 for the export
        dialogs_expect_input("");    // Cancel on the version question
        EXPECT_EQ(waypoints ? save(target, "WR", "PCX5") : save_track(target, "PCX5"), "");
        dialogs_reset();
        EXPECT_EQ(form1()->posform->ListIndex(), 3);
        EXPECT_EQ(form1()->Datum->ListIndex(), 1);
        EXPECT_EQ(form1()->zone->ListIndex(), 5);
        EXPECT_EQ(read_all(target), "old");
        EXPECT_FALSE(file_op_last.written);
    }
}

TEST_F(WriteTemps, TheNextWriteRemovesOnlyTheTemporariesOfItsOwnTarget) {
    add("ALPHA", 47.1, 8.1);
    end_batch(1);
    const std::string target = out.file("tour.wp");
    write_all(target, "old");
    // What killed writes and backups of tour.wp left, and files that only look alike.
    const std::vector<std::string> ours = {"tour.wp.tmp~Ab12Cd", "tour.wp.bak~zZ9yY0"};
    const std::vector<std::string> others = {
        "tour.wp.tmp~Ab12C",    // five letters: not mkstemp's
        "tour.wp.tmp~Ab12Cd7",  // seven
        "tour.wp.tmp~Ab-2Cd",   // a character mkstemp never puts there
        "tour.wpx.tmp~Ab12Cd",  // another file's
        "xtour.wp.tmp~Ab12Cd",  // another file's
        "tour.wp.old~Ab12Cd",   // another naming
        "tour.wpb"};            // the backup itself
    for (const std::string& n : ours) write_all(out.file(n), std::string(4096, 'x'));
    for (const std::string& n : others) write_all(out.file(n), "keep");
    // A folder of our naming is no file of ours.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(out.file("tour.wp.tmp~Folder"))));
    EXPECT_EQ(save(target, "WR"), "OK");
    std::vector<std::string> want = others;
    want.push_back("tour.wp");
    want.push_back("tour.wp.tmp~Folder");
    std::sort(want.begin(), want.end());
    EXPECT_EQ(folder_names(out.path()), want);
    for (const std::string& n : others) EXPECT_EQ(read_all(out.file(n)), "keep") << n;
}

// A save with backups on after a save that never replaced the file (cancelled here; a failed or
// killed one leaves the same state: the backup is a second link to the file) leaves the file
// and its backup, nothing else, and the backup holds the file as it was.
TEST_F(WriteTemps, ASaveAfterACancelledSaveLeavesOnlyTheFileAndItsBackup) {
    struct Case {
        const char* file;
        bool track;
    };
    for (Case c : {Case{"tour.wp", false}, Case{"walk.t", true}}) {
        SCOPED_TRACE(c.file);
        Folder folder;
        const std::string target = folder.file(c.file);
        backup_files = 1;
        wayp_store_reset();
        route_store_reset();
        form1()->Waypl2->Clear();
        track_store_reset();
        add("ALPHA", 47.1, 8.1);
        end_batch(1);
        add_point(47.1, 8.1, 400000000);
        write_all(target, "first");
        wayp_datei = target;
        wayp_format = "Waypoints";
        track_datei = target;
        track_format = "Track";
        auto run = [&] { return c.track ? track_datei_speichern(0) : Wayp_Datei_Speichern(0); };
        for (int cancelled_saves = 0; cancelled_saves < 3; ++cancelled_saves) {
            cancel_soon();
            dialogs_expect_msg(id_ok);
            EXPECT_FALSE(run());
            dialogs_take_log();
            EXPECT_EQ(read_all(target), "first");
        }
        EXPECT_TRUE(run());
        const std::string name = c.file;
        EXPECT_EQ(folder_names(folder.path()), (std::vector<std::string>{name, name + "b"}));
        EXPECT_EQ(read_all(target + "b"), "first");
        EXPECT_NE(read_all(target), "first");
        backup_files = 0;
    }
}

// A save over an own file the user protected is refused by the write, and the backup of the
// save before stays as it was (before, the backup was made first: it became a copy of the
// protected file, and the older backup was lost although nothing was saved).
TEST_F(WriteTemps, ASaveOverAProtectedOwnFileKeepsItsOlderBackup) {
    for (const char* file : {"tour.wp", "walk.t"}) {
        SCOPED_TRACE(file);
        const bool track = std::string(file) == "walk.t";
        Folder folder;
        const std::string target = folder.file(file);
        backup_files = 1;
        wayp_store_reset();
        route_store_reset();
        form1()->Waypl2->Clear();
        track_store_reset();
        add("ALPHA", 47.1, 8.1);
        end_batch(1);
        add_point(47.1, 8.1, 400000000);
        write_all(target, "current");
        write_all(target + "b", "older");
        ASSERT_EQ(::chmod(target.c_str(), 0444), 0);
        wayp_datei = target;
        wayp_format = "Waypoints";
        track_datei = target;
        track_format = "Track";
        dialogs_expect_msg(id_ok);
        EXPECT_FALSE(track ? track_datei_speichern(0) : Wayp_Datei_Speichern(0));
        const std::vector<std::string> prompts = asked();
        ASSERT_EQ(prompts.size(), 1u);
        EXPECT_NE(prompts[0].find(std::strerror(EACCES)), std::string::npos) << prompts[0];
        EXPECT_EQ(read_all(target), "current");
        EXPECT_EQ(read_all(target + "b"), "older");
        EXPECT_EQ(folder_names(folder.path()),
                  (std::vector<std::string>{file, std::string(file) + "b"}));
        backup_files = 0;
    }
}

}  // namespace

namespace {
struct ImportCase {
    const char* name;
    const char* key;
    const char* file;
    int posform_after;  // the list's format after the import: the user's, or the file's
};

class ImportRows : public FmtFile, public ::testing::WithParamInterface<ImportCase> {
  protected:
    // Every row of the list as one text, in sorted order.
    static std::vector<std::string> rows_text() {
        std::vector<std::string> v;
        WaypRows& rows = wayp_rows();
        for (int r = 0; r < rows.count(); ++r) {
            std::string line;
            for (int c = 0; c < 8; ++c) line += rows.cell(r, c) + "|";
            v.push_back(line);
        }
        std::sort(v.begin(), v.end());
        return v;
    }
    Folder out;
};
}  // namespace

// The reader chooses the file's position format and datum while it reads and puts the list's
// back afterwards (or leaves the file's in place): every row then shows its position in the
// choice the format box shows, as rows made afresh would.
TEST_P(ImportRows, RowsShowPositionsInTheChoiceOfTheList) {
    const ImportCase& c = GetParam();
    const std::string path = out.file(c.file);
    add("ALPHA", 47.123456, 8.654321);
    add("BRAVO", -33.5, 151.25);
    end_batch(1);
    ASSERT_EQ(save(path, "W", c.key), "OK");
    clear_list();
    // The user's choice: degrees, minutes and seconds on another datum.
    form1()->posform->SetListIndex(2);
    form1()->Datum->SetListIndex(1);
    add("ZULU", 48.5, 11.5);
    end_batch(1);
    open(path, c.key);
    expect_no_questions();
    EXPECT_EQ(wayp_last, 2);
    EXPECT_EQ(form1()->posform->ListIndex(), c.posform_after);
    std::vector<std::string> shown = rows_text();
    wayp_sort_do();
    EXPECT_EQ(shown, rows_text());
}

INSTANTIATE_TEST_SUITE_P(Readers, ImportRows,
                         ::testing::Values(ImportCase{"Ozi", "OziExplorer", "a.wpt", 2},
                                           ImportCase{"Wpplus", "Waypoint+", "a.txt", 2},
                                           ImportCase{"Gardown", "Gardown", "a.gd", 2},
                                           ImportCase{"OwnText", "Pelmora", "a.txt", 0}),
                         [](const ::testing::TestParamInfo<ImportCase>& i) {
                             return std::string(i.param.name);
                         });

namespace {
class OwnFileZone : public FmtFile {
  protected:
    void TearDown() override {
        list_zone = "+0";
        time_zone_cache_reset();
        FmtFile::TearDown();
    }
    Folder out;
};
}  // namespace

// An own file read into a list that holds waypoints brings its time zone: every row shows its
// time in that zone, the rows shown before the read as well as those first shown after it
// (before, a row shown before kept 10:00 while the next one showed 20:00).
TEST_F(OwnFileZone, EveryRowShowsItsTimeInTheZoneTheFileBrings) {
    const int32_t ten = rx_time(2024, 5, 1, 10, 0, 17);
    const std::string path = out.file("east.wp");
    list_zone = "+10";
    WaypointInput e = wp("EAST", semi(-33.5), semi(151.25));
    e.time = ten;
    ins(e, -1);
    end_batch(1);
    wayp_datei = path;
    wayp_format = "Waypoints";
    ASSERT_TRUE(Wayp_Datei_Speichern(0));
    expect_no_questions();
    clear_list();
    list_zone = "+0";
    for (int i = 0; i < 20; ++i) {
        WaypointInput w = wp("W" + std::to_string(100 + i), semi(47 + i * 0.01), semi(8));
        w.time = ten;
        ins(w, -1);
    }
    end_batch(1);
    WaypRows& rows = wayp_rows();
    const std::string utc = zeit_text(ten, false);
    ASSERT_EQ(rows.tip(0, 6), utc);  // the first row is shown in zone +0
    open(path);
    expect_no_questions();
    ASSERT_EQ(list_zone, "+10");
    ASSERT_EQ(wayp_last, 20);
    const std::string east = zeit_text(ten, false);
    ASSERT_NE(east, utc);
    for (int r = 0; r < rows.count(); ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(rows.tip(r, 6), east);
        EXPECT_EQ(rows.cell(r, 6), zeit_text(ten, true));
    }
}

// The waypoint file and the route file of an OziExplorer export belong together: every
// temporary is written first and the two renamed only when both are whole. When the route file
// cannot be written (here: too big for the disk) the old waypoint file stays too, no temporary
// remains, and the message speaks of the files (before, a new .wpt stood beside the old .rte and
// the message said "the old file was left as it was").
TEST_F(WriteTemps, AnOziWaypointAndRouteFilePairIsWrittenWholeOrNotAtAll) {
    add("ALPHA", 47.1, 8.1, "first");
    add("BRAVO", 47.2, 8.2);
    add("CHARLY", 47.3, 8.3);
    end_batch(1);
    add_route("TOUR", "ALPHA$BRAVO$CHARLY$BRAVO$ALPHA$CHARLY$");
    Folder scratch;
    ASSERT_EQ(save(scratch.file("t.wpt"), "WR", "OziExplorer"), "OK");
    const size_t wpt = read_all(scratch.file("t.wpt")).size();
    const size_t rte = read_all(scratch.file("t.rte")).size();
    ASSERT_LT(wpt, rte);
    write_all(out.file("tour.wpt"), "old wpt");
    write_all(out.file("tour.rte"), "old rte");
    dialogs_expect_msg(id_ok);
    {
        FileSizeLimit full(wpt);  // room for the waypoint file, not for the route file
        EXPECT_EQ(save(out.file("tour.wpt"), "WR", "OziExplorer"), "");
    }
    std::vector<std::string> prompts = asked();
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_NE(prompts[0].find("tour.rte in D_W_Schreiben"), std::string::npos) << prompts[0];
    EXPECT_EQ(read_all(out.file("tour.wpt")), "old wpt");
    EXPECT_EQ(read_all(out.file("tour.rte")), "old rte");
    EXPECT_EQ(folder_names(out.path()), (std::vector<std::string>{"tour.rte", "tour.wpt"}));
    EXPECT_EQ(op2()->anz_text(), res_text(2506));
    EXPECT_FALSE(file_op_last.written);
    // With room for both, both are new.
    EXPECT_EQ(save(out.file("tour.wpt"), "WR", "OziExplorer"), "OK");
    EXPECT_EQ(read_all(out.file("tour.wpt")).size(), wpt);
    EXPECT_EQ(read_all(out.file("tour.rte")).size(), rte);
}

// The same for a failure after every temporary was whole: the second rename fails (a folder of
// the route file's name stands in its way), and the waypoint file replaced just before it gets
// its old bytes back.
TEST_F(WriteTemps, AReplaceThatFailsHalfWayPutsTheFirstFileBack) {
    write_all(out.file("a.wpt"), "old wpt");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(out.file("a.rte") + "/inside")));
    const FileResult r =
        write_files_atomic({{out.file("a.wpt"), "new wpt"}, {out.file("a.rte"), "new rte"}});
    EXPECT_FALSE(r);
    EXPECT_EQ(r.path(), out.file("a.rte"));
    EXPECT_NE(r.code(), 0);
    EXPECT_EQ(read_all(out.file("a.wpt")), "old wpt");
    EXPECT_EQ(folder_names(out.path()), (std::vector<std::string>{"a.rte", "a.wpt"}));
}
