#include "platform/modal.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <deque>
#include <exception>
#include <memory>
#include <vector>

#include "platform/dialogs.h"

namespace {
struct Step {
    std::string window;
    std::function<void(QDialog&)> script;
    std::string close_button;
};
struct Runner {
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

void play(QPointer<QDialog> d, const Step& step, ModalEnds ends) {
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
        QTimer::singleShot(30000, d, [d, name] {
            if (!d || !d->isVisible()) return;
            fail("window " + name + " did not close by itself");
            force_close(d);
        });
        return;
    }
    fail("window " + name + " is still open after its script");
    force_close(d);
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
void play_when_shown(QPointer<QDialog> d, std::shared_ptr<Step> step, ModalEnds ends,
                     std::shared_ptr<Showing> sh) {
    if (!d || !sh->running) return;
    if (!sh->shown) {
        QTimer::singleShot(0, d, [d, step, ends, sh] { play_when_shown(d, step, ends, sh); });
        return;
    }
    play(d, *step, ends);
}
}  // namespace

int modal_run(QDialog* d, ModalEnds ends) {
    Runner& r = runner();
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
            d->setResult(QDialog::Rejected);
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
    auto sh = std::make_shared<Showing>();
    const bool was_modal = d->testAttribute(Qt::WA_ShowModal);
    d->setAttribute(Qt::WA_ShowModal, true);
    d->setResult(0);
    // The window manager raises the owner of a modal window with it: a question asked over the
    // map must not bring the main window over the map.
    dialog_owner_choose(d);
    if (step)
        QTimer::singleShot(0, d, [guard, step, ends, sh] {
            play_when_shown(guard, step, ends, sh);
        });
    d->show();
    int result = QDialog::Rejected;
    if (guard && d->isVisible()) {
        sh->shown = true;
        result = d->exec();
    } else if (guard) {
        result = d->result();
        if (step && step->script && ends == ModalEnds::ByUser)
            fail("window " + name + " closed while it was shown, before its script");
    }
    sh->running = false;
    if (guard) d->setAttribute(Qt::WA_ShowModal, was_modal);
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
}

std::vector<std::string> modal_take_log() {
    std::vector<std::string> l;
    l.swap(runner().log);
    return l;
}
