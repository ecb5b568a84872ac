/*
 * Builds a modal dialog whose controls edit shared receiver settings, and looks for the receiver
 * again when another transfer protocol is picked. The constructor creates the controls with preset
 * contents and attaches the handlers afterwards. fill() then copies the settings into the
 * controls, which can run those same handlers, so it belongs before the dialog is shown: some
 * handlers do more once the window is visible, and showEvent clears the change flags. Typed
 * numbers pass through whole_int16 or leading_int16, which leave the setting untouched when they
 * fail.
 */
#include "receiver/Garmin_prop.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QScreen>
#include <QVBoxLayout>

#include "app/services.h"
#include "frame/lang.h"
#include "platform/dialogs.h"
#include "platform/helpers.h"
#include "platform/runtime.h"
#include "platform/serial.h"
#include "platform/text.h"
#include "receiver/garmin_ident.h"
#include "receiver/rx_settings.h"
#include "waypoints/wayp_list.h"

namespace {

constexpr int32_t yellow = 0x00FFFF;  // blue-green-red

// Returns the widget it was given, so a control can be created, tagged with its text number and
// stored in one expression.
template <class W>
W* tagged(W* w, int text_no) {
    w->SetTag(std::to_string(text_no));
    return w;
}

// Accepts an optional sign, digits and at most one separator, point or comma: "+12,5" passes,
// while "1e3", "1.2.3" and a lone "." are refused. v is written only on success.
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
    v = val(komma_punkt(t));
    return true;
}

// Rounds before comparing, so the limits apply to the value that gets stored: 32767.4 fits as
// 32767, but 32767.5 rounds to 32768 and is refused.
bool fits16(double v) {
    double r = round_even(v);
    return r >= -32768 && r <= 32767;
}

}  // namespace

// Callers pass the setting itself as out, so a half-typed or empty text leaves the last good value
// in place. "2.5" gives 2 and "3.5" gives 4.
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
    set_ctl_tag(this, "1400");
    setModal(true);

    auto* top = new QVBoxLayout(this);
    msg = new Label(this, "msg");
    msg->setWordWrap(true);
    top->addWidget(msg);

    Label8 = tagged(new Label(this, "Label8"), 1465);
    top->addWidget(Label8);
    // The position in this array is the option's index, which the click handler stores in
    // symbol_set; the order must therefore match the values of that setting.
    static const int symb_text[3] = {1490, 1480, 1470};
    for (int i = 0; i < 3; ++i) {
        auto* b = tagged(new OptionButton(this, "symb"), symb_text[i]);
        symb.Add(b);
        top->addWidget(b);
    }
    alt = tagged(new CheckBox(this, "alt"), 1505);
    prox = tagged(new CheckBox(this, "prox"), 1500);
    top->addWidget(alt);
    top->addWidget(prox);

    auto* protos = new QHBoxLayout;
    auto* fr_wp = tagged(new Frame(this, "Frame_wp"), 1460);
    auto* fr_pos = tagged(new Frame(this, "Frame_pos"), 1466);
    f_wp = new ComboBox(fr_wp, "f_wp", 2);
    f_pos = new ComboBox(fr_pos, "f_pos", 2);
    (new QVBoxLayout(fr_wp))->addWidget(f_wp);
    (new QVBoxLayout(fr_pos))->addWidget(f_pos);
    protos->addWidget(fr_wp);
    protos->addWidget(fr_pos);
    top->addLayout(protos);
    Label7 = tagged(new Label(this, "Label7"), 1516);
    set_ctl_back_color(Label7, yellow);
    Label7->setVisible(false);
    top->addWidget(Label7);

    auto* mem = tagged(new Frame(this, "Frame_mem"), 1410);
    auto* g = new QGridLayout(mem);
    int row = 0;
    // Adds one row of label and text box to the grid. The preset is set while no Change handler is
    // attached, so it does not reach the settings. label_out is given only for mprox, whose label
    // has to be hidden together with its box.
    auto field = [&](const char* name, const char* preset, int label_no, Label** label_out) {
        auto* e = new TextBox(mem, name);
        e->SetText(preset);
        auto* l = tagged(new Label(mem, label_out ? "Label5" : nullptr), label_no);
        g->addWidget(l, row, 0);
        g->addWidget(e, row, 1);
        ++row;
        if (label_out) *label_out = l;
        return e;
    };
    mwp = field("mwp", "512", 260, nullptr);
    mprox = field("mprox", "9", 1430, &Label5);
    mrou = field("mrou", "20", 1450, nullptr);
    mwp_rou = field("mwp_rou", "30", 1440, nullptr);
    mtrack = field("mtrack", "512", 1420, nullptr);
    mnaml = field("mnaml", "6", 1435, nullptr);
    top->addWidget(mem);

    r_unique = tagged(new CheckBox(this, "r_unique"), 1441);
    alt_zeig = tagged(new CheckBox(this, "alt_zeig"), 1506);
    Label6 = tagged(new Label(this, "Label6"), 1507);
    Label6->setVisible(false);
    top->addWidget(r_unique);
    top->addWidget(alt_zeig);
    top->addWidget(Label6);
    Command1 = tagged(new CommandButton(this, "Command1"), 30);
    Command1->SetDefault(true);
    top->addWidget(Command1, 0, Qt::AlignRight);

    // The index of an entry is the protocol number that gets stored. Entries 1 and 2 have the same
    // speeds in both lists, which lets the two click handlers copy an index from one list to the
    // other.
    for (const char* s : {"Garmin (GRMN)", "Magellan   4800 baud", "Magellan   9600 baud"})
        f_wp->AddItem(s);
    for (const char* s :
         {"Garmin (GRMN)", "NMEA 0183 2.0   4800 baud", "NMEA 0183 2.0   9600 baud"})
        f_pos->AddItem(s);

    // Numbers that must be numbers as a whole keep the setting otherwise; the others take the
    // leading number (none gives 0).
    mwp->Change = [this] { whole_int16(mwp->Text(), limit_waypoints); };
    mrou->Change = [this] { whole_int16(mrou->Text(), limit_routes); };
    mnaml->Change = [this] { mnaml_Change(); };
    mprox->Change = [this] { mprox_Change(); };
    mtrack->Change = [this] { leading_int16(mtrack->Text(), limit_track_points); };
    mwp_rou->Change = [this] { leading_int16(mwp_rou->Text(), limit_route_points); };
    prox->Click = [this] { prox_Click(); };
    alt->Click = [this] { alt_Click(); };
    alt_zeig->Click = [this] {
        altitude_column_on = alt_zeig->Value() == 1 ? -1 : 0;
        label6_update();
    };
    r_unique->Click = [this] { route_names_unique = r_unique->Value() == 1 ? -1 : 0; };
    symb.Click = [this](int i) {
        symbol_changed = true;
        symbol_set = static_cast<int16_t>(i);
    };
    f_wp->Click = [this] { f_wp_Click(); };
    f_pos->Click = [this] { f_pos_Click(); };
    Command1->Click = [this] { Command1_Click(); };
    // Runs last, when every control exists and carries its tag.
    lang_set_form(this);
    set_fixed_dialog(this);
}

void Garmin_prop::set_message(const std::string& text, bool warn) {
    msg->SetCaption(text);
    set_ctl_back_color(msg, warn ? yellow : -1);
}

void Garmin_prop::fill() {
    if (symbol_set >= 0 && symbol_set <= 2) symb.SetValue(symbol_set);
    prox->SetValue(receiver_proximity ? 1 : 0);
    Label5->setVisible(receiver_proximity != 0);
    mprox->setVisible(receiver_proximity != 0);
    // Each field takes the setting as it was before the events of the fill changed any.
    int16_t wp = limit_waypoints, px = limit_proximity, ro = limit_routes, rp = limit_route_points,
            tr = limit_track_points, nl = name_length_max, ru = route_names_unique,
            ra = receiver_altitude;
    mwp->SetText(std::to_string(wp));
    // Needs prox to be set already, because mprox_Change works out receiver_proximity from the box
    // and the number together: a ticked box with "9" gives -1, with "0" it gives 0.
    mprox->SetText(std::to_string(px));
    mrou->SetText(std::to_string(ro));
    mwp_rou->SetText(std::to_string(rp));
    r_unique->SetValue(ru ? 1 : 0);
    mtrack->SetText(std::to_string(tr));
    alt->SetValue(ra ? 1 : 0);
    mnaml->SetText(std::to_string(nl));
    // Showing the altitude column starts out equal to the receiver's altitude capability, whatever
    // it was before.
    altitude_column_on = receiver_altitude;
    alt_zeig->SetValue(altitude_column_on ? 1 : 0);
    // Out-of-range settings are pulled to the nearest entry, 7 to 2 for example. While the dialog
    // is hidden f_wp_Click leaves f_pos alone, so position_protocol still has its stored value for
    // the next line.
    f_wp->SetListIndex(std::clamp<int>(transfer_protocol, 0, 2));
    f_pos->SetListIndex(std::clamp<int>(position_protocol, 0, 2));
    label6_update();
}

void Garmin_prop::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Centres the dialog only the first time, so a later showing keeps the place the user moved it
    // to.
    if (!shown_ && screen()) move(screen()->availableGeometry().center() - rect().center());
    shown_ = true;
    symbol_changed = false;
    capability_changed = false;
}

// QDialog sends Escape and window closing here, so the empty body keeps the dialog open.
// Command1_Click leaves through accept() and is not affected.
void Garmin_prop::reject() {}

// Typing "10" first stores 1, which disables Command1 and colours the field, then stores 10, which
// enables it again. Short values can thus stand in name_length_max for a while but cannot be
// confirmed.
void Garmin_prop::mnaml_Change() {
    whole_int16(mnaml->Text(), name_length_max);
    bool ok = name_length_max > 5;
    Command1->setEnabled(ok);
    set_ctl_back_color(mnaml, ok ? -1 : yellow);
}

void Garmin_prop::mprox_Change() {
    leading_int16(mprox->Text(), limit_proximity);
    receiver_proximity = (prox->Value() == 1 && limit_proximity > 0) ? -1 : 0;
}

void Garmin_prop::prox_Click() {
    capability_changed = true;
    int16_t n = 0;
    if (!whole_int16(mprox->Text(), n)) n = 0;
    bool on = prox->Value() == 1;
    receiver_proximity = (on && n > 0) ? -1 : 0;
    // Visibility follows the box alone, not the number. With 0 in the field it stays reachable,
    // and entering a positive number lets mprox_Change turn proximity on.
    Label5->setVisible(on);
    mprox->setVisible(on);
}

void Garmin_prop::alt_Click() {
    capability_changed = true;
    receiver_altitude = alt->Value() == 1 ? -1 : 0;
    // The column choice follows the capability on each click here, but the user can still change
    // alt_zeig on its own afterwards.
    alt_zeig->SetValue(alt->Value());
    label6_update();
}

void Garmin_prop::label6_update() {
    // Shown when the altitude column is wanted although the receiver is set as having no altitude.
    Label6->setVisible(receiver_altitude == 0 && altitude_column_on != 0);
}

void Garmin_prop::f_wp_Click() {
    int i = f_wp->ListIndex();
    if (i < 0) return;
    // Must be compared before the next line overwrites the setting. If f_pos_Click sets this list
    // to the same index in return, changed is false in that nested call and the identification is
    // not repeated.
    const bool changed = transfer_protocol != i;
    transfer_protocol = static_cast<int16_t>(i);
    receiver_brand = i > 0 ? "Magellan" : "Garmin";
    settings_menus_refresh();
    if (isVisible()) f_pos->SetListIndex(i);
    Label8->setVisible(i == 0);
    prox->setVisible(i == 0);
    // Another protocol (or speed) speaks to another receiver: look for it again, as choosing
    // the port does, so that the message shows what answers now.
    if (isVisible() && changed && com_port != 0) identify_again();
}

void Garmin_prop::identify_again() {
    garmin().set_PortOpen(false);  // an open port keeps the speed it was opened with
    const std::string text = garmin_ident(-1);
    garmin().set_PortOpen(false);
    // The message first: it says whether to warn.
    bool warn = false;
    const std::string message = garmin_ident_message(text, warn);
    set_message(message, warn);
    // What the identification found out about the receiver, not a change of the user's.
    const bool s = symbol_changed, c = capability_changed;
    if (symbol_set >= 0 && symbol_set <= 2) symb.SetValue(symbol_set);
    prox->SetValue(receiver_proximity ? 1 : 0);
    alt->SetValue(receiver_altitude ? 1 : 0);
    symbol_changed = s;
    capability_changed = c;
}

void Garmin_prop::f_pos_Click() {
    int i = f_pos->ListIndex();
    if (i < 0) return;
    position_protocol = static_cast<int16_t>(i);
    // Label7 appears for a Magellan transfer combined with the Garmin position protocol.
    Label7->setVisible(transfer_protocol > 0 && position_protocol == 0);
    // Only non-Garmin entries are kept in step: with f_wp at 1, picking 2 here moves f_wp to 2 so
    // both use 9600 baud. Picking entry 0 leaves f_wp as it is.
    if (isVisible() && transfer_protocol > 0 && position_protocol > 0)
        f_wp->SetListIndex(position_protocol);
}

void Garmin_prop::Command1_Click() {
    // The message concerns the Garmin protocol only, and only symbol, proximity or altitude clicks
    // since the dialog was shown; changed memory sizes do not trigger it.
    if (transfer_protocol == 0 && (symbol_changed || capability_changed))
        msg_box(res_text(1510, receiver_brand), mb_exclamation);
    prof_schreiben();
    wayp_list_rx_props(symbol_changed);
    accept();
}
