#include "Canvas.h"

#include <QFontMetrics>
#include <QPagedPaintDevice>
#include <QPen>

namespace shared {

Canvas::Canvas(QPaintDevice& device)
    : painter_(&device), device_(&device), width_(device.width()), height_(device.height()) {
  active_ = painter_.isActive();
  if (!active_) return;  // a printer that could not begin its job
  painter_.setRenderHint(QPainter::Antialiasing, false);
  painter_.setRenderHint(QPainter::TextAntialiasing, true);
  SetPen(Qt::black, 1);
  ClearBrush();
}

Canvas::Canvas(int width, int height) : width_(width), height_(height) {}

Canvas::~Canvas() {
  if (painter_.isActive()) painter_.end();
}

bool Canvas::End() {
  if (!painter_.isActive()) return false;
  return painter_.end();
}

bool Canvas::NewPage() {
  auto* paged = dynamic_cast<QPagedPaintDevice*>(device_);
  return paged && painter_.isActive() && paged->newPage();
}

void Canvas::SetPen(QColor color, int width) {
  pen_width_ = width < 1 ? 1 : width;
  QPen pen(color);
  pen.setWidth(pen_width_);
  // Wide lines end round, as the needles and vectors always have.
  pen.setCapStyle(pen_width_ > 1 ? Qt::RoundCap : Qt::SquareCap);
  pen.setJoinStyle(Qt::RoundJoin);
  painter_.setPen(pen);
}

void Canvas::SetBrush(QColor color) { painter_.setBrush(QBrush(color, Qt::SolidPattern)); }

void Canvas::ClearBrush() { painter_.setBrush(Qt::NoBrush); }

void Canvas::SetFont(const QFont& font, QColor color) {
  painter_.setFont(font);
  QPen pen = painter_.pen();
  pen.setColor(color);
  painter_.setPen(pen);
}

void Canvas::FillRect(int left, int top, int right, int bottom, QColor color) {
  if (right <= left || bottom <= top) return;
  // Replaces what was there, so a transparent fill clears an image with an alpha channel.
  const QPainter::CompositionMode mode = painter_.compositionMode();
  painter_.setCompositionMode(QPainter::CompositionMode_Source);
  painter_.fillRect(QRect(left, top, right - left, bottom - top), color);
  painter_.setCompositionMode(mode);
}

// A 1-pixel outline of QRectF(l, t, w, h) without antialiasing covers columns l..l+w; one
// pixel less on each far side keeps the shape inside the box, right and bottom excluded.
QRectF Canvas::Box(int left, int top, int right, int bottom) const {
  return QRectF(left, top, right - left - 1, bottom - top - 1);
}

void Canvas::Rectangle(int left, int top, int right, int bottom) {
  if (right - left < 2 || bottom - top < 2) return;
  painter_.drawRect(Box(left, top, right, bottom));
}

void Canvas::Ellipse(int left, int top, int right, int bottom) {
  if (right - left < 2 || bottom - top < 2) return;
  painter_.drawEllipse(Box(left, top, right, bottom));
}

void Canvas::Line(int x1, int y1, int x2, int y2) { painter_.drawLine(x1, y1, x2, y2); }

void Canvas::Text(int x, int y, const QString& text) {
  // The metrics of the device painted on: a printer's are in its dots.
  painter_.drawText(x, y + painter_.fontMetrics().ascent(), text);
}

int Canvas::TextWidth(const QString& text) const { return painter_.fontMetrics().horizontalAdvance(text); }

int Canvas::TextHeight(const QString&) const { return painter_.fontMetrics().height(); }

}  // namespace shared
