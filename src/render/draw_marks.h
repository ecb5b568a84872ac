// Annotations of the track on the map: time marks (clock times or elapsed times at an interval
// of minutes and at the breaks of the track), milestones (distance from the start of the section
// at an interval of distance units, optionally with the average speed since the previous one)
// and the text notes of track points.
//
// The walks over the track are pure (time_marks_walk, milestones_walk): they take the points,
// the options and which points lie inside the drawing, and return the labels to place. The
// phases of the drawing pass (draw_time_marks, draw_milestones, draw_track_texts) colour, mark
// and place them through wayp_label_place.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct TrackPoint;

// One label of a walk: the track point it belongs to, its first line and its second line.
struct TrackMark {
    int32_t index = 0;
    std::string text;
    std::string second;
    friend bool operator==(const TrackMark&, const TrackMark&) = default;
};

struct TimeMarkOptions {
    int mode = 0;             // 0 clock times, 1 elapsed without the pauses, 3 with the pauses
    double interval = 30;     // minutes (the number of zeit_feld)
    bool printing = false;    // the day of the month goes under clock times of several days
};
// clock_s: the local clock time of every point in whole seconds (days x 86400 from
// zeit_datum); inside: the point's drawing position lies in the drawing.
std::vector<TrackMark> time_marks_walk(const std::vector<TrackPoint>& pts, int32_t last,
                                       const std::vector<int64_t>& clock_s,
                                       const std::vector<char>& inside,
                                       const TimeMarkOptions& o);

struct MilestoneOptions {
    double interval = 1;          // distance units (the number of meil_feld), above 0
    bool decimals = false;        // the interval text holds a "."
    bool speed = false;           // zeigen_mg: the average speed as second line
    double dist_unit_m = 1000;    // metres per distance unit
    double speed_unit_m = 1000;   // metres per hour per speed unit
    std::string dist_unit_name = "km";
    std::string speed_unit_name = "km/h";
};
// legs: the distance from point i - 1 to point i in distance units (legs[0] unused).
std::vector<TrackMark> milestones_walk(const std::vector<TrackPoint>& pts, int32_t last,
                                       const std::vector<float>& legs,
                                       const std::vector<char>& inside,
                                       const MilestoneOptions& o);

// The time-mark interval field accepts a key when the text stays a number (digits and one
// decimal point or comma); control keys pass.
bool zeit_feld_key_ok(const std::string& text, char key);

// Phases of the drawing pass; zeich_zeitmarken (draw_layers.h) runs the three in this order.
struct DrawPass;
void draw_time_marks(DrawPass& pass);
void draw_milestones(DrawPass& pass);
void draw_track_texts(DrawPass& pass);
