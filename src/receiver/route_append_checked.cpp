#include "receiver/route_append_checked.h"

#include "frame/lang.h"
#include "frame/op_state.h"
#include "platform/dialogs.h"
#include "platform/helpers.h"
#include "platform/text.h"
#include "waypoints/wayp_store.h"

namespace {

std::string entry_at(const std::string& list, int n) {
    std::string rest = list;
    for (int i = 0; i < n && !rest.empty(); ++i) feld_next(rest, '$');
    return rest.empty() ? "" : feld_next(rest, '$');
}

}  // namespace

void route_append_checked(RouteRecord& r) {
    if (r.points.empty()) return;
    std::string kept, missing, rest = r.points;
    while (!rest.empty()) {
        std::string name = feld_next(rest, '$');
        // A name the insert changed in this operation.
        std::string olds = op_names_old;
        for (int i = 0; !olds.empty(); ++i)
            if (feld_next(olds, '$') == name) {
                name = entry_at(op_names_new, i);
                break;
            }
        for (size_t p; (p = name.find(" @")) != std::string::npos;) name.erase(p, 1);
        bool found = false;
        for (int32_t k = 0; k <= wayp_last && !found; ++k) found = wayp_full_name(k) == name;
        if (found)
            kept += name + "$";
        else
            missing += (missing.empty() ? "" : " ") + name;
    }
    if (!missing.empty()) {
        r.name = route_name16(trim_blanks(r.name));
        msg_box(res_text(1640, trim_blanks(r.name), missing), mb_critical);
    }
    int idx = route_last + 1;
    if (r.colour == 0) r.colour = static_cast<int16_t>((idx & 3) + 1);
    route_ensure(idx);
    RouteRecord copy = r;
    copy.points = kept;
    routes[static_cast<size_t>(idx)] = copy;
    route_last = static_cast<int16_t>(idx);
    r.points.clear();
}
