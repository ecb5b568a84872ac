// Speed, vertical speed and slope at one track point, smoothed over the window that the speed
// filter (speed_filter 0..4) chooses: 1, 10, 20, 60 or 300 s for speeds, and for the slope the
// same in seconds (at least 2) taken as ten metres of legs per second. The window walks back from
// the point; it never reaches across the first point of the track or a section start.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The window of a speed filter entry in seconds (slope: the doubled 1 s of entry 0).
int32_t track_speed_window(int16_t filter, bool slope);

// The value at point a, for kind "" (speed in speed units), "V" (vertical speed in altitude
// units per minute) or "S" (slope in percent). kind becomes the result text: " " and text 4770
// (the window) when a value results; text 4775 when the point has no value (the window meets the
// first point or a section start); "" when none can be computed. The value is 0 in both cases.
float track_speed_at(int32_t a, std::string& kind);
// The same without the text, for callers that walk the whole track (the line colours): kind ' '
// speed, 'V' vertical speed, 'S' slope; dt and dist_m are the window it took.
struct TrackSpeedValue {
    enum Status { none, at_start, ok } status = none;
    float value = 0;
    int64_t dt = 0;
    double dist_m = 0;
};
// The legs come from track_leg, so a walk over the whole track measures each leg once and the
// next walk measures only the legs the track changed in the meantime.
TrackSpeedValue track_speed_value(int32_t a, char kind);

// Length of the leg from track point i to point i + 1 in distance units, kept from one call to
// the next with the two positions it was measured between: a leg is measured again only when one
// of its points has another position than when it was measured (a point moved, deleted or
// inserted before it, a track read or recorded in place of the old one) or the distance unit
// changed. The line colours measure every leg at each drawing; with this a new view of an
// unchanged track measures none. Same value as measuring the leg afresh.
float track_leg(int32_t i);
// Forgets every kept leg (the program's start; the kept legs check themselves otherwise).
void track_legs_reset();
// How many legs were measured since the program's start (kept legs taken as they are do not
// count); the tests and the render benchmark watch it.
int64_t track_legs_measured();
// The text shown in the evaluation: number, unit and window (vertical speed without window), or
// text 4775 alone.
std::string track_speed_text(int32_t a, const std::string& kind);
