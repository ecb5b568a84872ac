#include "render/surface.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPrinter>
#include <cmath>

#include "platform/controls.h"
#include "platform/runtime.h"
#include "platform/text.h"

namespace {
std::string num(double v) {
    return num_text(std::round(v * 100) / 100, 7);
}
}  // namespace

DrawSurface::DrawSurface(QImage* image) : image_(image) {
    painter_.begin(image_);
    set_font("Liberation Sans", 8);
    set_scale_mm(px_width(), px_height());
}

DrawSurface::DrawSurface(QPagedPaintDevice* paper) : paper_(paper) {
    painter_.begin(paper_);
    set_font("Liberation Sans", 8);
    set_scale_mm(device_width_mm(), device_height_mm());
}

DrawSurface::~DrawSurface() {
    if (painter_.isActive()) painter_.end();
}

bool DrawSurface::active() const {
    return painter_.isActive();
}

void DrawSurface::set_scale_mm(double width_mm, double height_mm) {
    width_mm_ = width_mm > 0 ? width_mm : 1;
    height_mm_ = height_mm > 0 ? height_mm : 1;
}

double DrawSurface::px_width() const {
    return image_ ? image_->width() : paper_->width();
}
double DrawSurface::px_height() const {
    return image_ ? image_->height() : paper_->height();
}
// The paper's own widthMM() is whole millimetres; printable areas seldom are (4.23 mm margins),
// and a scale built on the rounded size would print every length a little short or long.
double DrawSurface::device_width_mm() const {
    return image_ ? image_->width() * 1000.0 / image_->dotsPerMeterX()
                  : paper_->width() * 25.4 / paper_->logicalDpiX();
}
double DrawSurface::device_height_mm() const {
    return image_ ? image_->height() * 1000.0 / image_->dotsPerMeterY()
                  : paper_->height() * 25.4 / paper_->logicalDpiY();
}

QPointF DrawSurface::to_px(double x, double y) const {
    return {x * px_width() / width_mm_, y * px_height() / height_mm_};
}

void DrawSurface::set_font(const std::string& name, double size_pt, bool bold) {
    // The map fonts name Arial; Liberation Sans has its metrics on every machine.
    QString n = to_q(name);
    if (n.isEmpty() || n.compare(QStringLiteral("Arial"), Qt::CaseInsensitive) == 0)
        n = QStringLiteral("Liberation Sans");
    font_ = QFont(n);
    font_.setPointSizeF(size_pt > 0 ? size_pt : 1);
    font_.setBold(bold);
    font_.setHintingPreference(QFont::PreferNoHinting);
    if (painter_.isActive()) painter_.setFont(font_);
}
void DrawSurface::set_font_size(double size_pt) {
    font_.setPointSizeF(size_pt > 0 ? size_pt : 1);
    if (painter_.isActive()) painter_.setFont(font_);
}
void DrawSurface::set_font_bold(bool bold) {
    font_.setBold(bold);
    if (painter_.isActive()) painter_.setFont(font_);
}
std::string DrawSurface::font_name() const {
    return from_q(font_.family());
}

double DrawSurface::text_width(const std::string& text) const {
    QPaintDevice* dev = image_ ? static_cast<QPaintDevice*>(image_) : paper_;
    QFontMetricsF fm(font_, dev);
    return fm.horizontalAdvance(to_q(text)) / (px_width() / width_mm_);
}
double DrawSurface::text_height(const std::string&) const {
    QPaintDevice* dev = image_ ? static_cast<QPaintDevice*>(image_) : paper_;
    QFontMetricsF fm(font_, dev);
    return fm.height() / (px_height() / height_mm_);
}

void DrawSurface::note(const std::string& line) {
    if (record) record->push_back(line);
}

void DrawSurface::apply_pen(int32_t colour, int32_t brush) {
    const int32_t c = colour < 0 ? fore_colour : colour;
    if (pen_set_ && c == pen_colour_ && draw_width == pen_width_ && draw_style == pen_style_ &&
        draw_mode == pen_mode_ && brush == brush_colour_)
        return;
    pen_set_ = true;
    pen_colour_ = c;
    pen_width_ = draw_width;
    pen_style_ = draw_style;
    pen_mode_ = draw_mode;
    QPen pen(bgr_color(colour < 0 ? fore_colour : colour));
    pen.setWidthF(draw_width < 1 ? 1 : draw_width);
    if (draw_style == style_dot) pen.setStyle(Qt::DotLine);
    pen.setCapStyle(Qt::FlatCap);
    painter_.setPen(pen);
    if (brush < 0)
        painter_.setBrush(Qt::NoBrush);
    else
        painter_.setBrush(bgr_color(brush));
    brush_colour_ = brush;
    if (image_)
        painter_.setCompositionMode(draw_mode == mode_not_xor_pen
                                        ? QPainter::RasterOp_NotSourceXorDestination
                                        : QPainter::CompositionMode_SourceOver);
}

void DrawSurface::line(double x1, double y1, double x2, double y2, int32_t colour) {
    if (record) note("line " + num(x1) + " " + num(y1) + " " + num(x2) + " " + num(y2) + " c" +
         std::to_string(colour < 0 ? fore_colour : colour) + " w" + std::to_string(draw_width));
    if (!painter_.isActive()) return;
    apply_pen(colour);
    painter_.drawLine(to_px(x1, y1), to_px(x2, y2));
}

void DrawSurface::box(double x1, double y1, double x2, double y2, int32_t colour, bool filled) {
    if (record) note(std::string(filled ? "fbox " : "box ") + num(x1) + " " + num(y1) + " " + num(x2) + " " +
         num(y2) + " c" + std::to_string(colour < 0 ? fore_colour : colour));
    if (!painter_.isActive()) return;
    apply_pen(colour);
    const QRectF r = QRectF(to_px(x1, y1), to_px(x2, y2)).normalized();
    if (filled) {
        pen_set_ = false;
        painter_.setPen(Qt::NoPen);
        painter_.fillRect(r, bgr_color(colour < 0 ? fill_colour : colour));
    } else {
        // Outline through the pixel centres so that a 1-pixel frame covers the box's edge pixels.
        const double h = (draw_width < 1 ? 1 : draw_width) / 2.0;
        painter_.drawRect(r.adjusted(h, h, -h, -h));
    }
}

void DrawSurface::circle(double x, double y, double radius_mm, int32_t colour) {
    if (record) note("circle " + num(x) + " " + num(y) + " " + num(radius_mm) + " c" +
         std::to_string(colour < 0 ? fore_colour : colour));
    if (!painter_.isActive()) return;
    // Dots come by the hundred thousand: pen and brush are set only when they change.
    apply_pen(colour, fill_transparent ? -1 : fill_colour);
    const double rx = radius_mm * px_per_mm_x();
    painter_.drawEllipse(to_px(x, y), rx, rx);
}

void DrawSurface::point(double x, double y, int32_t colour) {
    if (record) note("point " + num(x) + " " + num(y));
    if (!painter_.isActive()) return;
    apply_pen(colour);
    painter_.drawPoint(to_px(x, y));
}

void DrawSurface::print(const std::string& text) {
    if (record) note("text " + num(current_x) + " " + num(current_y) + " " + text);
    if (painter_.isActive()) {
        painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
        pen_set_ = false;
        painter_.setPen(bgr_color(fore_colour));
        painter_.setFont(font_);
        QPaintDevice* dev = image_ ? static_cast<QPaintDevice*>(image_) : paper_;
        QFontMetricsF fm(font_, dev);
        const QPointF p = to_px(current_x, current_y);
        painter_.drawText(QPointF(p.x(), p.y() + fm.ascent()), to_q(text));
    }
    current_y += text_height(text);
    current_x = 0;
}

void DrawSurface::picture(const QImage& src, const QRectF& src_px, const QRectF& dest_mm) {
    if (record) note("picture " + num(dest_mm.left()) + " " + num(dest_mm.top()) + " " +
         num(dest_mm.right()) + " " + num(dest_mm.bottom()));
    if (!painter_.isActive()) return;
    pen_set_ = false;
    painter_.setCompositionMode(QPainter::CompositionMode_Source);
    const QRectF d(to_px(dest_mm.left(), dest_mm.top()), to_px(dest_mm.right(), dest_mm.bottom()));
    painter_.drawImage(d, src, src_px);
    painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void DrawSurface::fill_all(int32_t colour) {
    if (record) note("fill c" + std::to_string(colour));
    if (!painter_.isActive()) return;
    pen_set_ = false;
    painter_.setCompositionMode(QPainter::CompositionMode_Source);
    painter_.fillRect(QRectF(0, 0, px_width(), px_height()), bgr_color(colour));
    painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

bool DrawSurface::new_page() {
    if (record) note("page");
    return paper_ && paper_->newPage();
}

void DrawSurface::end_document() {
    if (record) note("end");
    if (painter_.isActive()) painter_.end();
}

void DrawSurface::kill_document() {
    if (record) note("kill");
    killed_ = true;
    if (auto* pr = dynamic_cast<QPrinter*>(paper_)) pr->abort();
    if (painter_.isActive()) painter_.end();
}
