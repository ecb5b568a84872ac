#include "app/op_dispatch.h"

#include <QLineEdit>
#include <QPushButton>
#include <vector>

#include "frame/Form1.h"
#include "frame/lang.h"
#include "frame/op.h"
#include "platform/helpers.h"
#include "platform/runtime.h"
#include "platform/text.h"
#include "receiver/garmin_ident.h"
#include "receiver/garmin_xfer.h"

namespace {
std::vector<OpCode>& table() {
    static std::vector<OpCode> t = {
        {"W_O", true, 1, false, [](const std::string&) { op_do_W_O(); }},
        {"W_C", true, 1, false, [](const std::string& p) { op_do_W_C(p); }},
        {"T_O", true, 2, false, [](const std::string&) { op_do_T_O(); }},
        {"T_C", true, 2, false, [](const std::string& p) { op_do_T_C(p); }},
        {"DRU", true, -1, false, [](const std::string&) { op_do_DRU(); }},
        {"SOR", false, 1, false, [](const std::string&) { op_do_SOR(); }},
        {"ZEI", false, 3, false, [](const std::string& p) { op_do_ZEI(cint(val(p))); }},
        {"ZBE", false, -1, false,
         [](const std::string& p) {
             ZbeParams z = op_zbe_params(p);
             op_do_ZBE(z.mode, z.first, z.last);
         }},
        {"W_L", true, 1, true, [](const std::string&) { op_do_W_L(); }},
        {"W_S", true, 1, true, [](const std::string&) { op_do_W_S(); }},
        {"R_L", true, 1, true, [](const std::string&) { op_do_R_L(); }},
        {"T_L", true, 2, true, [](const std::string&) { op_do_T_L(); }},
        {"T_S", true, 2, true, [](const std::string&) { op_do_T_S(); }},
        {"COM", false, 1, true, [](const std::string&) { op_do_COM(); }},
        {"T_R", true, 2, false, [](const std::string& p) { op_do_T_R(p); }},
        {"CLE", false, -1, false, [](const std::string&) { op_do_CLE(); }},
    };
    return t;
}
}  // namespace

ZbeParams op_zbe_params(const std::string& params) {
    std::string rest = params;
    ZbeParams z{};
    z.mode = cint(val(feld_next(rest, ' ')));
    z.first = clng(val(feld_next(rest, ' ')));
    z.last = clng(val(feld_next(rest, ' ')));
    return z;
}

OpCode* op_code_find(const std::string& code) {
    if (code.size() < 3) return nullptr;
    for (OpCode& row : table())
        if (code.compare(0, 3, row.code) == 0) return &row;
    return nullptr;
}

// The operations below belong to the subsystems named beside them; those not yet built run
// nothing.
void op_do_W_O() {}                    // file exchange: D_W_Lesen
void op_do_W_C(const std::string&) {}  // file exchange: D_W_Schreiben (sets akt "OK" when saved)
void op_do_T_O() {}                    // file exchange: D_T_Lesen_click
void op_do_T_C(const std::string&) {}  // file exchange: D_T_Schreiben
void op_do_DRU() {}                    // printing: op_Druck
void op_do_SOR() {}                    // waypoint list: wayp_sort_do
void op_do_ZEI(int) {}                 // drawing pass: zeich_zeichnen_do
void op_do_ZBE(int16_t, int32_t, int32_t) {}  // tracks: mark_bereich
void op_do_W_L() {
    G_W_lesen();
}
void op_do_W_S() {
    if (selwp_choice.ausw_w || selwp_choice.ausw_r) {
        G_W_schreiben();
        G_R_Schreiben();
    } else {
        op2()->set_anz(res_text(2657));
    }
}
void op_do_R_L() {
    G_R_Lesen();
}
void op_do_T_L() {}  // receiver: G_T_Lesen
void op_do_T_S() {}  // receiver: G_T_schreiben
void op_do_COM() {
    garmin_port_search();
}
void op_do_T_R(const std::string&) {}  // routes: T_to_R

void op_do_CLE() {
    class op* o = op();
    o->Abbr->setVisible(false);
    o->anz->setText(to_q(res_text(2360)));
    o->face_fill();
    o->repaint();
    // The store keeps its waypoints; only the rows go (all at once, however many).
    form1()->Waypl2->Clear();
}
