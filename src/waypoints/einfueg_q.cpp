#include "waypoints/einfueg_q.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <deque>

#include "frame/lang.h"
#include "frame/settings.h"
#include "platform/helpers.h"
#include "platform/text.h"

namespace {
int px(int twips) {
    return twips / 15;
}
QColor bgr_colour(int32_t v) {
    return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
}

std::deque<std::function<void(einfueg_q&)>> scripts;
bool scripted = false;
std::function<void()> unexpected;

// A typed character for the name field: upper case, umlauts spelt out, anything else but
// letters, digits and "-" becomes "-". 'first' gets the first letter of a spelt-out pair.
void name_key(char& c, char& first) {
    umlaut_ersatz(c, first);
    name_zeichen(c, false);
    if (first) name_zeichen(first, false);
}
}  // namespace

einfueg_q::einfueg_q(QWidget* parent) : QDialog(parent) {
    setWindowTitle(to_q(res_text(170)));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0, 255, 255));
    setPalette(pal);
    setAutoFillBackground(true);
    resize(px(10536), px(2604));
    entf = new QLabel(this);
    entf->setGeometry(px(420), px(120), px(1572), px(252));
    const int sel_y[3] = {360, 840, 1320};
    const int sel_text[3] = {210, 230, 2130};
    for (int i = 0; i < 3; ++i) {
        wp_sel[i] = new QRadioButton(to_q(res_text(sel_text[i])), this);
        wp_sel[i]->setGeometry(px(420), px(sel_y[i]), px(6552), px(240));
        connect(wp_sel[i], &QRadioButton::clicked, this, [this, i] { sel_clicked(i); });
    }
    wp_sel[2]->setChecked(true);
    beschr_a = new QLabel(this);
    beschr_a->setGeometry(px(720), px(600), px(9852), px(252));
    beschr_n = new QLabel(this);
    beschr_n->setGeometry(px(720), px(1080), px(9852), px(252));
    ohne = new QCheckBox(to_q(res_text(220)), this);
    ohne->setGeometry(px(420), px(1560), px(2412), px(252));
    connect(ohne, &QCheckBox::clicked, this, [this] { ohne_clicked(); });
    nur = new QCheckBox(this);
    nur->setGeometry(px(420), px(1800), px(2412), px(492));
    nur->hide();
    neunam = new QFrame(this);
    neunam->setGeometry(px(2880), px(1560), px(3492), px(912));
    neunam->setAutoFillBackground(true);
    QFont bold = neunam->font();
    bold.setBold(true);
    neunam->setFont(bold);
    Bezeichnung1 = new QLabel(to_q(res_text(190)), neunam);
    Bezeichnung1->setGeometry(px(120), px(120), px(1812), px(252));
    Bezeichnung2 = new QLabel(to_q(res_text(180)), neunam);
    Bezeichnung2->setGeometry(px(120), px(480), px(1992), px(252));
    nam = new QLineEdit(neunam);
    nam->setGeometry(px(1320), px(120), px(855), px(288));
    kom = new QLineEdit(neunam);
    kom->setGeometry(px(1320), px(480), px(2055), px(288));
    nam->installEventFilter(this);
    kom->installEventFilter(this);
    connect(nam, &QLineEdit::textChanged, this, [this] { nam_changed(); });
    OK = new QPushButton(to_q(res_text(30)), this);
    OK->setGeometry(px(3840), px(60), px(1572), px(312));
    OK->setDefault(true);
    connect(OK, &QPushButton::clicked, this, [this] {
        OK->setFocus();
        accept();
    });
    setTabOrder(wp_sel[0], wp_sel[1]);
    setTabOrder(wp_sel[1], wp_sel[2]);
    setTabOrder(wp_sel[2], nam);
    setTabOrder(nam, kom);
    setTabOrder(kom, ohne);
    setTabOrder(ohne, nur);
    setTabOrder(nur, OK);
    // Load: the language texts of the tags; the window keeps its own cyan background.
    setObjectName("einfueg_q");
    lang_tag(this, "170");
    lang_tag(wp_sel[0], "210");
    lang_tag(wp_sel[1], "230");
    lang_tag(ohne, "220");
    lang_tag(Bezeichnung1, "190");
    lang_tag(Bezeichnung2, "180");
    lang_tag(OK, "30");
    lang_set_form(this);
    setPalette(pal);
    if (QScreen* s = QApplication::primaryScreen()) {
        QRect g = s->availableGeometry();
        move(x(), g.y() + (g.height() - height()) / 2);
    }
}

int einfueg_q::choice() const {
    for (int i = 0; i < 3; ++i)
        if (wp_sel[i]->isChecked()) return i;
    return 0;
}

void einfueg_q::set_neunam_colour(int32_t bgr) {
    QPalette p = neunam->palette();
    p.setColor(QPalette::Window, bgr_colour(bgr));
    neunam->setPalette(p);
}

void einfueg_q::activate() {
    ohne->setChecked(false);
    QFontMetrics fm(font());
    int margin = entf->x();
    int w = std::max({neunam->geometry().right() + 1,
                      beschr_a->x() + fm.horizontalAdvance(beschr_a->text()),
                      beschr_n->x() + fm.horizontalAdvance(beschr_n->text())});
    beschr_a->resize(std::max(beschr_a->width(), fm.horizontalAdvance(beschr_a->text()) + 4),
                     beschr_a->height());
    beschr_n->resize(std::max(beschr_n->width(), fm.horizontalAdvance(beschr_n->text()) + 4),
                     beschr_n->height());
    int width = margin + w;
    resize(width, height());
    if (QScreen* s = QApplication::primaryScreen()) {
        QRect g = s->availableGeometry();
        move(g.x() + (g.width() - width) / 2, g.y() + (g.height() - height()) / 2);
    }
    OK->move(width - margin - OK->width(), OK->y());
    QFontMetrics nfm(nam->font());
    nam->resize(nfm.horizontalAdvance(QString(name_length_max + 1, QChar('W'))) + 8, nam->height());
}

void einfueg_q::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    activate();
}

void einfueg_q::sel_clicked(int i) {
    neunam->setVisible(i == 2 && nam->isEnabled());
}

void einfueg_q::ohne_clicked() {
    nur->setVisible(ohne->isChecked());
    nur->setChecked(true);
}

void einfueg_q::nam_changed() {
    if (in_change_) return;
    in_change_ = true;
    std::string t = from_q(nam->text());
    size_t lim = static_cast<size_t>(std::max<int16_t>(name_length_max, 1));
    if (t.size() > lim) {
        if (kom->text().isEmpty()) {
            kom->setText(to_q(t.substr(lim)));
            nam->setText(to_q(t.substr(0, lim)));
            kom->setFocus();
            kom->setCursorPosition(std::min(2, static_cast<int>(kom->text().size())));
        } else {
            nam->setText(to_q(t.substr(0, lim)));
            nam->setCursorPosition(static_cast<int>(lim));
            QApplication::beep();
        }
    }
    QPalette p = nam->palette();
    p.setColor(QPalette::Base,
               from_q(nam->text()).size() > lim ? QColor(255, 255, 0) : QColor(255, 255, 255));
    nam->setPalette(p);
    in_change_ = false;
}

bool einfueg_q::eventFilter(QObject* o, QEvent* e) {
    if ((o == nam || o == kom) && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        QString txt = k->text();
        if (txt.size() != 1 || txt[0].unicode() < 32 || (k->modifiers() & Qt::ControlModifier))
            return false;
        auto* edit = static_cast<QLineEdit*>(o);
        char c = from_q_char(txt[0]);
        char first = 0;
        if (o == nam) {
            name_key(c, first);
        } else if (c != '@') {
            umlaut_ersatz(c, first);
        }
        QString ins;
        if (first) ins += to_q_char(first);
        ins += to_q_char(c);
        edit->insert(ins);
        return true;
    }
    return QDialog::eventFilter(o, e);
}

einfueg_q& einfueg_q_form() {
    static einfueg_q* f = nullptr;
    if (!f) f = new einfueg_q();
    return *f;
}

void einfueg_q_show() {
    einfueg_q& f = einfueg_q_form();
    if (!scripts.empty()) {
        auto s = std::move(scripts.front());
        scripts.pop_front();
        f.activate();
        s(f);
        return;
    }
    if (scripted) {
        if (unexpected) unexpected();
        return;
    }
    f.exec();
}

void einfueg_q_expect(std::function<void(einfueg_q&)> script) {
    scripted = true;
    scripts.push_back(std::move(script));
}
size_t einfueg_q_pending() {
    return scripts.size();
}
void einfueg_q_reset() {
    scripts.clear();
    scripted = false;
}
void einfueg_q_on_unexpected(std::function<void()> handler) {
    scripted = true;
    unexpected = std::move(handler);
}

std::function<void(einfueg_q&)> einfueg_q_answer(int choice, bool ohne, bool nur,
                                                 const char* name) {
    std::string n = name ? name : "";
    bool has_name = name != nullptr;
    return [=](einfueg_q& f) {
        f.wp_sel[choice]->click();
        if (ohne) {
            f.ohne->click();
            if (!nur) f.nur->click();
        }
        if (has_name) f.nam->setText(to_q(n));
    };
}
