// The ".pfc" file through the window: each shape of file that a controller's options give,
// loaded into a fresh window and saved back byte for byte; the desired power factor a file
// carries, as the simulated controller receives it.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

#include "FileBytes.h"
#include "BoxChecks.h"
#include "EditMarks.h"
#include "ReplyFrames.h"
#include "pfc/ControllerPages.h"
#include "pfc/FormFixture.h"

using namespace shared;

namespace {

using namespace capriven;

// What an editor shows: a check box as "1" or "0", any other its text.
std::string Shown(const QWidget* w) {
  if (auto* box = qobject_cast<const QCheckBox*>(w)) return box->isChecked() ? "1" : "0";
  return EditorText(w).toStdString();
}

enum Shape { COEFFICIENTS, COS_PHI_ALARM, KVAR_COS_PHI_ALARM, SHAPES };

struct ShapeCase {
  const char* file;
  int lines;
  ControllerReply reply;  // the controller whose options give this shape
};

// One editor after the load, in each shape; "-" marks an editor the file does not set.
struct EditorRow {
  const char* name;
  const char* shown[SHAPES];
};

// A01 and the address are never loaded: the reply's stay. The reply empties what a
// controller lacks (A19, row 8) and hides, without filling, what only kvar mode has.
const EditorRow EDITOR_ROWS[] = {
    {"TXT_p01", {"250", "250", "250"}},
    {"TXT_p02", {"2.35", "2.35", "2.35"}},
    {"TXT_p03", {"415", "415", "415"}},
    {"TXT_p04", {"45", "45", "45"}},
    {"COM_p05_1", {"3", "3", "1.25"}},
    {"COM_p05_2", {"5", "5", "2.50"}},
    {"COM_p05_3", {"7", "7", "3.75"}},
    {"COM_p05_4", {"9", "9", "5.00"}},
    {"COM_p05_5", {"11", "11", "6.25"}},
    {"COM_p05_6", {"13", "13", "7.50"}},
    {"COM_p05_7", {"15", "15", "10.00"}},
    {"COM_p05_8", {"16", "16", "12.50"}},
    {"COM_p05_9", {"14", "14", "15.00"}},
    {"COM_p05_10", {"12", "12", "20.00"}},
    {"COM_p05_11", {"10", "10", "25.00"}},
    {"COM_p05_12", {"FAN", "FAN", "FAN"}},
    {"COM_p05t_1", {"L1", "L1", "L1"}},
    {"COM_p05t_2", {"L2", "L2", "L2"}},
    {"COM_p05t_3", {"L3", "L3", "L3"}},
    {"COM_p05t_4", {"3 Ph", "3 Ph", "3 Ph"}},
    {"COM_p05t_5", {"L3", "L3", "L3"}},
    {"COM_p05t_6", {"L2", "L2", "L2"}},
    {"COM_p05t_7", {"L1", "L1", "L1"}},
    {"COM_p05t_8", {"3 Ph", "3 Ph", "3 Ph"}},
    {"COM_p05t_9", {"L2", "L2", "L2"}},
    {"COM_p05t_10", {"L1", "L1", "L1"}},
    {"COM_p05t_11", {"L3", "L3", "L3"}},
    {"COM_p05t_12", {"L2", "L2", "L2"}},
    {"TXT_sens", {"47", "47", "47"}},
    {"COM_a01", {"Single-phase", "Single-phase", "Single-phase"}},
    {"COM_a02", {"Inverse", "Inverse", "Inverse"}},
    {"COM_a03", {"60 Hz", "60 Hz", "60 Hz"}},
    {"COM_a04", {"23", "23", "23"}},
    {"COM_a05", {"Enabled", "Enabled", "Enabled"}},
    {"COM_a06", {"°F", "°F", "°F"}},
    {"COM_a07", {"127", "127", "127"}},
    {"COM_a08", {"17", "17", "17"}},
    {"COM_a09", {"7", "7", "7"}},
    {"COM_a10", {"88", "88", "88"}},
    {"COM_a11", {"42", "42", "42"}},
    {"COM_a12", {"61", "61", "61"}},
    {"COM_a13", {"380", "380", "380"}},
    {"COM_a14", {"1  (NC)", "1  (NC)", "1  (NC)"}},
    {"COM_a15", {"-", "-", "7"}},
    {"COM_a16", {"-", "-", "0"}},
    {"COM_a18", {"-", "-", "0.93"}},
    {"COM_a19", {"", "0.85", "0.85"}},
    {"CHK_abilA0", {"1", "1", "1"}},
    {"CHK_abilA1", {"0", "0", "0"}},
    {"CHK_abilA2", {"1", "1", "1"}},
    {"CHK_abilA3", {"1", "1", "1"}},
    {"CHK_abilA4", {"0", "0", "0"}},
    {"CHK_abilA5", {"0", "0", "0"}},
    {"CHK_abilA6", {"1", "1", "1"}},
    {"CHK_abilA7", {"0", "0", "0"}},
    {"CHK_abilA8", {"0", "1", "1"}},
    {"COM_delayA0", {"11", "11", "11"}},
    {"COM_delayA1", {"22", "22", "22"}},
    {"COM_delayA2", {"33", "33", "33"}},
    {"COM_delayA3", {"44", "44", "44"}},
    {"COM_delayA4", {"55", "55", "55"}},
    {"COM_delayA5", {"66", "66", "66"}},
    {"COM_delayA6", {"77", "77", "77"}},
    {"COM_delayA7", {"99", "99", "99"}},
    {"COM_delayA8", {"", "120", "120"}},
    {"COM_secminA0", {"min", "min", "min"}},
    {"COM_secminA1", {"sec", "sec", "sec"}},
    {"COM_secminA2", {"sec", "sec", "sec"}},
    {"COM_secminA3", {"min", "min", "min"}},
    {"COM_secminA4", {"min", "min", "min"}},
    {"COM_secminA5", {"sec", "sec", "sec"}},
    {"COM_secminA6", {"min", "min", "min"}},
    {"COM_secminA7", {"sec", "sec", "sec"}},
    {"COM_secminA8", {"-", "min", "min"}},
    {"CHK_discA0", {"0", "0", "0"}},
    {"CHK_discA1", {"1", "1", "1"}},
    {"CHK_discA2", {"1", "1", "1"}},
    {"CHK_discA3", {"0", "0", "0"}},
    {"CHK_discA4", {"1", "1", "1"}},
    {"CHK_discA5", {"0", "0", "0"}},
    {"CHK_discA6", {"0", "0", "0"}},
    {"CHK_discA7", {"1", "1", "1"}},
    {"CHK_discA8", {"0", "1", "1"}},
};

// Loaded (and so marked) in each shape: everything in the file but A01, the address and
// the rows the controller lacks.
bool LoadedIn(const std::string& name, Shape shape) {
  if (name == "COM_a01" || name == "COM_a04") return false;
  if (name == "COM_a15" || name == "COM_a16" || name == "COM_a18") return shape == KVAR_COS_PHI_ALARM;
  if (name == "COM_a19" || (name.back() == '8' && name.find('A') != std::string::npos)) return shape != COEFFICIENTS;
  return true;
}

TEST(ControllerFileForm, EachShapeLoadsIntoEveryEditorAndSavesBackByteForByte) {
  // Twelve steps, firmware 41.7 with checksum 5AC3, single-phase, address 23.
  const auto controller = [] {
    return ControllerReply().Steps(12).U8(48, '4').U8(49, '1').U8(50, '7').U16(51, 0x5AC3).U8(24, 1).U8(27, 23);
  };
  const ShapeCase shapes[SHAPES] = {
      {"coefficients.pfc", 78, controller().U8(113, 0)},
      {"coefficients-cosphi-alarm.pfc", 83, controller().U8(113, 60)},
      {"kvar-cosphi-alarm.pfc", 86, controller().U8(113, 60).Kvar()},
  };
  const struct {
    const char* text;
    int position;
  } desired[SHAPES] = {{"0.97", 3}, {"0.93", -7}, {"0.91", 9}};

  for (int s = 0; s < SHAPES; ++s) {
    const ShapeCase& shape = shapes[s];
    SCOPED_TRACE(shape.file);
    FormFixture files;
    files.WriteSettings();
    auto form = files.Make();
    form->Timer1->stop();  // the reply below is the only one
    PutFrame(form->exchange, shape.reply.Frame());
    form->ShowParameters();

    const QString fixture = QStringLiteral(TEST_DATA_DIR "/") + shape.file;
    const QByteArray content = ReadFile(fixture);
    ASSERT_EQ(content.count("\r\n"), shape.lines);
    files.dialogs.file_answers = {fixture};
    form->BOT_load->click();
    EXPECT_TRUE(files.dialogs.Messages().empty());

    for (const EditorRow& row : EDITOR_ROWS) {
      SCOPED_TRACE(row.name);
      const auto* editor = form->findChild<QWidget*>(QString::fromLatin1(row.name));
      ASSERT_TRUE(editor);
      const bool loaded = LoadedIn(row.name, static_cast<Shape>(s));
      if (std::strcmp(row.shown[s], "-") != 0) {
        EXPECT_EQ(Shown(editor), row.shown[s]);
      }
      EXPECT_EQ(form->edit_marks.IsMarked(editor), loaded);
    }
    EXPECT_EQ(form->LAB_cosfides->text().toStdString(), desired[s].text);
    EXPECT_EQ(form->TRK_cosfides->value(), desired[s].position);

    const QString saved = files.dir.filePath("saved");
    files.dialogs.file_answers = {saved};
    form->BOT_save->click();
    EXPECT_EQ(ReadFile(saved + ".pfc").toStdString(), content.toStdString());
    form->close();
  }
}

// A "CosfiDes" line loaded on the File page, which polls the parameters alone, so no
// status reply moves the bar behind the load.
class DesiredCosPhiLoad : public SimFormFixture {
 protected:
  void SetUp() override {
    SimFormFixture::SetUp();
    SetPage(PAGE_FILES);
    ASSERT_TRUE(PumpUntil([&] { return !form->TXT_p01->text().isEmpty(); }));
  }
  // The desired-power-factor codes the controller received (command 30, write, index 1).
  std::vector<int> DesiredCodes() const {
    std::vector<int> codes;
    for (const SimFrame& f : sim->Frames())
      if (f.payload.size() == 4 && f.payload[0] == 30 && f.payload[1] == 0 && f.payload[2] == 1)
        codes.push_back(static_cast<int8_t>(f.payload[3]));
    return codes;
  }
  // The bar at 3 (0.97 inductive), sent, and nothing else waiting to go out.
  void StartAtThree() {
    sim->ClearFrames();
    if (form->TRK_cosfides->value() != 3) {
      form->TRK_cosfides->setValue(3);
      ASSERT_TRUE(PumpUntil([&] { return DesiredCodes() == std::vector<int>{97}; }));
      sim->ClearFrames();
    }
    ASSERT_EQ(form->cos_phi_send_pending, 0);
    ASSERT_EQ(form->LAB_cosfides->text().toStdString(), "0.97");
  }
};

TEST_F(DesiredCosPhiLoad, HeldAtTheBarsEndsAndSentUnlessNoPowerFactor) {
  struct Row {
    const char* value;
    int position;  // 3: left where it was
    const char* shown;
    const char* zone;
    std::optional<int> code;  // on the wire
    bool refused;
  };
  const Row rows[] = {
      {"0.95", 5, "0.95", "IND", 95, false},
      {"-0.95", -5, "0.95", "   CAP", -95, false},
      {"1.00", 0, "1.00", "IND", 100, false},
      {"0.97", 3, "0.97", "IND", 97, false},  // the bar stays, the value is sent all the same
      {"0.80", 15, "0.85", "IND", 85, false},
      {"-0.80", -10, "0.90", "   CAP", -90, false},
      {"1.5", 3, "0.97", "IND", std::nullopt, true},
      {"50", 3, "0.97", "IND", std::nullopt, true},
      {"0", 3, "0.97", "IND", std::nullopt, true},
      {"abc", 3, "0.97", "IND", std::nullopt, true},
      {"99999999999999999999", 3, "0.97", "IND", std::nullopt, true},
      {"", 3, "0.97", "IND", std::nullopt, false},
  };
  const QString path = files.dir.filePath("desired.pfc");
  for (const Row& r : rows) {
    SCOPED_TRACE(r.value);
    StartAtThree();
    if (HasFatalFailure()) return;
    form->edit_marks.ClearMarks();
    dialogs.calls.clear();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QByteArray("P01=7\r\nCosfiDes=") + r.value + "\r\n");
    file.close();
    dialogs.file_answers = {path};
    form->BOT_load->click();

    // The rest of the file is loaded whatever the desired power factor.
    EXPECT_EQ(form->TXT_p01->text().toStdString(), "7");
    EXPECT_TRUE(form->edit_marks.IsMarked(form->TXT_p01));
    EXPECT_EQ(form->TRK_cosfides->value(), r.position);
    EXPECT_EQ(form->LAB_cosfides->text().toStdString(), r.shown);
    EXPECT_EQ(form->LAB_cosfideszone->text().toStdString(), r.zone);
    std::vector<Box> boxes;
    if (r.refused) {
      boxes.push_back({"File Error",
                       QStringLiteral("Data not acceptable on one or more parameters\nCosfiDes=") + r.value,
                       BOX_OKCANCEL});
    }
    EXPECT_EQ(BoxesShown(dialogs), boxes);
    if (r.code) {
      ASSERT_TRUE(PumpUntil([&] { return !DesiredCodes().empty(); }));
      EXPECT_EQ(DesiredCodes(), std::vector<int>{*r.code});
    } else {
      EXPECT_EQ(form->cos_phi_send_pending, 0);
      // A send would go out on the second tick, ahead of the third tick's poll.
      ASSERT_TRUE(PumpFrames(4));
      EXPECT_TRUE(DesiredCodes().empty());
    }
  }
}

}  // namespace
