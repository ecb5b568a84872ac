// The hand-over socket lives in a folder only its user can enter, and is itself closed to others.
#include "platform/single_instance.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QTemporaryDir>
#include <cstdlib>

TEST(SingleInstance, SocketOnlyForItsUser) {
    QTemporaryDir rt;
    ::chmod(rt.path().toLocal8Bit().constData(), 0700);
    std::string old = std::getenv("XDG_RUNTIME_DIR") ? std::getenv("XDG_RUNTIME_DIR") : "";
    setenv("XDG_RUNTIME_DIR", rt.path().toLocal8Bit().constData(), 1);

    std::string path = single_instance_socket_path();
    ASSERT_EQ(path.rfind(rt.path().toStdString() + "/pelmora/", 0), 0u) << path;
    EXPECT_FALSE(single_instance_other_running(200));
    ASSERT_TRUE(single_instance_listen([](const std::string&) {}));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat((rt.path().toStdString() + "/pelmora").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_TRUE(single_instance_other_running(500));
    single_instance_stop();
    EXPECT_FALSE(single_instance_other_running(200));

    // A folder that others may enter is not used: no hand-over rather than an open one.
    ::chmod((rt.path().toStdString() + "/pelmora").c_str(), 0755);
    EXPECT_EQ(single_instance_socket_path(), "");
    EXPECT_FALSE(single_instance_listen([](const std::string&) {}));
    EXPECT_FALSE(single_instance_send("x.wp", 200));

    if (old.empty())
        unsetenv("XDG_RUNTIME_DIR");
    else
        setenv("XDG_RUNTIME_DIR", old.c_str(), 1);
}
