// The controller's printed sheet: its body as the pages show it, shaped by what the last
// replies said about the controller.
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

#include "ParameterSheet.h"
#include "PdfFile.h"
#include "RecordingCanvas.h"
#include "ReplyFrames.h"
#include "pfc/ControllerPages.h"
#include "pfc/FormFixture.h"
#include "pfc/StatusFrame.h"

using namespace shared;
using namespace capriven;

namespace {

using Call = RecordingCanvas::Call;
constexpr int W = 4960;  // A4 at 600 dots per inch
// The margin is a tenth of the width, 496 dots. V, 3472 dots, is where a setting's value column
// ends, so a value ending at M + V is flush with it.
constexpr int M = W / 10;
constexpr int V = W - 3 * M;

// Collects every text call with exactly this text, in drawing order.
std::vector<const Call*> FindAll(const RecordingCanvas& canvas, const QString& text) {
  std::vector<const Call*> found;
  for (const Call& c : canvas.calls)
    if (c.kind == Call::Kind::Text && c.text == text) found.push_back(&c);
  return found;
}
// Returns the first match, or nullptr when the text is never drawn.
const Call* Find(const RecordingCanvas& canvas, const QString& text) {
  const auto all = FindAll(canvas, text);
  return all.empty() ? nullptr : all.front();
}
// The text drawn on the line of `label`.
const Call* OnLine(const RecordingCanvas& canvas, const Call* label, const QString& text) {
  // Matches by top edge only and skips the label's own call, so a text equal to the label is not
  // mistaken for it.
  for (const Call& c : canvas.calls)
    if (c.kind == Call::Kind::Text && c.text == text && c.y1 == label->y1 && &c != label) return &c;
  return nullptr;
}

TEST(ControllerSheet, RowsFollowTheControllersShapeAndLanguage) {
  // Each row sets the language and the controller's shape. It also gives the point size every text
  // must use and the number of step rows to expect.
  struct Row {
    const char* name;
    uint8_t language;
    int step_count;
    bool kvar, threshold, alarm8;
    int points;
    int rows;  // step rows printed
  };
  // A count of 200 still prints only twelve rows, and a count of 0 prints none.
  const Row rows[] = {
      {"coefficients, no reply yet", 0, 0, false, false, false, 11, 0},
      {"kvar, power-factor alarm, Spanish", 1, 3, true, true, true, 10, 3},
      {"threshold without the alarm", 0, 12, false, true, false, 11, 12},
      {"a count beyond twelve", 0, 200, false, false, false, 11, 12},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    FormFixture f;
    // The settings are written before Make, so the form starts in that language.
    f.WriteSettings(r.language ? "Language=1\n" : "Language=0\n");
    auto form = f.Make();
    const auto& t = form->ui_texts;
    // Both default buttons fill every editor before the shape fields are forced by hand below.
    form->BOT_defaultpar->click();
    form->BOT_defaultall->click();
    form->step_count = static_cast<uint8_t>(r.step_count);
    form->kvar_mode = r.kvar;
    form->cos_phi_threshold_present = r.threshold;
    form->cos_phi_alarm_present = r.alarm8;
    // Insertion counts and on-times get values unique to each step, so each one can be found on
    // its own step's line.
    for (int k = 1; k <= STEP_COUNT; ++k) {
      form->LAB_inserzionistep[k]->setText(QString::number(100 + k));
      form->LAB_tempostep[k]->setText(QStringLiteral("%1:05").arg(k));
    }
    RecordingCanvas canvas(W, 7016);
    DrawParameterSheet(canvas, form->ControllerSheetContent(), "Cliente", "PFC 12");

    for (const Call& c : canvas.calls) {
      if (c.kind != Call::Kind::Text) continue;
      ASSERT_EQ(c.points, r.points) << c.text.toStdString();
    }

    // The step table: its unit follows the width of the last step's label in this language.
    const int u = RecordingCanvas::CharWidth(r.points, false) * static_cast<int>(t[18].size()) + M + 100;
    EXPECT_EQ(t[18], r.language ? "Paso 12" : "Step 12");
    const std::pair<int, int> headings[] = {{r.kvar ? 135 : 33, 0}, {141, 2 * u}, {23, 3 * u - 200}, {24, 4 * u - 150}};
    for (const auto& [entry, at] : headings) {
      const Call* h = Find(canvas, t[entry]);
      ASSERT_TRUE(h) << entry;
      EXPECT_EQ(h->x1, M + at) << entry;
    }
    for (int k = 1; k <= STEP_COUNT; ++k) {
      const auto labels = FindAll(canvas, t[6 + k]);
      // A step label is drawn once for each of four columns, and not at all past the printed rows.
      ASSERT_EQ(labels.size(), k <= r.rows ? 4u : 0u) << k;  // drawn once per column
      if (k > r.rows) continue;
      const Call* insertions = OnLine(canvas, labels[0], QString::number(100 + k));
      const Call* on_time = OnLine(canvas, labels[0], QStringLiteral("%1:05").arg(k));
      ASSERT_TRUE(insertions && on_time) << k;
      // The insertions and on-time values end 200 dots past 3u and 4u respectively.
      EXPECT_EQ(insertions->x2, M + 3 * u + 200);
      EXPECT_EQ(on_time->x2, M + 4 * u + 200);
    }

    // Settings present only on some controllers.
    EXPECT_EQ(Find(canvas, t[117]) != nullptr, r.kvar);
    EXPECT_EQ(Find(canvas, t[125]) != nullptr, r.kvar);
    EXPECT_EQ(Find(canvas, t[126]) != nullptr, r.kvar);
    EXPECT_EQ(Find(canvas, t[138]) != nullptr, r.threshold);
    EXPECT_TRUE(Find(canvas, t[130]));  // the working hours line, always

    // The alarm table: eight rows, nine with the power-factor alarm; no heading over the unit.
    EXPECT_EQ(Find(canvas, "A.CS:") != nullptr, r.alarm8);
    EXPECT_TRUE(Find(canvas, "A.tH:"));
    EXPECT_FALSE(Find(canvas, t[54]));
    const std::pair<int, int> alarm_headings[] = {{2, 0}, {52, 500}, {53, 1000}, {55, 2000}};
    for (const auto& [entry, at] : alarm_headings) {
      // The last match is used, which is the one in the alarm table at the foot of the sheet.
      const Call* h = FindAll(canvas, t[entry]).back();
      EXPECT_EQ(h->x1, M + at) << entry;
    }
  }
}

TEST(ControllerSheet, ValuesEndAtTheirColumnsAsThePagesShowThem) {
  FormFixture f;
  f.WriteSettings();
  auto form = f.Make();
  form->BOT_defaultpar->click();
  form->BOT_defaultall->click();
  // Row 8 prints only with the power-factor alarm, so its flag is set before its editors are
  // edited.
  form->cos_phi_alarm_present = 1;
  form->COM_a11->setEditText("25");
  form->COM_a12->setEditText("35");
  form->CHK_abilA[8]->setChecked(true);
  form->CHK_discA[8]->setChecked(false);
  form->COM_delayA[8]->setEditText("17");
  form->COM_secminA[8]->setCurrentIndex(1);
  form->LAB_cosfides->setText("0.92");
  form->LAB_cosfideszone->setText("CAP");
  RecordingCanvas canvas(W, 7016);
  DrawParameterSheet(canvas, form->ControllerSheetContent(), "", "");

  // A11 and A12 on one line, then the next setting one line below.
  const auto fan = FindAll(canvas, "Fan temperature [A11][A12]:");
  // The label is found twice. The first one's line carries both values: A11 ending 300 dots before
  // the column's end, and A12 at the end.
  ASSERT_EQ(fan.size(), 2u);
  EXPECT_EQ(OnLine(canvas, fan[0], "25")->x2, M + V - 300);
  EXPECT_EQ(OnLine(canvas, fan[0], "35")->x2, M + V);
  // Both temperatures share one line, so A13 comes exactly one 10-point line height lower.
  EXPECT_EQ(Find(canvas, "General voltage [A13]:")->y1 - fan[0]->y1, RecordingCanvas::LineHeight(10, false));

  // The desired power factor with its zone.
  const Call* desired = Find(canvas, "Desired power factor:");
  ASSERT_TRUE(desired);
  const Call* value = OnLine(canvas, desired, "0.92 CAP");
  ASSERT_TRUE(value);
  EXPECT_EQ(value->x2, M + V);

  const Call* row8 = Find(canvas, "A.CS:");
  ASSERT_TRUE(row8);
  // These are the right edges within row 8: enabled at M + 700, delay at M + 1200, unit at M +
  // 1700 and disconnect at M + 2300.
  const std::pair<const char*, int> values[] = {{"1", 700}, {"17", 1200}, {"min", 1700}, {"0", 2300}};
  for (const auto& [text, end] : values) {
    const Call* c = OnLine(canvas, row8, text);
    ASSERT_TRUE(c) << text;
    EXPECT_EQ(c->x2, M + end) << text;
  }
}

// The longest sheet, twelve kvar steps and nine alarm rows, laid out in a face taller
// than Arial: every row is drawn, inside the page, the rest on a second page.
TEST(ControllerSheet, LongestSheetInATallerFaceLosesNoRow) {
  // The page height of A4 at 600 dots per inch.
  constexpr int H = 7016;
  FormFixture f;
  f.WriteSettings();
  auto form = f.Make();
  const auto& t = form->ui_texts;
  form->BOT_defaultpar->click();
  form->BOT_defaultall->click();
  form->step_count = 12;
  form->kvar_mode = 1;
  form->cos_phi_threshold_present = 1;
  form->cos_phi_alarm_present = 1;
  form->LAB_oretotali->setText("1234");
  // These are the canvas line heights per point. At 8 the sheet fits one page, while 11 must spill
  // onto a second page rather than draw past H.
  const std::pair<const char*, int> faces[] = {{"as tall as the layout's", 8}, {"taller", 11}};
  for (const auto& [name, line_per_point] : faces) {
    SCOPED_TRACE(name);
    RecordingCanvas canvas(W, H, line_per_point);
    ASSERT_TRUE(DrawParameterSheet(canvas, form->ControllerSheetContent(), "ACME", "PFC 12"));
    int pages = 1;
    // Each page-break call adds one page, and every call on either page must end within H.
    for (const Call& c : canvas.calls) {
      pages += c.kind == Call::Kind::Page;
      EXPECT_LE(c.y2, H) << c.text.toStdString();
    }
    EXPECT_EQ(pages, line_per_point == 8 ? 1 : 2);
    // No row may be lost: each step and alarm label is drawn four times, and each optional setting
    // once.
    for (int k = 1; k <= STEP_COUNT; ++k) EXPECT_EQ(FindAll(canvas, t[6 + k]).size(), 4u) << k;
    for (const char* alarm : {"A.HU:", "A.LU:", "A.HI:", "A.LI:", "A.HC:", "A.LC:", "A.Ot:", "A.tH:", "A.CS:"})
      EXPECT_EQ(FindAll(canvas, alarm).size(), 4u) << alarm;
    for (int entry : {117, 125, 126, 138, 130}) EXPECT_EQ(FindAll(canvas, t[entry]).size(), 1u) << entry;
    const Call* hours = OnLine(canvas, Find(canvas, t[130]), "1234");
    EXPECT_TRUE(hours);
  }
}

// The sheet of a twelve-step kvar controller with the power-factor alarm whose pages hold
// a loaded file and a status reply: every row's label and values, in printed order.
TEST(ControllerSheet, EveryRowPrintsItsLabelWithItsValues) {
  FormFixture f;
  f.WriteSettings();
  auto form = f.Make();
  // Stopping the timer keeps polling from replacing the replies put below.
  form->Timer1->stop();  // the replies below are the only ones
  StatusFrame status;
  status.U8(190, 12);
  // Step k gets 1000k + 7 insertions and 3600k + 60(k + 4) seconds on. So step 1 shows 1007 and
  // 1:05, and step 12, at 43200 + 960 seconds, shows 12:16.
  for (int k = 1; k <= STEP_COUNT; ++k) status.Step(k, 1, 0, 1000 * k + 7, 3600 * k + 60 * (k + 4));
  PutFrame(form->exchange, status.Frame());
  form->ShowMeasures();
  // This reply gives the controller's shape: twelve steps in kvar mode, with byte 113 at 60 so the
  // power-factor alarm row is present.
  PutFrame(form->exchange, ControllerReply().Steps(12).U8(24, 1).U8(27, 23).U8(113, 60).Kvar().Frame());
  form->ShowParameters();
  // The loaded file then fills the editors. That is why the printed values differ from the reply's
  // defaults, such as P03 at 415 instead of 400.
  f.dialogs.file_answers = {QStringLiteral(TEST_DATA_DIR "/kvar-cosphi-alarm.pfc")};
  form->BOT_load->click();
  ASSERT_TRUE(f.dialogs.Messages().empty());

  RecordingCanvas canvas(W, 7016);
  ASSERT_TRUE(DrawParameterSheet(canvas, form->ControllerSheetContent(), "ACME", "PFC 12"));
  // Texts drawn on one line, the row's label once (a step row draws it for each column).
  std::vector<std::vector<std::string>> printed;
  // Texts are grouped into lines by top edge. A text equal to its line's first is dropped, so a
  // step label drawn once per column appears only once.
  int line_y = -1;
  for (const Call& c : canvas.calls) {
    if (c.kind != Call::Kind::Text) continue;
    if (printed.empty() || c.y1 != line_y) {
      printed.push_back({});
      line_y = c.y1;
    }
    if (printed.back().empty() || printed.back().front() != c.text.toStdString())
      printed.back().push_back(c.text.toStdString());
  }
  // The body starts at the P01 line, and everything drawn above it is skipped.
  const auto body = std::find_if(printed.begin(), printed.end(), [](const std::vector<std::string>& line) {
    return line.front() == "Primary current transformer [P01]:";
  });
  ASSERT_NE(body, printed.end());

  const std::vector<std::vector<std::string>> expected = {
      {"Primary current transformer [P01]:", "250"},
      {"Rated Power of the smallest capacitor bank [P02]:", "2.35"},
      {"Rated capacitor voltage [P03]:", "415"},
      {"Reconnection time of the same step [P04]:", "45"},
      {"Steps Kvar [P05]:", "Type", "Insertions", "ON time"},
      {"Step 1", "1.25", "L1", "1007", "1:05"},
      {"Step 2", "2.50", "L2", "2007", "2:06"},
      {"Step 3", "3.75", "L3", "3007", "3:07"},
      {"Step 4", "5.00", "3 Ph", "4007", "4:08"},
      {"Step 5", "6.25", "L3", "5007", "5:09"},
      {"Step 6", "7.50", "L2", "6007", "6:10"},
      {"Step 7", "10.00", "L1", "7007", "7:11"},
      {"Step 8", "12.50", "3 Ph", "8007", "8:12"},
      {"Step 9", "15.00", "L2", "9007", "9:13"},
      {"Step 10", "20.00", "L1", "10007", "10:14"},
      {"Step 11", "25.00", "L3", "11007", "11:15"},
      {"Step 12", "FAN", "L2", "12007", "12:16"},
      {"Desired power factor:", "0.91 IND"},
      {"Sensitivity:", "47"},
      {"Connection type [A01]:", "Single-phase"},
      {"TA configuration [A02]:", "Inverse"},
      {"Frequency [A03]:", "60 Hz"},
      {"RS485 address [A04]:", "23"},
      {"Relay with temper. alarm [A05]:", "Enabled"},
      {"Temperature units [A06]:", "°F"},
      {"THD % threshold [A07]:", "127"},
      {"THD alarm delay [A08]:", "17"},
      {"Relay with alarm [A09]:", "7"},
      {"Disconn. time alarm  A.LI [A10]:", "88"},
      {"Fan temperature [A11][A12]:", "42", "61"},
      {"General voltage [A13]:", "380"},
      {"Contact type of alarm relay [A14]:", "1  (NC)"},
      {"Fixed step number [A15]:", "7"},
      {"Fixed step type [A16]:", "0"},
      {"Anti-hunting threshold [A18]:", "0.93"},
      {"Threshold for Cosfi alarm [A19]:", "0.85"},
      {"Total working hours:", " "},  // its label holds a single blank
      {"Alarms", "Enabled", "Delay", "Steps Disconnection"},
      {"A.HU:", "1", "11", "min", "0"},
      {"A.LU:", "0", "22", "sec", "1"},
      {"A.HI:", "1", "33", "sec", "1"},
      {"A.LI:", "1", "44", "min", "0"},
      {"A.HC:", "0", "55", "min", "1"},
      {"A.LC:", "0", "66", "sec", "0"},
      {"A.Ot:", "1", "77", "min", "0"},
      {"A.tH:", "0", "99", "sec", "1"},
      {"A.CS:", "1", "120", "min", "1"},
  };
  const std::vector<std::vector<std::string>> lines(body, printed.end());
  // The counts are compared, then each line up to the shorter list, so a missing line still shows
  // where the sheets part.
  EXPECT_EQ(lines.size(), expected.size());
  for (size_t i = 0; i < std::min(lines.size(), expected.size()); ++i) {
    SCOPED_TRACE(expected[i].front());
    EXPECT_EQ(lines[i], expected[i]);
  }
}

TEST(ControllerSheet, PrintButtonPrintsOnePdfPage) {
  FormFixture f;
  f.WriteSettings();
  auto form = f.Make();
  // The dialogs accept the print dialog and answer the two input prompts in order. The run must
  // show no message, and the PDF must have exactly one page.
  f.dialogs.print_file = f.dir.filePath("sheet.pdf");
  f.dialogs.print_answers = {true};
  f.dialogs.input_answers = {"ACME", "PFC-12"};
  form->BOT_print->click();
  EXPECT_TRUE(f.dialogs.Messages().empty());
  EXPECT_EQ(PdfPageCount(f.dialogs.print_file), 1);
}

}  // namespace
