#pragma once
// Drawing on an image or a printer's page with the pixel rules of the drawings: boxes
// are given as (left, top)-(right, bottom) with the right and bottom edges excluded,
// lines start at their first point, nothing is antialiased, and wide pens have round
// ends. Positions and text extents are in the device's own units (a printer's dots).
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QString>

class QPaintDevice;

namespace shared {

class Canvas {
 public:
  // Paints on `device` (an image, a printer) until End or destruction. On a printer this
  // begins the job; Active() is false when it could not begin.
  explicit Canvas(QPaintDevice& device);
  virtual ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  bool Active() const { return active_; }
  // Ends the painting; on a printer, the job. False when it could not be finished.
  virtual bool End();

  // Ends the present page and begins another on a printer; false on any other device
  // or when the printer could not.
  virtual bool NewPage();

  int Width() const { return width_; }
  int Height() const { return height_; }

  void SetPen(QColor color, int width = 1);
  void SetBrush(QColor color);  // solid fill for ellipses and rectangles
  void ClearBrush();            // outlines only
  virtual void SetFont(const QFont& font, QColor color);
  virtual QFont Font() const { return painter_.font(); }

  // Fills the box with `color` (replacing what was there), no outline.
  void FillRect(int left, int top, int right, int bottom, QColor color);
  // Outline with the pen, inside with the brush; the shape fits in the box.
  void Rectangle(int left, int top, int right, int bottom);
  void Ellipse(int left, int top, int right, int bottom);
  virtual void Line(int x1, int y1, int x2, int y2);
  // Text with its top-left corner at (x, y).
  virtual void Text(int x, int y, const QString& text);
  // The extent of `text` in the present font; the height is the font's line height,
  // whatever the text.
  virtual int TextWidth(const QString& text) const;
  virtual int TextHeight(const QString& text) const;

  QPainter& Painter() { return painter_; }

 protected:
  // A canvas of the given size that paints nothing, for canvases that record.
  Canvas(int width, int height);

 private:
  QRectF Box(int left, int top, int right, int bottom) const;

  QPainter painter_;
  QPaintDevice* device_ = nullptr;
  int width_;
  int height_;
  int pen_width_ = 1;
  bool active_ = false;
};

}  // namespace shared
