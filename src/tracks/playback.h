// Track playback: the Edit Track frame's button play steps through the track from the current
// point, paced by the speed chosen in the drawing panel's list play_speed: a fixed number of
// seconds per point, the recorded time between two points divided by a factor (time lapse, with
// a mark gliding along each leg on the map window and the diagram cursor following it), or as
// fast as events allow. The label play_stat counts down the seconds to the next step and shows
// the warnings.
//
// The loop runs inside play_click and lets events run while it waits; play_click used again
// (play_state = 0), closing the Edit Track frame, the map window's edit command and the end of
// track editing stop it at its next pass. A change of speed ends the current wait and the next
// step takes the new speed; moving the current point ends the step and playback goes on from
// there.
//
// The loop paces itself by live_clock (time of day, seconds since midnight; tests put a clock of
// their own there). A value more than half a day below the previous one is the passing of
// midnight: the schedule counts on across it. The short wait at the end, which keeps a warning
// readable, is bounded by the monotonic clock as well.
#pragma once
#include <functional>
#include <string>

// The loop's wait between two looks at the clock: up to 'ms' milliseconds, events running, over
// as soon as 'done' holds. It sleeps in the event loop; tests whose clock moves on by itself put
// a wait here that only lets events run.
extern void (*play_idle)(int ms, const std::function<bool()>& done);
void play_idle_reset();

// The value of a play_speed entry: the number at its start (read with "." as decimal point) when
// the text holds 'per_point' (text 6300); minus that number when it holds 'time_lapse' (text
// 6320); else 0 (text 6310, as fast as possible).
float play_speed_of(const std::string& text, const std::string& per_point,
                    const std::string& time_lapse);
// Click of play_speed with the chosen entry's text: sets the panel's play_speed_value.
void play_speed_Click(const std::string& text);
// Click of play: starts the playback, or stops the running one.
void play_click();
