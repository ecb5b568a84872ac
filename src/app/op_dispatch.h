// The operation codes that `op` runs: one row per code with the runner it calls, the kind it
// records for the hover-raise rule, and whether the serial port is closed afterwards. The runners
// belong to the subsystems (their services headers); a subsystem not built yet has a neutral one.
#pragma once
#include <cstdint>
#include <string>

struct OpCode {
    const char* code;
    bool shows_op2;
    int16_t kind;  // last_op_kind after the run; -1 leaves it unchanged
    bool closes_port;
    // Runs the operation with the parameter text (the code text from its fourth character).
    void (*run)(const std::string& params);
};

// The row of a code (its first three characters), nullptr when the code names no operation.
// The rows may be changed (tests put a fake operation in place of a real one); op_codes_reset
// puts every runner back.
OpCode* op_code_find(const std::string& code);
void op_codes_reset();

// Parameters of "ZBE": " " mode " " first index " " last index.
struct ZbeParams {
    int16_t mode;
    int32_t first, last;
};
ZbeParams op_zbe_params(const std::string& params);

// "CLE": empties the main list view (the store keeps its waypoints).
void op_do_CLE();
