// What the layers below ask of the operation window, its result window and the main window: the
// functions of services.h for op, op2 and Form1.
#include <QLineEdit>

#include "app/services.h"
#include "frame/Form1.h"
#include "frame/op.h"
#include "platform/text.h"

void op_progress_text(const std::string& text) {
    class op* o = op();
    o->anz->setText(to_q(text));
    o->anz->repaint();
}

std::string op_progress_text_shown() {
    return from_q(op()->anz->text());
}

void op_progress_ring(double fraction) {
    op()->progress_ring(fraction);
}

void op_progress_bar(double fraction) {
    op()->progress_bar(fraction);
}

void op_face_clear() {
    op()->face_clear();
}

void op2_result(const std::string& text) {
    op2()->set_anz(text);
}

void op2_second_line(const std::string& text) {
    op2()->show_second_line(text);
}

std::string op2_result_text() {
    return op2()->anz_text();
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
