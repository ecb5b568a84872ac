#include "platform/ini.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <functional>

#include "test_support.h"

namespace {
class Ini : public ::testing::Test {
  protected:
    TempHome home;
    std::string file = home.file("pelmora.ini");
    std::string original = read_all(fixture_path("platform/windows.ini"));
    void SetUp() override { write_all(file, original); }
};
}  // namespace

TEST_F(Ini, ReadsWithoutRegardToCaseAndFirstMatchWins) {
    EXPECT_EQ(ini_get(file, "main", "LANG"), "1");
    EXPECT_EQ(ini_get(file, "WALKING", "flags"), "12");  // the second [walking] is never read
    EXPECT_EQ(ini_get(file, "Walking", "Units"), "3");
    EXPECT_EQ(ini_get(file, "Walking", "Time"), "+1 L3 L10");
    EXPECT_EQ(ini_get(file, "Walking", "Quoted"), "  padded  ");
    EXPECT_EQ(ini_get(file, "Main", "Last_W0"), "C:\\GPS\\tour.wp");
    EXPECT_EQ(ini_get(file, "Main", "; a comment"), "");
    EXPECT_EQ(ini_get(file, "Main", "missing", "dflt"), "dflt");
    EXPECT_EQ(ini_get(file, "Nosuch", "Lang", "d"), "d");
    EXPECT_EQ(ini_get(home.file("absent.ini"), "Main", "Lang", "d"), "d");
    EXPECT_EQ(ini_get_int(file, "Walking", "Units", 7), 3);
    EXPECT_EQ(ini_get_int(file, "Walking", "Time", 7), 1);
    EXPECT_EQ(ini_get_int(file, "Main", "Pr_act", 7), 0);
    EXPECT_EQ(ini_get_int(file, "Main", "missing", 7), 7);
}

TEST_F(Ini, ListsKeysAndSections) {
    EXPECT_EQ(ini_keys(file, "MAIN"), (std::vector<std::string>{"Lang", "Pr_act", "Last_W0"}));
    EXPECT_TRUE(ini_keys(file, "none").empty());
    EXPECT_EQ(ini_sections(file), (std::vector<std::string>{"Main", "Walking", "walking"}));
}

TEST_F(Ini, WriteChangesOnlyItsLine) {
    // The key keeps its spelling in the file, whatever the caller's.
    ASSERT_TRUE(ini_write(file, "WALKING", "flags", std::string("13")));
    std::string want = original;
    want.replace(want.find("Flags=12"), 8, "Flags=13");
    EXPECT_EQ(read_all(file), want);
    ASSERT_TRUE(ini_write(file, "walking", "UNITS", std::string("4")));
    want.replace(want.find("Units = 3 "), 10, "Units =4");
    EXPECT_EQ(read_all(file), want);

    // A new key goes behind the last key of its section, in the file's CR LF form.
    ASSERT_TRUE(ini_write(file, "Main", "Port", std::string(" 2")));
    EXPECT_NE(read_all(file).find("Last_W0=C:\\GPS\\tour.wp\r\nPort= 2\r\n\r\n[Walking]"),
              std::string::npos);
    EXPECT_EQ(ini_get(file, "Main", "Port"), "2");
}

TEST_F(Ini, DeletesKeysAndSections) {
    ASSERT_TRUE(ini_write(file, "Main", "pr_act", std::nullopt));
    EXPECT_EQ(ini_get(file, "Main", "Pr_act", "gone"), "gone");
    EXPECT_EQ(ini_get(file, "Main", "Lang"), "1");
    ASSERT_TRUE(ini_delete_section(file, "walking"));
    EXPECT_EQ(ini_sections(file), (std::vector<std::string>{"Main", "walking"}));
    EXPECT_EQ(ini_get(file, "Walking", "Flags"), "99");
    // Deleting what is not there changes nothing.
    std::string before = read_all(file);
    ASSERT_TRUE(ini_write(file, "Main", "nokey", std::nullopt));
    ASSERT_TRUE(ini_delete_section(file, "nosection"));
    EXPECT_EQ(read_all(file), before);
}

TEST_F(Ini, NewFileAndNewSection) {
    std::string f2 = home.file("new.ini");
    ASSERT_TRUE(ini_write(f2, "Main", "Lang", std::string("2")));
    ASSERT_TRUE(ini_write(f2, "Prof", "Flags", std::string("5")));
    EXPECT_EQ(read_all(f2), "[Main]\r\nLang=2\r\n[Prof]\r\nFlags=5\r\n");
}

TEST_F(Ini, ValueLengthLimit) {
    std::string v1023(1023, 'x');
    ASSERT_TRUE(ini_write(file, "Main", "Long", v1023));
    EXPECT_EQ(ini_get(file, "Main", "Long"), v1023);
    std::string before = read_all(file);
    EXPECT_FALSE(ini_write(file, "Main", "Long", std::string(1024, 'y')));
    EXPECT_EQ(read_all(file), before);
}

TEST_F(Ini, LfOnlyFilesKeepTheirLineEnds) {
    write_all(file, "[A]\nx=1\n");
    ASSERT_TRUE(ini_write(file, "A", "y", std::string("2")));
    EXPECT_EQ(read_all(file), "[A]\nx=1\ny=2\n");
}

// Names and values come from outside (file names, typed profile names): a line break would
// add a key or a section of its own making, so such a write is refused and changes nothing.
TEST_F(Ini, WritesThatWouldAddLinesAreRefused) {
    const std::string evil = "x\r\n[Main]\r\nLang=9";
    EXPECT_FALSE(ini_write(file, "Main", "Last_W0", evil));
    EXPECT_FALSE(ini_write(file, "Main", "Last_W0", std::string("a\nLang=9")));
    EXPECT_FALSE(ini_write(file, "Main\n[X", "k", std::string("1")));
    EXPECT_FALSE(ini_write(file, "Ma]in", "k", std::string("1")));
    EXPECT_FALSE(ini_write(file, "Main", "Lang=9\r\nk", std::string("1")));
    EXPECT_FALSE(ini_write(file, "Main", "k=x", std::string("1")));
    EXPECT_FALSE(ini_write(file, "Main", "[Walking]", std::string("1")));
    EXPECT_FALSE(ini_write(file, "Main", " ", std::string("1")));
    EXPECT_EQ(read_all(file), original);
    // Quotes, "=" and other punctuation in a value are fine.
    ASSERT_TRUE(ini_write(file, "Main", "Pr_0", std::string("a=b; [c]")));
    EXPECT_EQ(ini_get(file, "Main", "Pr_0"), "a=b; [c]");
}

TEST_F(Ini, IntegerReadOfAnEmptyOrSignedValue) {
    ASSERT_TRUE(ini_write(file, "Main", "Empty", std::string("")));
    EXPECT_EQ(ini_get_int(file, "Main", "Empty", 5), 5);
    ASSERT_TRUE(ini_write(file, "Main", "Neg", std::string("-120")));
    EXPECT_EQ(ini_get_int(file, "Main", "Neg", 5), -120);
    ASSERT_TRUE(ini_write(file, "Main", "Str", std::string(" 7")));
    EXPECT_EQ(ini_get_int(file, "Main", "Str", 5), 7);
}

TEST_F(Ini, AByteOrderMarkBeforeTheFirstSectionIsNoPartOfItsName) {
    write_all(file, "\xEF\xBB\xBF[Main]\r\nLang=2\r\n");
    EXPECT_EQ(ini_get(file, "Main", "Lang"), "2");
    ASSERT_TRUE(ini_write(file, "Main", "Lang", std::string("3")));
    EXPECT_EQ(read_all(file), "\xEF\xBB\xBF[Main]\r\nLang=3\r\n");
}

// The file is indexed once and read from the index, but what the file says now is what a read
// gives: another program (an editor, a second instance, a test) may change it between reads,
// also twice within one tick of the file system's clock and to the same length.
TEST_F(Ini, ReadsSeeEveryChangeOfTheFile) {
    struct Change {
        const char* name;
        std::function<void(const std::string&)> apply;
        const char* lang;
    };
    const std::vector<Change> changes = {
        {"rewritten in place", [](const std::string& f) { write_all(f, "[Main]\r\nLang=2\r\n"); },
         "2"},
        {"replaced by a rename",
         [](const std::string& f) { write_file_atomic(f, "[Main]\r\nLang=3\r\n"); }, "3"},
        {"rewritten in place again",
         [](const std::string& f) { write_all(f, "[Main]\r\nLang=4\r\n"); }, "4"},
        {"removed", [](const std::string& f) { std::remove(f.c_str()); }, "none"},
        {"made again", [](const std::string& f) { write_all(f, "[MAIN]\nlang=5\n"); }, "5"},
    };
    EXPECT_EQ(ini_get(file, "Main", "Lang"), "1");
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        c.apply(file);
        EXPECT_EQ(ini_get(file, "Main", "Lang", "none"), c.lang);
        EXPECT_EQ(ini_get(file, "Main", "Lang", "none"), c.lang);  // the index of the new text
    }
    // Rewrites in quick succession fall into one tick: same file, same length, same times.
    for (char d = '0'; d <= '9'; ++d) {
        write_all(file, std::string("[Main]\r\nLang=") + d + "\r\n");
        EXPECT_EQ(ini_get(file, "Main", "Lang"), std::string(1, d));
    }
}

// A write starts from the file as it stands: what another program wrote since the last read
// stays, and the reads after the write see both.
TEST_F(Ini, AWriteKeepsWhatAnotherProgramWroteMeanwhile) {
    EXPECT_EQ(ini_get(file, "Main", "Pr_act"), "Walking");
    std::string theirs = original;
    theirs.replace(theirs.find("Lang=1"), 6, "Lang=7");
    write_all(file, theirs);
    ASSERT_TRUE(ini_write(file, "Walking", "Flags", std::string("13")));
    std::string want = theirs;
    want.replace(want.find("Flags=12"), 8, "Flags=13");
    EXPECT_EQ(read_all(file), want);
    EXPECT_EQ(ini_get(file, "Main", "Lang"), "7");
    EXPECT_EQ(ini_get(file, "Walking", "Flags"), "13");
}

// Writes change the index with the file: a run of writes and reads gives what reading the
// written file afresh gives, also for the first and the last line and a file without a last
// line end.
TEST_F(Ini, ReadsAfterWritesAgreeWithTheFile) {
    write_all(file, "[A]\r\nx=1\r\n[B]\r\ny=2");
    EXPECT_EQ(ini_get(file, "B", "y"), "2");
    ASSERT_TRUE(ini_write(file, "B", "z", std::string("3")));
    ASSERT_TRUE(ini_write(file, "A", "x", std::nullopt));
    ASSERT_TRUE(ini_write(file, "A", "w", std::string("0")));
    ASSERT_TRUE(ini_write(file, "C", "v", std::string("4")));
    ASSERT_TRUE(ini_delete_section(file, "b"));
    EXPECT_EQ(read_all(file), "[A]\r\nw=0\r\n[C]\r\nv=4\r\n");
    EXPECT_EQ(ini_get(file, "A", "x", "-"), "-");
    EXPECT_EQ(ini_get(file, "A", "w"), "0");
    EXPECT_EQ(ini_get(file, "B", "y", "-"), "-");
    EXPECT_EQ(ini_get(file, "C", "V"), "4");
    EXPECT_EQ(ini_sections(file), (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(ini_keys(file, "c"), (std::vector<std::string>{"v"}));
}

// A lone CR ends a line as CR LF and LF do (a settings file saved on a classic Mac, or by an
// editor that mixed them); a write keeps each line's own end.
TEST_F(Ini, ALoneCrEndsALineAndAWriteKeepsTheLineEnds) {
    write_all(file, "[Main]\rLang=2\rPort= 3\r");
    EXPECT_EQ(ini_get(file, "Main", "Lang"), "2");
    EXPECT_EQ(ini_get(file, "Main", "Port"), "3");
    ASSERT_TRUE(ini_write(file, "Main", "Lang", std::string("4")));
    ASSERT_TRUE(ini_write(file, "Main", "New", std::string("x")));
    EXPECT_EQ(read_all(file), "[Main]\rLang=4\rPort= 3\rNew=x\r");
    write_all(file, "[A]\r\nx=1\ry=2\nz=3");
    EXPECT_EQ(ini_get(file, "A", "x"), "1");
    EXPECT_EQ(ini_get(file, "A", "y"), "2");
    EXPECT_EQ(ini_get(file, "A", "z"), "3");
    ASSERT_TRUE(ini_write(file, "A", "y", std::string("5")));
    EXPECT_EQ(read_all(file), "[A]\r\nx=1\ry=5\nz=3");
}

// The settings file is written as every file is: a file the user protected stays as it is (the
// write is refused), and a write through a symbolic link changes the file the link names.
TEST_F(Ini, AProtectedSettingsFileIsRefusedAndALinkIsWrittenThrough) {
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    EXPECT_FALSE(ini_write(file, "Main", "Lang", std::string("9")));
    EXPECT_EQ(read_all(file), original);
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0444u);
    if (::geteuid() == 0) {  // another user's file in a folder the user may write
        ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
        ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
        EXPECT_FALSE(ini_write(file, "Main", "Lang", std::string("9")));
        EXPECT_EQ(read_all(file), original);
        ASSERT_EQ(::stat(file.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, 65534u);
    }
    ASSERT_EQ(::unlink(file.c_str()), 0);
    const std::string real = home.file("real.ini");
    write_all(real, original);
    ASSERT_EQ(::symlink("real.ini", file.c_str()), 0);  // a relative link
    ASSERT_TRUE(ini_write(file, "Main", "Lang", std::string("9")));
    ASSERT_EQ(::lstat(file.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(ini_get(real, "Main", "Lang"), "9");
    EXPECT_EQ(ini_get(file, "Main", "Lang"), "9");
}

// What a killed write left beside the settings file goes at the next write; a temporary of the
// last seconds may be the write of a second instance running now and stays.
TEST_F(Ini, TheNextWriteRemovesWhatAKilledWriteLeft) {
    const std::string stale = file + ".tmp~Ab12Cd", fresh = file + ".tmp~Zy98Xw";
    write_all(stale, "[Main]\r\nLang=");
    write_all(fresh, "[Main]\r\nLang=");
    const timespec old[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, stale.c_str(), old, 0), 0);
    ASSERT_TRUE(ini_write(file, "Main", "Lang", std::string("5")));
    EXPECT_NE(::access(stale.c_str(), F_OK), 0);
    EXPECT_EQ(::access(fresh.c_str(), F_OK), 0);
}

// A file of another user that the user may write through its group keeps its owner: it is
// written in place once its new bytes are whole (a rename would hand it over to the user).
// The superuser plays both users, the writer in a child process.
TEST(WriteFile, AnotherUsersFileWritableThroughItsGroupKeepsItsOwner) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs the superuser to act as two users";
    char folder[] = "/tmp/pelmora-owner-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    ASSERT_EQ(::chmod(folder, 0777), 0);
    const std::string shared = std::string(folder) + "/shared.txt";
    const std::string own = std::string(folder) + "/own.txt";
    write_all(shared, "old");
    ASSERT_EQ(::chown(shared.c_str(), 65533, 65533), 0);
    ASSERT_EQ(::chmod(shared.c_str(), 0664), 0);
    write_all(own, "old");
    ASSERT_EQ(::chown(own.c_str(), 65533, 65533), 0);
    ASSERT_EQ(::chmod(own.c_str(), 0644), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const gid_t g = 65533;
        if (::setgroups(1, &g) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
        const bool shared_ok = static_cast<bool>(write_file_atomic(shared, "new"));
        const bool own_refused = write_file_atomic(own, "new").code() == EACCES;
        ::_exit(shared_ok && own_refused ? 0 : shared_ok ? 1 : 2);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(read_all(shared), "new");
    EXPECT_EQ(read_all(own), "old");
    struct stat st {};
    ASSERT_EQ(::stat(shared.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 65533u);
    EXPECT_EQ(st.st_gid, 65533u);
    EXPECT_EQ(st.st_mode & 07777, 0664u);
    for (const std::string& f : {shared, own}) ::unlink(f.c_str());
    ::rmdir(folder);
}
