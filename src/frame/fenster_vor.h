// Delayed raising of a window under the resting mouse. Mouse-move handlers ask for their own
// window; the wait lets events run, so later moves (over the same window or another) and cancels
// arrive inside it: the earliest running call does the waiting, later calls only change the
// pending target and end time, which the running wait reads after each pass.
#pragma once
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>

// What the raise needs of the map window: the map window `zeich`, the drawing control panel
// `zeich_st` (nullptr while not there), and `cursor_x`, the x of a mouse-down on the map (-1
// none). bring_to_front puts a window on top of the window order (default: QWidget::raise).
struct RaiseHooks {
    std::function<QWidget*()> zeich;
    std::function<QWidget*()> zeich_st;
    std::function<int()> cursor_x;
    std::function<void(QWidget*)> bring_to_front;
};
RaiseHooks& raise_hooks();

// The raise's program-wide state.
struct RaiseState {
    QPointer<QWidget> target;   // raise_target: window of the pending or last raise
    std::optional<double> end;  // raise_end: end of the wait in seconds; 0 none; empty at first
    int16_t phase = 0;          // raise_phase: 0 a window, 1 map window then panel, 2 the panel
};
extern RaiseState raise_state;

// Brings 'window' to the front once the mouse has rested for 'delay' seconds; nullptr cancels.
// Every call clears last_op_kind first.
void fenster_vor(QWidget* window, double delay);
// The number 1 raises the map window and, 1.5 s later, the drawing control panel; any other
// number cancels a pending raise.
void fenster_vor(int number, double delay);
