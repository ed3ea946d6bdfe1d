// The printed parameter sheet.
#include <QDate>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>

#include "ParameterSheet.h"
#include "meter/DateFormat.h"
#include "meter/Main.h"
#include "meter/ParameterTable.h"

using namespace shared;

namespace {

// There is one label per alarm row, in the same row order r used to pick the alarm editors.
constexpr const char* ALARM_ROW_LABELS[METER_ALARM_ROWS] = {"A.HU:", "A.LU:", "A.HI:", "A.Ot:", "A.tH:", "A.CS:", "A.Fr:"};
// Where the alarm table's headings start and its values end, from the labels' edge.
constexpr int THRESHOLD_AT = 500, THRESHOLD_END = 900;
// The heading row places its texts from the *_AT positions. Each alarm row's cells start at 0 and
// end at the matching *_END position, so each value lines up under its heading.
constexpr int DELAY_AT = 1700, DELAY_END = 1800, UNIT_END = 2000;
constexpr int RELAY_AT = 2500, RELAY_END = 2600;

}  // namespace

void TFRM_multimeter::BOT_printClick() { PrintAllParameters(); }

SheetContent TFRM_multimeter::MeterSheetContent() {
  // The date on the sheet is today's, in the short date format.
  SheetContent c = SheetHead(ui_texts, language, ShortDateText(QDate::currentDate()));
  c.points = 11;
  c.version = TXT_version;
  c.checksum = TXT_checksum;
  const std::vector<QWidget*> editors = ParameterEditors();
  // The lambda holds its own copy of the editor list taken here, and it runs only when the printer
  // asks for the body.
  c.body = [this, editors](const SheetPrinter& p) {
    const auto& t = ui_texts;
    // v is the printer geometry's value edge, used as the right end of each setting row's value.
    const int v = p.Geometry().v;
    // Each setting row shows the editor's own label text from METER_EDITORS, beside the editor's
    // current value.
    auto setting = [&](size_t i) {
      return SheetLine::Row({{0, v, t[METER_EDITORS[i].label], editors[i], SheetCell::Value::Control}});
    };
    std::vector<SheetLine> lines;
    // ED_P01..ED_P04 and ED_A01..ED_A06 are inclusive ranges. A rule line follows each group.
    for (size_t i = ED_P01; i <= ED_P04; ++i) lines.push_back(setting(i));
    lines.push_back(SheetLine::Rule(false));
    for (size_t i = ED_A01; i <= ED_A06; ++i) lines.push_back(setting(i));
    lines.push_back(SheetLine::Rule(false));
    // This is the heading row: ui_texts 2, 52, 53 and 54 at columns 0, THRESHOLD_AT, DELAY_AT and
    // RELAY_AT.
    lines.push_back(SheetLine::Row({{0, 0, t[2], nullptr, SheetCell::Value::None},
                                    {THRESHOLD_AT, 0, t[52], nullptr, SheetCell::Value::None},
                                    {DELAY_AT, 0, t[53], nullptr, SheetCell::Value::None},
                                    {RELAY_AT, 0, t[54], nullptr, SheetCell::Value::None}}));
    for (size_t r = 0; r < METER_ALARM_ROWS; ++r) {
      const QString label = QString::fromLatin1(ALARM_ROW_LABELS[r]);
      // Every cell repeats the row's label, and the four cells take the threshold, delay, unit and
      // relay editors of row r.
      lines.push_back(SheetLine::Row({{0, THRESHOLD_END, label, editors[ED_THRESHOLD0 + r]},
                                      {0, DELAY_END, label, editors[ED_DELAY0 + r]},
                                      {0, UNIT_END, label, editors[ED_UNIT0 + r]},
                                      {0, RELAY_END, label, editors[ED_RELAY0 + r]}}));
    }
    return lines;
  };
  return c;
}

void TFRM_multimeter::PrintAllParameters() {
  QPrinter printer(QPrinter::HighResolution);
  PrintParameterSheet(dialogs, printer, MeterSheetContent());
}
