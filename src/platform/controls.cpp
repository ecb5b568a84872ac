/*
 * Dresses Qt widgets as form controls with numeric states, byte-string texts and callback members
 * such as Click, Change and GotFocus, and adds the window, font, menu and key helpers they need.
 * Each control constructor stamps a kind on its object as a dynamic property, and that stamp, or
 * the tag of a menu entry, is what later finds a window's controls. Qt signals and overridden
 * event handlers turn user input into callbacks; the setters either let the signal raise the
 * callback or block it and raise the callback themselves, so one change is told once. Focus
 * callbacks go through a record kept per window, and two application-wide event filters keep
 * windows on the screen and settle shared mnemonics. These filters need the QApplication to exist
 * before they are installed.
 */
#include "platform/controls.h"

#include <xcb/xcb.h>

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QHash>
#include <QLayout>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QShortcutEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QVariant>
#include <algorithm>
#include <cstdlib>

#include "platform/system.h"
#include "platform/text.h"

// ---------------------------------------------------------------- tags, kinds, captions

std::string ctl_tag(const QObject* o) {
    // A null object and an object without a tag both read as empty; ctl_controls tells "no tag"
    // from "empty tag" by asking for the property itself.
    return o ? from_q(o->property("Tag").toString()) : std::string();
}
void set_ctl_tag(QObject* o, const std::string& tag) {
    o->setProperty("Tag", to_q(tag));
}

// The kind travels as a dynamic property, so it can be read back from a plain QObject pointer. Its
// presence also marks the object as a control of the program: ctl_controls skips Qt's inner helper
// widgets because they lack it.
void set_ctl_kind(QObject* o, CtlKind k) {
    o->setProperty("CtlKind", static_cast<int>(k));
}

// A stamped kind wins over anything guessed from the class. Menus are tested before windows
// because a QMenu is itself a popup window and would otherwise be reported as Window.
CtlKind ctl_kind(const QObject* o) {
    if (!o) return CtlKind::Other;
    QVariant v = o->property("CtlKind");
    if (v.isValid()) return static_cast<CtlKind>(v.toInt());
    if (qobject_cast<const QAction*>(o) || qobject_cast<const QMenu*>(o)) return CtlKind::MenuEntry;
    if (auto* w = qobject_cast<const QWidget*>(o); w && w->isWindow()) return CtlKind::Window;
    return CtlKind::Other;
}

std::string ctl_name(const QObject* o) {
    return o->objectName().toStdString();
}

// The first class that matches decides, menus ahead of the window test for the same reason as in
// ctl_kind. An edit field answers with its content here, but set_ctl_caption has no branch for it,
// so reading a caption and writing it back leaves an edit field as it is.
std::string ctl_caption(const QObject* o) {
    if (auto* m = qobject_cast<const QMenu*>(o)) return from_q(m->title());
    if (auto* a = qobject_cast<const QAction*>(o)) return from_q(a->text());
    if (auto* b = qobject_cast<const QAbstractButton*>(o)) return from_q(b->text());
    if (auto* l = qobject_cast<const QLabel*>(o)) return from_q(l->text());
    if (auto* g = qobject_cast<const QGroupBox*>(o)) return from_q(g->title());
    if (auto* t = qobject_cast<const QLineEdit*>(o)) return from_q(t->text());
    if (auto* w = qobject_cast<const QWidget*>(o); w && w->isWindow())
        return from_q(w->windowTitle());
    return {};
}

void set_ctl_caption(QObject* o, const std::string& cp1252) {
    QString s = to_q(cp1252);
    if (auto* m = qobject_cast<QMenu*>(o)) {
        m->setTitle(s);
    } else if (auto* a = qobject_cast<QAction*>(o)) {
        a->setText(s);
    } else if (auto* b = qobject_cast<QAbstractButton*>(o)) {
        b->setText(s);
    } else if (auto* l = qobject_cast<QLabel*>(o)) {
        l->setText(s);
    } else if (auto* g = qobject_cast<QGroupBox*>(o)) {
        g->setTitle(s);
    } else if (auto* w = qobject_cast<QWidget*>(o); w && w->isWindow()) {
        w->setWindowTitle(s);
    }
}

// A submenu's tip is put on its menuAction, the entry that stands for it in the parent menu or
// bar. The menu branch has to precede the widget branch, since a QMenu is a QWidget too.
void set_ctl_tool_tip(QObject* o, const std::string& cp1252) {
    QString s = to_q(cp1252);
    if (auto* m = qobject_cast<QMenu*>(o)) {
        m->menuAction()->setToolTip(s);
    } else if (auto* a = qobject_cast<QAction*>(o)) {
        a->setToolTip(s);
    } else if (auto* w = qobject_cast<QWidget*>(o)) {
        w->setToolTip(s);
    }
}

// Answers -1 for a widget whose colour was not set; set_ctl_back_color takes any negative number
// as "no colour of its own".
int32_t ctl_back_color(const QWidget* w) {
    QVariant v = w->property("BackColor");
    return v.isValid() ? v.toInt() : -1;
}

// The lowest byte is red, the third blue: 0xFF8000 gives red 0x00, green 0x80, blue 0xFF.
QColor bgr_color(int32_t bgr) {
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

// The number is kept as a property next to the palette, so ctl_back_color returns exactly what was
// set and not a colour worked out from the palette.
void set_ctl_back_color(QWidget* w, int32_t bgr) {
    w->setProperty("BackColor", bgr);
    QPalette p = w->palette();
    if (bgr < 0) {
        // An empty palette sets no roles of its own, so the widget takes its colours from its
        // parent and the application again.
        w->setPalette(QPalette());
        w->setAutoFillBackground(false);
        return;
    }
    QColor c = bgr_color(bgr);
    // Edit fields paint their face with Base, the rest with Window.
    if (qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractItemView*>(w)) {
        p.setColor(QPalette::Base, c);
    } else {
        p.setColor(QPalette::Window, c);
        // Button faces are painted with the Button role, so setting Window alone would leave a
        // push button in its old colour.
        p.setColor(QPalette::Button, c);
    }
    w->setPalette(p);
    // A plain child widget does not paint its own Window colour unless it is told to fill its
    // background.
    w->setAutoFillBackground(true);
}

// Climbs the parent chain past actions and menus to the first ordinary widget. Stopping at a menu
// would return the menu itself, as window() of a popup is the popup. An entry of a submenu thus
// leads to the window that holds the menu bar; without such a widget the result is null.
QWidget* ctl_window(const QObject* o) {
    for (const QObject* p = o; p; p = p->parent()) {
        auto* w = qobject_cast<const QWidget*>(p);
        if (!w || qobject_cast<const QMenu*>(w)) continue;
        return const_cast<QWidget*>(w->window());
    }
    return nullptr;
}

// Lists the descendants that carry a kind, and the menus and actions that carry a tag. An empty
// tag counts, as only the existence of the property is asked; a separator from menu_separator has
// none and is left out.
std::vector<QObject*> ctl_controls(QWidget* window) {
    std::vector<QObject*> out;
    const auto all = window->findChildren<QObject*>();
    for (QObject* o : all) {
        bool ours = o->property("CtlKind").isValid() ||
                    ((qobject_cast<QAction*>(o) || qobject_cast<QMenu*>(o)) &&
                     o->property("Tag").isValid());
        if (!ours || o == window) continue;
        // findChildren also descends into dialogs whose parent is this window; their controls
        // belong to the dialog and are dropped here.
        if (ctl_window(o) != window) continue;
        out.push_back(o);
    }
    return out;
}

// CustomizeWindowHint switches off the default title bar hints, so just the ones named here
// appear; without the close hint the title bar is asked for without a close box.
Qt::WindowFlags fixed_dialog_flags(bool close_box) {
    Qt::WindowFlags f = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (close_box) f |= Qt::WindowCloseButtonHint;
    return f;
}

namespace {
// The frame the X11 window manager put around a window (_NET_FRAME_EXTENTS), none while it has
// not framed it or on other window systems. Qt's own frame geometry stays empty for some
// windows here, and the frames differ: a window the user may resize has a grip at its foot.
QMargins x11_frame_extents(const QWidget* w) {
    // internalWinId returns 0 for a widget without a native window, while winId would create one
    // just by being asked.
    const WId id = w->internalWinId();
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c || id == 0) return {};
    // The atom is asked for once and kept for the whole run. A failed request leaves it at
    // XCB_ATOM_NONE, so the next call tries again. The xcb replies are allocated with malloc and
    // belong to the caller, hence std::free, which accepts null.
    static xcb_atom_t atom = XCB_ATOM_NONE;
    if (atom == XCB_ATOM_NONE) {
        static const char name[] = "_NET_FRAME_EXTENTS";
        xcb_intern_atom_reply_t* r =
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof name - 1, name), nullptr);
        if (r) atom = r->atom;
        std::free(r);
        if (atom == XCB_ATOM_NONE) return {};
    }
    xcb_get_property_reply_t* r = xcb_get_property_reply(
        c, xcb_get_property(c, 0, static_cast<xcb_window_t>(id), atom, XCB_ATOM_CARDINAL, 0, 4),
        nullptr);
    QMargins m;
    // Only a full answer counts: four 32-bit numbers, 16 bytes. Anything else leaves the margins
    // at zero, which callers read as "not framed".
    if (r && r->format == 32 && xcb_get_property_value_length(r) == 16) {
        const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(r));
        // The property holds left, right, top, bottom, but QMargins takes left, top, right,
        // bottom, hence the order 0, 2, 1, 3: the values 4, 4, 24, 6 become left 4, top 24, right
        // 4, bottom 6.
        m = QMargins(static_cast<int>(v[0]), static_cast<int>(v[2]), static_cast<int>(v[1]),
                     static_cast<int>(v[3]));
    }
    std::free(r);
    return m;
}

bool fixed_size(const QWidget* w) {
    return w->minimumSize() == w->maximumSize();
}

// The frame around a window's inside: its own once the window manager has framed it, else that
// of another framed window of the program of the same kind (fixed or resizable: they wear the
// same decoration), else that of any other, else none.
QMargins frame_margins(const QWidget* w) {
    // Qt's own numbers come first, the X11 property when they show no frame. A frame starting at x
    // 100 around an inside starting at x 104 gives a left margin of 4.
    auto of = [](const QWidget* x) {
        const QRect f = x->frameGeometry(), g = x->geometry();
        const QMargins m(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(),
                         f.bottom() - g.bottom());
        return m.isNull() ? x11_frame_extents(x) : m;
    };
    QMargins m = of(w);
    if (!m.isNull()) return m;
    QMargins other;
    for (QWidget* t : QApplication::topLevelWidgets()) {
        // The window itself, hidden and minimized windows, popups and tool tips cannot stand in as
        // a sample of the decoration.
        if (t == w || !t->isVisible() || t->isMinimized() || t->windowType() == Qt::Popup ||
            t->windowType() == Qt::ToolTip)
            continue;
        const QMargins tm = of(t);
        if (tm.isNull()) continue;
        // A framed window of the same kind ends the search at once; the first one of the other
        // kind is only remembered in case no better one turns up.
        if (fixed_size(t) == fixed_size(w)) return tm;
        if (other.isNull()) other = tm;
    }
    return other;
}

QRect available_area(const QWidget* w) {
    const QScreen* s = w->screen();
    if (!s) s = QGuiApplication::primaryScreen();
    // Without any screen the rectangle is empty; window_room passes that on and
    // window_keep_on_screen then leaves the window alone.
    return s ? s->availableGeometry() : QRect();
}
}  // namespace

QRect window_room(const QWidget* w) {
    const QRect a = available_area(w);
    return a.isEmpty() ? a : a.marginsRemoved(frame_margins(w));
}

// Shrinks the window first if it is larger than the room, then shifts it. The order matters,
// because the right and bottom limits are worked out from the final size.
void window_keep_on_screen(QWidget* w) {
    if (!w || !w->isWindow() || w->isMaximized() || w->isMinimized() || w->isFullScreen())
        return;
    const Qt::WindowType t = w->windowType();
    if (t == Qt::Popup || t == Qt::ToolTip || t == Qt::SplashScreen || t == Qt::Desktop) return;
    const QRect room = window_room(w);
    if (room.isEmpty()) return;
    QSize size = w->size();
    if (size.width() > room.width() || size.height() > room.height()) {
        // Smaller by one factor both ways: a map keeps the proportions of its paper.
        const double k = std::min(room.width() / static_cast<double>(size.width()),
                                  room.height() / static_cast<double>(size.height()));
        // The tighter direction sets the factor: a 1600 x 1200 window in a room of 1000 x 600 has
        // the ratios 0.625 and 0.5, so it becomes 800 x 600.
        const QSize fits(static_cast<int>(size.width() * k), static_cast<int>(size.height() * k));
        // The window's own limits win over the room: a minimum size larger than the room leaves
        // the window larger than the room, and the size is read back below for that reason.
        w->resize(fits.expandedTo(w->minimumSize()).boundedTo(w->maximumSize()));
        size = w->size();
    }
    const QRect inside(w->geometry().topLeft(), size);
    // QRect's right() is the last pixel inside, so the edge lies at right() + 1. In a room from 0
    // to 999 a window 400 wide at x 700 is brought to 1000 - 400 = 600.
    int left = std::min(inside.left(), room.right() + 1 - size.width());
    int top = std::min(inside.top(), room.bottom() + 1 - size.height());
    // A window the window manager has not framed yet and that the program has not placed is
    // still to be placed by the manager (it may stand at 0, 0 until then): only what would reach
    // beyond the right and bottom edges counts. A window the program placed keeps its inside
    // where it was put, and the manager's frame goes around it there: its title bar must fit
    // above it.
    const QPoint frame_offset = w->geometry().topLeft() - w->frameGeometry().topLeft();
    if (!frame_offset.isNull() || frame_margins(w).isNull() || w->testAttribute(Qt::WA_Moved)) {
        // The left and top limits are applied after the right and bottom ones, so when the window
        // does not fit, its upper left corner with the title bar stays visible.
        left = std::max(left, room.left());
        top = std::max(top, room.top());
    }
    // A window already in place is not moved at all, since move() would also mark it as placed by
    // the program (WA_Moved). move() positions the frame, while left and top describe the inside,
    // hence the subtraction of the frame offset.
    if (left != inside.left() || top != inside.top())
        w->move(QPoint(left, top) - frame_offset);
}

void windows_keep_on_screen_install() {
    // A window is checked as it is shown, when the window manager has placed it (its first
    // moves after the showing: the manager places a window the program did not place itself,
    // and frames it), and whenever its size changes (the map window takes the shape of the
    // paper). A window the user moves later is left where it is put.
    class KeepOnScreen : public QObject {
      public:
        using QObject::QObject;

      protected:
        // Installed on the application, this sees the events of all its widgets. It merely
        // schedules a check and returns false on each path, so the events reach their targets
        // unchanged.
        bool eventFilter(QObject* o, QEvent* e) override {
            const QEvent::Type t = e->type();
            if ((t != QEvent::Show && t != QEvent::Move && t != QEvent::Resize) ||
                !o->isWidgetType())
                return false;
            auto* w = static_cast<QWidget*>(o);
            if (!w->isWindow() || !w->isVisible()) return false;
            static const char shown_at[] = "pelmora_shown_at";
            const int64_t now = mono_ms();
            // The time of showing is stored on the window itself, so each window has its own
            // period in which moves are checked.
            if (t == QEvent::Show) w->setProperty(shown_at, QVariant::fromValue<qint64>(now));
            // Moves count for 1500 ms after showing: a window shown at 10000 is checked for a move
            // at 11200 but not at 12000. Size changes are checked at any time.
            if (t == QEvent::Move && now - w->property(shown_at).toLongLong() > 1500) return false;
            // The filter runs before the widget handles the event, so the check waits for the next
            // pass of the event loop, when the new geometry is in effect. By then the window may
            // be gone or hidden, which is tested again.
            QTimer::singleShot(0, w, [p = QPointer<QWidget>(w)] {
                if (p && p->isVisible()) window_keep_on_screen(p);
            });
            return false;
        }
    };
    // One filter serves the whole application. It is a child of the application object, and the
    // QPointer turns null when that goes, so a repeated call installs a second filter only if the
    // first no longer exists.
    static QPointer<KeepOnScreen> filter;
    if (filter || !qApp) return;
    filter = new KeepOnScreen(qApp);
    qApp->installEventFilter(filter);
}

// When an Alt+letter belongs both to a control and to a menu title, Qt sends an ambiguous shortcut
// event and by default moves the focus from one candidate to the next. This filter opens the way
// to the menu title instead.
void menu_mnemonics_first_install() {
    class MenuMnemonicsFirst : public QObject {
      public:
        using QObject::QObject;

      protected:
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() != QEvent::Shortcut || !o->isWidgetType()) return false;
            auto* se = static_cast<QShortcutEvent*>(e);
            // Unambiguous shortcuts keep their normal course, and so does an event addressed to a
            // menu bar, which handles its own titles.
            if (!se->isAmbiguous() || qobject_cast<QMenuBar*>(o)) return false;
            QWidget* window = static_cast<QWidget*>(o)->window();
            for (QMenuBar* bar : window->findChildren<QMenuBar*>()) {
                // findChildren also returns the bars of dialogs below this window, whose titles
                // must not answer for it.
                if (bar->window() != window || !bar->isVisible()) continue;
                for (QAction* a : bar->actions()) {
                    if (!a->isVisible() || !a->isEnabled() || !a->menu()) continue;
                    // mnemonic() turns a title such as "&File" into Alt+F, the same form as the
                    // key in the event.
                    if (QKeySequence::mnemonic(a->text()) != se->key()) continue;
                    bar->setActiveAction(a);
                    // Returning true ends the event here, so the control sharing the letter does
                    // not take the focus.
                    return true;
                }
            }
            return false;
        }
    };
    static QPointer<MenuMnemonicsFirst> filter;
    if (filter || !qApp) return;
    filter = new MenuMnemonicsFirst(qApp);
    qApp->installEventFilter(filter);
}

// Call it before the window is shown, as setWindowFlags hides a visible widget. A window with a
// layout follows the layout's size hint from then on; one without is frozen at its present size,
// which must therefore be set beforehand.
void set_fixed_dialog(QWidget* w, bool close_box) {
    w->setWindowFlags(fixed_dialog_flags(close_box));
    if (QLayout* l = w->layout())
        l->setSizeConstraint(QLayout::SetFixedSize);
    else
        w->setFixedSize(w->size());
}

int title_width(const QString& title) {
    // Window managers draw titles in the desktop's own bold sans face, commonly about 10 points,
    // wider than the program's interface font; the rest is the window icon and the close box.
    QFont f(QStringLiteral("Sans"));
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(13);
    f.setBold(true);
    return QFontMetrics(f).horizontalAdvance(title) + 100;
}

// Makes the window wide enough for its title; it has to be called again after the title changes.
// How it widens depends on what rules the window's size: the user, a layout or a fixed width.
void fit_title(QWidget* w) {
    const int need = title_width(w->windowTitle());
    const bool fixed = w->minimumWidth() == w->maximumWidth();
    // A QMainWindow has an inner layout too, so it must be dealt with before the layout branch,
    // which would add a strut to it.
    if (qobject_cast<QMainWindow*>(w)) {
        // A main window sizes itself by its central widget; the user can widen a free one.
        if (!fixed && w->width() < need) w->resize(need, w->height());
        return;
    }
    if (QLayout* l = w->layout()) {
        // A window sized by its layout: a strut of no height holds the width open.
        auto* strut =
            w->findChild<QWidget*>(QStringLiteral("title_room"), Qt::FindDirectChildrenOnly);
        // The strut is found again by its name, so repeated calls adjust the same widget instead
        // of piling up new ones.
        if (!strut) {
            strut = new QWidget(w);
            strut->setObjectName(QStringLiteral("title_room"));
            l->addWidget(strut);
        }
        const QMargins m = l->contentsMargins();
        // The layout's margins already provide part of the width: a title needing 280 pixels with
        // margins of 9 on both sides gives a strut of 262. A shorter title later makes the strut
        // narrower again.
        strut->setFixedSize(std::max(0, need - m.left() - m.right()), 0);
        return;
    }
    if (w->width() >= need) return;
    // With equal minimum and maximum width a resize would be cut back to the old width, so the
    // limits themselves are moved.
    if (fixed)
        w->setFixedWidth(need);
    else
        w->resize(need, w->height());
}

QFont design_font() {
    // Liberation Sans has Arial's metrics; sized in pixels so that captions keep their length
    // against the twips layout (15 twips a pixel) whatever the screen's dots per inch.
    QFont f(QStringLiteral("Liberation Sans"));
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(11);
    return f;
}

QFont fixed_font() {
    QFont f(QStringLiteral("Liberation Mono"));
    // The style hint makes Qt pick another font of typewriter kind where the named family is not
    // installed.
    f.setStyleHint(QFont::TypeWriter);
    f.setPixelSize(13);
    return f;
}

void ui_font_install() {
    QApplication::setFont(design_font());
}

// ---------------------------------------------------------------- focus between controls

namespace {
// Per window, the control whose GotFocus was raised last and whose LostFocus was not.
QHash<const QWidget*, QPointer<QWidget>>& focus_told() {
    static QHash<const QWidget*, QPointer<QWidget>> told;
    return told;
}

// Raises the LostFocus of a control that was told it has the focus, and forgets it.
void focus_told_end(const QWidget* window) {
    auto it = focus_told().find(window);
    if (it == focus_told().end()) return;
    const QPointer<QWidget> ctl = it.value();
    // The entry goes before the callback runs: a LostFocus handler may set the focus elsewhere and
    // so change the table, which would leave the iterator invalid. A control destroyed meanwhile
    // is null here and gets no callback.
    focus_told().erase(it);
    if (auto* f = dynamic_cast<FocusEvents*>(ctl.data())) f->LostFocus();
}

// A window that hides ends the focus of its control: the next showing tells it again.
class FocusHideWatch : public QObject {
  public:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Hide && o->isWidgetType())
            focus_told_end(static_cast<QWidget*>(o));
        return false;
    }
};

// Reasons that take the focus away from a whole window, by switching windows or opening a popup,
// while the window still remembers its focus control.
bool activation(Qt::FocusReason reason) {
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}
}  // namespace

// Tells the caller whether to raise GotFocus. The reason is not used: the record alone decides. A
// control that is still on record for its window gets no second GotFocus, and a different control
// on record is first given its LostFocus.
bool focus_in_raises(QWidget* ctl, Qt::FocusReason) {
    QWidget* window = ctl->window();
    auto it = focus_told().find(window);
    if (it != focus_told().end()) {
        // It kept the focus while its window was away (or was told already).
        if (it.value() == ctl) return false;
        // The focus moved while the window was not active: the control that had it lost it.
        if (it.value()) focus_told_end(window);
    }
    // Windows that went away leave no entries behind.
    focus_told().removeIf([](const auto& entry) { return entry.value().isNull(); });
    focus_told().insert(window, ctl);
    static FocusHideWatch* watch = new FocusHideWatch;
    // Installing the same filter again on a window only moves it to the front of the list, so
    // frequent focus changes do not add up to several calls.
    window->installEventFilter(watch);
    return true;
}

// Tells the caller whether to raise LostFocus. When the user switches to another window, the
// control is still the window's focus widget, so this answers false and keeps the record; on
// return focus_in_raises finds the same control and answers false too. The trip to the other
// window thus raises no focus callbacks.
bool focus_out_raises(QWidget* ctl, Qt::FocusReason reason) {
    QWidget* window = ctl->window();
    // The window went away for a while, its focus stays where it is.
    if (activation(reason) && window->isVisible() && ctl->isVisible() &&
        window->focusWidget() == ctl)
        return false;
    // LostFocus once for each GotFocus (a hidden window has told it already).
    auto it = focus_told().find(window);
    if (it == focus_told().end() || it.value() != ctl) return false;
    focus_told().erase(it);
    return true;
}

// ---------------------------------------------------------------- keys

int vb_key_code(const QKeyEvent* e) {
    int k = e->key();
    if (k >= Qt::Key_A && k <= Qt::Key_Z) return k;  // same codes as 'A'..'Z'
    if (k >= Qt::Key_0 && k <= Qt::Key_9) return k;
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return 112 + (k - Qt::Key_F1);
    switch (k) {
        case Qt::Key_Backspace:
            return 8;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return 9;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return 13;
        case Qt::Key_Shift:
            return 16;
        case Qt::Key_Control:
            return 17;
        case Qt::Key_Alt:
            return 18;
        case Qt::Key_Pause:
            return 19;
        case Qt::Key_Escape:
            return 27;
        case Qt::Key_Space:
            return 32;
        case Qt::Key_PageUp:
            return 33;
        case Qt::Key_PageDown:
            return 34;
        case Qt::Key_End:
            return 35;
        case Qt::Key_Home:
            return 36;
        case Qt::Key_Left:
            return 37;
        case Qt::Key_Up:
            return 38;
        case Qt::Key_Right:
            return 39;
        case Qt::Key_Down:
            return 40;
        case Qt::Key_Insert:
            return 45;
        case Qt::Key_Delete:
            return 46;
        case Qt::Key_Plus:
            return 107;
        case Qt::Key_Minus:
            return 109;
        case Qt::Key_Comma:
            return 188;
        case Qt::Key_Period:
            return 190;
        default:
            break;
    }
    // Every other key that types a character has a code too, as every key of a keyboard has: the
    // punctuation keys their codes on a US keyboard, any further character key (letters with
    // accents, the degree sign) one common code of its own.
    const QString t = e->text();
    // Keys that produce no single printable character, such as most bare modifier and media keys,
    // end here with 0; control characters and 127 are no printable characters either.
    if (t.size() != 1 || t.at(0).unicode() < 32 || t.at(0).unicode() == 127) return 0;
    // Both characters of a key lead to one code, and a shifted digit leads to its digit: '%' gives
    // '5', just as the 5 key does without Shift. A caller tells them apart by the shift state.
    switch (t.at(0).unicode()) {
        case ')':
            return '0';
        case '!':
            return '1';
        case '@':
            return '2';
        case '#':
            return '3';
        case '$':
            return '4';
        case '%':
            return '5';
        case '^':
            return '6';
        case '&':
            return '7';
        case '*':
            return '8';
        case '(':
            return '9';
        case ';':
        case ':':
            return 186;
        case '=':
            return 187;
        case '<':
            return 188;
        case '_':
            return 189;
        case '>':
            return 190;
        case '/':
        case '?':
            return 191;
        case '`':
        case '~':
            return 192;
        case '[':
        case '{':
            return 219;
        case '\\':
        case '|':
            return 220;
        case ']':
        case '}':
            return 221;
        case '\'':
        case '"':
            return 222;
        default:
            return 226;
    }
}

// Returns the character code a key press types, or -1 if it types none. The editing keys are
// answered by key first, so their codes do not depend on the text Qt puts into the event.
int vb_key_ascii(const QKeyEvent* e) {
    switch (e->key()) {
        case Qt::Key_Backspace:
            return 8;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return 13;
        case Qt::Key_Escape:
            return 27;
        case Qt::Key_Tab:
            return 9;
        default:
            break;
    }
    bool ctrl = e->modifiers() & Qt::ControlModifier;
    // Ctrl with a letter gives the control codes 1 to 26: Ctrl+C is 'C' - 'A' + 1 = 3.
    if (ctrl && e->key() >= Qt::Key_A && e->key() <= Qt::Key_Z) return e->key() - Qt::Key_A + 1;
    const QString t = e->text();
    if (t.size() != 1) return -1;
    QChar c = t.at(0);
    if (c.unicode() < 32 && !ctrl) return -1;
    // The cast keeps bytes above 127 positive, in 128..255, so that they cannot be mistaken for
    // the -1 of "no character".
    return static_cast<unsigned char>(from_q_char(c));
}

// A sum of bits: Shift 1, Ctrl 2, Alt 4, so Shift with Alt gives 5.
int vb_shift(Qt::KeyboardModifiers m) {
    return ((m & Qt::ShiftModifier) ? 1 : 0) | ((m & Qt::ControlModifier) ? 2 : 0) |
           ((m & Qt::AltModifier) ? 4 : 0);
}

// One button as the same bit that vb_buttons uses for it; further buttons of a mouse give 0.
int vb_button(Qt::MouseButton b) {
    switch (b) {
        case Qt::LeftButton:
            return 1;
        case Qt::RightButton:
            return 2;
        case Qt::MiddleButton:
            return 4;
        default:
            return 0;
    }
}

// The buttons held down as a sum: left and right together give 3, and the middle button adds 4,
// not 3.
int vb_buttons(Qt::MouseButtons b) {
    return ((b & Qt::LeftButton) ? 1 : 0) | ((b & Qt::RightButton) ? 2 : 0) |
           ((b & Qt::MiddleButton) ? 4 : 0);
}

// Builds a key event that types the given character code, with the type and repeat flag of the
// original event. Modifiers are dropped, so the character is taken as it stands and not as a Ctrl
// or Alt combination.
QKeyEvent key_event_for_ascii(int ascii, const QKeyEvent* orig) {
    int key = Qt::Key_unknown;
    QString text;
    switch (ascii) {
        case 8:
            key = Qt::Key_Backspace;
            break;
        case 9:
            key = Qt::Key_Tab;
            break;
        case 13:
            key = Qt::Key_Return;
            break;
        case 27:
            key = Qt::Key_Escape;
            break;
        default: {
            QChar c = to_q_char(static_cast<char>(ascii));
            text = QString(c);
            ushort u = c.toUpper().unicode();
            // Qt's key numbers equal the upper-case ASCII codes: 97 ('a') gives Key_A with the
            // text "a". A character outside 32..126 keeps Key_unknown and is carried by the text
            // alone.
            if (u >= 32 && u < 127) key = u;
        }
    }
    return QKeyEvent(orig->type(), key, Qt::NoModifier, text, orig->isAutoRepeat());
}

// ---------------------------------------------------------------- helpers

namespace {
template <class T>
void init_ctl(T* w, const char* name, CtlKind k) {
    // A null name leaves the object unnamed, but the kind is set in either case, as ctl_controls
    // finds the control by it.
    if (name) w->setObjectName(QString::fromLatin1(name));
    set_ctl_kind(w, k);
}
// The alignment codes are 1 for right and 2 for centred, anything else is left; vb_align maps back
// to 0, 1 or 2.
Qt::Alignment h_align(int a) {
    return a == 1 ? Qt::AlignRight : a == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
}
int vb_align(Qt::Alignment a) {
    if (a & Qt::AlignRight) return 1;
    if (a & Qt::AlignHCenter) return 2;
    return 0;
}
// Qt sends the release to the widget that was pressed even when the pointer has left it. Releasing
// outside therefore cancels the click.
bool inside(const QWidget* w, const QMouseEvent* e) {
    return w->rect().contains(e->position().toPoint());
}
}  // namespace

// ---------------------------------------------------------------- Label

Label::Label(QWidget* parent, const char* name) : CaptionCtl<QLabel>(parent) {
    init_ctl(this, name, CtlKind::Label);
    // Plain text keeps a caption containing '<' or '&lt;' from being read as markup.
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}
int Label::Alignment() const {
    return vb_align(alignment());
}
void Label::SetAlignment(int a) {
    // setAlignment replaces both directions at once, so the vertical part has to be given again.
    setAlignment(h_align(a) | Qt::AlignTop);
}
void Label::mouseReleaseEvent(QMouseEvent* e) {
    Ctl<QLabel>::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton && inside(this, e)) {
        // The click is the label's: the frame or window beneath does not see it as well.
        e->accept();
        Click();
    }
}
// Qt reports a double click as press, release, double click, release, so with the left button the
// program gets Click, DblClick, Click.
void Label::mouseDoubleClickEvent(QMouseEvent* e) {
    Ctl<QLabel>::mouseDoubleClickEvent(e);
    e->accept();
    DblClick();
}

// ---------------------------------------------------------------- Frame

Frame::Frame(QWidget* parent, const char* name) : CaptionCtl<QGroupBox>(parent) {
    init_ctl(this, name, CtlKind::Frame);
}
void Frame::mouseReleaseEvent(QMouseEvent* e) {
    Ctl<QGroupBox>::mouseReleaseEvent(e);
    // A left click on a Label inside the frame does not arrive here, because the label accepts it.
    if (e->button() == Qt::LeftButton && inside(this, e)) Click();
}

// ---------------------------------------------------------------- CommandButton

CommandButton::CommandButton(QWidget* parent, const char* name) : CaptionCtl<QPushButton>(parent) {
    init_ctl(this, name, CtlKind::CommandButton);
    // Push buttons in a dialog are automatic default buttons unless told otherwise, and Return
    // would then press whichever has the focus or comes next. SetDefault switches this on for the
    // chosen button.
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, [this] { Click(); });
}
namespace {
// Return and Escape that no control of the window took (a text box lets them pass, an item view's
// editor keeps them) press the window's default and cancel button. A dialog presses its default
// button itself.
class WindowKeyButtons : public QObject {
  public:
    using QObject::QObject;
    // Weak pointers: a button destroyed before its window reads as null and its key passes on.
    QPointer<CommandButton> default_button, cancel_button;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        // Enter on the numeric keypad carries the keypad modifier and still counts; with Shift,
        // Ctrl or Alt held the key is left alone.
        if (k->modifiers() & ~Qt::KeypadModifier) return false;
        CommandButton* b = nullptr;
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !o->inherits("QDialog"))
            b = default_button;
        else if (k->key() == Qt::Key_Escape)
            b = cancel_button;
        // Without a visible and enabled button the key goes on to the window, where for example a
        // QDialog applies its own Escape rule.
        if (!b || !b->isVisible() || !b->isEnabled()) return false;
        b->Press();
        return true;
    }
};
// Finds the window's one key filter or creates it as a child, so it is destroyed with the window.
// The class has no meta-object of its own, hence the search by dynamic_cast.
WindowKeyButtons* window_key_buttons(QWidget* window) {
    WindowKeyButtons* f = nullptr;
    for (QObject* c : window->children())
        if ((f = dynamic_cast<WindowKeyButtons*>(c))) break;
    if (!f) {
        f = new WindowKeyButtons(window);
        window->installEventFilter(f);
    }
    return f;
}
}  // namespace

// The window is looked up at the time of the call, so the button must already sit in its final
// window; otherwise the role is noted with the wrong one.
void CommandButton::SetDefault(bool on) {
    setDefault(on);
    setAutoDefault(on);
    WindowKeyButtons* f = window_key_buttons(window());
    if (on)
        f->default_button = this;
    else if (f->default_button == this)
        f->default_button = nullptr;
}
void CommandButton::SetCancel(bool on) {
    WindowKeyButtons* f = window_key_buttons(window());
    if (on)
        f->cancel_button = this;
    else if (f->cancel_button == this)
        f->cancel_button = nullptr;
}
// Calls the callback directly, without Qt's clicked signal, so Click runs once; a disabled button
// does nothing.
void CommandButton::Press() {
    if (isEnabled()) Click();
}

// ---------------------------------------------------------------- CheckBox

CheckBox::CheckBox(QWidget* parent, const char* name) : CaptionCtl<QCheckBox>(parent) {
    init_ctl(this, name, CtlKind::CheckBox);
    // Needed for value 2, the grey state. Users cannot reach it by clicking, as nextCheckState
    // switches between on and off only.
    setTristate(true);
    connect(this, &QCheckBox::clicked, this, [this] { Click(); });
}
int CheckBox::Value() const {
    switch (checkState()) {
        case Qt::Checked:
            return 1;
        case Qt::PartiallyChecked:
            return 2;
        default:
            return 0;
    }
}
// Accepts 0, 1 and 2. Setting the value it already has is silent; a real change raises Click here,
// because Qt's clicked signal comes from the user's clicks and not from setCheckState.
void CheckBox::SetValue(int v) {
    if (v < 0 || v > 2) throw std::invalid_argument("Invalid property value");
    if (v == Value()) return;
    setCheckState(v == 1 ? Qt::Checked : v == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
    Click();
}
// A grey box goes to off with the first click, then to on: 2, 0, 1, 0.
void CheckBox::nextCheckState() {
    setCheckState(checkState() == Qt::Unchecked ? Qt::Checked : Qt::Unchecked);
}

// ---------------------------------------------------------------- OptionButton

OptionButton::OptionButton(QWidget* parent, const char* name) : CaptionCtl<QRadioButton>(parent) {
    init_ctl(this, name, CtlKind::OptionButton);
    // Qt's automatic exclusion refuses to uncheck the button that is on, which SetValue(false)
    // must be able to do. clear_siblings does the exclusion instead.
    setAutoExclusive(false);
    connect(this, &QRadioButton::clicked, this, [this] { Click(); });
}
bool OptionButton::Value() const {
    return isChecked();
}
// Switching on raises Click even if the button was on already, and only after the siblings are
// off, so the handler sees one choice. Switching off raises nothing.
void OptionButton::SetValue(bool v) {
    if (!v) {
        setChecked(false);
        return;
    }
    setChecked(true);
    clear_siblings();
    Click();
}
// A click on a button that is on leaves it on. Qt emits clicked after this step, so Click follows
// the cleared siblings here as well.
void OptionButton::nextCheckState() {
    setChecked(true);
    clear_siblings();
}
// The buttons directly under one parent form a group; those in a frame of their own are not
// touched. The siblings go off without a Click.
void OptionButton::clear_siblings() {
    if (!parentWidget()) return;
    const auto sibs =
        parentWidget()->findChildren<OptionButton*>(QString(), Qt::FindDirectChildrenOnly);
    for (OptionButton* b : sibs)
        if (b != this) b->setChecked(false);
}

// The button's place in the order of adding becomes its index. Its own Click is replaced, so a
// handler set on the button earlier is lost. The lambda holds the group's address, so the group
// must stay where it is as long as the button can be clicked.
int OptionGroup::Add(OptionButton* b) {
    int i = Count();
    items_.push_back(b);
    b->Click = [this, i] { Click(i); };
    return i;
}
int OptionGroup::Value() const {
    for (int i = 0; i < Count(); ++i)
        if (items_[static_cast<size_t>(i)]->Value()) return i;
    return -1;
}
// A negative index switches all buttons off without a Click. Otherwise the button's SetValue does
// the work, and its Click arrives at the group's Click with the index.
void OptionGroup::SetValue(int i) {
    if (i < 0) {
        for (OptionButton* b : items_) b->SetValue(false);
        return;
    }
    (*this)[i]->SetValue(true);
}

// ---------------------------------------------------------------- TextBox

TextBox::TextBox(QWidget* parent, const char* name) : Ctl<QLineEdit>(parent) {
    init_ctl(this, name, CtlKind::TextBox);
    // textChanged comes for typing and for setText alike, so Change is raised for both.
    connect(this, &QLineEdit::textChanged, this, [this] { Change(); });
}
std::string TextBox::Text() const {
    return from_q(text());
}
void TextBox::SetText(const std::string& s) {
    QString q = to_q(s);
    // Setting an equal text again would still move the cursor to the end and drop the selection
    // and the undo steps.
    if (q == text()) return;
    setText(q);
}
// Without a selection the cursor position counts as the start of an empty one.
int TextBox::SelStart() const {
    return hasSelectedText() ? selectionStart() : cursorPosition();
}
void TextBox::SetSelStart(int n) {
    deselect();
    setCursorPosition(std::clamp(n, 0, static_cast<int>(text().size())));
}
int TextBox::SelLength() const {
    return hasSelectedText() ? selectionLength() : 0;
}
void TextBox::SetSelLength(int n) {
    int start = SelStart();
    // A length past the end is cut: in "abcdef" with start 4, a length of 10 selects the 2
    // characters "ef".
    n = std::clamp(n, 0, static_cast<int>(text().size()) - start);
    if (n == 0) {
        deselect();
        setCursorPosition(start);
    } else {
        setSelection(start, n);
    }
}
std::string TextBox::SelText() const {
    return from_q(selectedText());
}
void TextBox::SetSelText(const std::string& s) {
    // Replaces the selected text, or inserts at the cursor if nothing is selected.
    insert(to_q(s));
}
int TextBox::MaxLength() const {
    // 32767 is the limit QLineEdit has by default. It is reported as 0, "no limit", and
    // SetMaxLength turns 0 or less back into it.
    return maxLength() >= 32767 ? 0 : maxLength();
}
void TextBox::SetMaxLength(int n) {
    setMaxLength(n <= 0 ? 32767 : n);
}
int TextBox::Alignment() const {
    return vb_align(alignment());
}
void TextBox::SetAlignment(int a) {
    setAlignment(h_align(a) | Qt::AlignVCenter);
}
void TextBox::mouseReleaseEvent(QMouseEvent* e) {
    Ctl<QLineEdit>::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton && inside(this, e)) Click();
}
void TextBox::mouseDoubleClickEvent(QMouseEvent* e) {
    Ctl<QLineEdit>::mouseDoubleClickEvent(e);
    DblClick();
}

// ---------------------------------------------------------------- list entries

namespace {
// lower_char for every byte, so that comparing long lists costs a table look-up a character.
struct FoldTable {
    unsigned char t[256];
    FoldTable() {
        for (int i = 0; i < 256; ++i)
            t[i] = static_cast<unsigned char>(lower_char(static_cast<char>(i)));
    }
};
const FoldTable& fold_table() {
    static const FoldTable f;
    return f;
}
}  // namespace

unsigned char list_fold_char(unsigned char c) {
    return fold_table().t[c];
}

// Compares byte by byte after folding the case and returns -1, 0 or 1. If one text is the
// beginning of the other, the shorter comes first: "Ab" equals "aB" and stands before "abc".
int list_compare_nocase(std::string_view a, std::string_view b) {
    const unsigned char* t = fold_table().t;
    size_t n = std::min(a.size(), b.size());
    // Read as unsigned, since bytes above 127 would be negative table indexes where char is
    // signed.
    const auto* pa = reinterpret_cast<const unsigned char*>(a.data());
    const auto* pb = reinterpret_cast<const unsigned char*>(b.data());
    for (size_t i = 0; i < n; ++i) {
        unsigned char ca = t[pa[i]], cb = t[pb[i]];
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

namespace {
// Place of a new entry in a sorted list: after every entry that compares equal or below.
template <class GetText>
int sorted_place(int count, const std::string& text, GetText get) {
    // Binary search, which requires the list to be in order already. Placing "b" in A, B, C: B
    // compares equal, so lo becomes 2; C is greater, so hi becomes 2, and the entry goes in at 2,
    // behind B.
    int lo = 0, hi = count;
    while (lo < hi) {
        int mid = (lo + hi) / 2;
        if (list_compare_nocase(get(mid), text) <= 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}
}  // namespace

// ---------------------------------------------------------------- ComboBox

ComboBox::ComboBox(QWidget* parent, const char* name, int style) : Ctl<QComboBox>(parent) {
    init_ctl(this, name, CtlKind::ComboBox);
    // Pressing Return in the edit field must not add the typed text to the list; entries come only
    // from AddItem.
    setInsertPolicy(QComboBox::NoInsert);
    setMaxVisibleItems(16);
    // Set before the signals are connected, so that building the edit field raises no Change.
    SetStyle(style);
    connect(this, &QComboBox::activated, this, [this] { Click(); });
    connect(this, &QComboBox::editTextChanged, this, [this] {
        if (style_ == 0) Change();
    });
    text_watch();
}

void ComboBox::SetStyle(int style) {
    style_ = style;
    // Switching the edit field on or off changes its text, which must not reach the program as
    // Change.
    QSignalBlocker b(this);
    std::string keep = style == 0 && isEditable() ? from_q(currentText()) : std::string();
    setEditable(style == 0);
    if (style == 0 && lineEdit()) lineEdit()->setText(to_q(keep));
}

// Chooses an entry without Click or Change. Qt empties the edit field when the index becomes -1,
// so the typed text is put back in that case.
void ComboBox::set_index_quiet(int i) {
    QSignalBlocker b(this);
    QString edit = isEditable() ? currentText() : QString();
    setCurrentIndex(i);
    if (isEditable() && i < 0) setEditText(edit);
}

void ComboBox::AddItem(const std::string& text, int index) {
    int cur = currentIndex();
    // An explicit place wins over sorting, and one beyond the end appends.
    int at = index >= 0 ? std::min(index, count())
             : sorted_  ? sorted_place(count(), text, [this](int i) { return List(i); })
                        : count();
    {
        QSignalBlocker b(this);
        QString edit = isEditable() ? currentText() : QString();
        // The number 0 is stored with each entry, so ItemData reads 0 until SetItemData changes
        // it.
        insertItem(at, to_q(text), QVariant(static_cast<int>(0)));
        if (isEditable()) setEditText(edit);
    }
    new_index_ = at;
    // The same entry stays chosen: with entry 2 current, an insertion at 1 makes it 3. Qt chooses
    // the first entry added to an empty list by itself, and the -1 takes that back.
    set_index_quiet(cur < 0 ? -1 : (at <= cur ? cur + 1 : cur));
}

void ComboBox::RemoveItem(int index) {
    if (index < 0 || index >= count()) throw std::out_of_range("Invalid procedure call");
    int cur = currentIndex();
    {
        QSignalBlocker b(this);
        QString edit = isEditable() ? currentText() : QString();
        removeItem(index);
        if (isEditable()) setEditText(edit);
    }
    // Removing the chosen entry leaves none chosen instead of Qt's neighbour; removing one above
    // it moves the index down, from 3 to 2.
    set_index_quiet(cur == index ? -1 : (index < cur ? cur - 1 : cur));
}

void ComboBox::Clear() {
    QSignalBlocker b(this);
    QString edit = isEditable() ? currentText() : QString();
    clear();
    if (isEditable()) setEditText(edit);
    new_index_ = -1;
}

std::string ComboBox::List(int i) const {
    // Reading outside the list gives an empty text, whereas writing with SetList or asking for
    // ItemData there throws.
    if (i < 0 || i >= count()) return {};
    return from_q(itemText(i));
}
void ComboBox::SetList(int i, const std::string& text) {
    if (i < 0 || i >= count()) throw std::out_of_range("Invalid procedure call");
    QSignalBlocker b(this);
    setItemText(i, to_q(text));
}
int32_t ComboBox::ItemData(int i) const {
    if (i < 0 || i >= count()) throw std::out_of_range("Invalid procedure call");
    return itemData(i).toInt();
}
void ComboBox::SetItemData(int i, int32_t d) {
    if (i < 0 || i >= count()) throw std::out_of_range("Invalid procedure call");
    setItemData(i, QVariant(static_cast<int>(d)));
}
// Accepts -1 for "none". Setting the current index again is silent; a change raises Change first
// where the box has an edit field and an entry was chosen, then Click.
void ComboBox::SetListIndex(int i) {
    if (i < -1 || i >= count()) throw std::out_of_range("Invalid property value");
    if (i == currentIndex()) return;
    set_index_quiet(i);
    if (style_ == 0 && i >= 0) Change();
    Click();
}
std::string ComboBox::Text() const {
    // A list's chosen text is read once a row by long lists: kept while the entry and the
    // entries stay as they are. The model tells of every change of the entries, also those made
    // while the box's own signals are blocked; an edit field's text is read each time.
    if (isEditable() || !watched_model_ || model() != watched_model_)
        return from_q(currentText());
    const int i = currentIndex();
    // Index changes are not reported by the model, so the index is compared on each call; changed
    // entries clear text_known_ through text_watch.
    if (!text_known_ || i != text_index_) {
        text_ = from_q(currentText());
        text_index_ = i;
        text_known_ = true;
    }
    return text_;
}

void ComboBox::text_watch() {
    QAbstractItemModel* m = model();
    // Watching the same model twice would only double the connections.
    if (!m || m == watched_model_) return;
    watched_model_ = m;
    const auto forget = [this] { text_known_ = false; };
    connect(m, &QAbstractItemModel::dataChanged, this, forget);
    connect(m, &QAbstractItemModel::rowsInserted, this, forget);
    connect(m, &QAbstractItemModel::rowsRemoved, this, forget);
    connect(m, &QAbstractItemModel::rowsMoved, this, forget);
    connect(m, &QAbstractItemModel::modelReset, this, forget);
    connect(m, &QAbstractItemModel::layoutChanged, this, forget);
}

ComboBox::~ComboBox() {
    // The entries go with the base widget, after this object's members: nothing of theirs may
    // call back here then.
    if (watched_model_) watched_model_->disconnect(this);
}
void ComboBox::SetText(const std::string& s) {
    if (style_ == 0) {
        // Goes through the edit field, whose signal raises Change; an equal text raises nothing.
        if (lineEdit() && from_q(lineEdit()->text()) != s) lineEdit()->setText(to_q(s));
        return;
    }
    // In a box without an edit field the text chooses the first entry equal to it without regard
    // to case, with the Click of SetListIndex. If none matches, the choice stays as it was.
    for (int i = 0; i < count(); ++i) {
        if (list_compare_nocase(List(i), s) == 0) {
            SetListIndex(i);
            return;
        }
    }
}
void ComboBox::showPopup() {
    // Raised before the entries are measured, so a handler can still fill or change the list and
    // the width fits the result.
    DropDown();
    // The drop-down list shows every entry whole, also where the box itself is narrower.
    QFontMetrics fm(view()->font());
    int widest = 0;
    for (int i = 0; i < count(); ++i) widest = std::max(widest, fm.horizontalAdvance(itemText(i)));
    view()->setMinimumWidth(widest + 2 * view()->frameWidth() + 24);
    QComboBox::showPopup();
}

// ---------------------------------------------------------------- ListBox

ListBox::ListBox(QWidget* parent, const char* name) : Ctl<QListWidget>(parent) {
    init_ctl(this, name, CtlKind::ListBox);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Tells Qt that all rows are equally high, which spares it measuring each row of a long list.
    setUniformItemSizes(true);
    viewport()->setMouseTracking(true);
    // A running number of selection changes. Snapshots compare it to notice a changed selection
    // even when the current row is the same; it stands still while signals are blocked.
    connect(this, &QListWidget::itemSelectionChanged, this, [this] { ++sel_serial_; });
}

void ListBox::AddItem(const std::string& text, int index) {
    int at = index >= 0 ? std::min(index, count())
             : sorted_  ? sorted_place(count(), text, [this](int i) { return List(i); })
                        : count();
    QSignalBlocker b(this);
    auto* it = new QListWidgetItem(to_q(text));
    it->setData(Qt::UserRole, 0);
    insertItem(at, it);
    new_index_ = at;
}

void ListBox::RemoveItem(int index) {
    if (index < 0 || index >= count()) throw std::out_of_range("Invalid procedure call");
    QSignalBlocker b(this);
    int cur = currentRow();
    // takeItem hands the entry over to the caller, who has to delete it.
    delete takeItem(index);
    // Qt moves on to a neighbour when the current row disappears; here no row is to be current
    // then.
    if (cur == index) {
        setCurrentRow(-1);
        if (multi_ == 0) clearSelection();
    }
}

void ListBox::Clear() {
    QSignalBlocker b(this);
    clear();
    new_index_ = -1;
}

std::string ListBox::List(int i) const {
    if (i < 0 || i >= count()) return {};
    return from_q(item(i)->text());
}
void ListBox::SetList(int i, const std::string& text) {
    if (i < 0 || i >= count()) throw std::out_of_range("Invalid procedure call");
    item(i)->setText(to_q(text));
}
int32_t ListBox::ItemData(int i) const {
    if (i < 0 || i >= count()) throw std::out_of_range("Invalid procedure call");
    return item(i)->data(Qt::UserRole).toInt();
}
void ListBox::SetItemData(int i, int32_t d) {
    if (i < 0 || i >= count()) throw std::out_of_range("Invalid procedure call");
    item(i)->setData(Qt::UserRole, static_cast<int>(d));
}
int ListBox::ListIndex() const {
    // With multiple selection the index is the row with the focus mark, selected or not. With
    // single selection only a selected row counts, since Qt can have a current row that is not
    // selected.
    if (multi_ != 0) return currentRow();
    const auto sel = selectedItems();
    return sel.isEmpty() ? -1 : row(sel.front());
}
void ListBox::SetListIndex(int i) {
    if (i < -1 || i >= count()) throw std::out_of_range("Invalid property value");
    if (i == ListIndex()) return;
    {
        QSignalBlocker b(this);
        if (i < 0) {
            setCurrentRow(-1);
            if (multi_ == 0) clearSelection();
        } else if (multi_ == 0) {
            setCurrentRow(i);
        } else {
            // Moves the focus mark alone; the selected rows stay as they are.
            setCurrentRow(i, QItemSelectionModel::NoUpdate);
        }
    }
    Click();
}
void ListBox::SetMultiSelect(int m) {
    multi_ = m;
    setSelectionMode(m == 0   ? QAbstractItemView::SingleSelection
                     : m == 1 ? QAbstractItemView::MultiSelection
                              : QAbstractItemView::ExtendedSelection);
}
bool ListBox::Selected(int i) const {
    if (i < 0 || i >= count()) throw std::out_of_range("Invalid procedure call");
    return item(i)->isSelected();
}
// With single selection this is a change of ListIndex, including its Click. With multiple
// selection the row is switched by itself, becomes the current row and raises Click, unless it
// already had the wanted state.
void ListBox::SetSelected(int i, bool on) {
    if (i < 0 || i >= count()) throw std::out_of_range("Invalid procedure call");
    if (multi_ == 0) {
        if (on)
            SetListIndex(i);
        else if (i == ListIndex())
            SetListIndex(-1);
        return;
    }
    if (item(i)->isSelected() == on) return;
    {
        QSignalBlocker b(this);
        item(i)->setSelected(on);
        setCurrentRow(i, QItemSelectionModel::NoUpdate);
    }
    Click();
}
int ListBox::SelCount() const {
    return static_cast<int>(selectedItems().size());
}
int ListBox::TopIndex() const {
    // Takes the entry two pixels inside the upper left corner of the view. If none is found there,
    // the answer is 0 for a filled list and -1 for an empty one.
    QListWidgetItem* it = itemAt(2, 2);
    return it ? row(it) : (count() > 0 ? 0 : -1);
}
void ListBox::SetTopIndex(int i) {
    if (i < 0 || i >= count()) return;
    scrollToItem(item(i), QAbstractItemView::PositionAtTop);
}
std::string ListBox::Text() const {
    return List(ListIndex());
}

// Raises Click only if the row or the selection differs from the snapshot taken before Qt handled
// the event. Press and release both check, so a choice made on the press is not told again on the
// release.
void ListBox::click_if_changed(Snap before) {
    Snap now = snap();
    if (now.row != before.row || now.sel != before.sel) Click();
}
void ListBox::mousePressEvent(QMouseEvent* e) {
    Snap s = snap();
    Ctl<QListWidget>::mousePressEvent(e);
    click_if_changed(s);
}
void ListBox::mouseReleaseEvent(QMouseEvent* e) {
    Snap s = snap();
    Ctl<QListWidget>::mouseReleaseEvent(e);
    click_if_changed(s);
}
void ListBox::mouseMoveEvent(QMouseEvent* e) {
    Snap s = snap();
    Ctl<QListWidget>::mouseMoveEvent(e);
    // Mouse tracking also delivers moves without a button, but only a drag with the left button
    // may choose a row.
    if (e->buttons() & Qt::LeftButton) click_if_changed(s);
}
void ListBox::mouseDoubleClickEvent(QMouseEvent* e) {
    Ctl<QListWidget>::mouseDoubleClickEvent(e);
    if (itemAt(e->position().toPoint())) DblClick();
}
void ListBox::keyPressEvent(QKeyEvent* e) {
    Snap s = snap();
    Ctl<QListWidget>::keyPressEvent(e);
    click_if_changed(s);
}

// ---------------------------------------------------------------- ScrollBar

ScrollBar::ScrollBar(Qt::Orientation o, QWidget* parent, const char* name)
    : Ctl<QScrollBar>(o, parent) {
    init_ctl(this, name, CtlKind::ScrollBar);
    setRange(0, 32767);
    setTracking(true);
    // While the slider is held, each step raises Scroll; changes by key, arrow or program raise
    // Change.
    connect(this, &QScrollBar::valueChanged, this, [this] {
        if (isSliderDown())
            Scroll();
        else
            Change();
    });
    connect(this, &QScrollBar::sliderPressed, this, [this] { drag_start_ = value(); });
    // The end of a drag raises a single Change, and none if the slider is back where it started:
    // from 10 to 50 and back to 10 gives only Scroll calls.
    connect(this, &QScrollBar::sliderReleased, this, [this] {
        if (value() != drag_start_) Change();
    });
}
// A minimum above the maximum pulls the maximum along: 50 on a range of 0 to 20 gives 50 to 50. Qt
// may have to move the value into the new range; that is compared afterwards and raises one
// Change.
void ScrollBar::SetMin(int v) {
    int before = value();
    {
        QSignalBlocker b(this);
        setRange(v, std::max(v, maximum()));
    }
    if (value() != before) Change();
}
void ScrollBar::SetMax(int v) {
    int before = value();
    {
        QSignalBlocker b(this);
        // The mirror case: a maximum below the minimum lowers the minimum to it.
        setRange(std::min(v, minimum()), v);
    }
    if (value() != before) Change();
}
void ScrollBar::keyPressEvent(QKeyEvent* e) {
    const bool sideways = e->key() == Qt::Key_Left || e->key() == Qt::Key_Right;
    // Only plain Left and Right on a horizontal bar are handled here; the rest takes the usual way
    // through the base class.
    if (orientation() != Qt::Horizontal || !sideways || e->modifiers() != Qt::NoModifier) {
        Ctl<QScrollBar>::keyPressEvent(e);
        return;
    }
    if (KeyDown) {
        int k = vb_key_code(e);
        // The base class handler is bypassed on this path, so KeyDown has to be raised here. A
        // handler that sets the key code to 0 swallows the key.
        KeyDown(k, 0);
        if (k == 0) {
            e->accept();
            return;
        }
    }
    // Right increases the value, except in a right-to-left layout, where the two conditions cancel
    // out and Right decreases it.
    const bool add = (e->key() == Qt::Key_Right) != (layoutDirection() == Qt::RightToLeft);
    triggerAction(add ? SliderSingleStepAdd : SliderSingleStepSub);
    e->accept();
}
// Throws outside the range, where Qt would quietly cut the value to fit. A changed value raises
// Change through the signal.
void ScrollBar::SetValue(int v) {
    if (v < minimum() || v > maximum()) throw std::out_of_range("Invalid property value");
    setValue(v);
}

// ---------------------------------------------------------------- Timer

Timer::Timer(QObject* parent, const char* name, int interval_ms) : QObject(parent) {
    if (name) setObjectName(QString::fromLatin1(name));
    set_ctl_kind(this, CtlKind::Timer);
    interval_ = interval_ms;
    connect(&timer_, &QTimer::timeout, this, [this] { Tick(); });
    apply();
}
void Timer::SetInterval(int ms) {
    interval_ = ms;
    apply();
}
void Timer::SetEnabled(bool on) {
    enabled_ = on;
    apply();
}
// Runs only while enabled with an interval above 0; a QTimer started with 0 would fire on each
// pass of the event loop. start() begins the interval anew, so setting either property also
// restarts the waiting time.
void Timer::apply() {
    if (enabled_ && interval_ > 0)
        timer_.start(interval_);
    else
        timer_.stop();
}

// ---------------------------------------------------------------- menus

QMenu* menu_add(QWidget* parent, const char* name, const std::string& tag,
                const std::string& caption) {
    QMenu* m = nullptr;
    if (auto* bar = qobject_cast<QMenuBar*>(parent)) {
        m = bar->addMenu(to_q(caption));
    } else if (auto* pm = qobject_cast<QMenu*>(parent)) {
        m = pm->addMenu(to_q(caption));
    } else {
        m = new QMenu(to_q(caption), parent);
    }
    if (name) {
        m->setObjectName(QString::fromLatin1(name));
        // The menu and the action that represents it share the name, so either can be found by it.
        // The tag goes on the menu alone, so ctl_controls lists a submenu once.
        m->menuAction()->setObjectName(QString::fromLatin1(name));
    }
    set_ctl_tag(m, tag);
    return m;
}

QAction* menu_entry(QMenu* menu, const char* name, const std::string& tag,
                    const std::string& caption, const QKeySequence& key) {
    QAction* a = menu->addAction(to_q(caption));
    // The entry must hang below its menu, as ctl_window reaches the window through the parent
    // chain.
    a->setParent(menu);
    if (name) a->setObjectName(QString::fromLatin1(name));
    set_ctl_tag(a, tag);
    if (!key.isEmpty()) {
        a->setShortcut(key);
        // The shortcut works anywhere in the active window, also while the menu is closed.
        a->setShortcutContext(Qt::WindowShortcut);
    }
    return a;
}

QAction* menu_separator(QMenu* menu) {
    return menu->addSeparator();
}
