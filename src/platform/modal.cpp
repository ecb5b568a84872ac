#include "platform/modal.h"

#include <QAbstractButton>
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QEventLoop>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <deque>
#include <exception>
#include <iterator>
#include <memory>
#include <vector>

#include "platform/dialogs.h"

#include <xcb/xcb.h>

namespace {
// On X11 a modal window asks the window manager for the activation as it is shown
// (_NET_ACTIVE_WINDOW), and the application receives its own request as well and takes the
// window for the active one at once, whether or not the window manager ever gives it the focus.
// A window that closes by itself within moments (an operation that ends at once) is then often
// gone before that request arrives: the application makes the hidden window its active window
// and sends it every key, while the window system keeps the focus on the window beneath, so
// that window's menu keys (F3, F6, Alt+D) are dead until a click. Such windows take the
// activation only when the window manager really gives them the focus: their own request is
// not read back.
class SelfActivationFilter : public QAbstractNativeEventFilter {
  public:
    std::vector<QPointer<QWidget>> windows;
    uint32_t net_active_window = 0;

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t" || net_active_window == 0) return false;
        const auto* ev = static_cast<const xcb_generic_event_t*>(message);
        if ((ev->response_type & 0x7f) != XCB_CLIENT_MESSAGE) return false;
        const auto* cm = static_cast<const xcb_client_message_event_t*>(message);
        if (cm->type != net_active_window) return false;
        for (const QPointer<QWidget>& w : windows)
            if (w && w->internalWinId() == cm->window) return true;
        return false;
    }
};

// The X11 connection and the atom of activation requests; null and 0 on other window systems.
xcb_connection_t* x11_connection() {
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}
uint32_t x11_net_active_window() {
    static uint32_t atom = 0;
    if (atom != 0) return atom;
    xcb_connection_t* c = x11_connection();
    if (!c) return 0;
    static const char name[] = "_NET_ACTIVE_WINDOW";
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof name - 1, name), nullptr);
    if (r) atom = r->atom;
    std::free(r);
    return atom;
}

void self_closing_register(QWidget* w) {
    static SelfActivationFilter* filter = nullptr;
    if (!filter) {
        const uint32_t atom = x11_net_active_window();
        if (atom == 0) return;  // other window systems: nothing to do
        filter = new SelfActivationFilter;
        filter->net_active_window = atom;
        qApp->installNativeEventFilter(filter);
    }
    for (const QPointer<QWidget>& x : filter->windows)
        if (x == w) return;
    filter->windows.erase(std::remove(filter->windows.begin(), filter->windows.end(), nullptr),
                          filter->windows.end());
    filter->windows.emplace_back(w);
}

// The keyboard focus goes back to the window a modal window belonged to once it has closed. The
// window manager picks a window of its own choice when a window it focused goes away: never the
// drawing panel (a tool window), often the main window lying under the panel and the map, so
// that keys went to a window the user could not see. On X11 the request goes through the window
// manager, after the closing: it then comes after the manager's own choice.
void focus_return(QWidget* owner) {
    if (!owner || !owner->isVisible() || owner->isMinimized()) return;
    xcb_connection_t* c = x11_connection();
    const uint32_t atom = x11_net_active_window();
    if (c && atom != 0) {
        xcb_client_message_event_t e{};
        e.response_type = XCB_CLIENT_MESSAGE;
        e.format = 32;
        e.window = static_cast<xcb_window_t>(owner->winId());
        e.type = atom;
        e.data.data32[0] = 1;  // a request of the application
        e.data.data32[1] = XCB_CURRENT_TIME;
        xcb_window_t root = 0;
        if (const xcb_setup_t* setup = xcb_get_setup(c))
            root = xcb_setup_roots_iterator(setup).data->root;
        xcb_send_event(c, 0, root,
                       XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char*>(&e));
        xcb_flush(c);
        return;
    }
    const QWidget* now = QApplication::activeWindow();
    if (!now || !now->isVisible()) owner->activateWindow();
}

struct Step {
    std::string window;
    std::function<void(QDialog&)> script;
    std::string close_button;
};
struct Runner {
    std::vector<const QDialog*> running;  // windows inside modal_run, the innermost last
    std::vector<std::function<void()>> when_idle;  // waits for the end of every modal run
    bool test = false;
    std::function<void(const std::string&)> fail;
    std::deque<Step> steps;
    std::vector<std::string> log;
};
Runner& runner() {
    static Runner r;
    return r;
}
void fail(const std::string& msg) {
    if (runner().fail) runner().fail(msg);
}

std::string window_name(const QDialog* d) {
    QString n = d->objectName();
    return n.isEmpty() ? std::string(d->metaObject()->className()) : n.toStdString();
}

// A left click on the button as the user gives it: press and release at its centre.
void click(QAbstractButton* b) {
    QPointF c = QRectF(b->rect()).center();
    QPointF g = b->mapToGlobal(c);
    QPointer<QAbstractButton> guard(b);
    QMouseEvent press(QEvent::MouseButtonPress, c, g, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(b, &press);
    if (!guard) return;
    QMouseEvent release(QEvent::MouseButtonRelease, c, g, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(b, &release);
}

// Ends a window that a script left open: the window's own cancel path first.
void force_close(QDialog* d) {
    QPointer<QDialog> g(d);
    d->reject();
    if (g && d->isVisible()) d->done(QDialog::Rejected);
}

// The script plays once the window is shown and its modal loop runs. It is queued before the
// show, so it comes before any work the window queues for itself on showing (the reveal of the
// about box), as the user's first action does. A window whose show handler lets events run (the
// waypoint dialog's nearest-waypoint search over a long list) meets the script before it is
// fully shown: the script then waits behind the show, never plays into a window half shown. The
// wait ends with the modal show it belongs to, so a window never plays a script on its next
// showing.
struct Showing {
    bool shown = false;    // the show handlers have run, the modal loop is next
    bool running = true;   // the modal show is not over
};
void play(QPointer<QDialog> d, const Step& step, ModalEnds ends, std::shared_ptr<Showing> sh) {
    if (!d) return;
    const std::string name = window_name(d);
    if (!d->isVisible()) {
        if (step.script && ends == ModalEnds::ByUser)
            fail("window " + name + " closed before its script");
        return;
    }
    d->activateWindow();
    QApplication::setActiveWindow(d);
    QApplication::processEvents();
    if (step.script) {
        try {
            step.script(*d);
        } catch (const std::exception& e) {
            fail("the script of window " + name + " threw: " + e.what());
        }
    }
    if (!d || !d->isVisible()) {
        if (!step.close_button.empty())
            fail("window " + name + " closed before its button " + step.close_button);
        return;
    }
    if (!step.close_button.empty()) {
        auto* b = d->findChild<QAbstractButton*>(QString::fromStdString(step.close_button));
        if (!b)
            fail("window " + name + " has no button " + step.close_button);
        else if (!b->isVisible() || !b->isEnabled())
            fail("button " + step.close_button + " of window " + name +
                 " cannot be clicked (hidden or disabled)");
        else
            click(b);
    }
    if (!d || !d->isVisible()) return;
    if (ends == ModalEnds::Itself) {
        // The window's own work ends it; a guard keeps a hanging window from stopping the run.
        // The guard belongs to this run: the window may be shown again by a later run (the
        // operation window lives for the whole program) when it fires.
        QTimer::singleShot(30000, d, [d, name, sh] {
            if (!d || !d->isVisible() || !sh->running) return;
            fail("window " + name + " did not close by itself");
            force_close(d);
        });
        return;
    }
    fail("window " + name + " is still open after its script");
    force_close(d);
}
void play_when_shown(QPointer<QDialog> d, std::shared_ptr<Step> step, ModalEnds ends,
                     std::shared_ptr<Showing> sh) {
    if (!d || !sh->running) return;
    if (!sh->shown) {
        QTimer::singleShot(0, d, [d, step, ends, sh] { play_when_shown(d, step, ends, sh); });
        return;
    }
    play(d, *step, ends, sh);
}
}  // namespace

namespace {
bool inside_run(const QDialog* d) {
    const auto& run = runner().running;
    return d && std::find(run.begin(), run.end(), d) != run.end();
}

// The requests that waited for every modal run to end, once none runs: queued, so that they run
// after the caller of the last run has taken its result, from the event loop.
void idle_flush_soon() {
    if (runner().when_idle.empty() || !runner().running.empty() || !qApp) return;
    QTimer::singleShot(0, qApp, [] {
        if (!runner().running.empty()) return;  // a new run began meanwhile: its end flushes
        std::vector<std::function<void()>> due;
        due.swap(runner().when_idle);
        for (auto& f : due) f();
    });
}

// The loop of a window run again while its earlier run is still closing: that run's exec()
// lies below on the stack and returns only after this one, and Qt refuses a second exec() of
// the window. The loop ends as exec() ends, with the window's hiding. The window has one result
// for both runs: modal_run keeps the earlier run's and gives it back when this one is over.
int run_again(QDialog* d) {
    class EndsWithHide : public QObject {
      public:
        explicit EndsWithHide(QEventLoop& l) : loop_(l) {}
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::Hide && !static_cast<QWidget*>(o)->isVisible()) loop_.quit();
            return false;
        }

      private:
        QEventLoop& loop_;
    };
    QEventLoop loop;
    EndsWithHide ends(loop);
    QPointer<QDialog> guard(d);
    d->installEventFilter(&ends);
    QObject::connect(d, &QObject::destroyed, &loop, &QEventLoop::quit);
    if (d->isVisible()) loop.exec(QEventLoop::DialogExec);
    if (!guard) return QDialog::Rejected;
    d->removeEventFilter(&ends);
    return d->result();
}
}  // namespace

bool modal_running(const QDialog* d) {
    // A window that has hidden itself ends its run: its loop serves nothing more.
    return inside_run(d) && d->isVisible();
}

bool modal_busy() {
    return !runner().running.empty();
}

void modal_when_idle(std::function<void()> request) {
    runner().when_idle.push_back(std::move(request));
    idle_flush_soon();
}

bool modal_raise_if_running(QDialog* d) {
    if (!modal_running(d)) return false;
    if (d->isVisible()) {
        d->raise();
        d->activateWindow();
    }
    return true;
}

int modal_run(QDialog* d, ModalEnds ends, QWidget* owner) {
    Runner& r = runner();
    // Running it again would nest a second loop into the window's own: Qt refuses that at once,
    // after the caller's preparation has already replaced what the open window shows.
    if (modal_raise_if_running(d)) return QDialog::Rejected;
    // The window hid itself, but its earlier run has not returned yet (a request that came with
    // the events of its closing): this run takes a loop of its own. The earlier run is not over:
    // what its closing does next (QDialog::done() telling the window's answer, a window that
    // hides first and answers when its work is done) and what its caller gets is its own result,
    // which this run's answer must not replace.
    const bool closing = inside_run(d);
    const int earlier_result = d->result();
    std::shared_ptr<Step> step;
    const std::string name = window_name(d);
    if (r.test) {
        r.log.push_back(name);
        const bool matches =
            !r.steps.empty() && (r.steps.front().window == name ||
                                 r.steps.front().window == d->metaObject()->className());
        if (matches) {
            step = std::make_shared<Step>(std::move(r.steps.front()));
            r.steps.pop_front();
        } else if (ends != ModalEnds::Itself) {
            fail(r.steps.empty() ? "window " + name + " opened unexpectedly"
                                 : "window " + name + " opened where " + r.steps.front().window +
                                       " was expected");
            if (!closing) d->setResult(QDialog::Rejected);
            return QDialog::Rejected;
        } else {
            step = std::make_shared<Step>();
        }
    }
    // exec() shows the window and then enters its loop, which only a hide of the visible window
    // ends. A window whose show handler lets events run can be closed in that time (OK or
    // Escape pressed while a long list is searched): exec() would then wait for ever on a window
    // nobody sees. So the window is shown here, modal as exec() shows it, and exec() follows
    // only while it is still open; its own show is then a no-op.
    QPointer<QDialog> guard(d);
    r.running.push_back(d);
    struct Leave {
        const QDialog* d;
        ~Leave() {
            auto& run = runner().running;
            auto it = std::find(run.rbegin(), run.rend(), d);
            if (it != run.rend()) run.erase(std::next(it).base());
            idle_flush_soon();
        }
    } leave{d};
    auto sh = std::make_shared<Showing>();
    const bool was_modal = d->testAttribute(Qt::WA_ShowModal);
    d->setAttribute(Qt::WA_ShowModal, true);
    d->setResult(0);
    // The window manager raises the owner of a modal window with it: a question asked over the
    // map must not bring the main window over the map.
    QWidget* own = owner ? owner->window() : nullptr;
    if (!own && !d->parentWidget()) own = dialog_owner(d);  // built for its owner (a message box)
    if (!own) own = dialog_owner_default();
    // With no main window known yet, a window belongs to the window it was built under.
    if (!own && d->parentWidget()) own = d->parentWidget()->window();
    if (own == d) own = nullptr;
    if (owner || d->parentWidget()) dialog_owner_set(d, own);
    const QPointer<QWidget> back = own;  // where the keyboard focus goes afterwards
    const DialogOwnerScope scope(d);
    if (ends == ModalEnds::Itself) self_closing_register(d);
    if (step)
        QTimer::singleShot(0, d, [guard, step, ends, sh] {
            play_when_shown(guard, step, ends, sh);
        });
    d->show();
    int result = QDialog::Rejected;
    if (guard && d->isVisible()) {
        sh->shown = true;
        result = closing ? run_again(d) : d->exec();
    } else if (guard) {
        result = d->result();
        if (step && step->script && ends == ModalEnds::ByUser)
            fail("window " + name + " closed while it was shown, before its script");
    }
    sh->running = false;
    if (guard && closing) d->setResult(earlier_result);
    if (guard) d->setAttribute(Qt::WA_ShowModal, was_modal);
    if (!guard || !d->isVisible()) focus_return(back);
    return result;
}

void modal_test_mode(std::function<void(const std::string&)> fail_handler) {
    runner().test = true;
    runner().fail = std::move(fail_handler);
}

void modal_expect(const std::string& window, std::function<void(QDialog&)> script,
                  const std::string& close_button) {
    runner().steps.push_back(Step{window, std::move(script), close_button});
}

size_t modal_pending() {
    return runner().steps.size();
}

void modal_reset() {
    runner().steps.clear();
    runner().log.clear();
    runner().when_idle.clear();
}

std::vector<std::string> modal_take_log() {
    std::vector<std::string> l;
    l.swap(runner().log);
    return l;
}
