// Live position and recording: the drawing panel's command akt_pos follows a receiver's position
// on the map window. With an NMEA position protocol it reads the sentences the receiver sends by
// itself (live_nmea.h); with the Garmin protocol it asks for the position and the clock every
// 2 s. Each fix is shown as text in the panel's live frame, handed to the map window's timer as a
// mark and a heading arrow (tracks/services.h), kept inside the middle half of the map window
// when the Edit Track frame's auto_pan is ticked, and at every recording tick appended to the
// track as a new point and drawn at once.
//
// With NMEA the loop opens the port itself and puts its own receive handler on it for the run:
// complete sentences (CR LF or LF alone) join the receive slot, and the loop takes them off
// with the sentence steps of live_nmea.h. The Garmin handler is back on the port when it ends.
//
// The loop runs inside akt_pos and lets events run while it waits; akt_pos used again, pos_ok,
// the panel's close, the calibration and the track file and receiver commands end it through
// live_stop, which the loop reads at the start of every cycle and in every 50-ms wait.
// The time of day (seconds since midnight) comes through live_clock, so that tests can run the
// loop faster than the wall clock.
#pragma once
#include <cstdint>
#include <string>

// -1 asks the running loop to end (cleared when it starts).
extern int16_t live_stop;
// Recording interval in seconds; 0 = no recording.
extern int32_t rec_seconds;
// While the loop reads an NMEA receiver the value of position_protocol (1 or 2), else 0: the
// receive handler then delivers "$" sentences (declared with the receiver link).
// Time of day in seconds since midnight; the live loop reads it for its time-outs and ticks.
extern double (*live_clock)();

// The command: starts the loop, or asks a running one to stop.
void akt_pos();
// The live frame's button: ends the loop.
void pos_ok_Click();
// The interval list: the chosen entry's text ("10 s", "2 min", "1 h" or the no-recording text).
void rec_interv_Click(const std::string& text);
// The Edit Track frame's auto_pan became checked: the map pans to the current point.
void auto_pan_Click();

// The position text of the live frame and its background colour (blue-green-red), as the loop
// last set them; the panel's label pos_pos shows them.
extern std::string live_pos_text;
extern int32_t live_pos_colour;
// Whether the menu item akt_pos is checked (the loop runs or is starting).
extern bool akt_pos_checked;
