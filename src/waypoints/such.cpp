#include "waypoints/such.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "frame/Form1.h"
#include "frame/lang.h"
#include "platform/dialogs.h"
#include "platform/runtime.h"
#include "platform/system.h"
#include "platform/text.h"
#include "platform/modal.h"
#include "waypoints/wayp_list.h"
#include "waypoints/wayp_store.h"
#include "waypoints/wdialog_rules.h"

namespace {
such* g_such = nullptr;
int px(int twips) {
    return twips / 15;
}
}  // namespace

such::such(QWidget* parent) : QDialog(parent) {
    setObjectName("such");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    QFont f("Courier");
    f.setPointSizeF(9.6);
    setFont(f);
    resize(px(4800), px(2600));
    setWindowTitle(to_q(res_text(4000)));
    bar = new QFrame(this);
    bar->setStyleSheet("background: blue; border: 1px solid yellow;");
    bar->hide();
    stext = new QLineEdit(this);
    stext->setGeometry(px(120), px(240), px(4500), QFontMetrics(f).height() * 3 / 2);
    stext->installEventFilter(this);
    const int texts_anf[2] = {4050, 4040};
    for (int i = 0; i < 2; ++i) {
        Anf[i] = new QRadioButton(to_q(res_text(texts_anf[i])), this);
        Anf[i]->setGeometry(px(120), px(720 + 300 * i), px(2300), px(280));
    }
    Anf[1]->setChecked(true);
    const int texts_nam[2] = {4030, 4020};
    for (int i = 0; i < 2; ++i) {
        nam[i] = new QCheckBox(to_q(res_text(texts_nam[i])), this);
        nam[i]->setGeometry(px(2460), px(720 + 300 * i), px(2300), px(280));
        nam[i]->setChecked(true);
        connect(nam[i], &QCheckBox::clicked, this, [this, i] {
            // At least one of the two is always on.
            if (!nam[0]->isChecked() && !nam[1]->isChecked()) nam[1 - i]->setChecked(true);
        });
    }
    mark = new QCheckBox(to_q(res_text(4010)), this);
    mark->setGeometry(px(120), px(1380), px(4500), px(280));
    OK = new QPushButton(to_q(res_text(30)), this);
    OK->setGeometry(px(1800), px(1900), px(1300), px(360));
    OK->setDefault(true);
    Abbr = new QPushButton(to_q(res_text(2350)), this);
    Abbr->setGeometry(px(3300), px(1900), px(1300), px(360));
    Abbr->setAutoDefault(false);
    const std::pair<QObject*, const char*> tags[] = {
        {this, "4000"},   {Anf[0], "4050"}, {Anf[1], "4040"}, {nam[0], "4030"},
        {nam[1], "4020"}, {mark, "4010"},   {OK, "30"},       {Abbr, "2350"}};
    for (const auto& [o, t] : tags) lang_tag(o, t);
    lang_set_form(this);
    connect(OK, &QPushButton::clicked, this, [this] { OK_Click(); });
    connect(Abbr, &QPushButton::clicked, this, [this] { Abbr_Click(); });
    if (QWidget* m = form1()) move(m->geometry().right() - width(), m->geometry().top());
}

void such::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    stext->setFocus();
    stext->selectAll();
}

bool such::eventFilter(QObject* o, QEvent* e) {
    if (o == stext && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        QString t = k->text();
        if (t.size() != 1 || t[0].unicode() < 32 || t[0].unicode() == 127) return false;
        char c = from_q_char(t[0]), first = 0;
        char r = such_key_filter(c, first);
        if (first) stext->insert(QString(to_q_char(first)));
        if (r == c && !first) return false;
        stext->insert(QString(to_q_char(r)));
        return true;
    }
    return QDialog::eventFilter(o, e);
}

void such::Abbr_Click() {
    cancel_flag = -1;
    hide();
    if (result() == 0) done(QDialog::Rejected);
}

void such::OK_Click() {
    cancel_flag = 0;
    std::string s = trim_blanks(from_q(stext->text()));
    if (s.empty()) return;
    bool at_start = Anf[0]->isChecked();
    bool in_names = nam[0]->isChecked(), in_comments = nam[1]->isChecked();
    bool add = mark->isChecked();
    OK->hide();
    wayp_list_busy = -1;
    int64_t t0 = mono_ms();
    int count = 0, last_found = -1;
    bool first_shown = false;
    WaypRows& rows = wayp_rows();
    int n = rows.count();
    for (int r = 0; r < n; ++r) {
        int w = list_row_to_wayp(r);
        bool found =
            such_match(waypoints[w].name, waypoints[w].comment, s, at_start, in_names, in_comments);
        if (!add)
            rows.set_selected(r, found);
        else if (found)
            rows.set_selected(r, true);
        if (found) {
            ++count;
            last_found = w;
            if (!first_shown) {
                rows.ensure_visible(r);
                first_shown = true;
            }
        }
        if (mono_ms() - t0 >= 1000) {
            do_events();
            t0 = mono_ms();
            if (n > 1) {
                bar->setGeometry(0, 0, std::max(1, width() * r / (n - 1)), stext->y());
                bar->show();
                bar->raise();
            }
            if (cancel_flag) break;
        }
    }
    bar->hide();
    hide();
    found_count = count;
    if (cancel_flag)
        msg_box(res_text(4060), mb_critical);
    else
        msg_box(res_text(4070, s, str_int(count)), mb_information);
    OK->show();
    wayp_list_busy = 0;
    if (last_found >= 0) wayp_current = last_found;
    wayp_anz();
    if (result() == 0 && isModal()) done(QDialog::Accepted);
}

such& such_form() {
    if (!g_such) g_such = new such(form1());
    return *g_such;
}

void suchen_Click() {
    modal_run(&such_form());
}
