// The meter's printed sheet: its body as the pages show it, in the chosen language.
#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <map>
#include <ostream>

#include "EditorValues.h"
#include "ParameterSheet.h"
#include "PdfFile.h"
#include "RecordingCanvas.h"
#include "meter/DateFormat.h"
#include "meter/FormFixture.h"

using namespace shared;

namespace {

using Call = RecordingCanvas::Call;
constexpr int W = 4960;  // A4 at 600 dots per inch
// The margin is 496 dots. Labels start at x1 == M, and the date ends at W - M = 4464.
constexpr int M = W / 10;

// Returns the nth match, counting from zero, among the text calls whose text is exactly text, in
// draw order. nth-- runs only on a match because && short-circuits. The result is nullptr when
// there are fewer matches than that.
const Call* Find(const RecordingCanvas& canvas, const QString& text, int nth = 0) {
  for (const Call& c : canvas.calls)
    if (c.kind == Call::Kind::Text && c.text == text && nth-- == 0) return &c;
  return nullptr;
}

TEST(ParameterSheetForm, SpanishSheetShowsThePagesWithTheAlarmTableAtItsOffsets) {
  FormFixture f;
  // Language=1 selects the Spanish texts checked below.
  f.WriteSettings("Language=1\n");
  auto form = f.Make();
  // The two default buttons fill both pages. P01's default prints as "5".
  form->BOT_defaultpar->click();
  form->BOT_defaultall->click();
  form->COM_delayA0->setEditText("240");  // an unsent edit prints as shown
  RecordingCanvas canvas(W, 7016);
  DrawParameterSheet(canvas, form->MeterSheetContent(), "Cliente SA", "EM-3 0001");

  const Call* date = Find(canvas, "Fecha:" + ShortDateText(QDate::currentDate()));
  ASSERT_TRUE(date);
  EXPECT_EQ(date->x2, W - M);
  ASSERT_TRUE(Find(canvas, "Configuración del dispositivo"));
  ASSERT_TRUE(Find(canvas, "Checksum:"));  // the same in both languages
  const Call* p01 = Find(canvas, "Primario del transformador de corriente [P01]:");
  ASSERT_TRUE(p01);
  const Call* p01_value = Find(canvas, "5");
  ASSERT_TRUE(p01_value);
  EXPECT_EQ(p01_value->y1, p01->y1);
  // M + (W - 3 * M) = W - 2 * M = 3968. Parameter values end there, right-aligned.
  EXPECT_EQ(p01_value->x2, M + (W - 3 * M));
  EXPECT_TRUE(Find(canvas, "Trifásica"));  // A01 as its list shows it
  EXPECT_TRUE(Find(canvas, "Cliente SA")->bold);

  const std::pair<const char*, int> headings[] = {{"Alarmas", 0}, {"Habilitado/Umbral", 500}, {"Retardo", 1700}, {"Relé", 2500}};
  for (const auto& [text, at] : headings) {
    const Call* c = Find(canvas, text);
    ASSERT_TRUE(c) << text;
    EXPECT_EQ(c->x1, M + at) << text;
  }
  // Row 0: threshold, delay, unit and relay end at their fixed offsets, on the label's line.
  const Call* row0 = Find(canvas, "A.HU:");
  ASSERT_TRUE(row0);
  const std::pair<const char*, int> values[] = {{"110", 900}, {"240", 1800}, {"sec", 2000}, {"1", 2600}};
  for (const auto& [text, end] : values) {
    const Call* c = nullptr;
    // The loop keeps overwriting c, so it holds the last call with that text on row 0's line.
    for (const Call& k : canvas.calls)
      if (k.text == text && k.y1 == row0->y1) c = &k;
    ASSERT_TRUE(c) << text;
    EXPECT_EQ(c->x2, M + end) << text;
  }
  // A.Fr is row 6 of the alarm table, so it lies six 11-point lines below row 0.
  EXPECT_EQ(Find(canvas, "A.Fr:")->y1 - row0->y1, 6 * RecordingCanvas::LineHeight(11, false));
  // With nth = 3 the fourth "A.Fr:" is found, one for each of its four values.
  EXPECT_TRUE(Find(canvas, "A.Fr:", 3));  // the label is drawn once per value
}

// One printed line: its label (drawn first, at the left margin) and the other texts on
// the same line with the x where each ends.
struct SheetLineText {
  QString label;
  std::vector<std::pair<QString, int>> values;
  // The defaulted operator compares the label and then the values, in order. Each value holds its
  // text and its end x.
  bool operator==(const SheetLineText&) const = default;
};

std::vector<SheetLineText> PrintedLines(const RecordingCanvas& canvas) {
  // std::map sorts by y1, so the lines come out from top to bottom.
  std::map<int, SheetLineText> by_y;
  for (const Call& c : canvas.calls) {
    if (c.kind != Call::Kind::Text) continue;
    SheetLineText& line = by_y[c.y1];
    // The first text drawn at the margin becomes the label. Later draws of that same label at the
    // margin are skipped. Every other text, even one at the margin, is listed with its x2.
    if (line.label.isNull() && c.x1 == M) {
      line.label = c.text;
    } else if (!(c.x1 == M && c.text == line.label)) {  // an alarm row's label is drawn once per value
      line.values.emplace_back(c.text, c.x2);
    }
  }
  std::vector<SheetLineText> lines;
  for (auto& [y, line] : by_y) lines.push_back(line);
  return lines;
}

// GoogleTest finds this overload by argument-dependent lookup. It prints a line in failure
// messages as "label | text @end".
void PrintTo(const SheetLineText& l, std::ostream* os) {
  *os << l.label.toStdString();
  for (const auto& [text, end] : l.values) *os << " | " << text.toStdString() << " @" << end;
}

// Every row of the sheet with a value of its own in each editor, in printed order.
TEST(ParameterSheetForm, EveryRowPrintsItsLabelAndItsEditorsValue) {
  FormFixture f;
  f.WriteSettings();
  auto form = f.Make();
  // Every editor gets a value different from its neighbours', so a row fed from the wrong editor
  // prints the wrong text.
  const std::pair<const char*, EditorValue> values[] = {
      {"TXT_p01", EditorValue::WithText("-123456")}, {"TXT_p02", EditorValue::WithText("-987.65")},
      {"TXT_p03", EditorValue::WithText("65535")},   {"TXT_p04", EditorValue::WithText("321")},
      {"COM_a01", EditorValue::WithItem(1)},         {"COM_a02", EditorValue::WithText("415")},
      {"COM_a03A", EditorValue::WithItem(1)},        {"COM_a03B", EditorValue::WithItem(0)},
      {"COM_a03C", EditorValue::WithItem(1)},        {"COM_a04", EditorValue::WithItem(1)},
      {"COM_a05", EditorValue::WithItem(98)},        {"COM_a06", EditorValue::WithItem(1)},
      {"COM_valall0", EditorValue::WithText("440")}, {"COM_valall1", EditorValue::WithText("85")},
      {"TXT_valall2", EditorValue::WithText("65534")}, {"COM_valall3", EditorValue::WithText("70")},
      {"COM_valall4", EditorValue::WithText("150")}, {"COM_valall5", EditorValue::WithText("0.92")},
      {"COM_valall6", EditorValue::WithText("7")},   {"COM_delayA0", EditorValue::WithText("15")},
      {"COM_delayA1", EditorValue::WithText("30")},  {"COM_delayA2", EditorValue::WithText("45")},
      {"COM_delayA3", EditorValue::WithText("60")},  {"COM_delayA4", EditorValue::WithText("75")},
      {"COM_delayA5", EditorValue::WithText("90")},  {"COM_delayA6", EditorValue::WithText("999")},
      {"COM_secminA0", EditorValue::WithItem(0)},    {"COM_secminA1", EditorValue::WithItem(1)},
      {"COM_secminA2", EditorValue::WithItem(0)},    {"COM_secminA3", EditorValue::WithItem(0)},
      {"COM_secminA4", EditorValue::WithItem(1)},    {"COM_secminA5", EditorValue::WithItem(0)},
      {"COM_secminA6", EditorValue::WithItem(1)},    {"COM_rele0", EditorValue::WithItem(3)},
      {"COM_rele1", EditorValue::WithItem(0)},       {"COM_rele2", EditorValue::WithItem(2)},
      {"COM_rele3", EditorValue::WithItem(1)},       {"COM_rele4", EditorValue::WithItem(2)},
      {"COM_rele5", EditorValue::WithItem(0)},       {"COM_rele6", EditorValue::WithItem(1)},
  };
  for (const auto& [name, value] : values) {
    QWidget* w = form->findChild<QWidget*>(name);
    ASSERT_TRUE(w) << name;
    ApplyEditorValue(w, value);
  }
  form->TXT_version->setText("02.7");
  form->TXT_checksum->setText("B4E1");
  RecordingCanvas canvas(W, 7016);
  DrawParameterSheet(canvas, form->MeterSheetContent(), "Cliente SA", "EM-3 0001");

  // P = 4960 - 992 = 3968.
  const int P = W - 2 * M;                            // parameter values end here
  // Each heading ends at its start plus its length in characters times C. "Enabled/Threshold" has
  // 17 characters and "Delay" has 5.
  const int C = RecordingCanvas::CharWidth(11, false);  // the alarm headings are labels
  using V = std::vector<std::pair<QString, int>>;
  const std::vector<SheetLineText> expected = {
      {"Device Configuration", V{{"Date:" + ShortDateText(QDate::currentDate()), W - M}}},
      {"Customer:", V{{"Cliente SA", W - M}}},
      {"Device type and serial number:", V{{"EM-3 0001", W - M}}},
      {"Version:", V{{"02.7", P}}},
      {"Checksum:", V{{"B4E1", P}}},
      {"Primary current transformer [P01]:", V{{"-123456", P}}},
      {"Tension transformer ratio [P02]:", V{{"-987.65", P}}},
      {"Power integration time [P03]:", V{{"65535", P}}},
      {"Average filter [P04]:", V{{"321", P}}},
      {"Connection type [A01]:", V{{"Single-phase", P}}},
      {"General voltage [A02]:", V{{"415", P}}},
      {"TA configuration L1 [A03]:", V{{"Inverse", P}}},
      {"TA configuration L2 [A03]:", V{{"Direct", P}}},
      {"TA configuration L3 [A03]:", V{{"Inverse", P}}},
      {"Frequency [A04]:", V{{"60 Hz", P}}},
      {"RS485 address [A05]:", V{{"99", P}}},
      {"Temperature units [A06]:", V{{"°F", P}}},
      {"Alarms", V{{"Enabled/Threshold", M + 500 + 17 * C}, {"Delay", M + 1700 + 5 * C}, {"Relay", M + 2500 + 5 * C}}},
      {"A.HU:", V{{"440", M + 900}, {"15", M + 1800}, {"sec", M + 2000}, {"3", M + 2600}}},
      {"A.LU:", V{{"85", M + 900}, {"30", M + 1800}, {"min", M + 2000}, {"0", M + 2600}}},
      {"A.HI:", V{{"65534", M + 900}, {"45", M + 1800}, {"sec", M + 2000}, {"2", M + 2600}}},
      {"A.Ot:", V{{"70", M + 900}, {"60", M + 1800}, {"sec", M + 2000}, {"1", M + 2600}}},
      {"A.tH:", V{{"150", M + 900}, {"75", M + 1800}, {"min", M + 2000}, {"2", M + 2600}}},
      {"A.CS:", V{{"0.92", M + 900}, {"90", M + 1800}, {"sec", M + 2000}, {"0", M + 2600}}},
      {"A.Fr:", V{{"7", M + 900}, {"999", M + 1800}, {"min", M + 2000}, {"1", M + 2600}}},
  };
  EXPECT_EQ(PrintedLines(canvas), expected);
}

TEST(ParameterSheetForm, DateFollowsTheRunsShortDateFormat) {
  FormFixture f;
  f.WriteSettings();
  auto form = f.Make();
  // The format is run-wide. It is cleared again right after the read, before the check, so later
  // tests do not inherit it.
  SetShortDateFormat("yyyy-MM-dd");  // as after a recording named its file
  const QString date = form->MeterSheetContent().date;
  SetShortDateFormat(QString());
  EXPECT_EQ(date, "Date:" + QDate::currentDate().toString("yyyy-MM-dd"));
}

TEST(ParameterSheetForm, PrintButtonPrintsOnePdfPage) {
  FormFixture f;
  f.WriteSettings();
  auto form = f.Make();
  // The dialog fixture supplies the print file, a yes to the print dialog and the two typed
  // answers. The run must then show no message and write exactly one PDF page.
  f.dialogs.print_file = f.dir.filePath("sheet.pdf");
  f.dialogs.print_answers = {true};
  f.dialogs.input_answers = {"ACME", "EM-3"};
  form->BOT_print->click();
  EXPECT_TRUE(f.dialogs.Messages().empty());
  EXPECT_EQ(PdfPageCount(f.dialogs.print_file), 1);
}

}  // namespace
