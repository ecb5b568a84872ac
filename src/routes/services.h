// What the other subsystems use of the routes beyond the route store (route_store.h): the route
// window `Routen`, the print and send selection `selwp`, the route chooser `selrou`, the route
// list of the drawing panel and the route-from-track operation that the operation window runs
// for "T_R".
//
// The functions not built yet have neutral bodies in services.cpp until the route functions
// replace them in place; every name here has exactly one definition in the library.
#pragma once
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime.h"

// The route window once its load event ran (null before).
extern QPointer<QWidget> Routen_form;
// Widths in twips of the route window's point table W_Liste2, in column order.
std::vector<double> route_column_widths();
// Sets those widths (a profile change); columns beyond the table's are left out.
void route_column_widths_set(const std::vector<double>& twips);

// The main window's route button (and the drawing panel's double-click on a route): shows the
// route window with the current route, not modal.
void route_window_show();

// What the print and send selection `selwp` chose when it closed: waypoints (all or the marked
// rows), routes (all or those selected, by route index), the first receiver route number, and
// for printing the route lists with coordinates (r_k) instead of descriptions. Cancel leaves
// ausw_w and ausw_r both false: nothing chosen.
struct SendChoice {
    bool ausw_w = true;
    bool ausw_wm = false;
    bool ausw_r = false;
    bool ausw_rm = false;
    std::vector<bool> routes_selected;
    int16_t gar_v = 1;
    bool r_k = false;
};
extern SendChoice selwp_choice;
// Shows `selwp` modally with the caption (text 970 for printing, text 1340 with the receiver
// brand for sending) and leaves its choice in selwp_choice.
void selwp_run(const std::string& caption);

// Shows the route chooser modally with 'caption' and the mode letter ("S": several routes may
// be marked); returns one "1" or "0" per row (every route, then the empty last row).
std::string selrou_choose(const std::string& caption, const std::string& mode);
// Refills the drawing panel's route list Routen_m (one entry per route, in route order, the
// current route selected), and recolours its swatches beside the visible entries.
void route_liste_zeich();
// Rebuilds the route window's route menu (only while the route window is open).
void route_menu();
void route_farben_zeich();
// Puts the route window's arrow beside a row of its point list (-1 the current route point).
void route_arrow_set(store_index row);

// Runner of "T_R": a new route from the marked track range. 'params': an optional "W", the
// maximum distance, a blank, the route name.
void T_to_R(std::string& params);
