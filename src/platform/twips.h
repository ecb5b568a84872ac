// Places and sizes of windows and controls are given in twips, 1/1440 inch: 15 twips a pixel.
// For a control the place is relative to its container (window client area or frame); for a
// window it is the place of its frame on the screen. Width and height are the widget's own size.
#pragma once

class QWidget;

constexpr int twips_per_pixel = 15;

// Twips to whole pixels (rounded, halves away from zero) and back; pixels stay within the
// largest extent a widget takes (QWIDGETSIZE_MAX either way), a value that is no number gives 0.
int tw_to_px(double tw);
double px_to_tw(int px);

double tw_left(const QWidget* w);
double tw_top(const QWidget* w);
double tw_width(const QWidget* w);
double tw_height(const QWidget* w);
void set_tw_left(QWidget* w, double tw);
void set_tw_top(QWidget* w, double tw);
void set_tw_width(QWidget* w, double tw);
void set_tw_height(QWidget* w, double tw);
// Places and sizes in one step (the Move of a form or control); a negative width or height
// keeps that extent.
void tw_move(QWidget* w, double left, double top, double width = -1, double height = -1);
