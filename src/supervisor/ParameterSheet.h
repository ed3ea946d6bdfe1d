#pragma once
// The printed parameter sheet of both programs: a title and date, the customer and
// device typed in at print time, the firmware version and checksum, then the program's
// own body of rows and rules. Every row is one operation: a label with its left edge at x
// and a value ending at x + w, both with their top at y. Positions are printer dots; the
// sheet is laid out at 600 dots per inch, where the alarm tables' fixed offsets fit the
// page. Rows that do not fit go on a further page, begun at the same margins.
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class QFont;
class QAbstractButton;
class QPrinter;
class QWidget;

namespace shared {

class Canvas;
class Dialogs;

constexpr int SHEET_RESOLUTION = 600;

// The sheet's face: Arial, or by name the face with Arial's metrics, so that the rows are
// spaced as on the page they were laid out for; fontconfig's alias for "Arial" may be a
// taller face.
QFont SheetFont(int points, bool bold);

struct SheetGeometry {
  int W = 0;  // page width
  int h = 0;  // text height of "A"
  int m = 0;  // margin: W / 10
  int x = 0;  // left edge of every label
  int v = 0;  // value width of the parameter rows: W - 3m
};

// One row operation of a body line: the label at x + dx, the value ending at x + w.
struct SheetCell {
  enum class Value {
    Control,          // the control's text
    OptionalControl,  // the control's text; empty without a control
    Check,            // "1" when the check box is ticked, "0" when not
    None,             // a label alone (a heading)
    Text,             // `text`
  };
  int dx = 0;
  int w = 0;
  QString label;
  const QWidget* control = nullptr;
  Value value = Value::Control;
  QString text{};
};

// A line of the body: cells drawn on one line, then y moves down by the height the last
// one returned; or a rule at y + h/2 (y += h) or at y + h (y += 2h).
struct SheetLine {
  enum class Kind { Cells, HalfRule, FullRule };
  Kind kind = Kind::Cells;
  std::vector<SheetCell> cells;

  static SheetLine Row(std::vector<SheetCell> cells) { return {Kind::Cells, std::move(cells)}; }
  static SheetLine Rule(bool full) { return {full ? Kind::FullRule : Kind::HalfRule, {}}; }
};

class SheetPrinter {
 public:
  // Sets the page font (regular) and measures the geometry; y starts at 3m/4.
  SheetPrinter(Canvas& canvas, int points);

  const SheetGeometry& Geometry() const { return g_; }
  int TextWidth(const QString& text) const;
  int y = 0;

  // The row operation; returns the label's height in the regular font.
  int PrintRow(int x, int y, int w, const QString& label, const QString& value, bool bold_value = false);
  int PrintControlRow(int x, int y, int w, const QString& label, const QWidget* control);
  int PrintOptionalControlRow(int x, int y, int w, const QString& label, const QWidget* control);
  int PrintTextRow(int x, int y, int w, const QString& label, const QString& text);  // value in bold
  int PrintCheckRow(int x, int y, int w, const QString& label, const QAbstractButton* box);
  // A rule from (m, y + d) to (W - m, y + d).
  void Rule(int d);
  // Draws the lines from y down; a line that would pass the page's bottom begins a new
  // page at 3m/4, a heading (labels alone) together with the line under it. A rule is not
  // carried over: the page break separates. False when a new page could not be begun.
  bool Lines(const std::vector<SheetLine>& lines);

 private:
  void UseFont(bool bold);
  int Height(const SheetLine& line) const;
  Canvas& canvas_;
  int points_;
  SheetGeometry g_;
};

// What a program prints: the texts of the head and its body.
struct SheetContent {
  int points = 11;
  QString caption;          // the input boxes' caption, and the failure box's
  QString title;            // "Device Configuration"
  QString date;             // "Date:" followed by the date
  QString customer_prompt;  // "Insert Customer name:"
  QString customer_label;   // "Customer:"
  QString device_prompt;    // "Insert Device type and serial number:"
  QString device_label;     // "Device type and serial number:"
  QString version_label;    // "Version:"
  const QWidget* version = nullptr;
  const QWidget* checksum = nullptr;
  QString print_failed;  // the box shown when the job cannot begin or be finished
  // The body under the checksum's rule, laid out with the page's geometry.
  std::function<std::vector<SheetLine>(const SheetPrinter&)> body;
};

// The head's texts from a program's interface text table (the same entries in both
// programs) with today's date written as `date`; the body is the program's own.
SheetContent SheetHead(const std::vector<QString>& ui_texts, uint8_t language, const QString& date);

// Draws the sheet: the head with the two answers, then the body. False when the body
// needed a page that could not be begun.
bool DrawParameterSheet(Canvas& canvas, const SheetContent& content, const QString& customer, const QString& device);
// The print dialog (Cancel prints nothing), the job at 600 dots per inch, the two input
// boxes, the sheet. A job that cannot begin or be finished is reported in a box. True
// when the sheet was printed.
bool PrintParameterSheet(Dialogs& dialogs, QPrinter& printer, const SheetContent& content);

}  // namespace shared
