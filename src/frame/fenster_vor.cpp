#include "frame/fenster_vor.h"

#include <algorithm>
#include <cmath>

#include "app/services.h"
#include "mapwin/services.h"
#include "platform/system.h"

RaiseState raise_state;

namespace {
void raise_window(QWidget* w) {
    w->raise();
}
}  // namespace

void (*window_bring_to_front)(QWidget* window) = raise_window;

namespace {
// Seconds on the monotonic clock, never 0 (0 means "no wait running"). A monotonic clock has no
// midnight, so a wait that spans midnight simply runs its time.
double now_s() {
    return 1.0 + static_cast<double>(mono_ms()) / 1000.0;
}

void raise_start(QWidget* window, double delay) {
    RaiseState& s = raise_state;
    for (;;) {
        // A raise of this window is pending or done: a repeated call changes nothing.
        if (s.target && s.end && s.target == window) return;
        s.target = window;
        if (s.end && *s.end != 0) {
            // The running wait takes over the new window and end time.
            s.end = now_s() + delay;
            return;
        }
        s.end = now_s() + delay;
        // The wait sleeps in the event loop: the events that cancel it, hand it another window
        // or end the use of the map wake it, and the timer at its end.
        auto map_in_use = [] { return raise_state.phase == 2 && cursor_x > -1; };
        for (;;) {
            const double seen = s.end.value_or(0);
            if (map_in_use()) {
                // The panel is not raised over a map in use: its time starts once the map is
                // left alone, however long that takes.
                do_events_until([&] { return s.end.value_or(0) != seen || !map_in_use(); }, -1);
                if (s.end.value_or(0) == 0) return;  // cancelled meanwhile
                if (*s.end == seen) s.end = now_s() + delay;
                continue;
            }
            const double left = seen - now_s();
            if (left <= 0) break;
            do_events_until([&] { return s.end.value_or(0) != seen || map_in_use(); },
                            std::max(1, static_cast<int>(std::ceil(left * 1000.0))));
            if (s.end.value_or(0) == 0) return;  // cancelled meanwhile
        }
        s.end = 0;
        if (s.target) window_bring_to_front(s.target);
        if (s.phase != 1) return;
        // After the map window, the drawing panel follows 1.5 s later.
        window = zeich_st_form;
        s.phase = 2;
        delay = 1.5;
        if (!window) return;
        // Its raise starts at once: the target differs, and no wait runs any more.
        s.target = nullptr;
    }
}
}  // namespace

namespace {
// Clears last_op_kind; then starts or joins the raise of 'window' in 'phase', or, without a
// window, cancels a pending raise.
void raise_request(QWidget* window, int16_t phase, double delay) {
    last_op_kind = 0;
    if (!window) {
        raise_state.end = 0;
        raise_state.target = nullptr;
        return;
    }
    raise_state.phase = phase;
    raise_start(window, delay);
}
}  // namespace

void fenster_vor(QWidget* window, double delay) {
    raise_request(window, 0, delay);
}

void fenster_vor(int number, double delay) {
    raise_request(number == 1 ? zeich_form.data() : nullptr, 1, delay);
}

void fenster_vor_reset() {
    raise_state = RaiseState{};
    window_bring_to_front = raise_window;
}
