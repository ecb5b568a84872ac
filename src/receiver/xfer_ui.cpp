#include "receiver/xfer_ui.h"

#include <QLineEdit>

#include "frame/op.h"
#include "platform/text.h"
#include "receiver/services.h"
#include "waypoints/wayp_list.h"

void xfer_status(const std::string& text) {
    class op* o = op();
    o->anz->setText(to_q(text));
    o->anz->repaint();
}

void xfer_progress(double fraction) {
    op()->progress_ring(fraction);
}

void xfer_face_clear() {
    op()->face_clear();
}

void xfer_result(const std::string& text) {
    op2()->set_anz(text);
}

void xfer_result2(const std::string& text) {
    op2()->show_second_line(text);
}

std::string xfer_result_text() {
    return op2()->anz_text();
}

void xfer_routes_after_waypoints() {
    const std::string waypoints = xfer_result_text();
    xfer_status("");
    G_R_Lesen();
    const std::string routes = xfer_result_text();
    if (routes == waypoints) return;
    xfer_result(waypoints);
    if (!routes.empty()) xfer_result2(routes);
}

std::string lead_blank(int n) {
    return (n >= 0 ? " " : "") + std::to_string(n);
}

WaypListBusy::WaypListBusy() {
    wayp_list_busy = -1;
}

WaypListBusy::~WaypListBusy() {
    wayp_list_busy = 0;
}
