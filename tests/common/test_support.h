// Helpers shared by the test programs.
#pragma once
#include <signal.h>
#include <sys/resource.h>

#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>
#include <array>
#include <functional>
#include <stdexcept>
#include <set>
#include <string>
#include <vector>

#include "app/op_dispatch.h"
#include "platform/uidx.h"

// A private program folder ($PELMORA_HOME) for the life of the object.
class TempHome {
  public:
    TempHome();
    ~TempHome();
    std::string path() const;
    std::string file(const std::string& name) const { return path() + "/" + name; }

  private:
    QTemporaryDir dir_;
    std::string old_;
    bool had_old_ = false;
};

// Files may grow to 'bytes' at most while the object lives: a write beyond fails as on a full
// disk (EFBIG, the signal ignored).
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        old_handler_ = ::signal(SIGXFSZ, SIG_IGN);
        rlimit r = saved_;
        r.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &r);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        ::signal(SIGXFSZ, old_handler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit saved_{};
    sighandler_t old_handler_;
};

// Qt's messages (warnings of its own, as "QDialog::exec: Recursive call detected") while the
// object lives; every one is passed on as before.
class QtMessageLog {
  public:
    QtMessageLog() {
        seen().clear();
        previous_ = qInstallMessageHandler(record);
    }
    ~QtMessageLog() { qInstallMessageHandler(previous_); }
    QtMessageLog(const QtMessageLog&) = delete;
    QtMessageLog& operator=(const QtMessageLog&) = delete;
    // The messages that contain 'part'.
    static std::vector<std::string> with(const std::string& part) {
        std::vector<std::string> out;
        for (const std::string& m : seen())
            if (m.find(part) != std::string::npos) out.push_back(m);
        return out;
    }

  private:
    static std::vector<std::string>& seen() {
        static std::vector<std::string> s;
        return s;
    }
    static inline QtMessageHandler previous_ = nullptr;
    static void record(QtMsgType type, const QMessageLogContext& ctx, const QString& msg) {
        seen().push_back(msg.toStdString());
        if (previous_) previous_(type, ctx, msg);
    }
};

// Number texts from outside (files, settings, typed fields) that no integer holds or that only
// begin with a number: every reader that makes an integer of text is tried with each of them.
inline const std::vector<std::string> hostile_number_texts = {
    "667E8", "1E58", "1e30", "-9223372036854775808", "99999999999", "4d40'", "nan", "inf", ""};

std::string fixture_path(const std::string& rel);  // tests/fixtures/<rel>
std::string read_all(const std::string& path);
// The data rows of a TAB-separated fixture table (blank and "#" lines left out), split at TABs.
std::vector<std::vector<std::string>> fixture_rows(const std::string& rel);
void write_all(const std::string& path, const std::string& data);

// Puts a fake operation in place of a code's row for the life of the object. The rows hold plain
// functions: each fake takes one of a few slot_count, whose trampoline calls the test's function.
class OpFake {
  public:
    OpFake(const char* code, std::function<void(const std::string&)> fn)
        : row_(op_code_find(code)), saved_(row_->run), slot_(take_slot()) {
        fns()[uidx(slot_)] = std::move(fn);
        row_->run = trampolines()[uidx(slot_)];
    }
    ~OpFake() {
        row_->run = saved_;
        fns()[uidx(slot_)] = nullptr;
    }

  private:
    static constexpr int slot_count = 4;
    using Fn = std::function<void(const std::string&)>;
    static std::array<Fn, slot_count>& fns() {
        static std::array<Fn, slot_count> f;
        return f;
    }
    template <int N>
    static void call(const std::string& p) {
        fns()[N](p);
    }
    static const std::array<void (*)(const std::string&), slot_count>& trampolines() {
        static const std::array<void (*)(const std::string&), slot_count> t = {call<0>, call<1>,
                                                                          call<2>, call<3>};
        return t;
    }
    static int take_slot() {
        for (int i = 0; i < slot_count; ++i)
            if (!fns()[uidx(i)]) return i;
        throw std::logic_error("too many fake operations at once");
    }
    OpCode* row_;
    void (*saved_)(const std::string&);
    int slot_;
};

class QWidget;
// What a user would see cut or covered in a window as it is shown now: a caption (button, check
// box, option, label, frame title, combo entry) wider or taller than its control, a control that
// sticks out of its frame or window, and visible sibling controls that overlap. One line each,
// naming the window, the control and the text. Hidden controls are left out. The combo boxes
// named in 'data_lists' list names from data files (datums, symbols): their entries need only
// show whole in the drop-down list.
std::vector<std::string> ui_fit_faults(QWidget* window,
                                       const std::set<std::string>& data_lists = {});
// Saves the window's picture as <dir>/<name>.png when PELMORA_SHOTS names a folder.
void ui_shot(QWidget* window, const std::string& name);
