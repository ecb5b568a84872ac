// What the other subsystems use of the routes beyond the route store (route_store.h): the route
// window `Routen`, the route chooser `selrou`, the route list of the drawing panel and the
// route-from-track operation that the operation window runs for "T_R".
//
// The functions not built yet have neutral bodies in services.cpp until the route functions
// replace them in place; every name here has exactly one definition in the library.
#pragma once
#include <QPointer>
#include <QWidget>
#include <string>
#include <vector>

// The route window once its load event ran (null before).
extern QPointer<QWidget> Routen_form;
// Widths in twips of the route window's point table W_Liste2, in column order.
std::vector<double> route_column_widths();
// Sets those widths (a profile change); columns beyond the table's are left out.
void route_column_widths_set(const std::vector<double>& twips);

// Shows the route chooser modally with 'caption' and the mode letter ("S": several routes may
// be marked); returns one "1" or "0" per route, in route order.
std::string selrou_choose(const std::string& caption, const std::string& mode);
// Fills the drawing panel's route list Routen_m: one entry per route, in route order.
void route_liste_zeich();
// Rebuilds the main window's route menu.
void route_menu();
// Redraws the colour swatches beside the visible entries of the drawing panel's route list.
void route_farben_zeich();
// Puts the route window's arrow beside a row of its point list (-1 the current route point).
void route_arrow_set(int16_t row);

// Runner of "T_R": a new route from the marked track range. 'params': an optional "W", the
// maximum distance, a blank, the route name.
void T_to_R(std::string& params);
