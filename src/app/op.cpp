#include "app/op.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "app/Form1.h"
#include "app/op_dispatch.h"
#include "frame/lang.h"
#include "frame/op_state.h"
#include "mapwin/services.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/modal.h"
#include "platform/serial.h"
#include "platform/system.h"
#include "platform/text.h"
#include "platform/twips.h"
#include "tracks/services.h"

int32_t op_bar_width = 0;
int32_t op_bar_height = 0;
float op2_height = 432;
int16_t last_op_kind = 0;

namespace {
constexpr int32_t light_cyan_bgr = 0xFFFFC0;
constexpr int32_t fore_blue_bgr = 0xFF0000;
const QColor light_cyan = bgr_color(light_cyan_bgr);
const QColor fore_blue = bgr_color(fore_blue_bgr);
constexpr double pi = 3.14159265358979;

// Filled pie sector of the ring's ellipse from angle a1 to a2 (radians, counter-clockwise from
// 3 o'clock as seen on the screen).
void ring_sector(QImage& face, const RingState& r, double a1, double a2, QRgb colour) {
    QPainter p(&face);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QColor::fromRgb(colour));
    p.setBrush(QColor::fromRgb(colour));
    double ry = 0.2 * r.radius;
    QRectF box(r.cx - r.radius, r.cy - ry, 2 * r.radius, 2 * ry);
    int start = static_cast<int>(std::lround(a1 * 180.0 / pi * 16));
    int span = static_cast<int>(std::lround((a2 - a1) * 180.0 / pi * 16));
    if (span >= 360 * 16)
        p.drawEllipse(box);
    else
        p.drawPie(box, start, span);
}
}  // namespace

void progress_ring_draw(QImage& face, RingState& ring, double f, QRgb colour) {
    if (f <= 0.01) {
        ring.first_quarter = false;
        return;
    }
    double c = f > 1 ? 1 : f;
    if (c <= 0.25) {
        ring_sector(face, ring, 2 * pi * (0.25 - c), pi / 2, colour);
        ring.first_quarter = false;
        return;
    }
    if (!ring.first_quarter) {
        ring_sector(face, ring, 0.0001, pi / 2, colour);
        ring.first_quarter = true;
    }
    if (c >= 1)
        ring_sector(face, ring, 0, 2 * pi, colour);
    else if (c > 0.255)
        ring_sector(face, ring, 2 * pi * (1.25 - c), 2 * pi, colour);
}

// ---------------------------------------------------------------- op

op::op(QWidget* parent) : QDialog(parent) {
    setObjectName("op");
    setWindowFlags(fixed_dialog_flags());
    setWindowTitle("Pelmora");
    setModal(true);
    // The face is designed for the program's small font: a larger one is cut off.
    setFont(design_font());
    setFixedSize(tw_to_px(4992), tw_to_px(456));
    set_ctl_back_color(this, light_cyan_bgr);

    anz = new TextBox(this, "anz");
    tw_move(anz, 240, 120, 3492, 192);
    anz->SetBorder(false);
    set_ctl_back_color(anz, light_cyan_bgr);
    // The box lies over the middle of the face, where the ring and the bar are drawn: only its
    // text keeps a light cyan ground (painted with the face), the figure shows around it.
    {
        QPalette p = anz->palette();
        p.setColor(QPalette::Base, Qt::transparent);
        anz->setPalette(p);
        anz->setAutoFillBackground(false);
        connect(anz, &QLineEdit::textChanged, this, [this] { update(); });
    }
    // The text is the operation's: typed characters are discarded (Esc stays the Cancel button).
    anz->KeyPress = [](int& ascii) {
        if (ascii != 27) ascii = 0;
    };

    Abbr = new CommandButton(this, "Abbr");
    Abbr->SetCaption(res_text(2350));
    tw_move(Abbr, 3948, 84, 852, 252);
    Abbr->SetTag("2350");
    Abbr->SetCancel(true);
    Abbr->Click = [this] { Abbr_Click(); };
    // Esc presses Cancel whichever window of the program holds the keyboard focus: the window
    // manager may not give it to op at all when an operation ends within moments.
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    esc->setContext(Qt::ApplicationShortcut);
    connect(esc, &QShortcut::activated, this, [this] {
        if (isVisible() && Abbr->isVisible() && Abbr->isEnabled()) Abbr->Press();
    });

    // Below the visible face: holds the focus so that it is never on Abbr.
    Dummy = new CommandButton(this, "Dummy");
    tw_move(Dummy, 3960, 660, 200, 200);

    akt = new Label(this, "akt");
    tw_move(akt, 1920, 720, 1000, 200);

    face = QImage(size(), QImage::Format_RGB32);
    face.fill(light_cyan);
    ring.cx = face.width() / 2.0;
    ring.cy = face.height() / 2.0;
    ring.radius = face.width() / 2.0;
}

std::string op::akt_text() const {
    return akt->Caption();
}
void op::set_akt(const std::string& code) {
    akt->SetCaption(code);
}

void op::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, face);
    p.fillRect(text_ground(), light_cyan);
}

QRect op::text_ground() const {
    const QString t = anz->text();
    if (t.isEmpty() || !anz->isVisible()) return {};
    const QRect r = anz->geometry();
    const QFontMetrics fm = anz->fontMetrics();
    const int w = fm.horizontalAdvance(t) + 2 * fm.averageCharWidth();
    return QRect(r.left(), r.top(), std::min(r.width(), w), r.height());
}

void op::face_clear() {
    face.fill(light_cyan);
    update();
}

void op::face_fill() {
    face.fill(fore_blue);
    update();
}

void op::progress_ring(double f) {
    progress_ring_draw(face, ring, f, fore_blue.rgb());
    update();
}

void op::progress_bar(double fraction) {
    if (fraction < 0) fraction = 0;
    if (fraction > 1) fraction = 1;
    {
        QPainter p(&face);
        p.fillRect(QRectF(0, 0, face.width() * fraction, face.height()), fore_blue);
    }
    update();
    do_events();
}

void op::progress_bar_paced(double fraction) {
    int64_t now = mono_ms();
    if (bar_time != 0 && now - bar_time < 1000) return;
    bar_time = now;
    progress_bar(fraction);
}

void op::Abbr_Click() {
    if (abort_requested) anz->SetText(res_text(2360));
    abort_requested = -1;
}

void op::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Activation is not reliable on every platform: start the operation once op is shown.
    QTimer::singleShot(0, this, [this] {
        if (isVisible()) Form_Activate();
    });
}

void op::changeEvent(QEvent* e) {
    QDialog::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && isVisible()) Form_Activate();
}

void op::closeEvent(QCloseEvent* e) {
    // op ends with its operation, never by the window manager's close.
    e->ignore();
}

void op::keyPressEvent(QKeyEvent* e) {
    // Esc reaches here only while Cancel is hidden; Return presses nothing.
    if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        return;
    QDialog::keyPressEvent(e);
}

void op::Form_Activate() {
    // Renewed activations while an operation runs (after a dialog of the operation closes) find
    // `akt` emptied; the running flag also covers "COM", which keeps its code.
    std::string code = akt_text();
    if (code.empty() || code == "OK" || dispatching_) return;
    dispatching_ = true;
    try {
        face_clear();
        Dummy->setFocus();
        abort_requested = 0;
        op_bar_width = static_cast<int32_t>(std::lround(px_to_tw(width())));
        op_bar_height = static_cast<int32_t>(std::lround(px_to_tw(height())));
        anz->SetText("");
        class op2* o2 = ::op2();
        o2->set_height_twips(op2_height);
        o2->set_anz("");
        o2->set_anz2("");
        Abbr->setVisible(true);

        // Placement: by the drawing panel for track and drawing codes, else at the main window's
        // top right corner; op2 takes the same place.
        QRect me = frameGeometry();
        QPoint at;
        std::optional<QRect> panel;
        if ((code[0] == 'T' || code[0] == 'Z') && drawing_panel_loaded && zeich_st_form)
            panel = zeich_st_form->frameGeometry();
        if (panel && code[0] == 'T') {
            at = QPoint(panel->left() + panel->width() - me.width(), panel->top());
        } else if (panel && code[0] == 'Z') {
            at = QPoint((panel->width() - me.width()) / 2 + panel->left(),
                        panel->top() + tw_to_px(6700));
        } else {
            QRect f = form1()->frameGeometry();
            at = QPoint(f.left() + f.width() - me.width(), f.top());
        }
        move(at);
        o2->move(at);

        std::string params = code.size() > 3 ? code.substr(3) : std::string();
        if (code.compare(0, 3, "COM") != 0) set_akt("");
        if (OpCode* row = op_code_find(code)) {
            running_ = row->code;
            op_running = true;
            if (row->closes_port) live_position_release();
            row->run(params);
            if (row->closes_port && garmin().PortOpen()) garmin().set_PortOpen(false);
            if (row->kind >= 0) last_op_kind = row->kind;
        }
    } catch (const std::exception& e) {
        report_fault_text(e.what(), "op/form_activate/" + akt_text());
    }
    op_names_old.clear();
    op_names_new.clear();
    running_.clear();
    op_running = false;
    dispatching_ = false;
    hide();
    face_clear();
}

// ---------------------------------------------------------------- op2

op2::op2(QWidget* parent) : QDialog(parent) {
    setObjectName("op2");
    setWindowFlags(fixed_dialog_flags());
    setWindowTitle("Pelmora");
    setModal(false);
    // The result shows beside the work: the keys stay with the window the user works in (F7
    // saves at once after a read), and a key closes the result once the user has clicked it.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFont(design_font());
    setFixedSize(tw_to_px(4968), tw_to_px(432));
    set_ctl_back_color(this, fore_blue_bgr);
    setMouseTracking(true);

    OK = new CommandButton(this, "OK");
    OK->SetCaption(res_text(30));
    tw_move(OK, 3948, 84, 852, 252);
    OK->SetDefault(true);
    OK->SetTag("30");
    OK->Click = [this] { OK_Click(); };
    // Any key on OK closes op2: keys with a code here, other typed characters below.
    OK->KeyDown = [this](int& key, int) {
        key = 0;
        OK_Click();
    };
    OK->KeyPress = [this](int& ascii) {
        ascii = 0;
        OK_Click();
    };

    anz = new Label(this, "anz");
    tw_move(anz, 240, 120, 3495, 195);
    anz->setWordWrap(true);
    anz->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    set_ctl_back_color(anz, light_cyan_bgr);
    anz->MouseMove = [this](int buttons, int, double, double) {
        if (buttons == 0) mouse_moved(1, mono_ms());
    };

    anz2 = new Label(this, "anz2");
    tw_move(anz2, 240, 480, 4575, 195);
    anz2->setWordWrap(true);
    anz2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    set_ctl_back_color(anz2, light_cyan_bgr);

    op2_height = 432;
    height_twips_ = op2_height;
}

void op2::set_anz(const std::string& s) {
    anz->SetCaption(s);
    fit();
}
void op2::set_anz2(const std::string& s) {
    anz2->SetCaption(s);
    fit();
}
std::string op2::anz_text() const {
    return anz->Caption();
}
std::string op2::anz2_text() const {
    return anz2->Caption();
}

void op2::set_height_twips(double h) {
    height_twips_ = h;
    fit();
}

void op2::show_second_line(const std::string& s) {
    const bool enlarged = height_twips_ > op2_height;
    const std::string before = anz2_text();
    set_anz2(enlarged && !before.empty() && before != s ? before + "\n" + s : s);
    set_height_twips(op2_height * 1.7);
}

void op2::fit() {
    // The designed places: the window, the two lines and OK, for one-line texts.
    const int design_w = tw_to_px(4968), line_h = tw_to_px(195);
    const int anz_w = tw_to_px(3495), anz2_w = tw_to_px(4575);
    const QFontMetrics fm(anz->font());
    auto widest = [&](const QLabel* l) {
        int w = 0;
        for (const QString& line : l->text().split(QLatin1Char('\n')))
            w = std::max(w, fm.horizontalAdvance(line) + 2);
        return w;
    };
    int width = design_w + std::max({0, widest(anz) - anz_w, widest(anz2) - anz2_w});
    const QScreen* scr = screen();
    const QRect avail = scr ? scr->availableGeometry() : QRect();
    if (scr) width = std::max(design_w, std::min(width, avail.width() - 2 * tw_to_px(240)));
    const int extra = width - design_w;
    const int h1 = std::max(line_h, anz->heightForWidth(anz_w + extra));
    const int h2 =
        anz2->text().isEmpty() ? line_h : std::max(line_h, anz2->heightForWidth(anz2_w + extra));
    anz->setGeometry(tw_to_px(240), tw_to_px(120), anz_w + extra, h1);
    anz2->setGeometry(tw_to_px(240), tw_to_px(480) + h1 - line_h, anz2_w + extra, h2);
    OK->move(tw_to_px(3948) + extra, OK->y());
    // The second line shows only in the enlarged window.
    const bool enlarged = height_twips_ > op2_height;
    const int height = tw_to_px(height_twips_) + (h1 - line_h) + (enlarged ? h2 - line_h : 0);
    const int grow = width - this->width();
    if (grow == 0 && height == this->height()) return;
    setFixedSize(width, height);
    if (grow != 0) {
        int left = x() - grow;
        if (scr) left = std::max(avail.left(), left);
        move(left, y());
    }
}

void op2::OK_Click() {
    hide();
    last_op_kind = 0;
}

void op2::mouse_moved(int which, int64_t now_ms) {
    int64_t& last = last_move_[which ? 1 : 0];
    if (last < 0 || now_ms - last > 1000) {
        last = now_ms;
        return;
    }
    last = -1;
    OK_Click();
}

void op2::closeEvent(QCloseEvent* e) {
    e->ignore();
    OK_Click();
}

// The result comes up without taking the keyboard from the window the user works in, so Esc
// pressed to put it away reaches that window: there, when no control took it, it closes op2 as
// OK does, and nothing else.
void op2::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    qApp->installEventFilter(this);
}

void op2::hideEvent(QHideEvent* e) {
    qApp->removeEventFilter(this);
    QDialog::hideEvent(e);
}

bool op2::eventFilter(QObject* o, QEvent* e) {
    if (e->type() != QEvent::KeyPress || !isVisible() || op_shown()) return false;
    const auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() != Qt::Key_Escape || (k->modifiers() & ~Qt::KeypadModifier)) return false;
    QWidget* owner = dialog_owner(this);
    if (!owner && parentWidget()) owner = parentWidget()->window();
    if (!owner || o != owner) return false;
    OK_Click();
    return true;
}

void op2::mouseMoveEvent(QMouseEvent* e) {
    QDialog::mouseMoveEvent(e);
    if (e->buttons() == Qt::NoButton) mouse_moved(0, mono_ms());
}

// ---------------------------------------------------------------- accessors, requests

namespace {
QPointer<class op> op_window;
}

class op* op() {
    if (!op_window) op_window = new class op(form1());
    return op_window;
}

bool op_shown() {
    return op_window && op_window->isVisible();
}

class op2* op2() {
    static QPointer<class op2> w;
    if (!w) w = new class op2(form1());
    return w;
}

bool op_shows_op2(const std::string& code) {
    OpCode* row = op_code_find(code);
    return row && row->shows_op2;
}

void op_request(const std::string& code, QWidget* owner) {
    class op* o = op();
    if (o->isVisible()) {
        // A request from inside a running operation: a range redraw is dropped; a drawing pass
        // asked for while one runs makes the running pass start over (abort_requested -2);
        // anything else (the re-sort) runs at once, without a second modal op.
        if (code.compare(0, 3, "ZBE") == 0) return;
        if (code.compare(0, 3, "ZEI") == 0 && o->running_code() == "ZEI") {
            abort_requested = -2;
            return;
        }
        if (OpCode* row = op_code_find(code)) row->run(code.size() > 3 ? code.substr(3) : "");
        return;
    }
    // The window the request came from. op (through the modal run) and op2 belong to it rather
    // than to the main window: the window manager raises the owner of a modal window with it,
    // and a drawing or a track read asked for in the drawing panel or the map window must not
    // bring the main window over them.
    class op2* o2 = op2();
    QWidget* requester = owner ? owner->window() : dialog_owner_default();
    if (!requester && o->parentWidget()) requester = o->parentWidget()->window();
    dialog_owner_set(o2, requester);
    o->set_akt(code);
    // The result window comes up in op's place as op goes: shown before op, it lay under op for
    // the whole operation as a second window on the screen.
    modal_run(o, ModalEnds::Itself, requester);
    if (op_shows_op2(code)) o2->show();
    // What the map's cursor label said belongs to the drawing before.
    if (code.compare(0, 3, "ZEI") == 0) map_cursor_label_refresh();
}
