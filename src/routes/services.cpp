#include "routes/services.h"

#include <algorithm>

#include "routes/route_store.h"

QPointer<QWidget> Routen_form;

std::vector<double> route_column_widths() {
    return {};
}

std::string selrou_choose(const std::string&, const std::string&) {
    // Without the chooser no route is marked.
    return std::string(static_cast<size_t>(std::max(route_last + 1, 0)), '0');
}

void route_farben_zeich() {}
void route_arrow_set(int16_t) {}
void T_to_R(std::string&) {}
