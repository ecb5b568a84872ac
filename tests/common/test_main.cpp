// Test entry: the offscreen platform and one QApplication exist before any test runs; every test
// starts from the program's state as a fresh start has it (program_state_reset), gets its own
// program folder, and an unexpected question or window to the user fails the test.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "app/program_reset.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/modal.h"
#include "test_support.h"

namespace {
class DialogGuard : public ::testing::EmptyTestEventListener {
    std::unique_ptr<TempHome> home_;
    void OnTestStart(const ::testing::TestInfo&) override {
        dialogs_reset();
        home_ = std::make_unique<TempHome>();
        program_state_reset();
        // The reset's language change reaches the windows now, on the fresh state.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        // A language switch reaches the windows by posted events: they belong to the test that
        // switched, not to the next one with its own stores.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        size_t left = dialogs_pending();
        size_t windows_left = modal_pending();
        dialogs_reset();
        modal_reset();
        home_.reset();
        if (left != 0) ADD_FAILURE() << left << " scripted answer(s) were never asked for";
        if (windows_left != 0)
            ADD_FAILURE() << windows_left << " scripted window(s) were never shown";
    }
};
}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("PELMORA_DATA", PELMORA_BINARY_DIR "/data", 0);
    QApplication app(argc, argv);
    ui_font_install();
    ::testing::InitGoogleTest(&argc, argv);
    dialogs_test_mode([](const DialogQuestion& q) {
        ADD_FAILURE() << "unexpected question to the user: " << q.prompt << " / " << q.title;
    });
    modal_test_mode([](const std::string& fault) { ADD_FAILURE() << fault; });
    ::testing::UnitTest::GetInstance()->listeners().Append(new DialogGuard);
    return RUN_ALL_TESTS();
}
