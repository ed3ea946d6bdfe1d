// The File page's parameter file and the pages' "Set to default", through the window.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "FileBytes.h"
#include "ChildProcess.h"
#include "EditMarks.h"
#include "meter/FormFixture.h"
#include "meter/ParameterTable.h"

using namespace shared;
using namespace ampolux;

namespace {

// The file that both "Set to default" buttons followed by a save give, before the meter
// has reported its firmware: 42 lines, CR LF.
const QString DEFAULTS_FIXTURE = QStringLiteral(TEST_DATA_DIR "/defaults.emc");

// Snapshots every parameter editor in ParameterEditors() order, so two snapshots line up index by
// index, as the loop using METER_EDITORS[i] relies on.
std::vector<EditorState> Shown(TFRM_multimeter& form) {
  std::vector<EditorState> s;
  for (QWidget* w : form.ParameterEditors()) s.push_back(SaveEditor(w));
  return s;
}

// True only when each editor's mark equals marked; it returns at the first mismatch, and an empty
// editor list gives true.
bool AllMarked(TFRM_multimeter& form, bool marked) {
  for (QWidget* w : form.ParameterEditors())
    if (form.edit_marks.IsMarked(w) != marked) return false;
  return true;
}

// "Set to default" on the page marks only that page's editors, while the all-pages button marks
// every editor. A save then writes exactly the fixture bytes, and loading after a clear brings
// back the same text and item in every editor, all marked.
TEST(ParameterFileForm, DefaultsSaveToTheFixtureAndLoadBackMarked) {
  FormFixture f;
  f.WriteSettings();
  auto form = f.Make();
  form->BOT_defaultpar->click();
  EXPECT_TRUE(form->edit_marks.IsMarked(form->COM_a06));
  EXPECT_FALSE(form->edit_marks.IsMarked(form->COM_valall0));  // only the page's own editors
  form->BOT_defaultall->click();
  EXPECT_TRUE(AllMarked(*form, true));
  EXPECT_EQ(form->COM_a05->currentText(), "1");
  EXPECT_EQ(form->COM_valall5->currentText(), "0.90");
  EXPECT_TRUE(f.dialogs.calls.empty());  // no box, no request

  // The answer has no extension and the save adds ".emc", which is why the read below appends it
  // while the load is given the full name.
  const QString path = f.dir.filePath("defaults");
  f.dialogs.file_answers = {path};
  form->BOT_save->click();
  const QByteArray saved = ReadFile(path + ".emc");
  EXPECT_EQ(saved, ReadFile(DEFAULTS_FIXTURE));
  EXPECT_EQ(saved.count("\r\n"), 42);
  ASSERT_EQ(f.dialogs.calls.size(), 1u);
  EXPECT_EQ(f.dialogs.calls[0].caption, "Save all parameters to file");

  const std::vector<EditorState> defaults = Shown(*form);
  // Clearing drops every mark, as checked next, so the marks seen after the load can only come
  // from the load itself.
  form->ClearDeviceData();
  EXPECT_TRUE(AllMarked(*form, false));
  f.dialogs.file_answers = {path + ".emc"};
  form->BOT_load->click();
  EXPECT_TRUE(AllMarked(*form, true));
  const std::vector<EditorState> loaded = Shown(*form);
  for (size_t i = 0; i < loaded.size(); ++i) {
    SCOPED_TRACE(METER_EDITORS[i].name);
    EXPECT_EQ(loaded[i].text, defaults[i].text);
    EXPECT_EQ(loaded[i].item, defaults[i].item);
  }
  EXPECT_TRUE(f.dialogs.Messages().empty());
}

// A save that fails partway must leave the earlier file intact, leave no other file beside it, and
// show an error box naming the path.
TEST(ParameterFileForm, FullDiskKeepsTheOldFileAndSaysSo) {
  FormFixture f;
  f.WriteSettings();
  auto form = f.Make();
  form->BOT_defaultall->click();
  const QString path = f.dir.filePath("old.emc");
  // This content differs from the defaults, so any partial overwrite would show in the final
  // comparison.
  const QByteArray old = "P01=7\r\nA05=3\r\n";
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(old);
  }
  // The disk takes 64 bytes of the file's 600 or so.
  const int result = RunInChild(
      [&] {
        // The lambda runs through RunInChild and reports only through its return value, 0 when the
        // boxes are as expected.
        f.dialogs.file_answers = {path};
        // The first box asks whether to replace the existing file and gets OK; the error box is
        // therefore the second one.
        f.dialogs.box_answers = {ANSWER_OK};  // replace
        form->BOT_save->click();
        const auto boxes = f.dialogs.Messages();
        return boxes.size() == 2 && boxes[1].caption == "File Error" &&
                       boxes[1].text.startsWith("Was not possible save parameters\n" + path + ": ")
                   ? 0
                   : 1;
      },
      64);
  EXPECT_EQ(result, 0);
  // Checked in this process after the child has finished, against the bytes written before it.
  EXPECT_EQ(ReadFile(path), old);
  // The pattern with Hidden also catches hidden or suffixed leftovers such as a partial copy, so
  // only old.emc may remain.
  EXPECT_EQ(QDir(f.dir.path()).entryList({"*.emc*"}, QDir::Files | QDir::Hidden), QStringList{"old.emc"});
}

// The fixture loaded into a window that has never seen a meter: every editor shows the
// value of its own line, marked for sending.
TEST(ParameterFileForm, DefaultsFixtureLoadsIntoEveryEditor) {
  FormFixture f;
  f.WriteSettings();
  auto form = f.Make();
  f.dialogs.file_answers = {DEFAULTS_FIXTURE};
  form->BOT_load->click();
  EXPECT_TRUE(f.dialogs.Messages().empty());
  struct Row {
    const char* editor;
    const char* shown;
  };
  // One row per editor, giving its object name and the text the fixture should put in it.
  const Row rows[] = {
      {"TXT_p01", "5"},           {"TXT_p02", "1"},           {"TXT_p03", "90"},          {"TXT_p04", "4"},
      {"COM_a01", "Tree-phase"},  {"COM_a02", "400"},         {"COM_a03A", "Direct"},     {"COM_a03B", "Direct"},
      {"COM_a03C", "Direct"},     {"COM_a04", "50 Hz"},       {"COM_a05", "1"},           {"COM_a06", "°C"},
      {"COM_valall0", "110"},     {"COM_valall1", "95"},      {"TXT_valall2", "100"},     {"COM_valall3", "60"},
      {"COM_valall4", "120"},     {"COM_valall5", "0.90"},    {"COM_valall6", "5"},       {"COM_delayA0", "10"},
      {"COM_delayA1", "10"},      {"COM_delayA2", "10"},      {"COM_delayA3", "10"},      {"COM_delayA4", "10"},
      {"COM_delayA5", "10"},      {"COM_delayA6", "10"},      {"COM_secminA0", "sec"},    {"COM_secminA1", "sec"},
      {"COM_secminA2", "sec"},    {"COM_secminA3", "sec"},    {"COM_secminA4", "sec"},    {"COM_secminA5", "sec"},
      {"COM_secminA6", "sec"},    {"COM_rele0", "1"},         {"COM_rele1", "1"},         {"COM_rele2", "1"},
      {"COM_rele3", "1"},         {"COM_rele4", "1"},         {"COM_rele5", "1"},         {"COM_rele6", "1"},
  };
  // The table must cover all METER_EDITOR_COUNT editors, so no editor escapes the check.
  ASSERT_EQ(std::size(rows), METER_EDITOR_COUNT);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.editor);
    // Looked up by object name; the ASSERT ends this test if a name does not exist.
    QWidget* w = form->findChild<QWidget*>(r.editor);
    ASSERT_TRUE(w);
    EXPECT_EQ(EditorText(w), QString::fromUtf8(r.shown));
    EXPECT_TRUE(form->edit_marks.IsMarked(w));
  }
}

class ParameterFileSim : public SimFormFixture {
 protected:
  // Pumps until one editor from each page shows a value, meaning both pages have been read from
  // the simulated meter.
  bool PagesFilled() {
    return PumpUntil([&] { return !form->TXT_p02->text().isEmpty() && !form->COM_valall0->currentText().isEmpty(); });
  }
  // Treats frames whose second byte is 0 as writes, so {20, 0, 34, 0, 20} counts; payloads of one
  // byte or fewer are skipped so index 1 stays in range.
  std::vector<std::vector<uint8_t>> Writes() const {
    std::vector<std::vector<uint8_t>> w;
    for (const SimFrame& f : sim->Frames())
      if (f.payload.size() > 1 && f.payload[1] == 0) w.push_back(f.payload);
    return w;
  }
};

TEST_F(ParameterFileSim, LoadAndSendPutsTheFileBackOnTheMeter) {
  SetPage(PAGE_PARAMETERS);
  ASSERT_TRUE(PagesFilled());
  const QString path = files.dir.filePath("meter.emc");
  dialogs.file_answers = {path};
  form->BOT_save->click();
  const QByteArray saved = ReadFile(path);
  // The meter's own values appear here, with two decimals and a Version line, unlike the defaults
  // fixture.
  ASSERT_TRUE(saved.contains("P02=1.00\r\n")) << saved.toStdString();
  ASSERT_TRUE(saved.contains("AL00_enabled=115\r\n")) << saved.toStdString();
  ASSERT_TRUE(saved.contains("Version=01.5\r\n")) << saved.toStdString();

  // The meter's settings change...
  form->TXT_p02->setText("2.50");
  // setText alone does not mark the editor; the mark is what makes the send include it.
  form->edit_marks.Mark(form->TXT_p02);
  form->BOT_senddevice->click();
  form->COM_valall0->setEditText("120");
  form->edit_marks.Mark(form->COM_valall0);
  form->BOT_senddeviceall->click();
  // Waits for the re-read from the meter to show both changed values before the file is loaded.
  ASSERT_TRUE(PumpUntil([&] { return form->TXT_p02->text() == "2.50" && form->COM_valall0->currentText() == "120"; }));

  // ...and the file puts them back, every editor sent.
  sim->ClearFrames();
  dialogs.file_answers = {path};
  form->BOT_loadsend->click();
  const auto writes = Writes();
  // With 40 editors this expects 42 write frames.
  EXPECT_EQ(writes.size(), METER_EDITOR_COUNT + 2);  // 40 writes, a store after each page
  EXPECT_TRUE(dialogs.Messages().empty());
  // After a send that fully succeeds, no editor is left marked.
  EXPECT_TRUE(AllMarked(*form, false));
  ASSERT_TRUE(PumpUntil([&] { return form->TXT_p02->text() == "1.00" && form->COM_valall0->currentText() == "115"; }));
  dialogs.file_answers = {files.dir.filePath("again.emc")};
  form->BOT_save->click();
  // Saving again after the reload must give a byte-identical file, closing the round trip.
  EXPECT_EQ(ReadFile(files.dir.filePath("again.emc")), saved);
}

TEST_F(ParameterFileSim, LoadAndSendKeepsWhatCouldNotBeSentMarked) {
  SetPage(PAGE_PARAMETERS);
  ASSERT_TRUE(PagesFilled());
  const QString path = files.dir.filePath("bad.emc");
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("P03=20\r\nA05=150\r\n");  // no address 151: the list has nothing to choose
  }
  sim->ClearFrames();
  dialogs.file_answers = {path};
  form->BOT_loadsend->click();
  // The 20 from P03 ends the first frame, and A05 adds no frame carrying its value.
  EXPECT_EQ(Writes(), (std::vector<std::vector<uint8_t>>{{20, 0, 34, 0, 20}, {20, 0, 200, 0}}));
  ASSERT_EQ(dialogs.Messages().size(), 1u);
  EXPECT_EQ(dialogs.Messages()[0].text, "Data not acceptable on one or more parameters");
  EXPECT_TRUE(form->edit_marks.IsMarked(form->COM_a05));
  // -1 because no item matches 150, so nothing is selected.
  EXPECT_EQ(form->COM_a05->currentIndex(), -1);
  EXPECT_FALSE(form->edit_marks.IsMarked(form->TXT_p03));
  ASSERT_TRUE(PumpUntil([&] { return form->TXT_p03->text() == "20"; }));
  EXPECT_EQ(form->COM_a05->currentIndex(), -1);  // the re-read leaves the marked editor alone
}

// A missing file stops load-and-send before any write, even for an editor that was already marked.
TEST_F(ParameterFileSim, UnreadableFileSendsNothingNotEvenEarlierEdits) {
  SetPage(PAGE_PARAMETERS);
  ASSERT_TRUE(PagesFilled());
  form->TXT_p03->setText("30");
  form->edit_marks.Mark(form->TXT_p03);
  sim->ClearFrames();
  dialogs.file_answers = {files.dir.filePath("missing.emc")};
  form->BOT_loadsend->click();
  ASSERT_EQ(dialogs.Messages().size(), 1u);
  EXPECT_EQ(dialogs.Messages()[0].caption, "File Error");
  EXPECT_TRUE(dialogs.Messages()[0].text.startsWith("Was not possible read parameters\n"));
  // Waiting for two more frames gives any write sent before them time to show up in Writes.
  ASSERT_TRUE(PumpFrames(2));  // polls after it: anything it sent has arrived
  EXPECT_TRUE(Writes().empty());
  // The earlier edit keeps both its text and its mark.
  EXPECT_EQ(form->TXT_p03->text(), "30");
  EXPECT_TRUE(form->edit_marks.IsMarked(form->TXT_p03));
}

TEST_F(ParameterFileSim, DefaultsSurviveASilentMeter) {
  SetPage(PAGE_ALARMS);
  ASSERT_TRUE(PagesFilled());
  // The -1 keeps the meter silent for every following frame, so all later polls fail.
  sim->InjectFault(SimFault::Silence, -1);
  form->BOT_defaultall->click();
  // A failed poll empties the shown data (the other page's editors among them), but not
  // the marked defaults.
  ASSERT_TRUE(PumpUntil([&] { return form->TXT_p02->text().isEmpty(); }));
  // These are the default values, the same ones the fixture table lists for these editors.
  EXPECT_EQ(form->COM_valall0->currentText(), "110");
  EXPECT_EQ(form->COM_rele6->currentText(), "1");
  EXPECT_EQ(form->COM_secminA3->currentText(), "sec");
  EXPECT_TRUE(form->edit_marks.IsMarked(form->COM_secminA3));
}

}  // namespace
