// The pacing state of the operation window's progress for the file operations (declared in
// app/services.h).
#include "app/op.h"
#include "app/services.h"

int64_t op_progress_time() {
    return op()->bar_time;
}

void op_progress_time_set(int64_t ms) {
    op()->bar_time = ms;
}
