// Texts of the labels the drawing puts beside waypoints and route legs. A TAB separates the
// first and the second line of a description; the label placement breaks the text there.
//
// The composing functions are pure; wayp_label_text and wayp_label_name are the wrappers that
// read the waypoint store, the drawing panel's options and the position format.
#pragma once
#include <cstdint>
#include <string>

// The drawing panel's waypoint label options (check box values; 2 = by the display mode).
struct WaypLabelOptions {
    int16_t symbol = 0;       // Zeigen_ws
    int16_t name = 1;         // Zeigen_wn: 1 always, 2 by display mode 0
    int16_t descr = 0;        // zeigen_wk: 1 always, 2 by display mode 2
    int16_t coords = 0;       // zeigen_wc
    int16_t print_only = 0;   // zeigen_wkd: coordinates and descriptions only on paper
    int16_t date = 0;         // zeigen_wd
};

// First line: the symbol's short name and the name, separated by one blank, either alone or "".
std::string wayp_label_name_of(const std::string& symbol_name, bool symbols_known,
                               const std::string& name, int16_t display,
                               const WaypLabelOptions& o);

// Second text of a waypoint label. d: the comment as shown (trimmed, altitude appended);
// zone, t1, t2: the position texts of pos_to_text; degree: the position format is a degree
// format (latitude first); date: zeit_text of its receiver time, "" when it has none.
std::string wayp_label_compose(const std::string& d, int16_t display, bool printing,
                               const WaypLabelOptions& o, const std::string& zone,
                               const std::string& t1, const std::string& t2, bool degree,
                               const std::string& date);

// The wrappers over waypoint i of the store, with the panel's options.
std::string wayp_label_text(int32_t i, int16_t printing);
std::string wayp_label_name(int32_t i);

// Options of the route labels (check boxes of the drawing panel).
struct RouteLabelOptions {
    bool durations = false;  // zeigen_rd
    bool distances = false;  // zeigen_rs
    bool per_leg = false;    // zeigen_rz
    bool sums = false;       // zeigen_rsum
    bool texts = false;      // zeigen_rt
};
// Running values along one route.
struct RouteLabelRun {
    double distance = 0;  // distance units
    double duration = 0;  // seconds; -1 once a leg without speed was met
    bool any_speed = false;
};
// The three texts of one leg: a (duration, distance and bearing), b (speed and point text) and
// c (running sums). dist: leg length in distance units, bearing: whole degrees of travel,
// speed_text, correction, point_text: the point's entries of the route's lists.
struct RouteLegTexts {
    std::string a, b, c;
};
RouteLegTexts route_leg_texts(const RouteLabelOptions& o, RouteLabelRun& run, float dist,
                              int16_t bearing, const std::string& speed_text,
                              const std::string& correction, const std::string& point_text,
                              double dist_unit_m, double speed_unit_m,
                              const std::string& dist_unit_name,
                              const std::string& speed_unit_name);
