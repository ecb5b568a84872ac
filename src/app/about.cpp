/*
 * Draws and runs one dialog that serves both as a start-up splash and as an about box. show_about
 * creates it, shows the OK button only for the box and runs it modally; the show event then queues
 * Form_Activate, which reveals the text lines one by one. The visibility of OK tells the two uses
 * apart: without it the dialog hides itself after the reveal, with it the dialog stays until the
 * user ends it. The reveal processes events while it waits, so the dialog can be hidden or deleted
 * in between, and the code checks for that after the pauses.
 */
#include "app/about.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>

#include "app/Form1.h"
#include "frame/comlog.h"
#include "frame/lang.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/modal.h"
#include "platform/system.h"
#include "platform/text.h"
#include "platform/twips.h"
#include "platform/uidx.h"

namespace {

// The background: a sky-to-land gradient with a faint grid of meridians and parallels.
QPixmap background_picture(QSize s) {
    QPixmap pm(s);
    QPainter p(&pm);
    QLinearGradient g(0, 0, 0, s.height());
    g.setColorAt(0, QColor(0, 255, 255));
    g.setColorAt(1, QColor(170, 230, 200));
    p.fillRect(pm.rect(), g);
    p.setPen(QPen(QColor(0, 160, 200, 90), 1));
    for (int x = 0; x < s.width(); x += 28) p.drawLine(x, 0, x, s.height());
    for (int y = 0; y < s.height(); y += 28) p.drawLine(0, y, s.width(), y);
    return pm;
}

// The small picture: a receiver's track between three waypoints.
QPixmap small_picture(QSize s) {
    QPixmap pm(s);
    pm.fill(QColor(255, 255, 224));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 0, 160), 1));
    // A one-pixel outline is drawn one pixel beyond the rectangle's width and height: at width 100
    // the right edge would fall on x = 100, outside 0 to 99. Taking one off keeps it in the
    // picture.
    p.drawRect(pm.rect().adjusted(0, 0, -1, -1));
    // All points are fractions of the size, so the drawing scales. The curve starts and ends on
    // the outer two dots and passes near the middle one: halfway along it is at about 0.48, 0.53,
    // the dot at 0.5, 0.55.
    QPainterPath track;
    track.moveTo(s.width() * 0.12, s.height() * 0.8);
    track.cubicTo(s.width() * 0.35, s.height() * 0.1, s.width() * 0.6, s.height() * 0.95,
                  s.width() * 0.88, s.height() * 0.25);
    p.setPen(QPen(QColor(200, 0, 0), 2));
    p.drawPath(track);
    p.setBrush(QColor(0, 0, 255));
    p.setPen(Qt::NoPen);
    for (QPointF pt :
         {QPointF(s.width() * 0.12, s.height() * 0.8), QPointF(s.width() * 0.5, s.height() * 0.55),
          QPointF(s.width() * 0.88, s.height() * 0.25)})
        p.drawEllipse(pt, 3, 3);
    return pm;
}
}  // namespace

about::about(QWidget* parent) : QDialog(parent) {
    setObjectName("about");
    setWindowFlags(fixed_dialog_flags());
    setWindowTitle("Pelmora");
    setModal(true);
    setFixedSize(tw_to_px(6720), tw_to_px(5232));
    move(tw_to_px(180), tw_to_px(1308));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0, 255, 255));
    setPalette(pal);
    setAutoFillBackground(true);
    QFont f("Liberation Sans");
    f.setPointSizeF(7.8);
    f.setBold(true);
    setFont(f);

    try {
        Image1 = new Label(this, "Image1");
        Image1->setWordWrap(false);
        // Created first, so the later controls lie above it. At 6800 by 5295 twips it is slightly
        // larger than the dialog and leaves no edge uncovered.
        tw_move(Image1, 0, 0, 6800, 5295);
        Image1->setPixmap(background_picture(Image1->size()));

        struct L {
            int left, top, width, height, tag;
        };
        // Places are in twips, followed by the text number; 0 leaves the line empty until
        // Form_Activate fills it. The gap between the fifth line, ending at 1992, and the sixth,
        // starting at 3000, holds the picture (2040 to 2925).
        const L layout[7] = {{540, 240, 5652, 312, 0},   {540, 600, 5652, 312, 15},
                             {540, 960, 5652, 312, 20},  {534, 1320, 5652, 312, 13},
                             {534, 1680, 5652, 312, 12}, {540, 3000, 5655, 555, 16},
                             {540, 3600, 5655, 315, 14}};
        for (int i = 0; i < 7; ++i) {
            const std::string name = "Vers_" + std::to_string(i);
            auto* l = new Label(this, name.c_str());
            tw_move(l, layout[i].left, layout[i].top, layout[i].width, layout[i].height);
            l->setWordWrap(i == 5);
            l->setAlignment(Qt::AlignCenter);
            if (layout[i].tag) l->SetCaption(res_text(layout[i].tag));
            Vers[uidx(i)] = l;
        }
        QFont big = font();
        big.setPointSizeF(9.6);
        Vers[0]->setFont(big);

        Bild = new Label(this, "Bild");
        tw_move(Bild, 2700, 2040, 1320, 885);
        Bild->setPixmap(small_picture(Bild->size()));
        Bild->setCursor(Qt::PointingHandCursor);
        Bild->Click = [this] { Bild_Click(); };
        Bild->hide();

        OK = new CommandButton(this, "OK");
        OK->SetCaption(res_text(30));
        tw_move(OK, 480, 4260, 5715, 315);
        OK->SetDefault(true);
        OK->hide();
        OK->Click = [this] { OK_Click(); };
    } catch (const std::exception& e) {
        report_fault(e, "About_Form_Load");
    }
}

void about::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Queued rather than called, so that the show event returns before the long reveal starts.
    // With this as context the call lapses if the dialog is deleted first.
    QTimer::singleShot(0, this, [this] { Form_Activate(); });
}

void about::Form_Activate() {
    // The pauses below process events, so another show event could start a second reveal inside
    // the first; the flag turns it away.
    if (revealing_ || !isVisible()) return;
    revealing_ = true;
    QPointer<about> self(this);
    try {
        Bild->move((width() - Bild->width()) / 2, Bild->y());
        Vers[0]->SetCaption("Pelmora " + res_text(60, "205a"));
        for (int i = 1; i <= 6; ++i) Vers[uidx(i)]->hide();
        for (int i = 1; i <= 6; ++i) {
            do_events_for(300);
            if (!self || !isVisible()) return;
            Vers[uidx(i)]->show();
            if (i == 4) Bild->show();
        }
        if (!OK->isVisible()) {
            do_events_for(2000);
            if (!self) return;
            hide();
        }
    } catch (const std::exception& e) {
        report_fault(e, "About_Form_Activate");
    }
    if (self) revealing_ = false;
}

void about::Bild_Click() {
    log_switch_on();
}

void about::OK_Click() {
    hide();
}

namespace {
void show_about(bool with_ok) {
    auto* a = new about(form1()->isVisible() ? form1() : nullptr);
    QPointer<about> guard(a);
    // Must come before the dialog is shown: OK then becomes visible together with it, and
    // Form_Activate finds it visible and does not hide the dialog.
    if (with_ok) a->OK->show();
    modal_run(a, with_ok ? ModalEnds::ByUser : ModalEnds::Itself);
    // OK_Click and the splash only hide the dialog, so it is deleted here, unless it was already
    // deleted while it ran.
    if (guard) delete guard.data();
}
}  // namespace

void about_show_splash() {
    show_about(false);
}
void about_show_box() {
    show_about(true);
}
