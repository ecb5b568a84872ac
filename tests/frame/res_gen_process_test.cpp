// The program started with the builder's word rebuilds the language file in its folder, and the
// file it writes is the one the build delivers.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

#include "platform/ini.h"
#include "platform/system.h"
#include "test_support.h"

TEST(ResGenProcess, CommandLineWordBuildsTheDeliveredFile) {
    std::string home = prog_dir();
    ini_write(home + "/pelmora.ini", "Main", "Lang3", " 0");  // no language dialog
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("PELMORA_HOME", QString::fromStdString(home));
    env.insert("PELMORA_DATA", PELMORA_BINARY_DIR "/data");
    env.insert("PELMORA_TEST_ANSWERS", "ok");
    env.insert("PELMORA_TEST_EXIT", "1");
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(PELMORA_BINARY_DIR "/pelmora_test_host", {"$$$res_gen$$$"});
    ASSERT_TRUE(p.waitForFinished(60000));
    std::string err = p.readAllStandardError().toStdString();
    EXPECT_EQ(p.exitCode(), 0) << err;
    EXPECT_NE(err.find("question: File pelmora.res updated"), std::string::npos) << err;
    EXPECT_EQ(err.find("unanswered"), std::string::npos) << err;
    std::string built = read_all(home + "/pelmora.res");
    ASSERT_FALSE(built.empty());
    EXPECT_EQ(built, read_all(PELMORA_BINARY_DIR "/data/pelmora.res"));
}
