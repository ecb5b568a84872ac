#include "platform/twips.h"

#include <QWidget>
#include <algorithm>
#include <cmath>

int tw_to_px(double tw) {
    // Places and sizes read from the settings file can be any number: beyond what a widget can
    // take they stop at its limit, and a value that is no number is no offset.
    constexpr double limit = QWIDGETSIZE_MAX;
    const double px = tw / twips_per_pixel;
    if (std::isnan(px)) return 0;
    return static_cast<int>(std::round(std::clamp(px, -limit, limit)));
}
double px_to_tw(int px) {
    return static_cast<double>(px) * twips_per_pixel;
}

double tw_left(const QWidget* w) {
    return px_to_tw(w->pos().x());
}
double tw_top(const QWidget* w) {
    return px_to_tw(w->pos().y());
}
double tw_width(const QWidget* w) {
    return px_to_tw(w->width());
}
double tw_height(const QWidget* w) {
    return px_to_tw(w->height());
}

void set_tw_left(QWidget* w, double tw) {
    w->move(tw_to_px(tw), w->pos().y());
}
void set_tw_top(QWidget* w, double tw) {
    w->move(w->pos().x(), tw_to_px(tw));
}
void set_tw_width(QWidget* w, double tw) {
    w->resize(std::max(0, tw_to_px(tw)), w->height());
}
void set_tw_height(QWidget* w, double tw) {
    w->resize(w->width(), std::max(0, tw_to_px(tw)));
}

void tw_move(QWidget* w, double left, double top, double width, double height) {
    w->move(tw_to_px(left), tw_to_px(top));
    int pw = width < 0 ? w->width() : tw_to_px(width);
    int ph = height < 0 ? w->height() : tw_to_px(height);
    w->resize(pw, ph);
}
