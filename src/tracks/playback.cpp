#include "tracks/playback.h"

#include <algorithm>
#include <cmath>

#include "frame/lang.h"
#include "frame/settings.h"
#include "mapwin/services.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/runtime.h"
#include "platform/system.h"
#include "render/services.h"
#include "routes/route_store.h"
#include "tracks/auswert.h"
#include "tracks/live_pos.h"
#include "tracks/services.h"
#include "tracks/track_store.h"

namespace {
// Seconds between two places of the mark gliding along a leg (time lapse).
constexpr double play_glide_frame = 0.02;

void idle_in_event_loop(int ms, const std::function<bool()>& done) {
    do_events_until(done, ms);
}
}  // namespace

void (*play_idle)(int ms, const std::function<bool()>& done) = idle_in_event_loop;

void play_idle_reset() {
    play_idle = idle_in_event_loop;
}

namespace {

// The time of day of live_clock, counted on across midnight.
struct PlayClock {
    double last = -1, offset = 0;
    double now() {
        const double t = live_clock();
        if (last >= 0 && t < last - 43200) offset += 86400;
        last = t;
        return t + offset;
    }
};

// State of one playback run.
struct PlayRun {
    PlayClock clock;
    double next = 0;         // time of the next step
    double last_status = 0;  // time of the last warning
    int64_t last_shown = 0;  // count of seconds last shown
    bool carry = false;      // a pause flag carried over points at the same position

    void stat(const std::string& text) { panel_play_status(text); }
    void warn(int text_no) {
        stat(res_text(text_no));
        last_status = clock.now();
    }
};

const TrackPoint& pt(int32_t i) {
    return track_points[static_cast<size_t>(i)];
}

bool running() {
    return play_state == 1 && track_edit_on != 0;
}

// The wait of one step from point i to i + 1 lasting d seconds at speed 'speed'.
void play_wait(PlayRun& r, int32_t i, double d, float speed) {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    track_point_xy(i, x0, y0);
    track_point_xy(i + 1, x1, y1);
    const float diag0 = pt(i).diag_x, diag1 = pt(i + 1).diag_x;
    const int16_t pause1 = pt(i + 1).pause;
    int32_t colour = route_farbe(pt(i).line_colour);
    double now = 0;
    do {
        now = r.clock.now();
        if (r.next < now - 1 || r.next > now + 1 + d) {
            r.next = now;
            r.warn(6390);
        }
        if (speed < 0 && !r.carry) {
            const double k = std::max(0.0, (r.next - now) / d);
            zeich_mark_pos(static_cast<float>((1 - k) * x1 + k * x0),
                           static_cast<float>((1 - k) * y1 + k * y0), pause1, colour, -1);
            if (blink_objects[0] != 0) blink_objects[0] = 3;
            diag_cursor(static_cast<float>((1 - k) * diag1 + k * diag0), colour, -1);
        }
        for (int n = 0; n < 3; ++n) do_events();
        now = r.clock.now();
        if (now > r.last_status + 1) {
            // Times of a track span up to 2^32 s: the countdown needs more than 32 bits.
            const auto m = static_cast<int64_t>(std::trunc(r.next - now));
            // A pause is shown for about three seconds at most.
            if (m > 3 && pause1 != 0) r.next = now + 3;
            if (m < 1) {
                r.stat("");
                r.last_shown = 0;
            } else if (m != r.last_shown) {
                r.stat(std::to_string(m) + " s");
                r.last_shown = m;
                if (blink_objects[0] != 0) blink_objects[0] = 3;
            }
        }
        // The user moved the current point (or the track changed under the loop).
        if (get_punkt_index() != i + 1 || i + 1 > track_last) {
            r.next = now;
            return;
        }
        colour = route_farbe(pt(i + 1).line_colour);
        // Between events the loop sleeps until the next thing it shows: the step, the next
        // second of the countdown, the end of a warning, or the next place of the gliding mark.
        // An event that stops, moves or re-paces the playback wakes it at once. It sleeps however
        // little is left: a wake-up that came late (on a busy machine) leaves a few milliseconds
        // to the step, and a loop that went round without sleeping there would look at the clock
        // hundreds of times.
        double left = r.next - now;
        if (left > 0) {
            left = std::min(left, left - std::floor(left) + 0.001);
            if (r.last_status + 1 > now) left = std::min(left, r.last_status + 1 - now + 0.001);
            if (speed < 0 && !r.carry) left = std::min(left, play_glide_frame);
            play_idle(static_cast<int>(std::ceil(left * 1000.0)), [&] {
                return !running() || panel_play_speed() != speed || get_punkt_index() != i + 1;
            });
        }
    } while (running() && panel_play_speed() == speed && now < r.next);
    // A new speed starts a new schedule: the next step waits its own time from now.
    if (panel_play_speed() != speed) r.next = now;
}

// The steps from the current point on, until the track's end or a stop.
void play_steps(PlayRun& r) {
    while (running()) {
        const int32_t i = get_punkt_index();
        if (i < track_last) track_set_point(i + 1);
        if (i + 2 > track_last) return;  // the step onto the last point gets no wait
        const float speed = panel_play_speed();
        double d = speed;
        int64_t dt = 0;
        if (speed < 0) {
            dt = static_cast<int64_t>(pt(i + 1).time) - pt(i).time;
            d = dt <= 0 ? 1.0 : static_cast<double>(dt) / -speed;
        }
        r.next += d;
        if (d == 0) r.next = r.clock.now();
        if (speed != 0 && r.clock.now() > r.next + 0.1) {
            r.next = r.clock.now();
            r.warn(6390);  // the playback cannot keep up
        } else if (speed < 0) {
            if (dt < 0) {
                r.warn(5340);  // the time runs backwards
            } else if (pt(i).time == 0 || pt(i + 1).time == 0) {
                r.warn(6400);
                return;
            }
        }
        r.carry = r.carry || pt(i + 1).pause != 0;
        play_wait(r, i, d, speed);
        if (i + 1 <= track_last && (pt(i + 1).lat != pt(i).lat || pt(i + 1).lon != pt(i).lon))
            r.carry = false;
    }
}

}  // namespace

float play_speed_of(const std::string& text, const std::string& per_point,
                    const std::string& time_lapse) {
    if (!per_point.empty() && text.find(per_point) != std::string::npos)
        return static_cast<float>(val(text));
    if (!time_lapse.empty() && text.find(time_lapse) != std::string::npos)
        return static_cast<float>(-val(text));
    return 0;
}

void play_speed_Click(const std::string& text) {
    panel_play_speed_set(play_speed_of(text, res_text(6300), res_text(6320)));
}

void play_click() {
    if (play_state == 1) {
        play_state = 0;
        return;
    }
    if (get_punkt_index() >= track_last) {
        msg_box(res_text(6380), mb_critical);
        return;
    }
    PlayRun r;
    play_state = 1;
    panel_playback_started();
    r.next = r.clock.now();
    try {
        play_steps(r);
    } catch (const std::exception& e) {
        msg_box(std::string(e.what()) + " in play_click", mb_critical);
    }
    // A warning stays readable for a second.
    const int64_t end = mono_ms() + 1100;
    for (;;) {
        const double left = r.last_status + 1 - r.clock.now();
        const int64_t real_left = end - mono_ms();
        if (left < 0 || real_left <= 0) break;
        play_idle(static_cast<int>(
                      std::min(std::ceil(left * 1000.0) + 1, static_cast<double>(real_left))),
                  [] { return false; });
    }
    play_state = 0;
    panel_playback_ended();
}
