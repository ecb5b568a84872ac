// Delayed raising of a window under the resting mouse. Mouse-move handlers ask for their own
// window; the wait lets events run, so later moves (over the same window or another) and cancels
// arrive inside it: the earliest running call does the waiting, later calls only change the
// pending target and end time, which the running wait reads after each pass.
#pragma once
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <optional>

// Puts a window on top of the window order (QWidget::raise); tests that follow the order replace
// it. The map window, the drawing panel and the last mouse-down on the map come from the map
// window's services.
extern void (*window_bring_to_front)(QWidget* window);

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
