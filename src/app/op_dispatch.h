// The operation codes that `op` runs: one row per code with what it runs, the kind it records
// for the hover-raise rule, and whether the serial port is closed afterwards. Each row starts as
// a call of one named function (op_do_<code>, empty where the subsystem is not built yet); the
// subsystem that owns the operation either fills that function or puts its own in the row at
// start-up (op_code_find("SOR")->run = ...).
#pragma once
#include <cstdint>
#include <functional>
#include <string>

struct OpCode {
    const char* code;
    bool shows_op2;
    int16_t kind;  // last_op_kind after the run; -1 leaves it unchanged
    bool closes_port;
    // Runs the operation with the parameter text (the code text from its fourth character).
    std::function<void(const std::string& params)> run;
};

// The row of a code (its first three characters), nullptr when the code names no operation.
// The rows may be changed (tests put a fake operation in place of a real one).
OpCode* op_code_find(const std::string& code);

// Parameters of "ZBE": " " mode " " first index " " last index.
struct ZbeParams {
    int16_t mode;
    int32_t first, last;
};
ZbeParams op_zbe_params(const std::string& params);

// One function per code. Parameters are the code text from its fourth character.
void op_do_W_O();                            // D_W_Lesen
void op_do_W_C(const std::string& options);  // D_W_Schreiben
void op_do_T_O();                            // D_T_Lesen_click
void op_do_T_C(const std::string& options);  // D_T_Schreiben
void op_do_DRU();                            // op_Druck
void op_do_SOR();                            // wayp_sort_do
void op_do_ZEI(int target);                  // zeich_zeichnen_do: 0 map window, 1 printer
void op_do_ZBE(int16_t mode, int32_t first, int32_t last);  // mark_bereich
void op_do_W_L();                                           // G_W_lesen
void op_do_W_S();                                           // G_W_schreiben, G_R_Schreiben
void op_do_R_L();                                           // G_R_Lesen
void op_do_T_L();                                           // G_T_Lesen
void op_do_T_S();                                           // G_T_schreiben
void op_do_COM();                                           // garmin_port_search
void op_do_T_R(const std::string& params);                  // T_to_R
void op_do_CLE();                                           // empties the main list view
