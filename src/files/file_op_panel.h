// The drawing panel's share of the track file operations: what the panel shows after a track file
// was read (track layer, orientation, range display, print buttons, Edit Track frame), and the
// panel's track file name label and title box showing track_file_label and track_titel. Nothing
// here touches a panel that was never created.
#pragma once

// The panel's part of the end of a track read. 'whole' is true when the reader ran to the end of
// its loop (a cancelled foreign reader and an unknown format key included): then the title box
// shows the track's title. Runs on every way out of the read, the error path included.
void track_read_ending_panel(bool whole);

// The panel's file label filnam := track_file_label, and its title box := track_titel.
void zeich_st_track_labels();
