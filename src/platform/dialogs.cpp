/*
 * Asks the user questions through message, input and file dialogs, or answers them from queues
 * when test mode is on. Each question first settles its owner window: the named one if shown, else
 * the innermost shown scope, else the main window. In test mode the question is logged and takes
 * the front of its queue; otherwise a Qt dialog runs and its result is turned into an id or a
 * string. The script, the scope stack and the main window pointer are shared by the whole program,
 * with no locking, so calls belong on the GUI thread.
 */
#include "platform/dialogs.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QWindow>
#include <algorithm>
#include <deque>
#include <exception>

#include "platform/controls.h"
#include "platform/modal.h"
#include "platform/text.h"

namespace {
// Messages and inputs have a queue each, while the three file functions share one. The hooks are
// one-shot and are cleared as they run.
struct Script {
    bool active = false;
    std::function<void(const DialogQuestion&)> unexpected;
    std::deque<int> msgs;
    std::deque<std::string> inputs, files;
    std::vector<DialogQuestion> log;
    std::function<void()> while_next_msg, while_next_input;
};
Script& script() {
    static Script s;
    return s;
}
// A QPointer turns null when the widget is destroyed, so a main window that is gone reads as no
// owner.
QPointer<QWidget>& parent_widget() {
    static QPointer<QWidget> p;
    return p;
}

// The low three bits of a style hold the button set. Style 36 is 32 + 4, and 36 & 7 gives 4,
// mb_yes_no, so the answer is id_yes.
int first_button(int style) {
    switch (style & 7) {
        case mb_ok_cancel:
            return id_ok;
        case mb_abort_retry_ignore:
            return id_abort;
        case mb_yes_no_cancel:
        case mb_yes_no:
            return id_yes;
        case mb_retry_cancel:
            return id_retry;
        default:
            return id_ok;
    }
}
}  // namespace

void dialogs_set_parent(QWidget* w) {
    parent_widget() = w;
}

namespace {
// A stack with the innermost scope last. A widget that dies leaves a null entry in its place,
// which keeps the count of pushes and pops matched.
std::vector<QPointer<QWidget>>& owner_scopes() {
    static std::vector<QPointer<QWidget>> s;
    return s;
}

// Qt counts a minimized window as visible, hence the separate test.
bool shown(const QWidget* w) {
    return w && w->isVisible() && !w->isMinimized();
}

// The owner of a window, kept with it and given to the window system as the window is shown:
// its native window exists then and is not mapped yet. (Asking for the native window earlier
// would make every widget beside it under its parent native too.)
class OwnerOnShow : public QObject {
  public:
    QPointer<QWidget> owner;

    // The dialog is the parent object, so the record is deleted with it and needs no other owner.
    explicit OwnerOnShow(QWidget* dialog) : QObject(dialog) {
        setObjectName(QStringLiteral("pelmora_owner"));
        dialog->installEventFilter(this);
    }
    // Without a native window there is nothing to set yet, and the Show event calls this again. An
    // owner that is gone, or has no native window itself, clears the transient parent.
    void apply() const {
        auto* dialog = static_cast<QWidget*>(parent());
        QWindow* h = dialog->windowHandle();
        if (!h) return;
        QWidget* top = owner ? owner->window() : nullptr;
        h->setTransientParent(top && top != dialog ? top->windowHandle() : nullptr);
    }

  protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == parent() && e->type() == QEvent::Show) apply();
        // False lets the event go on to the dialog; true would swallow its Show event.
        return false;
    }
};

OwnerOnShow* owner_of(const QWidget* dialog) {
    // Direct children only: a dialog nested inside this one may carry a record of its own, which
    // must not be taken for this one's.
    QObject* o = dialog ? dialog->findChild<QObject*>(QStringLiteral("pelmora_owner"),
                                                      Qt::FindDirectChildrenOnly)
                        : nullptr;
    return static_cast<OwnerOnShow*>(o);  // only the owner record carries that name
}
}  // namespace

QWidget* dialog_owner_default() {
    const std::vector<QPointer<QWidget>>& s = owner_scopes();
    for (auto it = s.rbegin(); it != s.rend(); ++it)
        if (shown(*it)) return (*it)->window();
    // Returned without the shown() test, so the result may be hidden, or null before a main window
    // is set.
    return parent_widget();
}

namespace {
// The window a question belongs to: the one named while it is shown, else the default. A window
// that has just closed (the panel closed while a map is calibrated) cannot hold a question.
QWidget* owner_window(QWidget* owner) {
    QWidget* w = owner ? owner->window() : nullptr;
    return shown(w) ? w : dialog_owner_default();
}
}  // namespace

DialogOwnerScope::DialogOwnerScope(QWidget* owner) {
    // A null owner is pushed as well; the search then passes over it to the scope outside.
    owner_scopes().emplace_back(owner);
}

DialogOwnerScope::~DialogOwnerScope() {
    // Drops the last entry, whichever scope put it there, so scopes must end in the reverse order
    // of their making, as local variables do.
    owner_scopes().pop_back();
}

void dialog_owner_set(QWidget* dialog, QWidget* owner) {
    if (!dialog || !dialog->isWindow()) return;
    OwnerOnShow* o = owner_of(dialog);
    // One record per dialog: a second call changes the owner in the existing record instead of
    // installing another filter.
    if (!o) o = new OwnerOnShow(dialog);
    // A window cannot be transient for itself, so an owner inside the dialog counts as none.
    o->owner = owner && owner->window() != dialog ? owner->window() : nullptr;
    o->apply();  // at once for a window shown before
}

QWidget* dialog_owner(const QWidget* dialog) {
    // A record settles the answer even when its owner is null; the transient parent is looked at
    // only for dialogs without one.
    if (const OwnerOnShow* o = owner_of(dialog)) return o->owner;
    const QWindow* h = dialog ? dialog->windowHandle() : nullptr;
    const QWindow* t = h ? h->transientParent() : nullptr;
    if (!t) return nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowHandle() == t) return w;
    return nullptr;
}

namespace {
// The message box as shown: a fixed dialog wide enough for its whole title (the window manager's
// title font and buttons take more room than Qt's own estimate allows for).
class MsgBoxWindow : public QMessageBox {
  public:
    using QMessageBox::QMessageBox;

  protected:
    void showEvent(QShowEvent* e) override {
        // The spacer is added once, however often the box is shown. It has no height and spans all
        // columns of a new last row, so it only widens the box. It goes in before the base call,
        // so that the size worked out there counts it.
        if (auto* grid = qobject_cast<QGridLayout*>(layout()); grid && !title_room_) {
            int need = title_width(windowTitle());
            title_room_ = new QSpacerItem(need, 0, QSizePolicy::Minimum, QSizePolicy::Minimum);
            grid->addItem(title_room_, grid->rowCount(), 0, 1, grid->columnCount());
        }
        QMessageBox::showEvent(e);
    }

  private:
    QSpacerItem* title_room_ = nullptr;
};

// Name of the dynamic property that carries the answer id on each button, from msg_box_window to
// msg_box.
constexpr char kAnswer[] = "msg_box_answer";
}  // namespace

std::unique_ptr<QMessageBox> msg_box_window(const std::string& prompt, int style,
                                            const std::string& title, QWidget* owner) {
    auto box = std::make_unique<MsgBoxWindow>(nullptr);
    box->setObjectName("msg_box");
    box->setWindowFlags(fixed_dialog_flags(true));  // the box fixes its own size
    box->setText(to_q(prompt));
    box->setWindowTitle(title.empty() ? QStringLiteral("Pelmora") : to_q(title));
    // The icon sits in bits 4 to 6. Style 305 is 256 + 48 + 1: the mask gives 48, a warning icon,
    // the low bits give OK and Cancel, and mb_default2 makes Cancel the default.
    switch (style & 0x70) {
        case mb_critical:
            box->setIcon(QMessageBox::Critical);
            break;
        case mb_question:
            box->setIcon(QMessageBox::Question);
            break;
        case mb_exclamation:
            box->setIcon(QMessageBox::Warning);
            break;
        case mb_information:
            box->setIcon(QMessageBox::Information);
            break;
        default:
            break;
    }
    struct B {
        QMessageBox::StandardButton b;
        int id;
    };
    // The order here is what the default index and the fallback escape button count by; Qt lays
    // the buttons out on screen in its own order.
    std::vector<B> bs;
    switch (style & 7) {
        case mb_ok_cancel:
            bs = {{QMessageBox::Ok, id_ok}, {QMessageBox::Cancel, id_cancel}};
            break;
        case mb_abort_retry_ignore:
            bs = {{QMessageBox::Abort, id_abort},
                  {QMessageBox::Retry, id_retry},
                  {QMessageBox::Ignore, id_ignore}};
            break;
        case mb_yes_no_cancel:
            bs = {{QMessageBox::Yes, id_yes},
                  {QMessageBox::No, id_no},
                  {QMessageBox::Cancel, id_cancel}};
            break;
        case mb_yes_no:
            bs = {{QMessageBox::Yes, id_yes}, {QMessageBox::No, id_no}};
            break;
        case mb_retry_cancel:
            bs = {{QMessageBox::Retry, id_retry}, {QMessageBox::Cancel, id_cancel}};
            break;
        default:
            bs = {{QMessageBox::Ok, id_ok}};
            break;
    }
    QMessageBox::StandardButtons all;
    for (auto& b : bs) all |= b.b;
    box->setStandardButtons(all);
    // Must follow setStandardButtons, since button() returns null for a button the box does not
    // have yet.
    for (auto& b : bs) box->button(b.b)->setProperty(kAnswer, b.id);
    size_t def = (style & mb_default3) ? 2 : (style & mb_default2) ? 1 : 0;
    // An index past the set is ignored: mb_yes_no with mb_default3 gives 2 for two buttons, and no
    // default is set here.
    if (def < bs.size()) box->setDefaultButton(bs[def].b);
    // Closed by Escape or the title bar: Cancel where there is one, else No, else the first.
    QMessageBox::StandardButton esc = bs.front().b;
    // With Yes, No and Cancel, esc goes from Yes to No to Cancel. With Abort, Retry and Ignore
    // nothing matches and Abort stays.
    for (auto& b : bs)
        if (b.id == id_cancel || (b.id == id_no && esc != QMessageBox::Cancel)) esc = b.b;
    box->setEscapeButton(esc);
    dialog_owner_set(box.get(), owner_window(owner));
    return box;
}

int msg_box(const std::string& prompt, int style, const std::string& title, QWidget* owner) {
    Script& s = script();
    if (s.active) {
        DialogQuestion q{DialogQuestion::Msg, prompt, title, style, owner_window(owner)};
        s.log.push_back(q);
        if (s.while_next_msg) {
            // Taken out and cleared before it runs, so a message asked from inside f does not
            // start it again. The queue is read only afterwards: f may still add the answer, and a
            // message it asks takes the front one first.
            const std::function<void()> f = std::move(s.while_next_msg);
            s.while_next_msg = nullptr;
            f();
        }
        if (s.msgs.empty()) {
            // A plain message with only OK needs no answer.
            if ((style & 7) == mb_ok) return id_ok;
            if (s.unexpected) s.unexpected(q);
            return first_button(style);
        }
        int a = s.msgs.front();
        s.msgs.pop_front();
        return a;
    }
    auto box = msg_box_window(prompt, style, title, owner);
    modal_run(box.get());
    QAbstractButton* clicked = box->clickedButton();
    // No clicked button means the box was closed another way, which counts as the escape button
    // chosen in msg_box_window.
    if (!clicked) clicked = box->escapeButton();
    return clicked ? clicked->property(kAnswer).toInt() : id_cancel;
}

std::string input_box(const std::string& prompt, const std::string& title,
                      const std::string& preset, QWidget* owner) {
    Script& s = script();
    if (s.active) {
        DialogQuestion q{DialogQuestion::Input, prompt, title, 0, owner_window(owner)};
        s.log.push_back(q);
        if (s.while_next_input) {
            const std::function<void()> f = std::move(s.while_next_input);
            s.while_next_input = nullptr;
            f();
        }
        if (s.inputs.empty()) {
            if (s.unexpected) s.unexpected(q);
            return "";
        }
        std::string a = s.inputs.front();
        s.inputs.pop_front();
        return a;
    }
    bool ok = false;
    QString r = QInputDialog::getText(owner_window(owner),
                                      title.empty() ? QStringLiteral("Pelmora") : to_q(title),
                                      to_q(prompt), QLineEdit::Normal, to_q(preset), &ok);
    // Cancelling and confirming an empty line both give "", so callers cannot tell them apart.
    return ok ? from_q(r) : std::string();
}

static std::string file_question(DialogQuestion::Kind kind, const std::string& title,
                                 const std::string& dir, const std::string& filter,
                                 QWidget* owner) {
    Script& s = script();
    if (s.active) {
        // The log entry holds the dialog's title as its prompt and the folder as its title.
        DialogQuestion q{kind, title, dir, 0, owner_window(owner)};
        s.log.push_back(q);
        if (s.files.empty()) {
            if (s.unexpected) s.unexpected(q);
            return "";
        }
        std::string a = s.files.front();
        s.files.pop_front();
        return a;
    }
    owner = owner_window(owner);
    // Folder and result are in the local 8-bit encoding, while title and filter go through to_q.
    QString r = kind == DialogQuestion::OpenFile
                    ? QFileDialog::getOpenFileName(owner, to_q(title), QString::fromLocal8Bit(dir),
                                                   to_q(filter))
                    : QFileDialog::getSaveFileName(owner, to_q(title), QString::fromLocal8Bit(dir),
                                                   to_q(filter));
    return r.toLocal8Bit().toStdString();
}

std::string file_dialog_open(const std::string& title, const std::string& dir,
                             const std::string& filter, QWidget* owner) {
    return file_question(DialogQuestion::OpenFile, title, dir, filter, owner);
}

std::string file_dialog_save(const std::string& title, const std::string& dir,
                             const std::string& filter, QWidget* owner) {
    return file_question(DialogQuestion::SaveFile, title, dir, filter, owner);
}

// filter_index is written only when the dialog is accepted; a cancelled or scripted call leaves it
// alone.
std::vector<std::string> file_dialog_choose(bool save, const std::string& title,
                                            const std::string& file,
                                            const std::vector<std::string>& filters,
                                            int& filter_index, QWidget* owner) {
    std::vector<std::string> out;
    Script& s = script();
    if (s.active) {
        DialogQuestion q{save ? DialogQuestion::SaveFile : DialogQuestion::OpenFile, title, file,
                         0, owner_window(owner)};
        s.log.push_back(q);
        if (s.files.empty()) {
            if (s.unexpected) s.unexpected(q);
            return out;
        }
        std::string a = s.files.front();
        s.files.pop_front();
        size_t p = 0;
        // For "a|b", the first pass finds the bar at 1, stores "a" and sets p to 2; the second
        // finds none, stores the rest and ends the loop. "a|" gives "a" and an empty path, and an
        // empty answer gives no paths, like cancelling.
        while (!a.empty() && p != std::string::npos) {
            size_t bar = a.find('|', p);
            out.push_back(a.substr(p, bar == std::string::npos ? bar : bar - p));
            p = bar == std::string::npos ? bar : bar + 1;
        }
        return out;
    }
    QFileDialog d(nullptr, to_q(title));
    dialog_owner_set(&d, owner_window(owner));
    // The list views changed further down exist as widgets only in Qt's own dialog. Qt wants this
    // option set before the other properties.
    d.setOption(QFileDialog::DontUseNativeDialog, true);
    d.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    d.setOption(QFileDialog::DontConfirmOverwrite, true);  // the chooser tells what happens
    d.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFiles);
    QStringList f;
    for (const std::string& x : filters) f << to_q(x);
    d.setNameFilters(f);
    if (filter_index >= 0 && filter_index < f.size()) d.selectNameFilter(f[filter_index]);
    QString qf = QString::fromLocal8Bit(file.c_str());
    QFileInfo fi(qf);
    if (fi.isDir()) {
        d.setDirectory(qf);
    } else {
        d.setDirectory(fi.absolutePath());
        // A name with '*' is a pattern, not a file, so only its folder is used.
        if (!fi.fileName().contains('*')) d.selectFile(fi.fileName());
    }
    if (save) {
        // Several names may be marked in the list even when saving (one block is appended to
        // each of them).
        for (QAbstractItemView* v : d.findChildren<QAbstractItemView*>())
            v->setSelectionMode(QAbstractItemView::ExtendedSelection);
    }
    if (d.exec() != QDialog::Accepted) return out;
    // Becomes -1 when the selected filter is not in the list, as with no filters at all; the range
    // test above accepts that on a later call.
    filter_index = static_cast<int>(f.indexOf(d.selectedNameFilter()));
    for (const QString& x : d.selectedFiles()) out.push_back(x.toLocal8Bit().toStdString());
    return out;
}

void report_fault_text(const std::string& message, const std::string& procedure) {
    // The style has OK as its only button, so in test mode an empty queue answers it without
    // calling the unexpected handler; the fault then shows only in the log.
    msg_box(message + " in " + procedure, mb_critical);
}

void report_fault(const std::exception& e, const std::string& procedure) {
    report_fault_text(e.what(), procedure);
}

void dialogs_test_mode(std::function<void(const DialogQuestion&)> unexpected) {
    Script& s = script();
    // Nothing turns this off again, dialogs_reset included: once set, test mode lasts for the life
    // of the process.
    s.active = true;
    s.unexpected = std::move(unexpected);
}
void dialogs_expect_msg(int answer) {
    // The answer is handed out as it is, without a check that the message has such a button.
    script().msgs.push_back(answer);
}
void dialogs_expect_input(const std::string& answer) {
    script().inputs.push_back(answer);
}
void dialogs_expect_file(const std::string& answer) {
    // Open, save and choose draw from this one queue in the order they are asked.
    script().files.push_back(answer);
}
std::vector<DialogQuestion> dialogs_take_log() {
    std::vector<DialogQuestion> r;
    // The swap empties the log as it hands it over. The owner in an entry is a plain pointer that
    // does not turn null when its widget is destroyed.
    r.swap(script().log);
    return r;
}
size_t dialogs_pending() {
    Script& s = script();
    // Counts answers only; a hook that has not run yet does not show here.
    return s.msgs.size() + s.inputs.size() + s.files.size();
}
void dialogs_while_next_msg(std::function<void()> f) {
    // Holds a single hook: a second call before the next message replaces the first.
    script().while_next_msg = std::move(f);
}
void dialogs_while_next_input(std::function<void()> f) {
    script().while_next_input = std::move(f);
}
// Clears answers, hooks and log between tests, but keeps test mode, its handler, the main window
// and open owner scopes.
void dialogs_reset() {
    Script& s = script();
    s.while_next_msg = nullptr;
    s.while_next_input = nullptr;
    s.msgs.clear();
    s.inputs.clear();
    s.files.clear();
    s.log.clear();
}
