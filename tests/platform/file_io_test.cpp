// Whole-file reads and replacing writes hand back what went wrong as a value: the system's error
// number, the file it concerns and the text the user is shown; a failed write leaves the old
// file and no temporary; a write clears what killed writes of its own target left behind.
#include "platform/file_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <functional>

#include "test_support.h"

namespace {
std::vector<std::string> names_in(const std::string& folder) {
    std::vector<std::string> v;
    if (DIR* d = ::opendir(folder.c_str())) {
        while (const dirent* e = ::readdir(d))
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                v.push_back(e->d_name);
        ::closedir(d);
    }
    std::sort(v.begin(), v.end());
    return v;
}

std::string cause(int code, const std::string& path) {
    return std::string(std::strerror(code)) + ": " + path;
}

void make_old(const std::string& path, int seconds) {
    const timespec t[2] = {{::time(nullptr) - seconds, 0}, {::time(nullptr) - seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), t, 0), 0);
}

// The outcome of 'write' for a user who may not write into 'folder'. The superuser passes every
// permission check, so then the write runs in a child process as the unprivileged user "nobody"
// (the folder stays the superuser's); anyone else gets the folder made read-only. The child hands
// the error number back as its exit status.
int refused_code(const std::string& folder, const std::function<FileResult()>& write) {
    if (::geteuid() != 0) {
        ::chmod(folder.c_str(), 0555);
        const int code = write().code();
        ::chmod(folder.c_str(), 0755);
        return code;
    }
    ::chmod(folder.c_str(), 0755);
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(255);
        ::_exit(write().code() & 0xff);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}
}  // namespace

TEST(FileIo, AReadThatFailsSaysWhyAndNamesTheFile) {
    TempHome home;
    const std::string missing = home.file("missing.txt");
    const std::string pipe = home.file("pipe");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const struct {
        std::string path;
        int code;
    } cases[] = {{missing, ENOENT}, {home.path(), EISDIR}, {pipe, EINVAL}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::string bytes = "left over";
        const FileResult r = file_read(c.path, bytes);
        EXPECT_FALSE(r);
        EXPECT_EQ(r.code(), c.code);
        EXPECT_EQ(r.path(), c.path);
        EXPECT_EQ(r.text(), cause(c.code, c.path));
        EXPECT_EQ(bytes, "");
        EXPECT_FALSE(read_file_bytes(c.path).has_value());
    }
    // A whole file, bytes as they stand (NUL and CR included), and an empty one.
    const std::string data("a\0b\r\n\xfc", 6);
    write_all(home.file("data.bin"), data);
    write_all(home.file("empty"), "");
    std::string bytes;
    EXPECT_TRUE(file_read(home.file("data.bin"), bytes));
    EXPECT_EQ(bytes, data);
    EXPECT_TRUE(file_read(home.file("empty"), bytes));
    EXPECT_EQ(bytes, "");
    EXPECT_EQ(FileResult().text(), "");
}

TEST(FileIo, AWriteIntoAFolderTheUserCannotWriteIsRefusedAndSaysSo) {
    TempHome home;
    const std::string folder = home.file("locked");
    ASSERT_EQ(::chmod(home.path().c_str(), 0711), 0);  // the other user may pass through
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    const std::string target = folder + "/tour.txt";
    write_all(target, "old");
    // Refused in the folder, whether the file is new or old.
    EXPECT_EQ(refused_code(folder, [&] { return write_file_atomic(folder + "/new.txt", "x"); }),
              EACCES);
    EXPECT_EQ(refused_code(folder, [&] { return write_file_atomic(target, "new"); }), EACCES);
    EXPECT_EQ(refused_code(folder, [&] { return file_write_allowed(target); }), EACCES);
    EXPECT_EQ(read_all(target), "old");
    EXPECT_EQ(names_in(folder), std::vector<std::string>{"tour.txt"});

    // The text names the file as the caller named it.
    write_all(home.file("kept.txt"), "old");
    ::chmod(home.file("kept.txt").c_str(), 0444);
    const FileResult r = write_file_atomic(home.file("kept.txt"), "new");
    EXPECT_EQ(r.code(), EACCES);
    EXPECT_EQ(r.text(), cause(EACCES, home.file("kept.txt")));
    EXPECT_EQ(file_write_allowed(home.file("kept.txt")).code(), EACCES);
    EXPECT_EQ(file_write_allowed(home.path()).code(), EISDIR);
    EXPECT_TRUE(file_write_allowed(home.file("not yet.txt")));
    EXPECT_EQ(write_file_atomic(home.file("no folder/a.txt"), "x").code(), ENOENT);
}

TEST(FileIo, AWriteThatRunsOutOfRoomKeepsTheOldFileAndLeavesNoTemporary) {
    TempHome home;
    const std::string target = home.file("tour.txt");
    write_all(target, "old");
    FileResult r;
    {
        FileSizeLimit full(16);
        r = write_file_atomic(target, std::string(64, 'x'));
    }
    EXPECT_EQ(r.code(), EFBIG);
    EXPECT_EQ(r.text(), cause(EFBIG, target));
    EXPECT_EQ(read_all(target), "old");
    EXPECT_EQ(names_in(home.path()), std::vector<std::string>{"tour.txt"});
    EXPECT_TRUE(write_file_atomic(target, "new"));
    EXPECT_EQ(read_all(target), "new");
}

// A write killed between its temporary and the rename leaves <file>.tmp~XXXXXX (a backup on its
// way, <file>.bak~XXXXXX). The next write of that file removes them; a temporary of the last
// seconds may be a write of a second program running now, and whatever only looks alike (another
// file's temporaries, other endings, a folder) is not ours and stays.
TEST(FileIo, AWriteRemovesWhatKilledWritesOfItsOwnFileLeft) {
    TempHome home;
    const std::string target = home.file("tour.txt");
    write_all(target, "old");
    for (const char* n : {"tour.txt.tmp~Ab12Cd", "tour.txt.bak~x9Y8z7"}) {
        write_all(home.file(n), "part");
        make_old(home.file(n), 3600);
    }
    const std::vector<std::string> stay = {"other.txt.tmp~Ab12Cd", "tour.txt.tmp~Ab12",
                                           "tour.txt.tmp~Ab12Cd7", "tour.txt.tmp~young1"};
    for (const std::string& n : stay) {
        write_all(home.file(n), "part");
        if (n != "tour.txt.tmp~young1") make_old(home.file(n), 3600);
    }
    ASSERT_EQ(::mkdir(home.file("tour.txt.tmp~Folder").c_str(), 0755), 0);
    ASSERT_TRUE(write_file_atomic(target, "new"));
    std::vector<std::string> want = stay;
    want.push_back("tour.txt");
    want.push_back("tour.txt.tmp~Folder");
    std::sort(want.begin(), want.end());
    EXPECT_EQ(names_in(home.path()), want);
    EXPECT_EQ(read_all(target), "new");
}
