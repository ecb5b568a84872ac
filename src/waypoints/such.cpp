/*
 * Marks the rows whose waypoint matches the search text. One dialog object is built on first use
 * and shown again for later searches. OK_Click runs the whole search in one loop and lets events
 * in about once a second; during such a stop Abbr_Click can set cancel_flag, which the loop reads
 * right afterwards. The busy flag keeps the list's click handlers quiet until the marks are done.
 */
#include "waypoints/such.h"

#include <QApplication>
#include <QFontMetrics>
#include <QFrame>
#include <optional>

#include "app/services.h"
#include "frame/lang.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/modal.h"
#include "platform/runtime.h"
#include "platform/system.h"
#include "platform/text.h"
#include "platform/twips.h"
#include "platform/uidx.h"
#include "waypoints/wayp_list.h"
#include "waypoints/wayp_store.h"
#include "waypoints/wdialog_rules.h"

namespace {
such* g_such = nullptr;
}  // namespace

such::such(QWidget* parent) : QDialog(parent) {
    setObjectName("such");
    setWindowFlags(fixed_dialog_flags());
    tw_move(this, 0, 0, 4800, 2600);
    setFixedSize(size());  // a fixed dialog: the window manager offers no maximise or resize
    setWindowTitle(to_q(res_text(4000)));
    bar = new QFrame(this);
    bar->setStyleSheet("background: blue; border: 1px solid yellow;");
    bar->hide();
    stext = new TextBox(this, "stext");
    stext->setFont(fixed_font());
    tw_move(stext, 120, 240, 4500, px_to_tw(QFontMetrics(stext->font()).height() * 3 / 2));
    // Control characters and Delete pass unfiltered. such_key_filter can hand back an extra
    // character in first, which is put in ahead of the key's own. The way back goes through
    // unsigned char so that a code such as 228 does not turn into -28.
    stext->KeyPress = [this](int& a) {
        if (a < 32 || a == 127) return;
        char c = static_cast<char>(a), first = 0;
        char r = such_key_filter(c, first);
        if (first) stext->SetSelText(std::string(1, first));
        a = static_cast<unsigned char>(r);
    };
    const char* anf_names[2] = {"Anf_0", "Anf_1"};
    for (int i = 0; i < 2; ++i) {
        Anf[i] = new OptionButton(this, anf_names[i]);
        tw_move(Anf[i], 120, 720 + 300 * i, 2300, 280);
    }
    const char* nam_names[2] = {"nam_0", "nam_1"};
    for (int i = 0; i < 2; ++i) {
        nam[i] = new CheckBox(this, nam_names[i]);
        tw_move(nam[i], 2460, 720 + 300 * i, 2300, 280);
        nam[i]->Click = [this, i] {
            // At least one of the two is always on.
            if (nam[0]->Value() == 0 && nam[1]->Value() == 0) nam[1 - i]->SetValue(1);
        };
    }
    mark = new CheckBox(this, "mark");
    tw_move(mark, 120, 1380, 4500, 280);
    OK = new CommandButton(this, "OK");
    tw_move(OK, 1800, 1900, 1300, 360);
    Abbr = new CommandButton(this, "Abbr");
    tw_move(Abbr, 3300, 1900, 1300, 360);
    const std::pair<QObject*, const char*> tags[] = {
        {this, "4000"},   {Anf[0], "4050"}, {Anf[1], "4040"}, {nam[0], "4030"},
        {nam[1], "4020"}, {mark, "4010"},   {OK, "30"},       {Abbr, "2350"}};
    for (const auto& [o, t] : tags) set_ctl_tag(o, t);
    lang_set_form(this);
    Anf[1]->SetValue(true);
    nam[0]->SetValue(1);
    nam[1]->SetValue(1);
    OK->SetDefault(true);
    OK->Click = [this] { OK_Click(); };
    Abbr->Click = [this] { Abbr_Click(); };
    if (QWidget* m = main_owner()) move(m->geometry().right() - width(), m->geometry().top());
}

void such::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    stext->setFocus();
    stext->selectAll();
}

// Escape comes here through reject(), so the dialog is closed with done(); calling reject() would
// come back here without end.
void such::Abbr_Click() {
    cancel_flag = -1;
    hide();
    if (result() == 0) done(QDialog::Rejected);
}

void such::OK_Click() {
    cancel_flag = 0;
    std::string s = trim_blanks(stext->Text());
    if (s.empty()) return;
    bool at_start = Anf[0]->Value();
    bool in_names = nam[0]->Value() == 1, in_comments = nam[1]->Value() == 1;
    bool add = mark->Value() == 1;
    // The button is hidden because do_events lets clicks through, and another OK click would start
    // a second search inside this one.
    OK->hide();
    std::optional<BusyFlag> busy(std::in_place, wayp_list_busy);
    int64_t t0 = mono_ms();
    int count = 0, last_found = -1;
    bool first_shown = false;
    WaypRows& rows = wayp_rows();
    int n = rows.count();
    for (int r = 0; r < n; ++r) {
        int w = list_row_to_wayp(r);
        bool found = such_match(waypoints[uidx(w)].name, waypoints[uidx(w)].comment, s, at_start,
                                in_names, in_comments);
        // Without mark, a row that does not match loses its marking; with it, such a row is left
        // as it is.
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
            // The test guards the division by n - 1. At width 320, r = 50 and n = 201 give 320 *
            // 50 / 200 = 80 pixels.
            if (n > 1) {
                bar->setGeometry(0, 0, std::max(1, width() * r / (n - 1)), stext->y());
                bar->show();
                bar->raise();
            }
            // Rows handled before the cancel keep their new marks.
            if (cancel_flag) break;
        }
    }
    bar->hide();
    hide();
    found_count = count;
    if (cancel_flag)
        msg_box(res_text(4060), mb_critical);
    else
        msg_box(count == 1 ? res_text(4071, s) : res_text(4070, s, std::to_string(count)),
                mb_information);
    OK->show();
    busy.reset();
    // last_found is a waypoint index, not a row, so it can become wayp_current directly. The view
    // was scrolled to the first match, while the last one becomes current, also after a cancel.
    if (last_found >= 0) wayp_current = last_found;
    wayp_anz();
    if (result() == 0 && isModal()) done(QDialog::Accepted);
}

such& such_form() {
    if (!g_such) g_such = new such(main_owner());
    return *g_such;
}

void suchen_Click() {
    modal_run(&such_form());
}
