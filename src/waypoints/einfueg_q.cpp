/*
 * Runs a modal dialog that settles a clash between two waypoints by three options, the third of
 * which opens a panel for a new name and comment. One instance serves the whole run, so callers
 * fill its controls through einfueg_q_form(), call einfueg_q_show() and read the choice and fields
 * from the same object. The texts must be in place before showing, because each show measures them
 * to size and centre the window. Typed keys are converted in KeyPress before they reach a field,
 * and the Change handler then enforces the name length.
 */
#include "waypoints/einfueg_q.h"

#include <QApplication>
#include <QScreen>

#include "frame/lang.h"
#include "frame/settings.h"
#include "platform/controls.h"
#include "platform/helpers.h"
#include "platform/modal.h"
#include "platform/text.h"
#include "platform/twips.h"

namespace {
// A typed character for the name field: upper case, umlauts spelt out, anything else but
// letters, digits and "-" becomes "-". 'first' gets the first letter of a spelt-out pair.
void name_key(char& c, char& first) {
    // Umlauts must be replaced before the character filter runs, which would otherwise turn them
    // into "-". Both letters of a pair are filtered, as either can end up in the name.
    umlaut_ersatz(c, first);
    name_zeichen(c, false);
    if (first) name_zeichen(first, false);
}

// KeyPress of the name and comment fields: the first letter of a spelt-out umlaut goes in
// before the key, which then types the second.
void put_key(TextBox* box, int& ascii, bool is_name) {
    // Control keys such as backspace (8) and delete (127) pass through unchanged so that editing
    // still works.
    if (ascii < 32 || ascii == 127) return;
    char c = static_cast<char>(ascii), first = 0;
    if (is_name)
        name_key(c, first);
    else if (c != '@')
        umlaut_ersatz(c, first);
    if (first) box->SetSelText(std::string(1, first));
    // Going through unsigned char keeps codes above 127 positive where char is signed: 228 would
    // otherwise come back as -28.
    ascii = static_cast<unsigned char>(c);
}

// Positions a control in twips and hands back the same pointer with its own type, so creation and
// placement fit in one assignment.
template <class W>
W* place(W* w, double l, double t, double wd, double h) {
    tw_move(w, l, t, wd, h);
    return w;
}
}  // namespace

einfueg_q::einfueg_q(QWidget* parent) : QDialog(parent) {
    setObjectName("einfueg_q");
    setWindowTitle(to_q(res_text(170)));
    setWindowFlags(fixed_dialog_flags());
    setModal(true);
    set_ctl_back_color(this, 0xFFFF00);  // cyan
    tw_move(this, 0, 0, 10536, 2604);
    setFixedSize(size());
    entf = place(new Label(this, "entf"), 420, 120, 1572, 252);
    const int sel_y[3] = {360, 840, 1320};
    const char* sel_name[3] = {"wp_sel_0", "wp_sel_1", "wp_sel_2"};
    for (int i = 0; i < 3; ++i) {
        wp_sel[i] = place(new OptionButton(this, sel_name[i]), 420, sel_y[i], 6552, 240);
        wp_sel[i]->Click = [this, i] { sel_clicked(i); };
    }
    beschr_a = place(new Label(this, "beschr_a"), 720, 600, 9852, 252);
    beschr_n = place(new Label(this, "beschr_n"), 720, 1080, 9852, 252);
    ohne = place(new CheckBox(this, "ohne"), 420, 1560, 2412, 252);
    ohne->Click = [this] { ohne_clicked(); };
    nur = place(new CheckBox(this, "nur"), 420, 1800, 2412, 492);
    nur->hide();
    neunam = place(new Frame(this, "neunam"), 2880, 1560, 3492, 912);
    neunam->setFlat(true);
    QFont bold = neunam->font();
    bold.setBold(true);
    neunam->setFont(bold);
    Bezeichnung1 = place(new Label(neunam, "Bezeichnung1"), 120, 120, 1812, 252);
    Bezeichnung2 = place(new Label(neunam, "Bezeichnung2"), 120, 480, 1992, 252);
    nam = place(new TextBox(neunam, "nam"), 1320, 120, 855, 288);
    kom = place(new TextBox(neunam, "kom"), 1320, 480, 2055, 288);
    nam->setFont(fixed_font());
    kom->setFont(fixed_font());
    nam->KeyPress = [this](int& a) { put_key(nam, a, true); };
    kom->KeyPress = [this](int& a) { put_key(kom, a, false); };
    nam->Change = [this] { nam_changed(); };
    OK = place(new CommandButton(this, "OK"), 3840, 60, 1572, 312);
    OK->Click = [this] {
        OK->setFocus();
        accept();
    };
    // Set explicitly because the creation order differs: the name and comment fields follow the
    // third option, ahead of the check boxes.
    setTabOrder(wp_sel[0], wp_sel[1]);
    setTabOrder(wp_sel[1], wp_sel[2]);
    setTabOrder(wp_sel[2], nam);
    setTabOrder(nam, kom);
    setTabOrder(kom, ohne);
    setTabOrder(ohne, nur);
    setTabOrder(nur, OK);
    // Load: the language texts of the tags; the window keeps its own cyan background.
    const std::pair<QObject*, const char*> tags[] = {
        {this, "170"},         {wp_sel[0], "210"},    {wp_sel[1], "230"}, {wp_sel[2], "2130"},
        {ohne, "220"},         {Bezeichnung1, "190"}, {Bezeichnung2, "180"},
        {OK, "30"}};
    for (const auto& [o, t] : tags) set_ctl_tag(o, t);
    lang_set_form(this);
    set_ctl_back_color(this, 0xFFFF00);
    // Preselects the third option once, at creation. Later shows keep the last selection unless
    // the caller sets another.
    wp_sel[2]->SetValue(true);
    OK->SetDefault(true);
    if (QScreen* sc = QApplication::primaryScreen()) {
        QRect g = sc->availableGeometry();
        move(x(), g.y() + (g.height() - height()) / 2);
    }
}

int einfueg_q::choice() const {
    for (int i = 0; i < 3; ++i)
        if (wp_sel[i]->Value()) return i;
    return 0;
}

void einfueg_q::set_neunam_colour(int32_t bgr) {
    set_ctl_back_color(neunam, bgr);
}

void einfueg_q::activate() {
    ohne->SetValue(0);
    QFontMetrics fm(font());
    int margin = entf->x();
    // The rightmost edge needed by the rename panel or either description. With a margin of 28 and
    // w = 600 the window becomes 628 wide, and the OK button's right edge lands at 600.
    int w = std::max({neunam->geometry().right() + 1,
                      beschr_a->x() + fm.horizontalAdvance(beschr_a->text()),
                      beschr_n->x() + fm.horizontalAdvance(beschr_n->text())});
    beschr_a->resize(std::max(beschr_a->width(), fm.horizontalAdvance(beschr_a->text()) + 4),
                     beschr_a->height());
    beschr_n->resize(std::max(beschr_n->width(), fm.horizontalAdvance(beschr_n->text()) + 4),
                     beschr_n->height());
    int width = margin + w;
    setFixedSize(width, height());
    if (QScreen* sc = QApplication::primaryScreen()) {
        QRect g = sc->availableGeometry();
        move(g.x() + (g.width() - width) / 2, g.y() + (g.height() - height()) / 2);
    }
    OK->move(width - margin - OK->width(), OK->y());
    QFontMetrics nfm(nam->font());
    // Leaves room for one character beyond the limit, at the width of a "W".
    nam->resize(nfm.horizontalAdvance(QString(name_length_max + 1, QChar('W'))) + 8, nam->height());
}

void einfueg_q::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    activate();
}

void einfueg_q::sel_clicked(int i) {
    // Disabling nam keeps the rename panel hidden even when the third option is clicked.
    neunam->setVisible(i == 2 && nam->isEnabled());
}

void einfueg_q::ohne_clicked() {
    nur->setVisible(ohne->Value() == 1);
    // Set on every click, also when ohne is cleared, so nur can be ticked while hidden; its value
    // counts only while ohne is ticked.
    nur->SetValue(1);
}

void einfueg_q::nam_changed() {
    // The SetText calls below can raise Change again; the flag stops that recursion.
    if (in_change_) return;
    in_change_ = true;
    std::string t = nam->Text();
    size_t lim = static_cast<size_t>(std::max<int16_t>(name_length_max, 1));
    if (t.size() > lim) {
        // An overlong name spills into an empty comment: with a limit of 6, "WALDHUETTE" leaves
        // "WALDHU" and moves "ETTE" to kom. If a comment already exists it is kept, and the excess
        // is dropped with a beep.
        if (kom->Text().empty()) {
            kom->SetText(t.substr(lim));
            nam->SetText(t.substr(0, lim));
            kom->setFocus();
            kom->SetSelStart(2);
        } else {
            nam->SetText(t.substr(0, lim));
            nam->SetSelStart(static_cast<int>(lim));
            QApplication::beep();
        }
    }
    set_ctl_back_color(nam, nam->Text().size() > lim ? 0x00FFFF : 0xFFFFFF);  // yellow / white
    in_change_ = false;
}

einfueg_q& einfueg_q_form() {
    // Created without a parent and never deleted, so field contents and selection survive from one
    // show to the next.
    static einfueg_q* f = nullptr;
    if (!f) f = new einfueg_q();
    return *f;
}

void einfueg_q_show() {
    modal_run(&einfueg_q_form());
}
