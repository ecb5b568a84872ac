#include "routes/services.h"

#include <algorithm>

#include "routes/route_store.h"

QPointer<QWidget> Routen_form;

namespace {
// The widths of the route window's point table, kept here until the route window holds them.
std::vector<double> route_table_widths;
}  // namespace

std::vector<double> route_column_widths() {
    return route_table_widths;
}

void route_column_widths_set(const std::vector<double>& twips) {
    route_table_widths = twips;
}

std::string selrou_choose(const std::string&, const std::string&) {
    // Without the chooser no route is marked.
    return std::string(static_cast<size_t>(std::max(route_last + 1, 0)), '0');
}

void route_farben_zeich() {}
void route_liste_zeich() {}
void route_menu() {}
void route_arrow_set(int16_t) {}
