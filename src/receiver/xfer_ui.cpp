#include "receiver/xfer_ui.h"

#include "app/services.h"
#include "receiver/services.h"
#include "waypoints/wayp_list.h"

void xfer_status(const std::string& text) {
    op_progress_text(text);
    op_paint_now();
}

void xfer_routes_after_waypoints() {
    const std::string waypoints = op_result_text();
    xfer_status("");
    G_R_Lesen();
    const std::string routes = op_result_text();
    if (routes == waypoints) return;
    op_result(waypoints);
    if (!routes.empty()) op_result_second_line(routes);
}

std::string lead_blank(int n) {
    return (n >= 0 ? " " : "") + std::to_string(n);
}
