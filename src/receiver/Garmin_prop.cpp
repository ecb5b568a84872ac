#include "receiver/Garmin_prop.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>

#include "app/lang.h"
#include "platform/dialogs.h"
#include "platform/runtime.h"
#include "platform/text.h"
#include "receiver/rx_settings.h"

namespace {

const char* const yellow_style = "background-color: #FFFF00;";

QString tr_text(int n) {
    return to_q(res_text(n));
}

template <class W>
W* tagged(W* w, int text_no) {
    w->setProperty("tag", text_no);
    return w;
}

bool parse_whole_number(std::string t, double& v) {
    t = trim_blanks(t);
    if (t.empty()) return false;
    size_t i = 0;
    if (t[i] == '+' || t[i] == '-') ++i;
    bool digits = false, point = false;
    for (; i < t.size(); ++i) {
        char c = t[i];
        if (c >= '0' && c <= '9') {
            digits = true;
        } else if ((c == '.' || c == ',') && !point) {
            point = true;
        } else {
            return false;
        }
    }
    if (!digits) return false;
    for (char& c : t)
        if (c == ',') c = '.';
    v = val(t);
    return true;
}

bool fits16(double v) {
    double r = round_even(v);
    return r >= -32768 && r <= 32767;
}

}  // namespace

bool whole_int16(const std::string& text, int16_t& out) {
    double v = 0;
    if (!parse_whole_number(text, v) || !fits16(v)) return false;
    out = static_cast<int16_t>(round_even(v));
    return true;
}

bool leading_int16(const std::string& text, int16_t& out) {
    double v = val(text);
    if (!fits16(v)) return false;
    out = static_cast<int16_t>(round_even(v));
    return true;
}

Garmin_prop::Garmin_prop(QWidget* parent) : QDialog(parent) {
    setObjectName("Garmin_prop");
    setProperty("tag", 1400);
    setWindowTitle(tr_text(1400));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);

    auto* top = new QVBoxLayout(this);
    msg = new QLabel;
    msg->setObjectName("msg");
    msg->setWordWrap(true);
    top->addWidget(msg);

    Label8 = tagged(new QLabel(tr_text(1465)), 1465);
    top->addWidget(Label8);
    static const int symb_text[3] = {1490, 1480, 1470};
    for (int i = 0; i < 3; ++i) {
        symb[i] = tagged(new QRadioButton(tr_text(symb_text[i])), symb_text[i]);
        top->addWidget(symb[i]);
    }
    alt = tagged(new QCheckBox(tr_text(1505)), 1505);
    prox = tagged(new QCheckBox(tr_text(1500)), 1500);
    top->addWidget(alt);
    top->addWidget(prox);

    auto* protos = new QHBoxLayout;
    auto* fr_wp = tagged(new QGroupBox(tr_text(1460)), 1460);
    auto* fr_pos = tagged(new QGroupBox(tr_text(1466)), 1466);
    f_wp = new QComboBox;
    f_pos = new QComboBox;
    (new QVBoxLayout(fr_wp))->addWidget(f_wp);
    (new QVBoxLayout(fr_pos))->addWidget(f_pos);
    protos->addWidget(fr_wp);
    protos->addWidget(fr_pos);
    top->addLayout(protos);
    Label7 = tagged(new QLabel(tr_text(1516)), 1516);
    Label7->setStyleSheet(yellow_style);
    Label7->setVisible(false);
    top->addWidget(Label7);

    auto* mem = tagged(new QGroupBox(tr_text(1410)), 1410);
    auto* g = new QGridLayout(mem);
    auto field = [&](QLineEdit*& e, const char* name, const char* preset, int label_no, int row,
                     QLabel** label_out) {
        e = new QLineEdit(QString::fromLatin1(preset));
        e->setObjectName(QString::fromLatin1(name));
        auto* l = tagged(new QLabel(tr_text(label_no)), label_no);
        g->addWidget(l, row, 0);
        g->addWidget(e, row, 1);
        if (label_out) *label_out = l;
    };
    field(mwp, "mwp", "512", 260, 0, nullptr);
    field(mprox, "mprox", "9", 1430, 1, &Label5);
    field(mrou, "mrou", "20", 1450, 2, nullptr);
    field(mwp_rou, "mwp_rou", "30", 1440, 3, nullptr);
    field(mtrack, "mtrack", "512", 1420, 4, nullptr);
    field(mnaml, "mnaml", "6", 1435, 5, nullptr);
    top->addWidget(mem);

    r_unique = tagged(new QCheckBox(tr_text(1441)), 1441);
    alt_zeig = tagged(new QCheckBox(tr_text(1506)), 1506);
    Label6 = tagged(new QLabel(tr_text(1507)), 1507);
    Label6->setVisible(false);
    top->addWidget(r_unique);
    top->addWidget(alt_zeig);
    top->addWidget(Label6);
    Command1 = tagged(new QPushButton(tr_text(30)), 30);
    Command1->setDefault(true);
    top->addWidget(Command1, 0, Qt::AlignRight);

    for (const char* s : {"Garmin (GRMN)", "Magellan   4800 baud", "Magellan   9600 baud"})
        f_wp->addItem(QString::fromLatin1(s));
    for (const char* s :
         {"Garmin (GRMN)", "NMEA 0183 2.0   4800 baud", "NMEA 0183 2.0   9600 baud"})
        f_pos->addItem(QString::fromLatin1(s));
    f_wp->setCurrentIndex(-1);
    f_pos->setCurrentIndex(-1);

    connect(mwp, &QLineEdit::textChanged, this, [this] { mwp_Change(); });
    connect(mrou, &QLineEdit::textChanged, this, [this] { mrou_Change(); });
    connect(mnaml, &QLineEdit::textChanged, this, [this] { mnaml_Change(); });
    connect(mprox, &QLineEdit::textChanged, this, [this] { mprox_Change(); });
    connect(mtrack, &QLineEdit::textChanged, this, [this] { mtrack_Change(); });
    connect(mwp_rou, &QLineEdit::textChanged, this, [this] { mwp_rou_Change(); });
    connect(prox, &QCheckBox::toggled, this, [this] { prox_Click(); });
    connect(alt, &QCheckBox::toggled, this, [this] { alt_Click(); });
    connect(alt_zeig, &QCheckBox::toggled, this, [this] { alt_zeig_Click(); });
    connect(r_unique, &QCheckBox::toggled, this, [this] { r_unique_Click(); });
    for (int i = 0; i < 3; ++i)
        connect(symb[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on) symb_Click(i);
        });
    connect(f_wp, &QComboBox::currentIndexChanged, this, [this] { f_wp_Click(); });
    connect(f_pos, &QComboBox::currentIndexChanged, this, [this] { f_pos_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
}

void Garmin_prop::set_message(const std::string& text, bool warn) {
    msg->setText(to_q(text));
    msg->setAutoFillBackground(warn);
    msg->setStyleSheet(warn ? yellow_style : "");
}

void Garmin_prop::fill() {
    if (symbol_set >= 0 && symbol_set <= 2) symb[symbol_set]->setChecked(true);
    prox->setChecked(receiver_proximity != 0);
    Label5->setVisible(receiver_proximity != 0);
    mprox->setVisible(receiver_proximity != 0);
    // Each field takes the setting captured before any event of the fill could change it.
    int16_t wp = limit_waypoints, px = limit_proximity, ro = limit_routes, rp = limit_route_points,
            tr = limit_track_points, nl = name_length_max, ru = route_names_unique,
            ra = receiver_altitude;
    mwp->setText(QString::number(wp));
    mprox->setText(QString::number(px));
    mrou->setText(QString::number(ro));
    mwp_rou->setText(QString::number(rp));
    r_unique->setChecked(ru != 0);
    mtrack->setText(QString::number(tr));
    alt->setChecked(ra != 0);
    mnaml->setText(QString::number(nl));
    altitude_column_on = receiver_altitude;
    alt_zeig->setChecked(altitude_column_on != 0);
    f_wp->setCurrentIndex(std::clamp<int>(transfer_protocol, 0, 2));
    f_pos->setCurrentIndex(std::clamp<int>(position_protocol, 0, 2));
    label6_update();
}

void Garmin_prop::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    shown_ = true;
    symbol_changed = false;
    capability_changed = false;
}

void Garmin_prop::reject() {}

void Garmin_prop::mwp_Change() {
    whole_int16(from_q(mwp->text()), limit_waypoints);
}
void Garmin_prop::mrou_Change() {
    whole_int16(from_q(mrou->text()), limit_routes);
}

void Garmin_prop::mnaml_Change() {
    whole_int16(from_q(mnaml->text()), name_length_max);
    bool ok = name_length_max > 5;
    Command1->setEnabled(ok);
    mnaml->setStyleSheet(ok ? "" : yellow_style);
}

void Garmin_prop::mprox_Change() {
    leading_int16(from_q(mprox->text()), limit_proximity);
    receiver_proximity = (prox->isChecked() && limit_proximity > 0) ? -1 : 0;
}

void Garmin_prop::mtrack_Change() {
    leading_int16(from_q(mtrack->text()), limit_track_points);
}
void Garmin_prop::mwp_rou_Change() {
    leading_int16(from_q(mwp_rou->text()), limit_route_points);
}

void Garmin_prop::prox_Click() {
    capability_changed = true;
    int16_t n = 0;
    if (!whole_int16(from_q(mprox->text()), n)) n = 0;
    receiver_proximity = (prox->isChecked() && n > 0) ? -1 : 0;
    Label5->setVisible(prox->isChecked());
    mprox->setVisible(prox->isChecked());
}

void Garmin_prop::alt_Click() {
    capability_changed = true;
    receiver_altitude = alt->isChecked() ? -1 : 0;
    alt_zeig->setChecked(alt->isChecked());
    label6_update();
}

void Garmin_prop::alt_zeig_Click() {
    altitude_column_on = alt_zeig->isChecked() ? -1 : 0;
    label6_update();
}

void Garmin_prop::label6_update() {
    Label6->setVisible(receiver_altitude == 0 && altitude_column_on != 0);
}

void Garmin_prop::symb_Click(int i) {
    symbol_changed = true;
    symbol_set = static_cast<int16_t>(i);
}

void Garmin_prop::r_unique_Click() {
    route_names_unique = r_unique->isChecked() ? -1 : 0;
}

void Garmin_prop::f_wp_Click() {
    int i = f_wp->currentIndex();
    if (i < 0) return;
    transfer_protocol = static_cast<int16_t>(i);
    receiver_brand = i > 0 ? "Magellan" : "Garmin";
    receiver_hooks().receiver_menu_update();
    if (isVisible()) f_pos->setCurrentIndex(i);
    Label8->setVisible(i == 0);
    prox->setVisible(i == 0);
}

void Garmin_prop::f_pos_Click() {
    int i = f_pos->currentIndex();
    if (i < 0) return;
    position_protocol = static_cast<int16_t>(i);
    Label7->setVisible(transfer_protocol > 0 && position_protocol == 0);
    if (isVisible() && transfer_protocol > 0 && position_protocol > 0)
        f_wp->setCurrentIndex(position_protocol);
}

void Garmin_prop::Command1_Click() {
    if (transfer_protocol == 0 && (symbol_changed || capability_changed))
        msg_box(res_text(1510, receiver_brand), mb_exclamation);
    receiver_hooks().prof_schreiben();
    receiver_hooks().properties_applied(symbol_changed);
    accept();
}
