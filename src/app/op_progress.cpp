// What the operations below the windows show in the operation window op and its result window
// op2 (declared in app/services.h).
#include <QLineEdit>

#include "app/services.h"
#include "frame/op.h"
#include "platform/text.h"

void op_progress_text_set(const std::string& text) {
    op()->anz->setText(to_q(text));
}

std::string op_progress_text() {
    return from_q(op()->anz->text());
}

void op_progress_clear() {
    op()->anz->clear();
}

void op_progress_bar(double fraction) {
    op()->progress_bar(fraction);
}

int64_t op_progress_time() {
    return op()->bar_time;
}

void op_progress_time_set(int64_t ms) {
    op()->bar_time = ms;
}

std::string op_code() {
    return op()->akt_text();
}

void op_code_set(const std::string& code) {
    op()->set_akt(code);
}

void op_result_set(const std::string& text) {
    op2()->set_anz(text);
}

void op_result_second_line(const std::string& text) {
    op2()->show_second_line(text);
}
