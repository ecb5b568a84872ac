/*
 * Turns the code text of an operation into a call: op_code_find picks a row by the first three
 * characters, and the row's runner hands the rest of the text to a subsystem or ignores it. The
 * rows exist twice, as a constant design and as a working copy that callers may alter through the
 * returned pointer; op_codes_reset copies the first over the second.
 */
#include "app/op_dispatch.h"

#include <QLineEdit>
#include <QPushButton>
#include <vector>

#include "app/Form1.h"
#include "app/op.h"
#include "files/file_op.h"
#include "files/services.h"
#include "frame/lang.h"
#include "platform/helpers.h"
#include "platform/runtime.h"
#include "platform/text.h"
#include "print/services.h"
#include "receiver/garmin_xfer.h"
#include "receiver/services.h"
#include "render/services.h"
#include "routes/services.h"
#include "tracks/services.h"
#include "waypoints/wayp_list.h"

namespace {
// The runners take the code's parameter text; those that need none ignore it.
void run_W_O(const std::string&) {
    D_W_Lesen();
}
void run_W_C(const std::string& p) {
    D_W_Schreiben(p);
}
void run_T_O(const std::string&) {
    D_T_Lesen_click();
}
void run_T_C(const std::string& p) {
    D_T_Schreiben(p);
}
void run_DRU(const std::string&) {
    op_Druck();
}
void run_SOR(const std::string&) {
    wayp_sort_do();
}
void run_ZEI(const std::string& p) {
    zeich_zeichnen_do(cint(val(p)));
}
void run_ZBE(const std::string& p) {
    ZbeParams z = op_zbe_params(p);
    mark_bereich(z.mode, z.first, z.last);
}
// A transfer identifies the receiver first, which may bring another symbol set than the rows
// of the list show: they follow it.
void run_W_L(const std::string&) {
    G_W_lesen();
    wayp_list_follow_settings();
}
// With neither kind chosen, op2 gets a message and both send calls are skipped, so the list has no
// new settings to follow.
void run_W_S(const std::string&) {
    if (!selwp_choice.ausw_w && !selwp_choice.ausw_r) {
        op2()->set_anz(res_text(2657));
        return;
    }
    // Waypoints go before routes; the result of the first call is handed to the second, which runs
    // even when that result is false.
    const bool routes_may_follow = G_W_schreiben();
    G_R_Schreiben(routes_may_follow);
    wayp_list_follow_settings();
}
void run_R_L(const std::string&) {
    G_R_Lesen();
    wayp_list_follow_settings();
}
void run_T_L(const std::string&) {
    G_T_Lesen();
    wayp_list_follow_settings();
}
void run_T_S(const std::string&) {
    G_T_schreiben();
    wayp_list_follow_settings();
}
void run_COM(const std::string&) {
    garmin_port_search();
    wayp_list_follow_settings();
}
void run_T_R(const std::string& p) {
    std::string params = p;
    T_to_R(params);
}
void run_CLE(const std::string&) {
    op_do_CLE();
}

const std::vector<OpCode>& table_design() {
    static const std::vector<OpCode> t = {
        {"W_O", true, 1, false, run_W_O},   {"W_C", true, 1, false, run_W_C},
        {"T_O", true, 2, false, run_T_O},   {"T_C", true, 2, false, run_T_C},
        {"DRU", true, -1, false, run_DRU},  {"SOR", false, 1, false, run_SOR},
        {"ZEI", false, 3, false, run_ZEI},  {"ZBE", false, -1, false, run_ZBE},
        {"W_L", true, 1, true, run_W_L},    {"W_S", true, 1, true, run_W_S},
        {"R_L", true, 1, true, run_R_L},    {"T_L", true, 2, true, run_T_L},
        {"T_S", true, 2, true, run_T_S},    {"COM", false, 1, true, run_COM},
        {"T_R", true, 2, false, run_T_R},   {"CLE", false, -1, false, run_CLE},
    };
    return t;
}

std::vector<OpCode>& table() {
    static std::vector<OpCode> t = table_design();
    return t;
}
}  // namespace

void op_codes_reset() {
    table() = table_design();
}

// Each feld_next call takes one field off rest, so the three statements must keep this order: " 1
// 5 20" gives mode 1, first 5, last 20.
ZbeParams op_zbe_params(const std::string& params) {
    std::string rest = params;
    ZbeParams z{};
    z.mode = cint(val(feld_next(rest, ' ')));
    z.first = clng(val(feld_next(rest, ' ')));
    z.last = clng(val(feld_next(rest, ' ')));
    return z;
}

// A text under three characters, such as "" or "OK", finds nothing; "ZBE 1 5 20" finds the row
// ZBE, as only the first three are compared. A change made through the pointer lasts until
// op_codes_reset.
OpCode* op_code_find(const std::string& code) {
    if (code.size() < 3) return nullptr;
    for (OpCode& row : table())
        if (code.compare(0, 3, row.code) == 0) return &row;
    return nullptr;
}

void op_do_CLE() {
    class op* o = op();
    o->Abbr->setVisible(false);
    o->anz->setText(to_q(res_text(2360)));
    o->face_fill();
    // repaint draws at once; a queued update would wait for the event loop, which gets no turn
    // before the list is cleared.
    o->repaint();
    // The store keeps its waypoints; only the rows go (all at once, however many).
    form1()->Waypl2->Clear();
}
