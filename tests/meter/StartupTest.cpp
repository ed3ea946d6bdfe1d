// Start-up, the settings store, service words, texts and the language buttons.
#include <sys/stat.h>

#include <QCheckBox>
#include <QProcess>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <gtest/gtest.h>

#include "BoxChecks.h"
#include "IniFile.h"
#include "ShellApplication.h"
#include "meter/FormFixture.h"

using namespace shared;
using namespace ampolux;

namespace {

// A start that fails is a failure for a script or a launcher too, with the reason.
TEST(StartupFailure, NoDisplayExitsWithAFailureAndSaysWhy) {
  // Runs the built program as a child process on the xcb platform with both display variables
  // removed, so the platform plugin cannot connect. The program must exit normally with code 1 and
  // name the platform plugin on stderr.
  QProcess program;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "xcb");
  env.remove("DISPLAY");
  env.remove("WAYLAND_DISPLAY");
  program.setProcessEnvironment(env);
  program.start(AMPOLUX_PROGRAM, {});
  // Waits up to 60 s, so a program that hangs fails this assertion instead of blocking the whole
  // run.
  ASSERT_TRUE(program.waitForFinished(60000));
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);  // not an abort
  EXPECT_EQ(program.exitCode(), 1);
  EXPECT_TRUE(program.readAllStandardError().contains("platform plugin"));
}

// The make callback throws while the window is being made. StartWindow must return null, print the
// reason to stderr after the program name, and show exactly one OK box with a stop icon under the
// program's title. A std::exception gives its what() text; any other thrown value gives "unknown
// exception".
TEST(StartupFailure, AnExceptionWhileTheWindowIsMadeIsShownAndWritten) {
  const struct {
    const char* name;
    std::function<void()> fail;
    QString reason;
  } cases[] = {
      {"standard exception", [] { throw std::runtime_error("port table broken"); }, "port table broken"},
      {"anything else", [] { throw 7; }, "unknown exception"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedDialogs dialogs;
    ProgramStart start{"ampolux", "Energy meter", nullptr, nullptr};
    // The callback throws every time, so its nullptr return is never reached.
    start.make = [&](Dialogs&, QStringList, QString) -> std::unique_ptr<SupervisorWindow> {
      c.fail();
      return nullptr;
    };
    // Captures stderr around StartWindow so the exact text written can be compared, including the
    // trailing newline.
    testing::internal::CaptureStderr();
    EXPECT_EQ(StartWindow(dialogs, {}, start), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "ampolux: " + c.reason.toStdString() + "\n");
    EXPECT_EQ(BoxesShown(dialogs), (std::vector<Box>{{"Energy meter", c.reason, BOX_OK | BOX_ICON_STOP}}));
  }
}

// A settings file with no keys must give the defaults: language 0 (English), port index 0, every
// record box and "only totals" checked, the semicolon separator, current harmonics on and voltage
// harmonics off, no harmonic order ticked, a 60 s interval and an empty folder.
TEST(StartupStore, EmptyFileGivesDefaults) {
  FormFixture fx;
  fx.WriteSettings();
  auto form = fx.Make();
  EXPECT_EQ(form->language, 0);
  EXPECT_EQ(form->com_port, 0);
  for (QCheckBox* box : form->record_boxes) EXPECT_TRUE(box->isChecked()) << box->objectName().toStdString();
  EXPECT_TRUE(form->CHK_onlytotals->isChecked());
  EXPECT_TRUE(form->OPT_sep_puntvirg->isChecked());
  EXPECT_FALSE(form->CHK_arm_V->isChecked());
  EXPECT_TRUE(form->CHK_arm_I->isChecked());
  for (QCheckBox* box : form->harmonic_boxes) EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
  EXPECT_EQ(form->TXT_timerecord->text(), QStringLiteral("60"));
  EXPECT_EQ(form->TXT_destfolder->text(), QString());
  EXPECT_TRUE(form->OPT_english->isChecked());
  EXPECT_EQ(form->PGT_tab->tabText(PAGE_STATUS), QStringLiteral("Status"));
}

// Closing writes the Configuration keys in a fixed order: Language, Com_port, rec_00 to rec_13,
// six recording and harmonic keys, then harm_01 to harm_20. The Ports section the fixture wrote is
// kept as it was.
TEST(StartupStore, CloseWritesEveryKeyInOrderAndKeepsPorts) {
  FormFixture fx;
  fx.WriteSettings();
  {
    auto form = fx.Make();
    form->CHK_rec03->setChecked(false);
    form->CHK_arm07->setChecked(true);
    form->OPT_sep_tab->setChecked(true);
    form->record_folder = QStringLiteral("/tmp/rec; one");
    form->FormClose();
    // After the first close, the exchange thread's stop flag is 1.
    EXPECT_EQ(form->exchange.thread_stop.load(), 1);
    form->FormClose();  // a second close changes nothing
  }
  const IniFile ini = fx.SettingsIni();
  std::vector<std::string> expected = {"Language", "Com_port"};
  // arg(i, 2, 10, '0') pads to two digits, so i = 3 gives "rec_03".
  for (int i = 0; i < 14; ++i) expected.push_back(QStringLiteral("rec_%1").arg(i, 2, 10, QChar('0')).toStdString());
  for (const char* k : {"dest_dir_rec", "interval_rec", "only_totals", "separator", "harm_V", "harm_I"}) expected.push_back(k);
  for (int k = 1; k <= 20; ++k) expected.push_back(QStringLiteral("harm_%1").arg(k, 2, 10, QChar('0')).toStdString());
  EXPECT_EQ(ini.Keys("Configuration"), expected);
  EXPECT_EQ(ini.ReadString("Configuration", "rec_03", ""), "0");
  EXPECT_EQ(ini.ReadString("Configuration", "rec_04", ""), "1");
  EXPECT_EQ(ini.ReadString("Configuration", "harm_07", ""), "1");
  // The tab separator is stored as the tab character itself.
  EXPECT_EQ(ini.ReadString("Configuration", "separator", ""), "\t");
  EXPECT_EQ(ini.ReadString("Configuration", "dest_dir_rec", ""), "/tmp/rec; one");
  // COM1's device path from the fixture survives the rewrite of the file.
  EXPECT_EQ(ini.ReadString("Ports", "COM1", ""), "/nonexistent");

  // The next start reads back what was written, the separator under its other spelling.
  auto again = fx.Make();
  // The second start reads every changed value back, including the folder that contains a
  // semicolon and a space.
  EXPECT_FALSE(again->CHK_rec03->isChecked());
  EXPECT_TRUE(again->CHK_arm07->isChecked());
  EXPECT_TRUE(again->OPT_sep_tab->isChecked());
  EXPECT_EQ(again->record_folder, QStringLiteral("/tmp/rec; one"));
  EXPECT_EQ(again->TXT_destfolder->text(), QStringLiteral("/tmp/rec; one"));
}

// The settings file is made read-only (mode 0444) before the start. Closing after a language
// change must show exactly one "Settings not saved" box that names the path and says "read-only",
// and the file's bytes must stay as they were.
TEST(StartupStore, AFailedSaveAtCloseIsShownOnceWithItsReason) {
  FormFixture fx;
  fx.WriteSettings("Language=0\n");
  ASSERT_EQ(chmod(fx.settings_path.toLocal8Bit().constData(), 0444), 0);
  const QByteArray before = fx.ReadSettings();
  {
    auto form = fx.Make();
    form->OPT_espanol->setChecked(true);
    // Closes through the window's own close path. Destroying the window at the end of the block
    // must not show the box a second time.
    form->close();
  }  // the window's end closes nothing twice
  const std::vector<Box> boxes = BoxesShown(fx.dialogs, [](const Box& b) { return b.caption == "Settings not saved"; });
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(boxes[0].text.contains(fx.settings_path)) << boxes[0].text.toStdString();
  EXPECT_TRUE(boxes[0].text.contains("read-only")) << boxes[0].text.toStdString();
  EXPECT_EQ(fx.ReadSettings(), before);
}

// Shows how stored text becomes values. Com_port is kept as one byte: 300 gives 300 − 256 = 44,
// 256 gives 0 and −1 gives 255. Text that is not a number gives port 0 and an interval of 60,
// while a negative or zero interval is kept as it is. The separator key matches in any letter
// case. Only a single comma or a single tab selects another button; "x", an empty value or ",,"
// leave the semicolon.
TEST(StartupStore, StoredValuesAsTheyAreRead) {
  struct Case {
    const char* configuration;
    uint8_t com_port;
    int32_t interval;
    const char* separator_button;
  };
  const Case cases[] = {
      {"Com_port=300\ninterval_rec=abc\n", 44, 60, "OPT_sep_puntvirg"},
      {"Com_port=256\ninterval_rec=-5\nSeparator=,\n", 0, -5, "OPT_sep_virg"},
      {"Com_port=-1\ninterval_rec=0\nseparator=x\n", 255, 0, "OPT_sep_puntvirg"},
      {"Com_port=7\ninterval_rec=3600\nSEPARATOR=\t\n", 7, 3600, "OPT_sep_tab"},
      {"Com_port=x7\nSeparator=\n", 0, 60, "OPT_sep_puntvirg"},
      {"Separator=,,\n", 0, 60, "OPT_sep_puntvirg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.configuration);
    FormFixture fx;
    fx.WriteSettings(c.configuration);
    auto form = fx.Make();
    EXPECT_EQ(form->com_port, c.com_port);
    EXPECT_EQ(form->record_interval, c.interval);
    // The interval text box shows the same number that was read.
    EXPECT_EQ(form->TXT_timerecord->text(), QString::number(c.interval));
    auto* button = form->findChild<QRadioButton*>(QString::fromLatin1(c.separator_button));
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isChecked());
  }
}

// Language 2 gives the Spanish texts even though the English button stays checked, and closing
// writes the 2 back unchanged.
TEST(StartupStore, LanguageTwoGivesSpanishTextsAndIsKept) {
  FormFixture fx;
  fx.WriteSettings("Language=2\n");
  {
    auto form = fx.Make();
    EXPECT_TRUE(form->OPT_english->isChecked());
    EXPECT_EQ(form->PGT_tab->tabText(PAGE_STATUS), QString::fromUtf8("Situación"));
    form->FormClose();
  }
  EXPECT_EQ(fx.SettingsIni().ReadString("Configuration", "Language", ""), "2");
}

// Only the first argument is matched. "checkMZ", "JZ" and "wirp" must match exactly, while "kbz"
// also matches in upper case. checkMZ opens every service view, kbz the calibration and first
// debug groups, wirp only the first debug group, and JZ only the sequence buttons. The same word
// given as the second argument opens nothing.
TEST(StartupServiceWords, FirstArgumentOpensServiceViews) {
  struct Case {
    QStringList args;
    bool calibration, debug1, debug_tab, sequence;
  };
  const Case cases[] = {
      {{}, false, false, false, false},
      {{"kbz"}, true, true, false, false},
      {{"KBZ"}, true, true, false, false},
      {{"wirp"}, false, true, false, false},
      {{"WIRP"}, false, false, false, false},
      {{"checkMZ"}, true, true, true, true},
      {{"checkmz"}, false, false, false, false},
      {{"CHECKMZ"}, false, false, false, false},
      {{"JZ"}, false, false, false, true},
      {{"jz"}, false, false, false, false},
      {{"other", "checkMZ"}, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    FormFixture fx;
    fx.WriteSettings();
    auto form = fx.Make(c.args);
    EXPECT_EQ(!form->GRB_calibration->isHidden(), c.calibration);
    EXPECT_EQ(!form->GRB_debug1->isHidden(), c.debug1);
    EXPECT_EQ(form->PGT_tab->isTabVisible(PAGE_DEBUG), c.debug_tab);
    EXPECT_EQ(!form->BOT_startseq->isHidden(), c.sequence);
    EXPECT_EQ(!form->BOT_stopseq->isHidden(), c.sequence);
  }
}

TEST(StartupWindow, PagesListsAndStartState) {
  FormFixture fx;
  fx.WriteSettings();
  auto form = fx.Make();
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Divaza Zovad v.01.5"));
  ASSERT_EQ(form->PGT_tab->count(), PAGE_COUNT);
  // The RS232 test, Test and Debug pages start hidden; the others are visible.
  const bool visible[PAGE_COUNT] = {true, true, true, false, false, true, true, false, true, true};
  const char* captions[PAGE_COUNT] = {"Status", "Parameters", "Alarms", "RS232 test", "Test",
                                      "Graph",  "Harmonics",  "Debug",  "Record",     "File"};
  for (int i = 0; i < PAGE_COUNT; ++i) {
    EXPECT_EQ(form->PGT_tab->isTabVisible(i), visible[i]) << i;
    EXPECT_EQ(form->PGT_tab->tabText(i), QString::fromLatin1(captions[i])) << i;
  }
  EXPECT_EQ(form->PGT_tab->widget(PAGE_HARMONICS), form->TabSheet1);
  EXPECT_EQ(form->PGT_tab->currentIndex(), PAGE_STATUS);
  // At start the exchange polls page 0, the Status page that is shown.
  EXPECT_EQ(form->exchange.poll_page.load(), 0);
  EXPECT_FALSE(form->PAG_test->isEnabled());

  struct List {
    QComboBox* combo;
    int count;
    const char* first;
    const char* last;
  };
  // For each list: its item count, its first item and its last item.
  const List lists[] = {
      {form->COM_a01, 2, "Tree-phase", "Single-phase"},
      {form->COM_a02, 45, "220", "440"},
      {form->COM_a03B, 2, "Direct", "Inverse"},
      {form->COM_a04, 2, "50 Hz", "60 Hz"},
      {form->COM_a05, 99, "1", "99"},
      {form->COM_a06, 2, "°C", "°F"},
      {form->COM_comport, 256, "COM1", "COM256"},
      {form->COM_valall0, 42, "0", "150"},
      {form->COM_valall1, 17, "0", "95"},
      {form->COM_valall3, 112, "0", "140"},
      {form->COM_valall4, 197, "0", "200"},
      {form->COM_valall5, 47, "0", "0.95"},
      {form->COM_valall6, 6, "0", "5"},
      {form->COM_delayA0, 240, "1", "240"},
      {form->COM_delayA6, 240, "1", "240"},
      {form->COM_secminA3, 2, "sec", "min"},
      {form->COM_rele0, 4, "0", "3"},
      {form->COM_rele6, 4, "0", "3"},
  };
  for (const List& l : lists) {
    SCOPED_TRACE(l.combo->objectName().toStdString());
    ASSERT_EQ(l.combo->count(), l.count);
    EXPECT_EQ(l.combo->itemText(0), QString::fromUtf8(l.first));
    EXPECT_EQ(l.combo->itemText(l.count - 1), QString::fromUtf8(l.last));
    // The port list shows the port the start-up scan left open (COM1 when nothing answered).
    const bool port_list = l.combo == form->COM_comport;
    // No list has a selection at start except the port list, which sits on COM1 at index 0.
    EXPECT_EQ(l.combo->currentIndex(), port_list ? 0 : -1);
    EXPECT_EQ(l.combo->currentText(), port_list ? QStringLiteral("COM1") : QString());
  }
  // The power-factor thresholds after 0 are shown with two decimals.
  EXPECT_EQ(form->COM_valall5->itemText(1), QStringLiteral("0.50"));
  // The port's device, and why the start could not open it.
  EXPECT_EQ(form->COM_comport->itemData(0, Qt::ToolTipRole).toString(),
            QStringLiteral("/nonexistent: absent: no such device"));

  EXPECT_FALSE(form->BOT_okrec->isChecked());
  EXPECT_TRUE(form->BOT_cancelrec->isChecked());
  EXPECT_TRUE(form->BOT_grafR->isChecked());
  EXPECT_TRUE(form->BOT_armR->isChecked());
  EXPECT_TRUE(form->GRA_tens->isHidden());
  EXPECT_TRUE(form->GRA_corr->isHidden());
  for (QPushButton* b : form->device_buttons) EXPECT_TRUE(b->isHidden());
  EXPECT_TRUE(form->Timer1->isActive());
  // The poll timer runs with a 100 ms period.
  EXPECT_EQ(form->Timer1->interval(), 100);
  EXPECT_FALSE(form->TIM_record->isActive());
  // The exchange starts at address 1 and waits 1500 ms for the first byte of a reply.
  EXPECT_EQ(form->exchange.device_address.load(), 1);
  EXPECT_EQ(form->exchange.first_byte_timeout.load(), 1500);
  EXPECT_NE(form->exchange_thread, nullptr);
  EXPECT_EQ(form->creating, 0);
  // A start with default settings shows no dialog.
  EXPECT_TRUE(fx.dialogs.calls.empty());
  // The whole window fits a laptop screen.
  EXPECT_LE(form->sizeHint().width(), 1280);
  // The window's preferred size fits within 1280 by 760.
  EXPECT_LE(form->sizeHint().height(), 760);
}

// Languages 0 and 1 give the English and Spanish captions on tabs, buttons and list items. Both
// read buttons share one caption.
TEST(StartupTexts, CaptionsFollowTheLanguage) {
  struct Case {
    int language;
    const char* status_tab;
    const char* record_tab;
    const char* scan;
    const char* read;
    const char* a01_first;
  };
  const Case cases[] = {
      {0, "Status", "Record", "Scan", "Read", "Tree-phase"},
      {1, "Situación", "Registro", "Escanear", "Lectura", "Trifásica"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    FormFixture fx;
    fx.WriteSettings(QByteArray("Language=") + QByteArray::number(c.language) + "\n");
    auto form = fx.Make();
    EXPECT_EQ(form->PGT_tab->tabText(PAGE_STATUS), QString::fromUtf8(c.status_tab));
    EXPECT_EQ(form->PGT_tab->tabText(PAGE_RECORD), QString::fromUtf8(c.record_tab));
    EXPECT_EQ(form->BOT_scan->text(), QString::fromUtf8(c.scan));
    EXPECT_EQ(form->BOT_readpar->text(), QString::fromUtf8(c.read));
    EXPECT_EQ(form->BOT_readalarm->text(), QString::fromUtf8(c.read));
    EXPECT_EQ(form->COM_a01->itemText(0), QString::fromUtf8(c.a01_first));
    // Captions outside the text table keep their design text in both languages.
    EXPECT_EQ(form->PGT_tab->tabText(PAGE_HARMONICS), QStringLiteral("Harmonics"));
    EXPECT_EQ(form->PGT_tab->tabText(PAGE_DEBUG), QStringLiteral("Debug"));
    EXPECT_EQ(form->PGT_tab->tabText(PAGE_RS232_TEST), QStringLiteral("RS232 test"));
    EXPECT_EQ(form->OPT_espanol->isChecked(), c.language == 1);
    EXPECT_TRUE(fx.dialogs.calls.empty());
  }
}

// Both text tables have 172 entries. Each pair is checked for the same number of "\n\r" breaks,
// the same number of '%' signs, and being empty or not together. Entry 118 is left out of that
// check because its Spanish line break is a bare "\n".
TEST(StartupTexts, TablesHaveEveryEntryWithTheSameLineBreaksAndFormats) {
  const std::vector<QString> en = InterfaceTexts(0), es = InterfaceTexts(1);
  ASSERT_EQ(en.size(), 172u);
  ASSERT_EQ(es.size(), 172u);
  EXPECT_EQ(en[89], QStringLiteral("NO data communication"));
  EXPECT_EQ(es[89], QString::fromUtf8("SIN datos de comunicación"));
  EXPECT_EQ(en[118], QStringLiteral("ATTENTION! Verify that capacitors are not powered\n\rContinue?"));
  EXPECT_EQ(es[118], QString::fromUtf8("Atención! Comprobar que los condensadores no están alimentados\nContinúe?"));
  // These entries are the same text in both languages.
  for (int i : {31, 32, 116, 136, 153, 157, 158}) EXPECT_EQ(es[i], en[i]) << i;
  for (int i = 0; i < 172; ++i) {
    if (i == 118) continue;
    EXPECT_EQ(en[i].count(QStringLiteral("\n\r")), es[i].count(QStringLiteral("\n\r"))) << i;
    EXPECT_EQ(en[i].count('%'), es[i].count('%')) << i;
    EXPECT_EQ(en[i].isEmpty(), es[i].isEmpty()) << i;
  }
}

// After start, clicking a language button that is not already checked shows a restart notice every
// time the language changes; clicking the button already checked shows nothing. The language field
// changes at once, the captions only at the next start, which reads the saved language back.
TEST(StartupLanguage, ButtonsAfterStartShowTheRestartNoticeOnce) {
  FormFixture fx;
  fx.WriteSettings();
  {
    auto form = fx.Make();
    form->OPT_espanol->click();
    form->OPT_espanol->click();  // already checked: nothing
    ASSERT_EQ(fx.dialogs.calls.size(), 1u);
    EXPECT_EQ(fx.dialogs.calls[0].caption, QStringLiteral("Language change"));
    EXPECT_EQ(fx.dialogs.calls[0].text, QStringLiteral("Close and restart program to enable new language."));
    EXPECT_EQ(fx.dialogs.calls[0].flags, unsigned(BOX_OK | BOX_ICON_INFORMATION));
    EXPECT_EQ(form->language, 1);
    EXPECT_EQ(form->PGT_tab->tabText(PAGE_STATUS), QStringLiteral("Status"));  // takes effect at the next start
    form->OPT_english->click();
    EXPECT_EQ(fx.dialogs.calls.size(), 2u);
    form->OPT_espanol->click();
    EXPECT_EQ(fx.dialogs.calls.size(), 3u);
    form->FormClose();
  }
  // Clears the recorded dialogs so the second start is checked on its own.
  fx.dialogs.calls.clear();
  auto again = fx.Make();
  EXPECT_TRUE(again->OPT_espanol->isChecked());
  EXPECT_EQ(again->PGT_tab->tabText(PAGE_STATUS), QString::fromUtf8("Situación"));
  EXPECT_TRUE(fx.dialogs.calls.empty());
}

}  // namespace
