// Parameter files: the line format, the key lookup and load plan, the save name and the
// file actions against real files.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QWidget>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "BoxChecks.h"
#include "ChildProcess.h"
#include "Defaults.h"
#include "Dialogs.h"
#include "EditMarks.h"
#include "ParameterFile.h"

using namespace shared;

namespace {

// A small program's lines: every written and read form once.
const std::vector<FileLine> LINES = {
    {"Version", FileForm::Text, FileForm::None},  // 0
    {"Checksum", FileForm::Text, FileForm::None}, // 1
    {"P01", FileForm::Text, FileForm::Text},      // 2
    {"A01", FileForm::Index, FileForm::Index},    // 3
    {"A05", FileForm::Index, FileForm::Index},    // 4
    {"AL00_secmin", FileForm::Unit, FileForm::Unit},  // 5
    {"AL00_relay", FileForm::Text, FileForm::Index},  // 6
    {"AL00_disc", FileForm::Check, FileForm::Check},  // 7
};

// Returns the value that the plan sets on the given line, or nothing when the plan has no step for
// that line.
std::optional<EditorValue> StepFor(const LoadPlan& plan, size_t line) {
  for (const LoadStep& s : plan.steps)
    if (s.line == line) return s.value;
  return std::nullopt;
}

// As the expected output shows, each state is the text, the chosen entry and the check state.
// Index form writes the entry, so "Tree-phase" with entry −1 writes "-1". Unit form writes "min",
// a ticked check writes 1, and 23 characters keep their first 19. Every line ends in CR LF.
TEST(ParameterFileFormat, WritesEachFormAsOneCrLfLine) {
  const std::vector<EditorState> values = {
      {"1.07", -1, false},
      {"A01F", -1, false},
      {"12345678901234567890123", -1, false},  // cut to 19 characters
      {"Tree-phase", -1, false},               // index form: the entry, not the text
      {"", 6, false},
      {"min", 1, false},
      {"2", 2, false},
      {"", -1, true},
  };
  EXPECT_EQ(FormatParameterFile(LINES, values),
            QByteArray("Version=1.07\r\nChecksum=A01F\r\nP01=1234567890123456789\r\nA01=-1\r\nA05=6\r\n"
                       "AL00_secmin=min\r\nAL00_relay=2\r\nAL00_disc=1\r\n"));
}

TEST(ParameterFileFormat, LoadPlanTable) {
  const QByteArray padding = QByteArray(9997, 'x') + "\r\n";  // the next line starts at byte 9,999
  struct Case {
    const char* name;
    QByteArray file;
    size_t line;
    std::optional<EditorValue> expected;  // nothing: the editor is left as it was
  };
  // Reading keeps 20 bytes of a value where writing keeps 19. Index values are read as a leading
  // number: blanks and a sign are taken, reading stops at the first non-digit, no digits give 0,
  // and 20 digits give −1. A key counts only at the start of a line, either line ending works, and
  // a NUL ends what is read. The second byte-limit case puts A01 at offset 9,985: 9,983 'x' plus
  // CR LF.
  const Case cases[] = {
      {"empty value is passed over", "P01=\r\n", 2, std::nullopt},
      {"-1 chooses nothing", "A01=-1\r\n", 3, EditorValue::WithItem(-1)},
      {"keys are case-sensitive", "p01=5\r\n", 2, std::nullopt},
      {"the first of two lines wins", "P01=5\r\nP01=7\r\n", 2, EditorValue::WithText("5")},
      {"a value is cut to 20 bytes", "P01=1234567890123456789012345\r\n", 2, EditorValue::WithText("12345678901234567890")},
      {"unit in upper case keeps the choice", "AL00_secmin=SEC\r\n", 5, EditorValue::KeepAsIs()},
      {"unit min", "AL00_secmin=min\r\n", 5, EditorValue::WithItem(1)},
      {"relay text read as its entry", "AL00_relay=7\r\n", 6, EditorValue::WithItem(7)},
      {"an index off the list is kept for the list to refuse", "A05=150\r\n", 4, EditorValue::WithItem(150)},
      {"an index without digits reads 0", "A01=abc\r\n", 3, EditorValue::WithItem(0)},
      {"an index with blanks and sign", "A01= +2x\r\n", 3, EditorValue::WithItem(2)},
      {"20 digits choose nothing", "A01=12345678901234567890\r\n", 3, EditorValue::WithItem(-1)},
      {"a checksum holding a key's text hides nothing", "Checksum=A01F\r\nA01=1\r\n", 3, EditorValue::WithItem(1)},
      {"a key inside a line is not a key", "XA01=1\r\n", 3, std::nullopt},
      {"LF line ends", "P01=5\nA01=2\n", 3, EditorValue::WithItem(2)},
      {"a value ends at a NUL", QByteArray("P01=5\0009\r\n", 10), 2, EditorValue::WithText("5")},
      {"nothing after a NUL is seen", QByteArray("P01=5\r\n\0A01=1\r\n", 15), 3, std::nullopt},
      {"a key past byte 9,999 is not seen", padding + "A01=1\r\n", 3, std::nullopt},
      {"a key before byte 9,999 is", QByteArray(9999 - 16, 'x') + "\r\nA01=1\r\n", 3, EditorValue::WithItem(1)},
      {"check: any non-zero number ticks", "AL00_disc=2\r\n", 7, EditorValue::WithCheck(true)},
      {"check: no digits unticks", "AL00_disc=on\r\n", 7, EditorValue::WithCheck(false)},
      {"written-only keys are never read", "Version=1\r\n", 0, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case plans a load of the small program's lines and picks out the step for one line.
    EXPECT_EQ(StepFor(PlanParameterLoad(LINES, c.file), c.line), c.expected);
  }
}

TEST(ParameterFileFormat, KeysFoundCountsEmptyValuesButNotWrittenOnlyKeys) {
  // Version and Checksum are written-only, so they do not count; an empty P01 counts even though
  // no step is made for it; an empty file finds nothing.
  EXPECT_EQ(PlanParameterLoad(LINES, "Version=1\r\nChecksum=2\r\n").keys_found, 0u);
  EXPECT_EQ(PlanParameterLoad(LINES, "P01=\r\nA01=-1\r\n").keys_found, 2u);
  EXPECT_EQ(PlanParameterLoad(LINES, QByteArray()).keys_found, 0u);
}

TEST(ParameterFileFormat, SaveNameGetsTheExtensionUnlessItHasIt) {
  // The extension check ignores case and looks only at the file name, so a folder named with
  // ".emc" or a name ending in another extension still gets it.
  const std::pair<QString, QString> cases[] = {
      {"x", "x.emc"},
      {"x.Emc", "x.Emc"},
      {"x.EMC", "x.EMC"},
      {"x.txt", "x.txt.emc"},
      {"/tmp/dir.v2/x", "/tmp/dir.v2/x.emc"},
      {"/tmp/dir.emc/x", "/tmp/dir.emc/x.emc"},
  };
  for (const auto& [chosen, expected] : cases) EXPECT_EQ(ParameterFileName(chosen, ".emc"), expected) << chosen.toStdString();
}

// Editors for the lines above, in a window, registered for marks.
class ParameterFileActions : public ::testing::Test {
 protected:
  void SetUp() override {
    // Version and checksum are labels for the written-only lines, and only editors from index 2 on
    // are registered for marks. a01 and unit start with nothing chosen, a05 on entry 6 and relay
    // on entry 2.
    version = new QLabel("1.07", &window);
    checksum = new QLabel("A01F", &window);
    p01 = new QLineEdit("5", &window);
    a01 = new QComboBox(&window);
    a01->addItems({"Tree-phase", "Single-phase"});
    a01->setCurrentIndex(-1);
    a05 = new QComboBox(&window);
    for (int a = 1; a <= 99; ++a) a05->addItem(QString::number(a));
    a05->setCurrentIndex(6);
    unit = new QComboBox(&window);
    unit->addItems({"sec", "min"});
    unit->setCurrentIndex(-1);
    relay = new QComboBox(&window);
    relay->addItems({"0", "1", "2", "3"});
    relay->setCurrentIndex(2);
    disc = new QCheckBox(&window);
    editors = {version, checksum, p01, a01, a05, unit, relay, disc};
    for (size_t i = 2; i < editors.size(); ++i) marks.Register(editors[i]);
  }

  ParameterFileSetup Files() {
    // Bundles the scripted dialogs, the marks, the lines and their editors with the extension,
    // default name, filter, captions and message texts that the tests look for.
    return ParameterFileSetup{dialogs, marks, LINES, editors, ".emc", "configuration.emc", "Filter (*.emc)", "Save",
                              "Open", "File", "exist, replace?", "File exist", "Was not possible save parameters",
                              "File Error", "Was not possible read parameters"};
  }
  QByteArray Read(const QString& path) {
    QFile f(path);
    // "<unreadable>" makes a failed read compare unequal to any expected content.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
  }
  void Write(const QString& path, const QByteArray& content) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
  }

  QTemporaryDir dir;
  ScriptedDialogs dialogs;
  EditMarks marks;
  QWidget window;
  QLabel *version, *checksum;
  QLineEdit* p01;
  QComboBox *a01, *a05, *unit, *relay;
  QCheckBox* disc;
  std::vector<QWidget*> editors;
};

TEST_F(ParameterFileActions, SaveWritesTheEditorsAndAsksBeforeReplacing) {
  const QString chosen = dir.filePath("settings");
  // The scripted file dialog answers with a name without extension, so settings.emc is written.
  // The unit with nothing chosen writes an empty value, and the unticked check writes 0.
  dialogs.file_answers = {chosen};
  ASSERT_TRUE(SaveParameterFile(Files()));
  const QByteArray first = Read(chosen + ".emc");
  EXPECT_EQ(first, QByteArray("Version=1.07\r\nChecksum=A01F\r\nP01=5\r\nA01=-1\r\nA05=6\r\nAL00_secmin=\r\n"
                              "AL00_relay=2\r\nAL00_disc=0\r\n"));
  // Only the save dialog was shown: a new file needs no replace question.
  ASSERT_EQ(dialogs.calls.size(), 1u);
  EXPECT_EQ(dialogs.calls[0].kind, "save");
  EXPECT_TRUE(dialogs.Messages().empty());

  // Cancel on the question leaves the file as it was.
  p01->setText("6");
  dialogs.file_answers = {chosen};
  // The file dialog's answer and the Cancel answer to the replace box are queued in order.
  dialogs.box_answers = {ANSWER_CANCEL};
  EXPECT_FALSE(SaveParameterFile(Files()));
  EXPECT_EQ(BoxesShown(dialogs),
            (std::vector<Box>{{"File exist", "File [" + chosen + "] exist, replace??", BOX_OKCANCEL | BOX_ICON_EXCLAMATION}}));
  EXPECT_EQ(Read(chosen + ".emc"), first);

  // OK replaces a longer file whole.
  Write(chosen + ".emc", first + QByteArray(500, 'z'));
  // This name already ends in ".emc", so it is used as it is.
  dialogs.file_answers = {chosen + ".emc"};
  dialogs.box_answers = {ANSWER_OK};
  EXPECT_TRUE(SaveParameterFile(Files()));
  // The file holds exactly the new content; the 500 trailing bytes of the longer old file are
  // gone.
  EXPECT_EQ(Read(chosen + ".emc"), QByteArray(first).replace("P01=5", "P01=6"));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"settings.emc"});  // no temporary left
}

TEST_F(ParameterFileActions, SaveThatCannotWriteShowsTheFailure) {
  // A folder that does not exist: nothing is created.
  dialogs.file_answers = {dir.filePath("missing/x")};
  EXPECT_FALSE(SaveParameterFile(Files()));
  ASSERT_EQ(dialogs.Messages().size(), 1u);
  EXPECT_EQ(dialogs.Messages()[0].caption, "File Error");
  // The message starts with the failure text and the full name, with the extension added.
  EXPECT_TRUE(dialogs.Messages()[0].text.startsWith("Was not possible save parameters\n" + dir.filePath("missing/x.emc")));
  EXPECT_FALSE(QFile::exists(dir.filePath("missing/x.emc")));
}

// Runs `body` as a user without rights over others' files: root writes into read-only
// folders, so under root the body runs in a child process that gave them up. Returns
// the body's result.
int WithoutRootRights(const std::function<int()>& body) {
  // setgid comes before setuid, because once the user ID is given up the process can no longer
  // change its group; 100 reports that either call failed.
  if (geteuid() != 0) return body();
  return RunInChild([&] { return setgid(65534) != 0 || setuid(65534) != 0 ? 100 : body(); });
}

TEST_F(ParameterFileActions, SaveIntoReadOnlyFolderShowsTheFailureAndKeepsTheOldFileWhole) {
  const QString folder = dir.filePath("ro");
  const QString target = folder + "/x.emc";
  ASSERT_TRUE(QDir(dir.path()).mkdir("ro"));
  Write(target, "P01=1\r\n");
  // Read and search for everyone, with write added below only where wanted; the outer folder stays
  // writable by the owner so the temporary directory can be removed.
  const auto everyone = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                        QFile::ExeOther;
  QFile::setPermissions(dir.path(), everyone | QFile::WriteOwner);
  QFile::setPermissions(folder, everyone);
  QFile::setPermissions(target, everyone | QFile::WriteOwner | QFile::WriteOther);  // only the folder refuses
  const int shown = WithoutRootRights([&] {
    dialogs.file_answers = {target};
    dialogs.box_answers = {ANSWER_OK};  // replace
    if (SaveParameterFile(Files())) return 1;
    const auto boxes = dialogs.Messages();
    // Two boxes are expected, the replace question answered OK and then the failure; 0 means all
    // held, while 1 and 2 separate a wrong result from wrong messages.
    return boxes.size() == 2 && boxes[1].caption == "File Error" &&
                   boxes[1].text.startsWith("Was not possible save parameters\n" + target)
               ? 0
               : 2;
  });
  // Write access comes back before the checks, so the temporary directory can be removed whatever
  // they find.
  QFile::setPermissions(folder, everyone | QFile::WriteOwner);
  EXPECT_EQ(shown, 0);
  EXPECT_EQ(Read(target), "P01=1\r\n");
  // No temporary file is left beside the old one.
  EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"x.emc"});
}

TEST_F(ParameterFileActions, SaveOnAFullDiskLeavesTheOldFileByteForByte) {
  // The whole file is about a hundred bytes: a disk that takes 40 more is full mid-write.
  const struct {
    const char* name;
    std::optional<QByteArray> old;
  } cases[] = {{"replacing a file", QByteArray("P01=1\r\nA05=3\r\n")}, {"a new name", std::nullopt}};
  // Each case gets its own folder, so leftovers from one cannot affect the other.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir folder;
    const QString target = folder.filePath("x.emc");
    if (c.old) Write(target, *c.old);
    const int result = RunInChild(
        [&] {
          // Calls are cleared so that Messages holds only this save's boxes.
          dialogs.calls.clear();
          dialogs.file_answers = {target};
          dialogs.box_answers = {ANSWER_OK};  // replace
          if (SaveParameterFile(Files())) return 1;
          const auto boxes = dialogs.Messages();
          if (boxes.empty() || boxes.back().caption != "File Error") return 2;
          // The message must name the target followed by ": ", ahead of the reason.
          return boxes.back().text.startsWith("Was not possible save parameters\n" + target + ": ") ? 0 : 3;
        },
        40);
    EXPECT_EQ(result, 0);
    // Hidden files are listed too, so a temporary name with a leading dot would show up.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
              c.old ? QStringList{"x.emc"} : QStringList{});  // no temporary file either
    if (c.old) {
      EXPECT_EQ(Read(target), *c.old);
    }
  }
}

TEST_F(ParameterFileActions, NamedPipeIsRefusedAtOnce) {
  const QString fifo = dir.filePath("x.emc");
  // 0600 lets only the owner read and write the pipe.
  ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  // In a child: a load that waited for a writer would never return.
  const int result = RunInChild(
      [&] {
        dialogs.file_answers = {fifo};
        // Anything but Failed, or any message other than the one saying it is not a regular file,
        // gives a non-zero result.
        if (LoadParameterFile(Files()) != LoadOutcome::Failed) return 1;
        const auto boxes = dialogs.Messages();
        return boxes.size() == 1 && boxes[0].caption == "File Error" &&
                       boxes[0].text == "Was not possible read parameters\n" + fifo + ": it is not a regular file"
                   ? 0
                   : 2;
      },
      std::nullopt, std::chrono::seconds(30));
  EXPECT_EQ(result, 0);
}

TEST_F(ParameterFileActions, LoadMarksThenSetsEnabledEditorsOnly) {
  const QString path = dir.filePath("in.emc");
  // The file mixes the plan's cases: a written-only key, an empty value, a disabled editor, an
  // index off the list, a unit in upper case and a relay entry past the list.
  Write(path, "Version=9\r\nP01=\r\nA01=1\r\nA05=150\r\nAL00_secmin=SEC\r\nAL00_relay=7\r\nAL00_disc=1\r\n");
  // A disabled editor is neither set nor marked.
  a01->setEnabled(false);
  // unit starts on "min", so keeping that choice can be seen.
  unit->setCurrentIndex(1);
  dialogs.file_answers = {path};
  EXPECT_EQ(LoadParameterFile(Files()), LoadOutcome::Loaded);
  EXPECT_TRUE(dialogs.Messages().empty());
  EXPECT_EQ(version->text(), "1.07");  // never read
  EXPECT_EQ(p01->text(), "5");
  EXPECT_FALSE(marks.IsMarked(p01));  // empty value: untouched
  EXPECT_EQ(a01->currentIndex(), -1);
  EXPECT_FALSE(marks.IsMarked(a01));  // disabled: passed over
  EXPECT_EQ(a05->currentIndex(), -1);  // off the list: nothing chosen, so a send refuses it
  EXPECT_TRUE(marks.IsMarked(a05));
  EXPECT_EQ(unit->currentIndex(), 1);  // kept
  EXPECT_TRUE(marks.IsMarked(unit));
  // 7 is past the four relay entries, so nothing is chosen, yet the editor is marked.
  EXPECT_EQ(relay->currentIndex(), -1);
  EXPECT_TRUE(marks.IsMarked(relay));
  EXPECT_TRUE(disc->isChecked());
  EXPECT_TRUE(marks.IsMarked(disc));
}

TEST_F(ParameterFileActions, UnreadableOrKeylessFileShowsTheFailureAndChangesNothing) {
  const QString keyless = dir.filePath("keyless.emc");
  // The only key in this file is written-only, so no line is read and the load fails.
  Write(keyless, "Version=1.07\r\nhello\r\n");
  const QString folder = dir.filePath("folder.emc");
  // A folder with the extension in its name is not a regular file either.
  ASSERT_TRUE(QDir(dir.path()).mkdir("folder.emc"));
  for (const QString& path : {dir.filePath("missing.emc"), keyless, folder}) {
    SCOPED_TRACE(path.toStdString());
    dialogs.calls.clear();
    dialogs.file_answers = {path};
    EXPECT_EQ(LoadParameterFile(Files()), LoadOutcome::Failed);
    ASSERT_EQ(dialogs.Messages().size(), 1u);
    EXPECT_EQ(dialogs.Messages()[0].caption, "File Error");
    EXPECT_TRUE(dialogs.Messages()[0].text.startsWith("Was not possible read parameters"));
    // A failed load marks no editor.
    for (QWidget* w : editors) EXPECT_FALSE(marks.IsMarked(w));
  }
  dialogs.calls.clear();
  EXPECT_EQ(LoadParameterFile(Files()), LoadOutcome::Cancelled);  // no answer: the dialog was cancelled
  EXPECT_TRUE(dialogs.Messages().empty());
}

TEST_F(ParameterFileActions, DefaultsMarkEveryEditorWithOneThenSetIt) {
  // One preset per editor, in the same order; the two labels and the unit get NoPreset.
  const std::vector<Preset> presets = {NoPreset(),     NoPreset(),   PresetText("7"),    PresetItem(1),
                                       PresetItem(0),  NoPreset(),   PresetItem(1),      PresetCheck(true)};
  SetDefaults(marks, editors, presets);
  EXPECT_EQ(p01->text(), "7");
  EXPECT_EQ(a01->currentIndex(), 1);
  // Item 0 of a05 is its first entry, "1".
  EXPECT_EQ(a05->currentText(), "1");
  EXPECT_EQ(relay->currentText(), "1");
  EXPECT_TRUE(disc->isChecked());
  for (QWidget* w : {static_cast<QWidget*>(p01), static_cast<QWidget*>(a01), static_cast<QWidget*>(a05),
                     static_cast<QWidget*>(relay), static_cast<QWidget*>(disc)})
    EXPECT_TRUE(marks.IsMarked(w)) << w->metaObject()->className();
  EXPECT_FALSE(marks.IsMarked(unit));  // no default: neither marked nor changed
  EXPECT_EQ(unit->currentIndex(), -1);
}

}  // namespace
