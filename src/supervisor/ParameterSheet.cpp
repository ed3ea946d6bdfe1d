/*
 * Lays out and prints the parameter sheet on a Canvas. SheetPrinter holds the page geometry and a
 * running y; each row draws a label and a right-aligned value at y and returns a height the caller
 * adds to y, while Lines walks a body of rows and rules and begins new pages. DrawParameterSheet
 * prints the head directly and the program's body through Lines, and PrintParameterSheet runs the
 * print dialog, the two input boxes and the drawing.
 */
#include "ParameterSheet.h"

#include <QAbstractButton>
#include <QFont>
#include <QPrinter>
#include <algorithm>

#include "Canvas.h"
#include "Dialogs.h"
#include "EditMarks.h"

namespace shared {

QFont SheetFont(int points, bool bold) {
  QFont font;
  // Each family is looked for as named before any alias is tried.
  font.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans")});
  font.setPointSize(points);
  font.setBold(bold);
  return font;
}

SheetPrinter::SheetPrinter(Canvas& canvas, int points) : canvas_(canvas), points_(points) {
  UseFont(false);
  g_.W = canvas_.Width();
  g_.h = canvas_.TextHeight(QStringLiteral("A"));
  // For a page 4800 dots wide (8 inches at 600 dpi) this gives m = 480, labels at x = 480, value
  // width v = 4800 - 1440 = 3360, and a first row at y = 360.
  g_.m = g_.W / 10;
  g_.x = g_.m;
  g_.v = g_.W - 3 * g_.m;
  y = 3 * g_.m / 4;
}

void SheetPrinter::UseFont(bool bold) { canvas_.SetFont(SheetFont(points_, bold), Qt::black); }

int SheetPrinter::TextWidth(const QString& text) const { return canvas_.TextWidth(text); }

int SheetPrinter::PrintRow(int x, int y, int w, const QString& label, const QString& value, bool bold_value) {
  if (!label.isEmpty()) canvas_.Text(x, y, label);
  if (!value.isEmpty()) {
    // Only the value is bold; the regular font is put back so that the returned height and the
    // next row are measured in it.
    if (bold_value) UseFont(true);
    canvas_.Text(x + w - canvas_.TextWidth(value), y, value);
    if (bold_value) UseFont(false);
  }
  return canvas_.TextHeight(label);
}

int SheetPrinter::PrintControlRow(int x, int y, int w, const QString& label, const QWidget* control) {
  return PrintRow(x, y, w, label, EditorText(control));
}

int SheetPrinter::PrintOptionalControlRow(int x, int y, int w, const QString& label, const QWidget* control) {
  return PrintRow(x, y, w, label, control ? EditorText(control) : QString());
}

int SheetPrinter::PrintTextRow(int x, int y, int w, const QString& label, const QString& text) {
  return PrintRow(x, y, w, label, text, true);
}

int SheetPrinter::PrintCheckRow(int x, int y, int w, const QString& label, const QAbstractButton* box) {
  // A null box, or a control that Lines' cast found not to be a button, prints 0.
  return PrintRow(x, y, w, label, box && box->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}

void SheetPrinter::Rule(int d) { canvas_.Line(g_.m, y + d, g_.W - g_.m, y + d); }

int SheetPrinter::Height(const SheetLine& line) const {
  switch (line.kind) {
    case SheetLine::Kind::HalfRule: return g_.h;
    case SheetLine::Kind::FullRule: return 2 * g_.h;
    // Matches Lines, where y moves by the height the last cell returned, so the page check
    // measures that same cell's label.
    case SheetLine::Kind::Cells: return line.cells.empty() ? 0 : canvas_.TextHeight(line.cells.back().label);
  }
  return 0;
}

bool SheetPrinter::Lines(const std::vector<SheetLine>& lines) {
  for (size_t i = 0; i < lines.size(); ++i) {
    const SheetLine& line = lines[i];
    // A heading is a row whose cells are all labels alone.
    const bool heading = line.kind == SheetLine::Kind::Cells && !line.cells.empty() &&
                         std::all_of(line.cells.begin(), line.cells.end(),
                                     [](const SheetCell& c) { return c.value == SheetCell::Value::None; });
    int needed = Height(line);
    // Adding the next line's height keeps a heading from ending a page while its first row starts
    // the next.
    if (heading && i + 1 < lines.size()) needed += Height(lines[i + 1]);
    const int top = 3 * g_.m / 4;
    // No break at a page's top, so a line taller than the page is drawn there instead of opening
    // page after page.
    if (y + needed > canvas_.Height() && y > top) {
      if (!canvas_.NewPage()) return false;
      y = top;
      if (line.kind != SheetLine::Kind::Cells) continue;
    }
    switch (line.kind) {
      case SheetLine::Kind::HalfRule:
        Rule(g_.h / 2);
        y += g_.h;
        break;
      case SheetLine::Kind::FullRule:
        Rule(g_.h);
        y += 2 * g_.h;
        break;
      case SheetLine::Kind::Cells: {
        int height = 0;
        for (const SheetCell& c : line.cells) {
          // Each cell is offset from the labels' left edge, all at the same y.
          const int x = g_.x + c.dx;
          switch (c.value) {
            case SheetCell::Value::Control: height = PrintControlRow(x, y, c.w, c.label, c.control); break;
            case SheetCell::Value::OptionalControl:
              height = PrintOptionalControlRow(x, y, c.w, c.label, c.control);
              break;
            case SheetCell::Value::Check:
              height = PrintCheckRow(x, y, c.w, c.label, qobject_cast<const QAbstractButton*>(c.control));
              break;
            case SheetCell::Value::None: height = PrintRow(x, y, c.w, c.label, QString()); break;
            case SheetCell::Value::Text: height = PrintRow(x, y, c.w, c.label, c.text); break;
          }
        }
        // y moves by the height of the last cell drawn; earlier cells' heights are not compared.
        y += height;
        break;
      }
    }
  }
  return true;
}

SheetContent SheetHead(const std::vector<QString>& t, uint8_t language, const QString& date) {
  // Entries missing from a short table give empty texts.
  const auto text = [&t](size_t entry) { return entry < t.size() ? t[entry] : QString(); };
  SheetContent c;
  c.caption = text(127);
  c.title = text(131);
  c.date = text(132) + date;
  c.customer_prompt = text(133);
  c.customer_label = text(128);
  c.device_prompt = text(134);
  c.device_label = text(129);
  c.version_label = text(48);
  // Language 0 chooses the English failure text, any other value the Spanish one.
  c.print_failed = language == 0 ? QStringLiteral("Was not possible print parameters")
                                 : QStringLiteral("No fue posible imprimir los parámetros");
  return c;
}

bool DrawParameterSheet(Canvas& canvas, const SheetContent& content, const QString& customer, const QString& device) {
  SheetPrinter p(canvas, content.points);
  const SheetGeometry& g = p.Geometry();
  // The title and, on its line, the date ending at the right margin.
  p.PrintRow(g.x, p.y, 0, content.title, QString());
  // Width 0 puts the label at x, so the date starts at W - m minus its width and ends on the right
  // margin.
  p.PrintRow(g.W - g.m - p.TextWidth(content.date), p.y, 0, content.date, QString());
  p.y += canvas.TextHeight(content.date);
  p.Lines({SheetLine::Rule(false)});
  p.y += p.PrintTextRow(g.x, p.y, g.W - 2 * g.m, content.customer_label, customer);
  p.Lines({SheetLine::Rule(true)});
  p.y += p.PrintTextRow(g.x, p.y, g.W - 2 * g.m, content.device_label, device);
  p.Lines({SheetLine::Rule(true)});
  p.y += p.PrintOptionalControlRow(g.x, p.y, g.v, content.version_label, content.version);
  p.y += p.PrintOptionalControlRow(g.x, p.y, g.v, QStringLiteral("Checksum:"), content.checksum);
  p.Lines({SheetLine::Rule(false)});
  // A missing body leaves the head alone and counts as drawn.
  return !content.body || p.Lines(content.body(p));
}

bool PrintParameterSheet(Dialogs& dialogs, QPrinter& printer, const SheetContent& content) {
  printer.setResolution(SHEET_RESOLUTION);
  if (!dialogs.PrintDialog(printer)) return false;
  // Set again after the dialog so the job runs at 600 dots per inch whatever the dialog left in
  // the printer.
  printer.setResolution(SHEET_RESOLUTION);
  Canvas canvas(printer);
  if (!canvas.Active()) {
    dialogs.MessageBox(content.caption, content.print_failed, BOX_OK | BOX_ICON_EXCLAMATION);
    return false;
  }
  // Asked once the job has begun; Cancel prints the row with an empty answer.
  QString customer;
  QString device;
  if (!dialogs.InputBox(content.caption, content.customer_prompt, customer)) customer.clear();
  if (!dialogs.InputBox(content.caption, content.device_prompt, device)) device.clear();
  const bool drawn = DrawParameterSheet(canvas, content, customer, device);
  // End is tested first, so the job is finished even when drawing stopped at a page it could not
  // begin.
  if (!canvas.End() || !drawn) {
    dialogs.MessageBox(content.caption, content.print_failed, BOX_OK | BOX_ICON_EXCLAMATION);
    return false;
  }
  return true;
}

}  // namespace shared
