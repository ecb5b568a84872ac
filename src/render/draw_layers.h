// The object phases of the drawing pass, run in this order after the map pictures: sheet lines
// and proximity circles, the coordinate grid, the info block, tracks, routes (their labels
// queued), waypoints (placing the queued labels first), time marks, milestones and track texts,
// and at the end the printing of the sheet (or, on screen, the question when nothing of the
// content lies in the drawing).
//
// Each phase draws on the map window's canvas (map_canvas) and, while the pass prints, on
// pass.paper as well; it enters what it draws into drawing_grid, checks the cancel flag at its
// status and progress points (zeich_pass.h) and returns at once when the pass is to stop. A phase
// that must end the pass sets pass.leave; the printing phase sets pass.restart_overview when the
// user asks for the overview instead of an empty drawing.
#pragma once
#include <cstdint>
#include <string>

#include "render/zeich_pass.h"

// Sheet lines and numbers, grid texts of the extent corners, proximity circles. Sets pass.leave
// (after text 5030) when the position format cannot project the extent.
void zeich_blatt(DrawPass& pass);
// The coordinate grid and its labels.
void zeich_gitter(DrawPass& pass);
// Info block, scale bar and north arrow.
void zeich_info(DrawPass& pass);
// The track.
void zeich_tracks(DrawPass& pass);
// The routes; their labels go into the label queue.
void zeich_routen(DrawPass& pass);
// The waypoints with their labels, after the queued route labels.
void zeich_wayp(DrawPass& pass);
// Time marks, milestones and track point texts.
void zeich_zeitmarken(DrawPass& pass);
// The end of a printed sheet (test strip, heading, page end) or, on screen, the empty-drawing
// question.
void zeich_druck(DrawPass& pass);

// Discards the queued labels of a cancelled pass.
void label_queue_discard();

