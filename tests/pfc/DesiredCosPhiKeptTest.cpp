// What the user saves or prints holds the desired power factor the program knows, not what a
// cleared label shows: after an operation blanks the Status page (ClearDeviceData, a lost
// reply) the File page, which polls the parameters alone, still saves and prints the value
// the controller's status reply or the user's bar last gave.
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "FileBytes.h"
#include "ParameterSheet.h"
#include "RecordingCanvas.h"
#include "pfc/FormFixture.h"

using namespace shared;
using namespace capriven;

namespace {

// The file's "CosfiDes=" line, without its line end.
std::string DesiredLine(const QByteArray& file) {
  for (const QByteArray& line : file.split('\n'))
    if (line.startsWith("CosfiDes=")) return line.trimmed().toStdString();
  return "(no CosfiDes line)";
}

// The texts the printed sheet draws on the line of "Desired power factor:".
std::vector<std::string> SheetDesiredRow(TFRM_powfactcont& form) {
  RecordingCanvas canvas(4960, 7016);  // A4 at 600 dots per inch
  if (!DrawParameterSheet(canvas, form.ControllerSheetContent(), "ACME", "PFC 12")) return {"(not drawn)"};
  const RecordingCanvas::Call* label = nullptr;
  for (const RecordingCanvas::Call& c : canvas.calls)
    if (c.kind == RecordingCanvas::Call::Kind::Text && c.text == "Desired power factor:") label = &c;
  if (!label) return {"(no row)"};
  std::vector<std::string> row;
  for (const RecordingCanvas::Call& c : canvas.calls)
    if (c.kind == RecordingCanvas::Call::Kind::Text && c.y1 == label->y1) row.push_back(c.text.toStdString());
  return row;
}

// Two controllers on the bus, so that another one can be chosen.
class DesiredCosPhiKept : public SimFormFixture {
 protected:
  DesiredCosPhiKept() { addresses = {1, 2}; }

  // A fresh program on the same bus.
  void Restart() {
    CloseForm();
    ASSERT_TRUE(WriteSettingsFile(files.settings_path, configuration, Com1Line(*sim)));
    form = files.Make(args, false);
    form->bus_profile.probe_timeout = probe_timeout;
    form->FormCreate();
  }
  bool ParametersShown() {
    return PumpUntil([&] { return !form->TXT_p01->text().isEmpty(); });
  }
};

TEST_F(DesiredCosPhiKept, SaveLoadAndSheetAfterTheLabelIsCleared) {
  enum class Known { Status, UserMove, Never };
  struct Row {
    const char* name;
    const char* controller_code;  // the simulated controller's desired code
    const char* shown;            // what its status reply shows, before the clear
    Known known;                  // how the program came to know it
    int user_position;            // Known::UserMove: where the user puts the bar
    std::function<void()> clear;  // what blanks the label, on the File page
    const char* file_line;
    std::vector<std::string> sheet_row;
    int loaded_position;  // the bar after loading the saved file (it stood at 12 before)
  };
  const auto read = [&] { form->BOT_readpar->click(); };
  const auto send = [&] {
    form->edit_marks.Mark(form->TXT_p04);  // its own value, written back
    form->BOT_senddevice->click();
  };
  const auto manual_steps = [&] { form->BOT_senddeviceman->click(); };
  const auto lost_reply = [&] {
    sim->InjectFault(SimFault::Silence, 1);
    ASSERT_TRUE(PumpUntil([&] { return form->LAB_cosfides->text().isEmpty(); }));
  };
  const auto other_controller = [&] { form->BOT_dev2->click(); };
  const Row rows[] = {
      {"status 0.93, Read", "93", "0.93", Known::Status, 0, read, "CosfiDes=0.93",
       {"Desired power factor:", "0.93 IND"}, 7},
      {"status capacitive 0.95, Send to device", "-95", "0.95", Known::Status, 0, send, "CosfiDes=-0.95",
       {"Desired power factor:", "0.95    CAP"}, -5},
      {"status 0.93, lost reply", "93", "0.93", Known::Status, 0, lost_reply, "CosfiDes=0.93",
       {"Desired power factor:", "0.93 IND"}, 7},
      {"status capacitive 0.95, lost reply", "-95", "0.95", Known::Status, 0, lost_reply, "CosfiDes=-0.95",
       {"Desired power factor:", "0.95    CAP"}, -5},
      {"status capacitive 0.95, manual steps sent", "-95", "0.95", Known::Status, 0, manual_steps, "CosfiDes=-0.95",
       {"Desired power factor:", "0.95    CAP"}, -5},
      {"no status reply, the user's capacitive 0.93, Read", "95", "", Known::UserMove, -7, read, "CosfiDes=-0.93",
       {"Desired power factor:", "0.93    CAP"}, -7},
      {"no status reply ever, Read", "93", "", Known::Never, 0, read, "CosfiDes=", {"Desired power factor:"}, 12},
      {"status 0.93, another controller chosen", "93", "0.93", Known::Status, 0, other_controller, "CosfiDes=",
       {"Desired power factor:"}, 12},
  };
  int n = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    ASSERT_TRUE(model->SetOption("desired", r.controller_code));
    if (r.known == Known::Status) {
      sim->SetHandler(10, nullptr);
    } else {
      // A controller that never answers a status request.
      sim->SetHandler(10, [](uint8_t, const std::vector<uint8_t>&) { return std::optional<std::vector<uint8_t>>(); });
    }
    Restart();
    if (HasFatalFailure()) return;
    if (r.known == Known::Status) {
      ASSERT_TRUE(PumpUntil([&] { return form->LAB_cosfides->text() == r.shown; }));
    }
    SetPage(PAGE_FILES);
    if (r.known == Known::UserMove) form->TRK_cosfides->setValue(r.user_position);
    ASSERT_TRUE(ParametersShown());

    r.clear();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(ParametersShown());
    // The label stays blank: the File page polls no status.
    EXPECT_EQ(form->LAB_cosfides->text().toStdString(), "");
    EXPECT_EQ(form->LAB_cosfideszone->text().toStdString(), "");

    const QString saved = files.dir.filePath(QStringLiteral("row%1").arg(n++));
    dialogs.file_answers = {saved};
    form->BOT_save->click();
    EXPECT_EQ(DesiredLine(ReadFile(saved + ".pfc")), r.file_line);
    EXPECT_EQ(SheetDesiredRow(*form), r.sheet_row);
    EXPECT_EQ(form->LAB_cosfides->text().toStdString(), "");

    form->TRK_cosfides->setValue(12);
    dialogs.file_answers = {saved + ".pfc"};
    form->BOT_load->click();
    EXPECT_EQ(form->TRK_cosfides->value(), r.loaded_position);
  }
}

}  // namespace
