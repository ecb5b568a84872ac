// The phases of time marks, milestones and track texts: each walks the track, colours its marks
// in the point's line colour and places the labels (search mode 1) beside the track.
#include "frame/lang.h"
#include "frame/settings.h"
#include "frame/zeit.h"
#include "geo/geo.h"
#include "platform/helpers.h"
#include "platform/runtime.h"
#include "render/draw_layers.h"
#include "render/draw_marks.h"
#include "render/draw_options.h"
#include "render/drawing_state.h"
#include "render/label_place.h"
#include "render/map_canvas.h"
#include "render/wgs_to_xy.h"
#include "render/zeich_pass.h"
#include "render/zeich_st_link.h"
#include "routes/route_store.h"
#include "tracks/track_store.h"

namespace {
// The positions of the track points and whether each lies inside (x within the drawing, y up to
// y_limit).
struct TrackPlaces {
    // The three vectors share the index of track_points, so an index returned by a walk can be
    // used here directly.
    std::vector<float> x, y;
    std::vector<char> inside;
};
// Projects the whole track once per phase. The limits themselves count as inside, and y_limit lets
// a phase keep its marks clear of the bottom strip. With track_last at -1 the vectors would be
// empty, but the callers return before that.
TrackPlaces track_places(float y_limit) {
    TrackPlaces t;
    const size_t n = static_cast<size_t>(track_last + 1);
    t.x.resize(n);
    t.y.resize(n);
    t.inside.resize(n);
    for (int32_t i = 0; i <= track_last; ++i) {
        float x = 0, y = 0;
        track_point_xy(i, x, y);
        const size_t k = static_cast<size_t>(i);
        t.x[k] = x;
        t.y[k] = y;
        t.inside[k] = x >= 0 && x <= drawing_width_mm && y >= 0 && y <= y_limit;
    }
    return t;
}

// The map always takes the point's colour. The paper and printer_line_colour change only when
// printing in colour, otherwise they keep the colour already set.
void point_colour(DrawPass& pass, int32_t i) {
    const int32_t c = route_farbe(track_points[static_cast<size_t>(i)].line_colour);
    map_canvas().surface().fore_colour = c;
    if (pass.paper && print_colour) {
        pass.paper->fore_colour = c;
        printer_line_colour = c;
    }
}

// Callers pass only points that lie inside the drawing, because both walks drop the others before
// returning their marks.
void mark(DrawPass& pass, float x, float y) {
    map_canvas().surface().circle(x, y, 1);
    if (pass.paper) pass.paper->circle(x, y, 0.5);
    drawing_grid.cost_set(nint(x), nint(y), 1000);
}

// Progress from 0 at the first point to 1 at the last. The test keeps a track of a single point
// from dividing by zero.
double share(int32_t i) {
    return track_last > 0 ? static_cast<double>(i) / static_cast<double>(track_last) : 0.0;
}

// Places the marks of a walk; false when the pass is to stop.
bool place(DrawPass& pass, const std::vector<TrackMark>& marks, const TrackPlaces& t,
           bool with_mark) {
    // The colour must be set before the circle, and the circle is entered in the grid before its
    // label is placed. A stop leaves the remaining labels out but keeps those already drawn.
    for (const TrackMark& m : marks) {
        const size_t k = static_cast<size_t>(m.index);
        point_colour(pass, m.index);
        if (with_mark) mark(pass, t.x[k], t.y[k]);
        wayp_label_place(m.text, m.second, t.x[k], t.y[k], 1, -1, pass.paper);
        if (pass_progress(pass, share(m.index))) return false;
    }
    return true;
}
}  // namespace

// Clock times or elapsed times along the track. A missing track or a switched-off option returns
// before the status text is shown.
void draw_time_marks(DrawPass& pass) {
    const ZeichStValues& v = zeich_st_values;
    if (v.zeigen_t != 1 || draw_opt.zeigen_zeit != 1 || track_last < 0) return;
    pass.progress_checks = 0;
    if (pass_status(5150)) return;
    const TrackPlaces t = track_places(drawing_height_mm);
    std::vector<int64_t> clock(static_cast<size_t>(track_last + 1));
    for (int32_t i = 0; i <= track_last; ++i) {
        const int32_t tm = track_points[static_cast<size_t>(i)].time;
        // zeit_datum counts in days, so half a day becomes 43200 seconds. Rounding matters: a
        // value a hair under 36000 would otherwise be cut to 35999 and read 09:59. Points without
        // a time get 0, which the walk never uses because it skips them.
        clock[static_cast<size_t>(i)] = tm > 0 ? std::llround(zeit_datum(tm) * 86400) : 0;
    }
    TimeMarkOptions o;
    // Gives 0 for clock times, 1 for elapsed times without the pauses and 3 with them; zeigen_uhrp
    // has no effect while zeigen_uhr is 0.
    o.mode = draw_opt.zeigen_uhr == 0 ? 0 : 1 + 2 * (draw_opt.zeigen_uhrp != 0 ? 1 : 0);
    o.interval = val(komma_punkt(draw_opt.zeit_feld));
    o.printing = pass.printing();
    // The result of place is not needed here, since zeich_zeitmarken asks pass_cancelled itself
    // before the next phase.
    place(pass, time_marks_walk(track_points, track_last, clock, t.inside, o), t, true);
}

void draw_milestones(DrawPass& pass) {
    const ZeichStValues& v = zeich_st_values;
    const double interval = val(komma_punkt(draw_opt.meil_feld));
    // Written as a negated comparison so that an empty or zero interval ends here too;
    // milestones_walk needs an interval above 0.
    if (v.zeigen_t != 1 || draw_opt.zeigen_meil != 1 || !(interval > 0) || track_last < 0)
        return;
    pass.progress_checks = 0;
    if (pass_status(5160)) return;
    map_canvas().surface().set_font_bold(false);
    // Milestones stop above the bottom margin, unlike time marks and track texts, which may use
    // the full height.
    const TrackPlaces t = track_places(drawing_height_mm - static_cast<float>(margin_bottom));
    // Every leg is measured, also those outside the drawing, because the distance shown at a
    // visible point includes the way outside it. Entry 0 stays 0.
    std::vector<float> legs(static_cast<size_t>(track_last + 1));
    for (int32_t i = 1; i <= track_last; ++i) {
        const TrackPoint& p = track_points[static_cast<size_t>(i)];
        const TrackPoint& q = track_points[static_cast<size_t>(i - 1)];
        int16_t dir = 0;
        get_dist_dir(Position{p.lat, p.lon}, Position{q.lat, q.lon},
                     legs[static_cast<size_t>(i)], dir);
    }
    MilestoneOptions o;
    o.interval = interval;
    // An interval typed as "2,5" or "2.5" switches the labels to decimals, and so does "2.0": the
    // typed text decides, not its value.
    o.decimals = draw_opt.meil_feld.find_first_of(".,") != std::string::npos;
    o.speed = draw_opt.zeigen_mg == 1;
    o.dist_unit_m = dist_unit_m;
    o.speed_unit_m = speed_unit_m;
    o.dist_unit_name = dist_unit_name;
    o.speed_unit_name = speed_unit_name;
    place(pass, milestones_walk(track_points, track_last, legs, t.inside, o), t, true);
}

// Needs no walk: a point with a text inside the drawing gets one label. The note goes into the
// second line, the first stays empty, and no circle is drawn.
void draw_track_texts(DrawPass& pass) {
    const ZeichStValues& v = zeich_st_values;
    if (v.zeigen_t != 1 || draw_opt.zeigen_txt != 1 || track_last < 0) return;
    pass.progress_checks = 0;
    if (pass_status(5170)) return;
    map_canvas().surface().set_font_bold(false);
    const TrackPlaces t = track_places(drawing_height_mm);
    std::vector<TrackMark> marks;
    for (int32_t i = 0; i <= track_last; ++i) {
        const TrackPoint& p = track_points[static_cast<size_t>(i)];
        if (!p.text.empty() && t.inside[static_cast<size_t>(i)])
            marks.push_back(TrackMark{i, "", label_split_track_text(p.text)});
    }
    place(pass, marks, t, false);
}

// The order decides who gets the room: time marks are placed first, then milestones, then texts. A
// cancel in one phase keeps the next from starting.
void zeich_zeitmarken(DrawPass& pass) {
    draw_time_marks(pass);
    if (pass_cancelled()) return;
    draw_milestones(pass);
    if (pass_cancelled()) return;
    draw_track_texts(pass);
}
