#pragma once
// A canvas that paints nothing and records every text, line and new page, with metrics
// that are simple functions of the text, so that a test can tell where each thing was put.
#include <QString>
#include <vector>

#include "Canvas.h"

namespace shared {

class RecordingCanvas : public Canvas {
 public:
  struct Call {
    enum class Kind { Text, Line, Page } kind;
    int x1, y1, x2, y2;  // Text: top-left at (x1, y1), extent to (x2, y2)
    QString text;
    QString family;
    int points;
    bool bold;
  };
  // `line_per_point` stands for the face: a taller one has more dots of line per point.
  RecordingCanvas(int width, int height, int line_per_point = 8)
      : Canvas(width, height), line_per_point_(line_per_point) {}

  // A character is points * 4 dots wide, a line points * 8 high; bold adds 4 to the
  // width and 2 to the height, so that a measure taken in the wrong font shows.
  static int CharWidth(int points, bool bold) { return points * 4 + (bold ? 4 : 0); }
  static int LineHeight(int points, bool bold, int line_per_point = 8) {
    return points * line_per_point + (bold ? 2 : 0);
  }

  bool End() override {
    ended = true;
    return end_result;
  }
  bool NewPage() override {
    calls.push_back({Call::Kind::Page, 0, 0, 0, 0, {}, font_.family(), font_.pointSize(), font_.bold()});
    return new_page_result;
  }
  void SetFont(const QFont& font, QColor) override { font_ = font; }
  QFont Font() const override { return font_; }
  void Line(int x1, int y1, int x2, int y2) override {
    calls.push_back({Call::Kind::Line, x1, y1, x2, y2, {}, font_.family(), font_.pointSize(), font_.bold()});
  }
  void Text(int x, int y, const QString& text) override {
    calls.push_back({Call::Kind::Text, x, y, x + TextWidth(text), y + TextHeight(text), text, font_.family(),
                     font_.pointSize(), font_.bold()});
  }
  int TextWidth(const QString& text) const override {
    return static_cast<int>(text.size()) * CharWidth(font_.pointSize(), font_.bold());
  }
  int TextHeight(const QString&) const override {
    return LineHeight(font_.pointSize(), font_.bold(), line_per_point_);
  }

  std::vector<Call> calls;
  bool end_result = true;       // what End reports
  bool new_page_result = true;  // what NewPage reports
  bool ended = false;

 private:
  QFont font_;
  int line_per_point_;
};

}  // namespace shared
