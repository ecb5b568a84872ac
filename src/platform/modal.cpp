#include "platform/modal.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <memory>
#include <deque>
#include <exception>
#include <vector>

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
    if (!d || !d->isVisible()) return;
    const std::string name = window_name(d);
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
// The script plays once exec() has shown the window. A window whose show runs pending events
// (a long list filled on load) can meet the queued start before it is visible: wait for it
// rather than drop the script, which would leave the window open for ever. A window that does
// not show within a minute is a fault of its own and is closed with a failure. The wait ends
// with the exec() it belongs to, so a hidden window never plays a script on its next showing.
void play_when_shown(QPointer<QDialog> d, std::shared_ptr<Step> step, ModalEnds ends, int tries,
                     std::shared_ptr<bool> running) {
    if (!d || !*running) return;
    if (!d->isVisible()) {
        if (tries < 6000) {
            QTimer::singleShot(10, d, [d, step, ends, tries, running] {
                play_when_shown(d, step, ends, tries + 1, running);
            });
        } else {
            fail("window " + window_name(d) + " did not show");
            force_close(d);
        }
        return;
    }
    play(d, *step, ends);
}
}  // namespace

int modal_run(QDialog* d, ModalEnds ends) {
    Runner& r = runner();
    if (!r.test) return d->exec();
    const std::string name = window_name(d);
    r.log.push_back(name);
    Step step;
    const bool matches = !r.steps.empty() && (r.steps.front().window == name ||
                                              r.steps.front().window == d->metaObject()->className());
    if (matches) {
        step = std::move(r.steps.front());
        r.steps.pop_front();
    } else if (ends != ModalEnds::Itself) {
        fail(r.steps.empty() ? "window " + name + " opened unexpectedly"
                             : "window " + name + " opened where " + r.steps.front().window +
                                   " was expected");
        d->setResult(QDialog::Rejected);
        return QDialog::Rejected;
    }
    QPointer<QDialog> guard(d);
    auto shared = std::make_shared<Step>(std::move(step));
    auto running = std::make_shared<bool>(true);
    QTimer::singleShot(0, d, [guard, shared, ends, running] {
        play_when_shown(guard, shared, ends, 0, running);
    });
    int result = d->exec();
    *running = false;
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
