#include "Canvas.h"

#include <QFontMetrics>
#include <QPen>

Canvas::Canvas(QImage& image) : painter_(&image), width_(image.width()), height_(image.height()) {
  painter_.setRenderHint(QPainter::Antialiasing, false);
  painter_.setRenderHint(QPainter::TextAntialiasing, true);
  SetPen(Qt::black, 1);
  ClearBrush();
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
  const QFontMetrics fm(painter_.font());
  painter_.drawText(x, y + fm.ascent(), text);
}
