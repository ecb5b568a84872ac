// The pure walks of the time marks and milestones.
#include <algorithm>
#include <cmath>

#include "platform/helpers.h"
#include "platform/runtime.h"
#include "platform/text.h"
#include "render/draw_marks.h"
#include "tracks/track_store.h"

namespace {
// A point counts as a break when a pause leads up to it or a new section starts at it.
bool is_break(const TrackPoint& p) { return p.pause != 0 || p.section > 0; }

// The double modulo brings negative values into the day as well: -60 seconds gives 86340 and so
// "23:59". Seconds are cut off, not rounded.
std::string hh_mm(int64_t s) {
    const int64_t day_s = ((s % 86400) + 86400) % 86400;
    return format_num(static_cast<double>(day_s / 3600), "00") + ":" +
           format_num(static_cast<double>(day_s % 3600 / 60), "00");
}
}  // namespace

// Walks the points once, carrying the last round mark. A point is labelled when a full interval
// has passed since that mark, at both ends of the track and around breaks. Exact points show their
// own time, the others the round mark they have just passed.
std::vector<TrackMark> time_marks_walk(const std::vector<TrackPoint>& pts, int32_t last,
                                       const std::vector<int64_t>& clock_s,
                                       const std::vector<char>& inside,
                                       const TimeMarkOptions& o) {
    std::vector<TrackMark> out;
    if (last < 0) return out;
    const auto at = [&](int32_t i) -> const TrackPoint& { return pts[static_cast<size_t>(i)]; };
    const auto clock = [&](int32_t i) { return clock_s[static_cast<size_t>(i)]; };
    const bool multi_day = o.mode == 0 && at(0).time / 86400 != at(last).time / 86400;
    int64_t r = -1;  // reference of the elapsed modes; -1 none
    int64_t mark = 0;
    bool due = false;
    double interval = o.interval;
    if (interval <= 0) interval = 1;
    // The limits keep the step positive and bounded whatever was typed in the field.
    if (interval > 32567) interval = 32567;
    const int64_t step_s = static_cast<int64_t>(std::llround(interval * 60));
    // Rounding works in whole minutes of at least 1, so an interval of 0.5 steps by 30 seconds but
    // rounds marks to full minutes.
    const int64_t whole_min = std::max<int64_t>(1, static_cast<int64_t>(round_even(interval)));
    for (int32_t i = 0; i <= last; ++i) {
        const TrackPoint& p = at(i);
        // Untimed points are passed over without touching the reference or the mark. If the first
        // point has no time, r is still -1 and the first timed point becomes the reference.
        if (p.time <= 0) continue;
        int64_t v;
        if (o.mode != 0) {
            // Elapsed time restarts at each section. In mode 1 the reference moves along with the
            // pause: started at 10:00 with a stop from 10:30 to 10:50, r grows by 1200 seconds and
            // the point at 10:50 shows 30 minutes.
            if (i == 0 || p.section > 0 || r == -1)
                r = clock(i);
            else if (o.mode == 1 && p.pause != 0)
                r += clock(i) - clock(i - 1);
            v = clock(i) - r;
        } else {
            v = clock(i);
        }
        // A label just before a break carries over to the point after it, so both sides of the gap
        // are marked; at an ordinary point it is cleared. A value five steps behind the mark also
        // makes a point due, as after a restart of the elapsed time.
        due = due && is_break(p);
        due = due || i == 0 || i == last || v >= mark + step_s || v <= mark - 5 * step_s;
        bool exact = is_break(p) || i == 0 || i == last;
        if (i < last && is_break(at(i + 1))) {
            exact = true;
            // A pause that runs over the next mark labels the point before it. With the mark at
            // 10:00 and a step of 30 minutes, a stop from 10:10 to 10:40 shows 10:10 and then
            // 10:40.
            if (o.mode == 0) due = due || clock(i + 1) >= mark + step_s;
            if (o.mode == 3) due = due || clock(i + 1) - r >= mark + step_s;
        }
        if (i < last && at(i + 1).section > 0) due = true;
        if (!due) continue;
        // The round mark: whole days and hours of v, minutes down to a multiple of the interval.
        const int64_t days = v >= 0 ? v / 86400 : -((-v + 86399) / 86400);
        // Days are rounded down for negative values too, so tod stays within 0 to 86399.
        const int64_t tod = v - days * 86400;
        const int64_t minutes = tod % 3600 / 60;
        // With an interval of 30, a start at 09:47 sets the mark to 09:30; a point at 10:02 is
        // then due and shows 10:00. An interval of 60 or more always rounds to the full hour.
        mark = days * 86400 + tod / 3600 * 3600 + (minutes - minutes % whole_min) * 60;
        const int64_t shown = exact ? v : mark;
        // Tested only after the mark has moved on, so the rhythm of the labels does not depend on
        // which part of the track is visible.
        if (!inside[static_cast<size_t>(i)]) continue;
        TrackMark m{i, "", ""};
        if (o.mode == 0) {
            m.text = hh_mm(shown);
            if (o.printing && multi_day) {
                const int64_t d = shown >= 0 ? shown / 86400 : -((-shown + 86399) / 86400);
                m.second = std::to_string(date_split(static_cast<double>(d)).day);
            }
        } else {
            m.text = trim_blanks(dauer_text(static_cast<int32_t>(shown)));
        }
        out.push_back(std::move(m));
    }
    return out;
}

std::vector<TrackMark> milestones_walk(const std::vector<TrackPoint>& pts, int32_t last,
                                       const std::vector<float>& legs,
                                       const std::vector<char>& inside,
                                       const MilestoneOptions& o) {
    std::vector<TrackMark> out;
    if (last < 0 || !(o.interval > 0)) return out;
    const auto at = [&](int32_t i) -> const TrackPoint& { return pts[static_cast<size_t>(i)]; };
    const std::string regular = o.decimals ? "0.0" : "0";
    const std::string exact_fmt = o.decimals ? "0.00" : "0.0";
    // D is the distance since the start of the section, S the distance since the last label
    // placed, and R the time from which the speed is reckoned.
    double D = 0, S = 0;
    // The next milestone T is held as a count of intervals, so that the walk ends for every
    // positive interval however small it is against the distance.
    double k = 0;
    int64_t R = 0;
    for (int32_t i = 0; i <= last; ++i) {
        const TrackPoint& p = at(i);
        const double d = i == 0 ? 0 : legs[static_cast<size_t>(i)];
        D += d;
        // Moves the reference past the pause, so that standing still does not lower the average
        // speed.
        if (i > 0 && p.pause != 0) R += static_cast<int64_t>(p.time) - at(i - 1).time;
        S += d;
        if (p.time <= 0) R = -1;
        if (p.section > 0) {
            // The leg was added above, so clearing here drops the gap between two sections from
            // both sums. With k at 0 the section start gets its own label.
            D = 0;
            S = 0;
            k = 0;
        }
        if (p.section > 0 || i == 0) R = p.time;
        bool due = D >= k * o.interval;
        bool exact;
        if (i < last) {
            const bool next_sec = at(i + 1).section > 0;
            exact = next_sec || p.section > 0 || i == 0;
            due = due || next_sec;
        } else {
            due = exact = true;
        }
        if (!due) continue;
        if (k * o.interval <= D) {
            // Jumps over all milestones passed in one leg. With an interval of 5 and D at 12.3, k
            // becomes 3, the label shows 10 and the next one is due at 15. The two loops correct a
            // division that was rounded across a whole number.
            k = std::floor(D / o.interval) + 1;
            // Past 2^53 a count no longer changes by 1: stop there rather than loop forever.
            while (k > 0 && k - 1 != k && (k - 1) * o.interval > D) k -= 1;
            while (k + 1 != k && k * o.interval <= D) k += 1;
        }
        // Steps back to the milestone last reached; the increment at the end of the loop body
        // restores the next one. A point due only because a section or the track ends therefore
        // leaves k unchanged.
        k -= 1;
        const double T = k * o.interval;
        const std::string& f = exact && D > 0 ? exact_fmt : regular;
        std::string text = f == "0" ? format_num(std::trunc(T), "0")
                                    : format_num(exact ? D : T, f);
        if (exact) text += " " + o.dist_unit_name;
        if (inside[static_cast<size_t>(i)]) {
            std::string speed;
            if (o.speed && R > 0) {
                const double e = static_cast<double>(p.time - R);
                if (e > 0) {
                    // For example 2 km in 360 seconds give 20 km/h. From 20 upwards the speed is
                    // shown without a decimal.
                    const double sp = S / e * 3600 * o.dist_unit_m / o.speed_unit_m;
                    speed = format_num(sp, sp >= 20 ? "0 " : "0.0 ") + o.speed_unit_name;
                }
            }
            // Reset only when a label is really placed, so the speed always covers the stretch
            // since the previous visible milestone.
            R = p.time;
            S = 0;
            out.push_back(TrackMark{i, text, speed});
        }
        k += 1;
    }
    return out;
}

bool zeit_feld_key_ok(const std::string& text, char key) {
    // The cast keeps characters above 127 from turning negative where char is signed and passing
    // as control keys.
    if (static_cast<unsigned char>(key) < 32) return true;
    if (key >= '0' && key <= '9') return true;
    if (key == '.' || key == ',')
        return text.find('.') == std::string::npos && text.find(',') == std::string::npos;
    return false;
}
