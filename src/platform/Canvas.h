#pragma once
// Drawing on an image with the pixel rules of the drawings: boxes are given as
// (left, top)-(right, bottom) with the right and bottom edges excluded, lines start at
// their first point, nothing is antialiased, and wide pens have round ends.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QString>

class Canvas {
 public:
  // Paints on `image` until the canvas is destroyed.
  explicit Canvas(QImage& image);
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }

  void SetPen(QColor color, int width = 1);
  void SetBrush(QColor color);  // solid fill for ellipses and rectangles
  void ClearBrush();            // outlines only
  void SetFont(const QFont& font, QColor color);

  // Fills the box with `color` (replacing what was there), no outline.
  void FillRect(int left, int top, int right, int bottom, QColor color);
  // Outline with the pen, inside with the brush; the shape fits in the box.
  void Rectangle(int left, int top, int right, int bottom);
  void Ellipse(int left, int top, int right, int bottom);
  void Line(int x1, int y1, int x2, int y2);
  // Text with its top-left corner at (x, y).
  void Text(int x, int y, const QString& text);

  QPainter& Painter() { return painter_; }

 private:
  QRectF Box(int left, int top, int right, int bottom) const;

  QPainter painter_;
  int width_;
  int height_;
  int pen_width_ = 1;
};
