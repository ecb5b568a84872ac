// The main window's and the operation window's side of app/services.h: what the subsystems below
// ask of these windows, answered by the windows' own members.
#include "app/services.h"

#include "app/Form1.h"
#include "app/op.h"
#include "platform/text.h"

std::string op_code() {
    return op()->akt_text();
}
void op_code_set(const std::string& code) {
    op()->set_akt(code);
}

void op_progress_text(const std::string& s) {
    op()->anz->setText(to_q(s));
}
std::string op_progress_text_shown() {
    return from_q(op()->anz->text());
}
void op_paint_now() {
    op()->repaint();
    op()->anz->repaint();
}
void op_progress_bar(double fraction) {
    op()->progress_bar(fraction);
}
void op_progress_bar_paced(double fraction) {
    op()->progress_bar_paced(fraction);
}
void op_progress_ring(double fraction) {
    op()->progress_ring(fraction);
}
void op_face_clear() {
    op()->face_clear();
}

bool op_face_visible() {
    return op_shown();
}
void op_face_text(const std::string& text) {
    if (op_shown()) op()->anz->SetText(text);
}
void op_face_cancel_visible(bool on) {
    if (op_shown()) op()->Abbr->setVisible(on);
}

void op_result(const std::string& s) {
    op2()->set_anz(s);
}
void op_result_second_line(const std::string& s) {
    op2()->show_second_line(s);
}
std::string op_result_text() {
    return op2()->anz_text();
}
void op_result_show() {
    op2()->show();
}
void op_result_hide() {
    op2()->hide();
}
void op_result_paint_now() {
    op2()->repaint();
}

bool main_window_created() {
    return form1_if_created() != nullptr;
}
int main_posform_index() {
    return form1()->posform->ListIndex();
}
void main_posform_set_index(int i) {
    form1()->posform->SetListIndex(i);
}
int main_datum_index() {
    return form1()->Datum->ListIndex();
}
void main_datum_set_index(int i) {
    form1()->Datum->SetListIndex(i);
}
int main_zone_index() {
    return form1()->zone->ListIndex();
}
void main_zone_set_index(int i) {
    form1()->zone->SetListIndex(i);
}

void main_window_close() {
    form1()->close();
}
void main_list_to_front() {
    if (Form1* f = form1_if_created()) {
        f->activateWindow();
        f->raise();
        if (f->Waypl2) f->Waypl2->setFocus();
    }
}
void main_route_insert_show(bool on) {
    if (Form1* f = form1_if_created()) f->R_W_einfueg->setVisible(on);
}
