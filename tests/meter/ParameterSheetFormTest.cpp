// The meter's printed sheet: its body as the pages show it, in the chosen language.
#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

#include "DateFormat.h"
#include "FormFixture.h"
#include "ParameterSheet.h"
#include "PdfFile.h"
#include "RecordingCanvas.h"

namespace {

using Call = RecordingCanvas::Call;
constexpr int W = 4960;  // A4 at 600 dots per inch
constexpr int M = W / 10;

const Call* Find(const RecordingCanvas& canvas, const QString& text, int nth = 0) {
  for (const Call& c : canvas.calls)
    if (c.kind == Call::Kind::Text && c.text == text && nth-- == 0) return &c;
  return nullptr;
}

TEST(ParameterSheetForm, SpanishSheetShowsThePagesWithTheAlarmTableAtItsOffsets) {
  FormFixture f;
  f.WriteSettings("Language=1\n");
  auto form = f.Make();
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
    for (const Call& k : canvas.calls)
      if (k.text == text && k.y1 == row0->y1) c = &k;
    ASSERT_TRUE(c) << text;
    EXPECT_EQ(c->x2, M + end) << text;
  }
  EXPECT_EQ(Find(canvas, "A.Fr:")->y1 - row0->y1, 6 * RecordingCanvas::LineHeight(11, false));
  EXPECT_TRUE(Find(canvas, "A.Fr:", 3));  // the label is drawn once per value
}

TEST(ParameterSheetForm, DateFollowsTheRunsShortDateFormat) {
  FormFixture f;
  f.WriteSettings();
  auto form = f.Make();
  SetShortDateFormat("yyyy-MM-dd");  // as after a recording named its file
  const QString date = form->MeterSheetContent().date;
  SetShortDateFormat(QString());
  EXPECT_EQ(date, "Date:" + QDate::currentDate().toString("yyyy-MM-dd"));
}

TEST(ParameterSheetForm, PrintButtonPrintsOnePdfPage) {
  FormFixture f;
  f.WriteSettings();
  auto form = f.Make();
  f.dialogs.print_file = f.dir.filePath("sheet.pdf");
  f.dialogs.print_answers = {true};
  f.dialogs.input_answers = {"ACME", "EM-3"};
  form->BOT_print->click();
  EXPECT_TRUE(f.dialogs.Messages().empty());
  EXPECT_EQ(PdfPageCount(f.dialogs.print_file), 1);
}

}  // namespace
