// The ".pfc" file: its lines by what the controller has, round trips through the pages,
// what a load reads, and the pages' defaults.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include "ChildProcess.h"
#include "Defaults.h"
#include "Dialogs.h"
#include "pfc/ControllerFile.h"
#include "pfc/ControllerPages.h"
#include "pfc/ControllerParameters.h"
#include "pfc/DesiredPowerFactor.h"
#include "pfc/FormFixture.h"

using namespace shared;

namespace capriven {
namespace {

// The fixture is itself the pages, so the file functions read and write the same editors the tests
// inspect, and each test gets a fresh temporary directory for its file.
class ControllerFile : public ::testing::Test, public ControllerPages {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    // Loads pass over disabled editors, so without this A01 would be read from the file and
    // WhatALoadReads could not show that it never is.
    editors[CE_A01]->setEnabled(false);  // as in the window
    // Points the file lines built by SetFileLines at the page editors and at the version and
    // checksum fields.
    files.editors = editors;
    files.version = widgets.TXT_version;
    files.checksum = widgets.TXT_checksum;
  }
  ParameterFileSetup Setup(const std::vector<ControllerFileLine>& lines) {
    ParameterFileSetup s{dialogs, marks, {}, {}, ".pfc", "configuration.pfc", "PFC configuration [*.pfc] (*.pfc)",
                         "Save", "Open", "File", "exist, replace?", "File exist", "save failed", "File Error",
                         "read failed"};
    SetFileLines(s, lines, files);
    // Answers with the fixture's desired text whatever index it is given, which is why every saved
    // file carries "CosfiDes=0.95".
    s.line_text = [this](size_t) { return desired; };
    return s;
  }
  void Show(const ControllerReply& reply) {
    const auto frame = reply.Frame();
    // Decodes a built reply as a received frame would be, and keeps the result in shown so Save
    // and Load choose lines for this controller's kvar mode, threshold and alarm.
    shown = *DecodeControllerParameters(frame.data(), frame.size());
    ShowParameterPages(shown, widgets, marks, [](int) { return QString(); });
  }
  bool Save() {
    // Queued before the call: the scripted file dialog hands this path to the save.
    dialogs.file_answers.push_back(Path());
    return SaveParameterFile(
        Setup(SavedFileLines(shown.kvar_mode, shown.cos_phi_threshold_present, shown.cos_phi_alarm_present)));
  }
  LoadOutcome Load() {
    dialogs.file_answers.push_back(Path());
    // The loaded lines depend only on threshold and alarm, so kvar-only lines such as A15 are read
    // even when the controller shows coefficients.
    return LoadParameterFile(Setup(LoadedFileLines(shown.cos_phi_threshold_present, shown.cos_phi_alarm_present)));
  }
  void WriteFile(const QByteArray& content) {
    QFile f(Path());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
  }
  QList<QByteArray> FileLines() {
    QFile f(Path());
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray all = f.readAll();
    EXPECT_TRUE(all.endsWith("\r\n"));
    // Splitting on '\n' keeps each '\r', so "A\r\nB\r\n" gives "A\r", "B\r" and a trailing empty
    // piece, which removeLast drops.
    QList<QByteArray> lines = all.split('\n');
    lines.removeLast();
    return lines;
  }
  void EmptyAll() {
    for (QWidget* w : editors) EmptyEditor(w);
    // Clearing the marks too means any mark seen after a load was set by that load.
    marks.ClearMarks();
  }
  QString Path() const { return dir.filePath("settings.pfc"); }

  QTemporaryDir dir;
  ScriptedDialogs dialogs;
  ControllerFileWidgets files;
  ControllerParameters shown;
  QString desired = "0.95";
};

TEST_F(ControllerFile, LinesFollowWhatTheControllerHasAndComeBackMarked) {
  struct Case {
    const char* name;
    ControllerReply reply;
    int lines;
  };
  const Case cases[] = {
      {"coefficients, no power-factor alarm", ControllerReply().Steps(12).U8(113, 0), 78},
      {"kvar, no power-factor alarm", ControllerReply().Steps(12).Kvar().U8(113, 0), 81},
      {"coefficients with the alarm", ControllerReply().Steps(12), 83},
      {"kvar with the alarm", ControllerReply().Kvar(), 86},  // 8 steps: the others empty
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EmptyAll();
    Show(c.reply);
    std::vector<QString> before;
    for (QWidget* w : editors) before.push_back(EditorText(w));
    ASSERT_TRUE(Save());
    const QList<QByteArray> lines = FileLines();
    EXPECT_EQ(lines.size(), c.lines);
    EXPECT_EQ(lines[0], "Version=12.3\r");
    EXPECT_EQ(lines.contains("P05t_012=L3\r"), shown.step_count == 12);
    EXPECT_TRUE(lines.contains("CosfiDes=0.95\r"));
    EXPECT_EQ(lines.contains("A15=2\r"), shown.kvar_mode);
    EXPECT_EQ(lines.contains("AL08_disc=0\r"), shown.cos_phi_alarm_present);

    EmptyAll();
    ASSERT_EQ(Load(), LoadOutcome::Loaded);
    for (size_t e = 0; e < CONTROLLER_EDITOR_COUNT; ++e) {
      SCOPED_TRACE(CONTROLLER_EDITORS[e].name);
      // A15, A16 and A18 are written only in kvar mode; A19 and the four editors of alarm row 8
      // only with the power-factor alarm.
      const bool in_file = (shown.kvar_mode || (e != CE_A15 && e != CE_A16 && e != CE_A18)) &&
                           (shown.cos_phi_alarm_present || (e != CE_A19 && e != CE_ENABLED0 + 8 &&
                                                            e != CE_DELAY0 + 8 && e != CE_UNIT0 + 8 &&
                                                            e != CE_DISCONNECT0 + 8));
      // Empty values are passed over; disabled editors (A01, steps not fitted) too.
      const bool has_value = !before[e].isEmpty() || qobject_cast<QCheckBox*>(editors[e]);
      // A04 is the address, which a load never takes from the file.
      const bool loaded = e != CE_A04 && in_file && has_value && editors[e]->isEnabled();
      EXPECT_EQ(marks.IsMarked(editors[e]), loaded);
      if (loaded) {
        EXPECT_EQ(EditorText(editors[e]), before[e]);
      }
    }
  }
}

TEST_F(ControllerFile, WhatALoadReads) {
  // Byte 113 at 0 drops both the threshold and the alarm, so AL08_disc and A19 in the file below
  // must be ignored.
  Show(ControllerReply().U8(113, 0));  // no power-factor threshold nor alarm
  // A value no file line sets, so a changed address would show.
  Combo(CE_A04)->setCurrentIndex(7);
  // "Checksum=1A12" contains the key "A12"; the file also gives "2" and "x" to test how check
  // boxes read.
  WriteFile("Version=1.00\r\nChecksum=1A12\r\nA12=7\r\nA04=5\r\nA01=1\r\nA15=3\r\nP05t_011=L2\r\n"
            "AL00_enabled=2\r\nAL01_enabled=x\r\nAL08_disc=1\r\nA19=0.90\r\n");
  ASSERT_EQ(Load(), LoadOutcome::Loaded);
  // A checksum holding a key's name does not hide that key.
  EXPECT_EQ(Combo(CE_A12)->currentIndex(), 7);
  EXPECT_TRUE(marks.IsMarked(editors[CE_A12]));
  // The address and the disabled A01 are never loaded.
  EXPECT_EQ(Combo(CE_A04)->currentIndex(), 7);
  EXPECT_FALSE(marks.IsMarked(editors[CE_A04]));
  EXPECT_FALSE(marks.IsMarked(editors[CE_A01]));
  // Hidden in coefficient mode, A15 is loaded and marked all the same.
  EXPECT_TRUE(editors[CE_A15]->isHidden());
  EXPECT_EQ(Combo(CE_A15)->currentIndex(), 3);
  EXPECT_TRUE(marks.IsMarked(editors[CE_A15]));
  EXPECT_EQ(StepType(11)->currentText(), "L2");
  // Any number but 0 ticks; a value without digits clears.
  EXPECT_TRUE(Check(CE_ENABLED0)->isChecked());
  // Set before reloading the same file, so that "x" visibly clears the box.
  Check(CE_ENABLED0 + 1)->setChecked(true);
  ASSERT_EQ((dialogs.file_answers.push_back(Path()),
             LoadParameterFile(Setup(LoadedFileLines(false, false)))), LoadOutcome::Loaded);
  EXPECT_FALSE(Check(CE_ENABLED0 + 1)->isChecked());
  EXPECT_TRUE(marks.IsMarked(editors[CE_ENABLED0 + 1]));
  // Row 8 and A19 only on a controller that has them.
  EXPECT_FALSE(Check(CE_DISCONNECT0 + 8)->isChecked());
  EXPECT_EQ(Text(CE_A19), "");
  // The default reply has both the threshold and the alarm, so the same file now reaches row 8.
  Show(ControllerReply());
  ASSERT_EQ((dialogs.file_answers.push_back(Path()), LoadParameterFile(Setup(LoadedFileLines(true, true)))),
            LoadOutcome::Loaded);
  EXPECT_TRUE(Check(CE_DISCONNECT0 + 8)->isChecked());
}

TEST(ControllerFileLines, CountByWhatTheControllerHas) {
  struct Case {
    bool kvar, threshold, alarm;
    size_t lines;
  };
  // From the 78 base lines, kvar adds 3, the threshold 1 and the alarm 4 more: 78 + 3 + 1 + 4 =
  // 86.
  for (const Case c : {Case{false, false, false, 78}, Case{true, false, false, 81}, Case{false, true, false, 79},
                       Case{true, true, false, 82}, Case{false, true, true, 83}, Case{true, true, true, 86}}) {
    SCOPED_TRACE(testing::Message() << c.kvar << c.threshold << c.alarm);
    EXPECT_EQ(ControllerFileLines(c.kvar, c.threshold, c.alarm).size(), c.lines);
  }
}

TEST(DesiredCosPhiInFiles, SignedTextBothWays) {
  // What the file and the sheet take: the labels as shown (the sign from the bar), or, once
  // they are blank, the last code the program knew; nothing when it never knew one.
  struct Known {
    const char* name;
    DesiredLabels shown;
    std::optional<int8_t> last_known;
    const char* file;  // nullptr: nothing known
    const char* sheet;
  };
  // When the labels are blank the sign comes from the code, not the flag: 93 with the flag set
  // gives "0.93 IND", and -95 with it clear gives "-0.95".
  const Known known[] = {
      {"shown inductive", {"0.95", "IND", false}, std::nullopt, "0.95", "0.95 IND"},
      {"shown capacitive", {"0.95", "   CAP", true}, std::nullopt, "-0.95", "0.95    CAP"},
      {"shown 1.00", {"1.00", "IND", false}, std::nullopt, "1.00", "1.00 IND"},
      {"shown wins over the last code", {"0.97", "IND", false}, int8_t{-95}, "0.97", "0.97 IND"},
      {"blank, inductive code", {"", "", true}, int8_t{93}, "0.93", "0.93 IND"},
      {"blank, capacitive code", {"", "", false}, int8_t{-95}, "-0.95", "0.95    CAP"},
      {"blank, code beyond the bar", {"", "", false}, int8_t{80}, "0.80", "0.80 IND"},
      {"blank, never known", {"", "", true}, std::nullopt, nullptr, nullptr},
  };
  for (const Known& k : known) {
    SCOPED_TRACE(k.name);
    const std::optional<DesiredLabels> d = KnownDesired(k.shown, k.last_known);
    ASSERT_EQ(d.has_value(), k.file != nullptr);
    if (!d) continue;
    EXPECT_EQ(DesiredFileText(*d), k.file);
    EXPECT_EQ(DesiredSheetText(*d), k.sheet);
  }
  // The bar position a value asks for, held at the bar's ends; nothing for no power factor.
  struct Case {
    const char* value;
    std::optional<int> position;
  };
  // Text after the leading number is ignored, as "0.90x" gives 10; the bar ends are 15 and -10, so
  // 0.80 is held at 15 and -0.80 at -10.
  for (const Case c :
       {Case{"0.95", 5}, Case{"-0.95", -5}, Case{" +1.00", 0}, Case{"0.90x", 10}, Case{"0.80", 15}, Case{"-0.80", -10},
        Case{"0", std::nullopt}, Case{"-", std::nullopt}, Case{"abc", std::nullopt}, Case{"1e5", 0},
        Case{"1.01", std::nullopt}, Case{"-1.5", std::nullopt}, Case{"inf", std::nullopt}}) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(DesiredCosPhiFromFile(c.value), c.position);
  }
}

// The window's own file actions, without a controller.
class ControllerFileWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    // Written before Make so the window starts from these settings.
    files.WriteSettings();
    form = files.Make();
  }
  QString Path() const { return files.dir.filePath("settings.pfc"); }
  void WriteFile(const QByteArray& content) {
    QFile f(Path());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
  }
  QByteArray ReadFile() {
    QFile f(Path());
    // A marker rather than empty bytes, so a vanished file cannot match an empty expectation.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }

  FormFiles<TFRM_powfactcont> files;
  std::unique_ptr<TFRM_powfactcont> form;
};

TEST_F(ControllerFileWindow, FullDiskKeepsTheOldFileAndSaysSo) {
  const QByteArray old = "P01=7\r\nCosfiDes=0.95\r\n";
  WriteFile(old);
  // The disk takes 64 bytes of the file's 700 or so.
  const int result = RunInChild(
      [&] {
        files.dialogs.file_answers = {Path()};
        files.dialogs.box_answers = {ANSWER_OK};  // replace
        form->BOT_save->click();
        const auto boxes = files.dialogs.Messages();
        return boxes.size() == 2 && boxes[1].caption == "File Error" &&
                       boxes[1].text.startsWith("Was not possible save parameters\n" + Path() + ": ")
                   ? 0
                   : 1;
      },
      64);
  EXPECT_EQ(result, 0);
  // The old content survives the failed save unchanged.
  EXPECT_EQ(ReadFile(), old);
}

TEST_F(ControllerFile, DefaultsMarkAndFillEachPageButLeaveTheAddress) {
  // 0x36 is binary 00110110, setting bits 1, 2, 4 and 5; the defaults must replace these with rows
  // 0, 3, 6 and 7.
  Show(ControllerReply().U8(44, 0x36));  // disconnection on rows 1, 2, 4, 5
  // Unmarked first, so the test can see that defaults do not mark the address.
  marks.Unmark(editors[CE_A04]);
  const QString address = Text(CE_A04);
  std::vector<Preset> presets;
  for (const auto& row : CONTROLLER_EDITORS) presets.push_back(row.preset);
  SetDefaults(marks, editors, presets);
  EXPECT_EQ(Text(CE_A04), address);
  EXPECT_FALSE(marks.IsMarked(editors[CE_A04]));
  EXPECT_TRUE(marks.IsMarked(editors[CE_A01]));  // disabled, marked all the same
  EXPECT_EQ(Text(CE_P03), "400");
  EXPECT_EQ(Step(12)->currentText(), "0");
  EXPECT_EQ(StepType(12)->currentText(), "3 Ph");
  EXPECT_EQ(Combo(CE_A05)->currentIndex(), 1);
  EXPECT_EQ(Text(CE_A09), "1");
  EXPECT_EQ(Text(CE_A12), "50");
  for (size_t r = 0; r < CONTROLLER_ALARM_ROWS; ++r) {
    SCOPED_TRACE(r);
    // All four editors of every alarm row are marked, row 8 included.
    for (size_t first : {CE_ENABLED0, CE_DELAY0, CE_UNIT0, CE_DISCONNECT0}) EXPECT_TRUE(marks.IsMarked(editors[first + r]));
    EXPECT_TRUE(Check(CE_ENABLED0 + r)->isChecked());
    EXPECT_EQ(Check(CE_DISCONNECT0 + r)->isChecked(), r == 0 || r == 3 || r == 6 || r == 7);
  }
  EXPECT_EQ(Text(CE_DELAY0 + 8), "60");
  EXPECT_EQ(Text(CE_UNIT0 + 0), "min");
  EXPECT_EQ(Text(CE_UNIT0 + 1), "sec");
}

}  // namespace
}  // namespace capriven
