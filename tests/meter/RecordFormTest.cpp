// The Record page's recording against the simulated meter, and the folder dialog.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <cmath>
#include <cstdio>
#include <utility>

#include "InputHold.h"
#include "ReplyFrames.h"
#include "meter/DateFormat.h"
#include "meter/FormFixture.h"
#include "meter/LiveFrame.h"
#include "meter/Savedir.h"

using namespace shared;
using namespace ampolux;

namespace {

QByteArray ReadFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QList<QByteArray> Lines(const QByteArray& bytes) {
  QList<QByteArray> lines = bytes.split('\n');
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

class RecordForm : public SimFormFixture {
 protected:
  QTemporaryDir out;
  QDateTime now{QDate(2026, 3, 9), QTime(10, 0, 0)};
  int clock_reads = 0;

  void SetUp() override {
    SimFormFixture::SetUp();
    SetShortDateFormat(QString());
    form->record_clock = [this] {
      ++clock_reads;
      return now;
    };
    form->TXT_destfolder->setText(out.path());
    for (QCheckBox* b : form->harmonic_boxes) b->setChecked(false);
  }
  void TearDown() override {
    SimFormFixture::TearDown();
    SetShortDateFormat(QString());  // the program-wide format does not outlive the test
  }

  QString Day(const char* date = "2026-03-09") const {
    return out.filePath(QStringLiteral("REraza_%1.csv").arg(QLatin1String(date)));
  }
  // One tick as the timer runs it, then the clock moves on.
  void Tick(int seconds = 3) {
    form->TIM_recordTimer();
    now = now.addSecs(seconds);
  }
  std::vector<std::vector<uint8_t>> Requests() const {
    std::vector<std::vector<uint8_t>> r;
    for (const SimFrame& f : sim->Frames())
      if (!f.payload.empty() && (f.payload[0] == 10 || f.payload[0] == 235)) r.push_back(f.payload);
    return r;
  }
};

TEST_F(RecordForm, TicksAskTheMeterAndAppendToTheDayFile) {
  form->CHK_onlytotals->setChecked(false);
  form->CHK_arm_V->setChecked(true);
  form->CHK_arm07->setChecked(true);
  form->BOT_okrec->click();
  EXPECT_EQ(form->TIM_record->interval(), 555);
  Tick();
  EXPECT_EQ(form->TIM_record->interval(), 60000);  // the text's 60 s, from the first tick on
  sim->ClearFrames();
  Tick();
  EXPECT_EQ(clock_reads, 2);  // one reading per tick names the file and stamps the row

  EXPECT_EQ(Requests(), (std::vector<std::vector<uint8_t>>{
                            {10, 2}, {235, 2, 0, 0, 0}, {235, 2, 0, 0, 1}, {235, 2, 0, 0, 2}}));
  EXPECT_EQ(form->exchange.phase_channel.load(), 0);  // the pages' phase, as before the tick

  const QList<QByteArray> lines = Lines(ReadFile(Day()));
  ASSERT_EQ(lines.size(), 3);
  EXPECT_EQ(lines[0] + ';', form->RecordHeader());
  EXPECT_TRUE(lines[0].endsWith(";Harm.07 Volts;Harm.07 Volts L1;Harm.07 Volts L2;Harm.07 Volts L3;"
                                "Harm.07 Ampere;Harm.07 Ampere L1;Harm.07 Ampere L2;Harm.07 Ampere L3"));
  EXPECT_TRUE(lines[1].startsWith("10:00:00;"));
  EXPECT_TRUE(lines[2].startsWith("10:00:03;"));
  const QList<QByteArray> fields = lines[2].split(';');
  EXPECT_EQ(fields.size(), lines[0].count(';') + 1);
  const QList<QByteArray> titles = lines[0].split(';');
  for (int i = 0; i < fields.size(); ++i) {
    // No alarm is an empty text; every measurement came.
    if (titles[i] != "Alarms") {
      EXPECT_FALSE(fields[i].isEmpty()) << titles[i].toStdString();
    }
  }
  // The program's dates read year-month-day from now on.
  EXPECT_EQ(ShortDateText(QDate(2015, 4, 4)), "2015-04-04");
}

// A harmonics reply for phase `phase` with 20 orders whose values differ per phase and
// order: voltage raw 2000/4500/3100 + 37k, current raw 700/1900/1600 + 23k, both in
// hundredths (ratio 1, divisor 1, gain 5).
std::vector<uint8_t> DistinctHarmonics(uint8_t phase) {
  const uint16_t v0[3] = {2000, 4500, 3100};
  const uint16_t i0[3] = {700, 1900, 1600};
  ReplyFrame f(2, std::vector<uint8_t>(112 - 3, 0));
  f.U8(3, 235).U8(4, 3).U8(6, 20).U32(11, 1).U32(15, 1).U32(19, 1).U32(23, 5).U8(27, phase);
  for (int k = 1; k <= 20; ++k) {
    f.U16(32 + 2 * (k - 1), static_cast<uint16_t>(v0[phase % 3] + 37 * k));
    f.U16(72 + 2 * (k - 1), static_cast<uint16_t>(i0[phase % 3] + 23 * k));
  }
  return f.Payload();
}

// Every column of the record from known replies (the live reply with every field
// distinct, the harmonics above), written under each separator with and without the
// phase columns.
TEST_F(RecordForm, EveryColumnTitleAndValueUnderEachSeparator) {
  const LiveFrame live = DistinctLiveFrame();
  sim->SetHandler(10, [live](uint8_t, const std::vector<uint8_t>&) {
    return std::optional<std::vector<uint8_t>>(live.Payload());
  });
  sim->SetHandler(235, [](uint8_t, const std::vector<uint8_t>& request) {
    return std::optional<std::vector<uint8_t>>(DistinctHarmonics(request.size() > 4 ? request[4] : 0));
  });

  struct Column {
    const char* title;
    const char* value;
    bool phase;  // left out with "Only totals"
  };
  const Column columns[] = {
      {"V L-N", "231.5", false},        {"V L1-N", "229.9", true},       {"V L2-N", "231.2", true},
      {"V L3-N", "233.5", true},        {"V L-L", "400.8", false},       {"V L1-L2", "398.8", true},
      {"V L2-L3", "400.2", true},       {"V L3-L1", "403.5", true},      {"A", "82.7", false},
      {"A L1", "123.5", true},          {"A L2", "45.7", true},          {"A L3", "78.9", true},
      {"P.F.", "0.858", false},         {"P.F. L1", "0.912", true},      {"P.F. L2", "-0.873", true},
      {"P.F. L3", "0.788", true},       {"THD V.", "41", false},         {"THD V L1", "31", true},
      {"THD V L2", "37", true},         {"THD V L3", "65535", true},     {"THD I.", "43", false},
      {"THD I L1", "17", true},         {"THD I L2", "23", true},        {"THD I L3", "29", true},
      {"Hz", "59.9", false},            {"KW", "155.677", false},        {"KW L1", "8.764", true},
      {"KW L2", "23.456", true},        {"KW L3", "123.457", true},      {"KVA", "167.193", false},
      {"KVA L1", "9.871", true},        {"KVA L2", "34.567", true},      {"KVA L3", "134.568", true},
      {"KVAR", "60.977", false},        {"KVAR L1", "5.432", true},      {"KVAR L2", "-12.346", true},
      {"KVAR L3", "67.891", true},      {"KW/h", "2151063.892", false},  {"KW/h L1", "1234.567", true},
      {"KW/h L2", "2345.678", true},    {"KW/h L3", "2147483.647", true}, {"KVAR/h", "-2147494.759", false},
      {"KVAR/h L1", "-98.765", true},   {"KVAR/h L2", "87.654", true},   {"KVAR/h L3", "-2147483.648", true},
      {"\xB0" "F", "47", false},        {"Alarms", "Calibration parameters corrupted", false},
      {"Harm.03 Volts", "33.1", false}, {"Harm.03 Volts L1", "21.1", true}, {"Harm.03 Volts L2", "46.1", true},
      {"Harm.03 Volts L3", "32.1", true}, {"Harm.17 Volts", "38.3", false}, {"Harm.17 Volts L1", "26.3", true},
      {"Harm.17 Volts L2", "51.3", true}, {"Harm.17 Volts L3", "37.3", true}, {"Harm.03 Ampere", "14.7", false},
      {"Harm.03 Ampere L1", "7.7", true}, {"Harm.03 Ampere L2", "19.7", true}, {"Harm.03 Ampere L3", "16.7", true},
      {"Harm.17 Ampere", "17.9", false}, {"Harm.17 Ampere L1", "10.9", true}, {"Harm.17 Ampere L2", "22.9", true},
      {"Harm.17 Ampere L3", "19.9", true},
  };
  struct Choice {
    QRadioButton* button;
    char separator;
    bool only_totals;
    const char* time;  // the tick's time of day
  };
  const Choice choices[] = {
      {form->OPT_sep_puntvirg, ';', false, "10:00:00"},
      {form->OPT_sep_virg, ',', true, "10:00:03"},
      {form->OPT_sep_tab, '\t', false, "10:00:06"},
  };
  for (QCheckBox* b : form->record_boxes) b->setChecked(true);
  form->CHK_arm03->setChecked(true);
  form->CHK_arm17->setChecked(true);
  form->CHK_arm_V->setChecked(true);
  form->CHK_arm_I->setChecked(true);
  int n = 0;
  for (const Choice& c : choices) {
    SCOPED_TRACE(testing::Message() << "separator " << int(c.separator) << (c.only_totals ? ", only totals" : ""));
    const QString folder = out.filePath(QString::number(n++));
    ASSERT_TRUE(QDir().mkpath(folder));
    form->TXT_destfolder->setText(folder);
    c.button->setChecked(true);
    form->CHK_onlytotals->setChecked(c.only_totals);
    form->BOT_okrec->click();
    Tick();
    form->BOT_cancelrec->click();

    QByteArray header = "Time";
    QByteArray row = c.time;
    for (const Column& col : columns) {
      if (col.phase && c.only_totals) continue;
      header += c.separator + QByteArray(col.title);
      row += c.separator + QByteArray(col.value);
    }
    const QString file = QDir(folder).filePath("REraza_2026-03-09.csv");
    EXPECT_EQ(ReadFile(file), header + '\n' + row + '\n');
  }
}

TEST_F(RecordForm, SinglePhaseMeterWithSilentHarmonics) {
  model->SetOption("single_phase", "1");
  sim->SetHandler(235, [](uint8_t, const std::vector<uint8_t>&) { return std::nullopt; });
  form->CHK_onlytotals->setChecked(false);
  form->CHK_rec01->setChecked(true);
  form->CHK_arm03->setChecked(true);
  form->BOT_okrec->click();
  Tick();
  EXPECT_EQ(Requests(), (std::vector<std::vector<uint8_t>>{{10, 2}, {235, 2, 0, 0, 0}}));
  EXPECT_EQ(form->exchange.phase_channel.load(), 0);
  const QList<QByteArray> lines = Lines(ReadFile(Day()));
  ASSERT_EQ(lines.size(), 2);
  EXPECT_FALSE(lines[0].contains("L1")) << lines[0].toStdString();
  EXPECT_FALSE(lines[0].contains("V L-L"));
  EXPECT_TRUE(lines[0].endsWith(";Harm.03 Ampere"));
  EXPECT_TRUE(lines[1].endsWith(";")) << "the harmonic the meter did not send is an empty field";
  EXPECT_FALSE(lines[1].split(';')[1].isEmpty());
}

// A tick asks the harmonics of each phase in turn; the Harmonics and Graph pages then go on
// with the phase their pressed button names.
TEST_F(RecordForm, ATickWithHarmonicsLeavesThePagesOnTheirPhase) {
  form->CHK_arm07->setChecked(true);
  using Button = QPushButton* TFRM_multimeter::*;
  struct Case {
    const char* name;
    int page;
    Button pressed;
    std::vector<uint8_t> poll;
    const char* current_readout;  // order 1 of the current on the Harmonics page
  };
  const Case cases[] = {
      {"Harmonics page on L1", PAGE_HARMONICS, &TFRM_multimeter::BOT_armR, {235, 2, 0, 0, 0}, "5.00"},
      {"Harmonics page on L2", PAGE_HARMONICS, &TFRM_multimeter::BOT_armS, {235, 2, 0, 0, 1}, "4.60"},
      {"Graph page on L1", PAGE_GRAPH, &TFRM_multimeter::BOT_grafR, {230, 2, 0, 0, 0}, nullptr},
  };
  const auto last_poll = [this](const Case& c) { return LastRequest(*sim, c.poll[0]); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(ClickPage(c.page));
    ASSERT_TRUE(ClickDown(form.get()->*c.pressed));
    ASSERT_TRUE(PumpUntil([&] { return last_poll(c) == c.poll; }));

    Tick();
    EXPECT_EQ(LastRequest(*sim, 235), (std::vector<uint8_t>{235, 2, 0, 0, 2})) << "the tick asked up to L3";
    sim->ClearFrames();
    ASSERT_TRUE(PumpUntil([&] { return !last_poll(c).empty(); }));
    EXPECT_EQ(last_poll(c), c.poll);
    EXPECT_TRUE((form.get()->*c.pressed)->isChecked());
    if (c.current_readout != nullptr) {
      ASSERT_TRUE(PumpFrames(1));  // a poll goes out once the reply before it is shown
      EXPECT_EQ(form->LAB_amperearm->text().toStdString(), c.current_readout);
    }
  }
}

TEST_F(RecordForm, MidnightStartsTheNextDayFile) {
  form->BOT_okrec->click();
  now = QDateTime(QDate(2026, 3, 9), QTime(23, 59, 58));
  Tick();
  Tick();
  EXPECT_EQ(Lines(ReadFile(Day())).size(), 2);
  const QList<QByteArray> next = Lines(ReadFile(Day("2026-03-10")));
  ASSERT_EQ(next.size(), 2);
  EXPECT_TRUE(next[1].startsWith("00:00:01;"));
}

TEST_F(RecordForm, ChangedColumnsMoveTheDayFileAsideAtStart) {
  form->BOT_okrec->click();
  Tick();
  form->BOT_cancelrec->click();
  form->BOT_okrec->click();  // same columns: same file
  Tick();
  form->BOT_cancelrec->click();
  form->OPT_sep_tab->setChecked(true);
  form->BOT_okrec->click();
  Tick();
  EXPECT_EQ(Lines(ReadFile(out.filePath("REraza_2026-03-09_0000.csv"))).size(), 3);
  const QList<QByteArray> lines = Lines(ReadFile(Day()));
  ASSERT_EQ(lines.size(), 2);
  EXPECT_TRUE(lines[0].startsWith("Time\tV L-N\t"));
}

TEST_F(RecordForm, MissingFolderStopsAfterTheRequests) {
  for (const QString& folder : {QString(), out.filePath("gone")}) {
    SCOPED_TRACE(folder.toStdString());
    dialogs.calls.clear();
    sim->ClearFrames();
    form->TXT_destfolder->setText(folder);
    form->BOT_okrec->click();
    Tick();
    EXPECT_FALSE(Requests().empty());
    ASSERT_EQ(dialogs.Messages().size(), 1u);
    EXPECT_EQ(dialogs.Messages()[0].caption, "Record");
    EXPECT_EQ(dialogs.Messages()[0].text, "The destination folder is invalid. Recording stopped.");
    EXPECT_FALSE(form->TIM_record->isActive());
    EXPECT_TRUE(form->BOT_cancelrec->isChecked());
    EXPECT_FALSE(form->BOT_okrec->isChecked());
    for (QWidget* w : form->RecordSetupControls()) EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    // No day file was named: dates keep the platform's format.
    EXPECT_EQ(ShortDateFormat(), QLocale().dateFormat(QLocale::ShortFormat));
  }
}

TEST_F(RecordForm, AClickAndKeysDuringATickOnASilentMeterComeAfterIt) {
  SetPage(PAGE_RECORD);
  form->TXT_timerecord->clear();
  sim->InjectFault(SimFault::Silence, -1);  // the tick waits 1.5 s for the meter, then 1 s more
  form->show();
  QTimer::singleShot(0, [&] {
    SystemClick(form->TXT_timerecord);
    SystemType("45");
    SystemClickTab(PAGE_STATUS);
  });
  Tick();
  EXPECT_EQ(form->PGT_tab->currentIndex(), PAGE_RECORD);
  EXPECT_EQ(form->TXT_timerecord->text(), "");
  EXPECT_GE(InputHold::HeldCount(), 8u);  // two clicks and two keys, pressed and released
  ASSERT_TRUE(PumpUntil([&] { return form->PGT_tab->currentIndex() == PAGE_STATUS; }));
  EXPECT_EQ(form->TXT_timerecord->text(), "45");
  sim->ClearFaults();
}

TEST_F(RecordForm, StopAndACheckBoxClickedDuringATickOnASilentMeterEachActOnceAfterIt) {
  SetPage(PAGE_RECORD);
  form->CHK_onlytotals->setChecked(false);
  form->BOT_okrec->click();
  ASSERT_FALSE(form->CHK_onlytotals->isEnabled());  // locked while recording
  sim->InjectFault(SimFault::Silence, -1);
  form->show();
  QObject counting;
  int stops = 0;
  QObject::connect(form->BOT_cancelrec, &QPushButton::clicked, &counting, [&stops] { ++stops; });
  // STOP, the pointer moved on, the check box STOP unlocks, the pointer moved on again.
  QTimer::singleShot(0, [&] {
    SystemClick(form->BOT_cancelrec);
    SystemMove(form->TXT_destfolder);
    SystemClick(form->CHK_onlytotals);
    SystemMove(form->TXT_timerecord);
  });
  Tick();
  EXPECT_EQ(stops, 0);
  EXPECT_TRUE(form->TIM_record->isActive());
  ASSERT_TRUE(PumpUntil([&] { return InputHold::HeldCount() == 0 && stops > 0; }));
  EXPECT_EQ(stops, 1);
  EXPECT_FALSE(form->TIM_record->isActive());
  EXPECT_TRUE(form->BOT_cancelrec->isChecked());
  // The check box got its click after STOP had unlocked it, and only one.
  EXPECT_TRUE(form->CHK_onlytotals->isChecked());
  sim->ClearFaults();
}

TEST_F(RecordForm, AWindowSystemCloseDuringATickTheMeterAnswersWritesItsRowThenCloses) {
  form->BOT_okrec->click();
  sim->SetReplyDelayMs(300);
  AskWindowSystemCloseAfter(0);  // comes in once the meter has answered the tick's request
  Tick();
  ASSERT_NE(close_asked.time_since_epoch().count(), 0);
  const QList<QByteArray> lines = Lines(ReadFile(Day()));
  ASSERT_EQ(lines.size(), 2);  // the header and the tick's row
  const QList<QByteArray> fields = lines[1].split(';');
  ASSERT_GT(fields.size(), 1);
  EXPECT_EQ(fields[0], "10:00:00");
  EXPECT_FALSE(fields[1].isEmpty());  // the meter's reading, not an empty sample
  EXPECT_TRUE(form->isVisible());
  ASSERT_TRUE(PumpUntilClosed());
  EXPECT_TRUE(files.ReadSettings().contains("[Configuration]"));
  EXPECT_EQ(Lines(ReadFile(Day())).size(), 2);
}

TEST_F(RecordForm, UnwritableFolderShowsOneBoxAndGoesOn) {
  // /proc takes no new file, whoever runs the test.
  form->TXT_destfolder->setText(QStringLiteral("/proc"));
  form->BOT_okrec->click();
  Tick();
  Tick();
  ASSERT_EQ(dialogs.Messages().size(), 1u);
  EXPECT_EQ(dialogs.Messages()[0].caption, "Record");
  EXPECT_TRUE(dialogs.Messages()[0].text.contains("/proc/REraza_2026-03-09.csv"));
  EXPECT_TRUE(form->TIM_record->isActive());
  EXPECT_TRUE(form->BOT_okrec->isChecked());
  EXPECT_EQ(ShortDateFormat(), QLocale().dateFormat(QLocale::ShortFormat));  // no file was made
}

TEST_F(RecordForm, StartClampsTheIntervalAndLocksTheSetUp) {
  const struct {
    const char* typed;
    const char* shown;
    int first_interval_ms;
  } cases[] = {
      {"2", "3", 3000}, {"-5", "86400", 86400000}, {"90000", "86400", 86400000},
      {"abc", "abc", 60000}, {"3", "3", 3000}, {"86400", "86400", 86400000},
  };
  EXPECT_EQ(form->RecordSetupControls().size(), 43u);
  // The harmonic orders are labelled by their plain numbers.
  const char* const orders[20] = {"1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",  "10",
                                  "11", "12", "13", "14", "15", "16", "17", "18", "19", "20"};
  for (int k = 0; k < 20; ++k) EXPECT_EQ(form->harmonic_boxes[k]->text(), orders[k]);
  EXPECT_EQ(form->CHK_arm07, form->harmonic_boxes[6]);
  for (const auto& t : cases) {
    SCOPED_TRACE(t.typed);
    form->record_interval = 77;
    form->TXT_timerecord->setText(QString::fromLatin1(t.typed));
    form->BOT_okrec->click();
    EXPECT_EQ(form->TXT_timerecord->text(), t.shown);
    EXPECT_EQ(form->record_interval, QString::fromLatin1(t.shown).toInt() ? QString::fromLatin1(t.shown).toInt() : 77);
    EXPECT_TRUE(form->TIM_record->isActive());
    EXPECT_EQ(form->TIM_record->interval(), 555);
    EXPECT_TRUE(form->BOT_okrec->isChecked());
    EXPECT_FALSE(form->BOT_cancelrec->isChecked());
    for (QWidget* w : form->RecordSetupControls()) EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    form->TIM_recordTimer();
    EXPECT_EQ(form->TIM_record->interval(), t.first_interval_ms);
    form->BOT_cancelrec->click();
    EXPECT_FALSE(form->TIM_record->isActive());
    for (QWidget* w : form->RecordSetupControls()) EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
  }
  // Typing shows no box, whatever the text.
  form->TXT_timerecord->setText(QString());
  EXPECT_TRUE(dialogs.Messages().empty());
}

// Thirty seconds at 3 s with the real timer, voltage and current harmonics ticked: a
// header and ten rows of plausible values. The first tick comes by the real timer; the
// clock then says 3 s have passed at each tick while the timer runs the rest at once.
// Pictures of the page while it records and of the folder dialog go where
// RECORD_SCREENSHOT_DIR points.
TEST_F(RecordForm, ThirtySecondsAtThreeSeconds) {
  const QDateTime start = now;
  form->record_clock = [this] { return std::exchange(now, now.addSecs(3)); };
  form->CHK_onlytotals->setChecked(false);
  form->CHK_arm_V->setChecked(true);
  form->CHK_arm_I->setChecked(true);
  for (QCheckBox* b : {form->CHK_arm01, form->CHK_arm03, form->CHK_arm05, form->CHK_arm07}) b->setChecked(true);
  form->TXT_timerecord->setText(QStringLiteral("3"));
  form->resize(1100, 760);
  form->show();
  SetPage(PAGE_RECORD);
  QElapsedTimer clock;
  clock.start();
  form->BOT_okrec->click();
  const QString path = RecordFilePath(out.path(), RecordFileName(start.date()));
  // The first row about 0.555 s after START (a coarse timer may come 5 % early); from
  // then on the timer waits the 3 s typed.
  ASSERT_TRUE(PumpUntil([&] { return Lines(ReadFile(path)).size() >= 2; }));
  EXPECT_GE(clock.elapsed(), 520);
  EXPECT_EQ(form->TIM_record->interval(), 3000);
  form->TIM_record->setInterval(20);
  ASSERT_TRUE(PumpUntil([&] { return Lines(ReadFile(path)).size() >= 11; }));
  // A tick writes its row before the event loop checks the file again: the count is exact.
  const QList<QByteArray> lines = Lines(ReadFile(path));

  const QString dir = qEnvironmentVariableIsSet("RECORD_SCREENSHOT_DIR") ? qEnvironmentVariable("RECORD_SCREENSHOT_DIR")
                                                                         : out.filePath("shots");
  QDir().mkpath(dir);
  EXPECT_TRUE(form->grab().save(dir + "/record.png"));
  form->BOT_cancelrec->click();

  ASSERT_EQ(lines.size(), 11);
  const QList<QByteArray> titles = lines[0].split(';');
  EXPECT_EQ(titles.size(), 1 + 11 * 4 + 3 + 2 * 4 * 4);  // time, groups with their phases, Hz, temperature, alarms, harmonics
  QTime previous;
  for (int r = 1; r < lines.size(); ++r) {
    SCOPED_TRACE(r);
    const QList<QByteArray> fields = lines[r].split(';');
    ASSERT_EQ(fields.size(), titles.size());
    const QTime t = QTime::fromString(QString::fromLatin1(fields[0]), QStringLiteral("HH:mm:ss"));
    ASSERT_TRUE(t.isValid());
    if (previous.isValid()) {
      EXPECT_EQ(previous.secsTo(t), 3);
    }
    previous = t;
    for (int c = 1; c < fields.size(); ++c) {
      const QByteArray& title = titles[c];
      if (title == "Alarms") continue;
      bool ok = false;
      const double v = fields[c].toDouble(&ok);
      ASSERT_TRUE(ok) << title.toStdString() << " = " << fields[c].toStdString();
      // Plausible ranges of the simulated three-phase meter.
      double low = -1e9, high = 1e9;
      if (title.startsWith("V L") && title.endsWith("-N")) low = 200, high = 260;
      if (title == "V L-L" || title.startsWith("V L1-L") || title.startsWith("V L2-L") || title.startsWith("V L3-L"))
        low = 350, high = 450;
      if (title == "Hz") low = 49, high = 51;
      if (title.startsWith("P.F.")) low = -1, high = 1;
      if (title.startsWith("Harm.")) low = 0;
      EXPECT_GE(v, low) << title.toStdString();
      EXPECT_LE(v, high) << title.toStdString();
    }
  }

  // The folder dialog as the "..." button shows it.
  TDLG_savedir folders(form->record_folder, form.get());
  for (const char* sub : {"site A", "site B", "spare"}) QDir(out.path()).mkdir(QString::fromLatin1(sub));
  folders.OpenFolder(out.path());
  folders.show();
  PumpFor(50);
  EXPECT_TRUE(folders.grab().save(dir + "/savedir.png"));
  std::printf("%s\n%s\n", lines[0].constData(), lines[1].constData());
}

}  // namespace

// ---- the folder dialog ----

class FolderDialog : public ::testing::Test {
 protected:
  QTemporaryDir root;
  QString saved_cwd = QDir::currentPath();
  QString record_folder = QStringLiteral("/before");
  std::unique_ptr<TDLG_savedir> dlg;

  void SetUp() override {
    QDir(root.path()).mkpath("alpha/inner");
    QDir(root.path()).mkpath("beta");
    QDir::setCurrent(root.path());
    dlg = std::make_unique<TDLG_savedir>(record_folder);
    QDir::setCurrent(saved_cwd);
  }
  QString Root() const { return QDir(root.path()).canonicalPath(); }
  void Highlight(const QString& name) {
    const QList<QListWidgetItem*> items = dlg->DIR_lista->findItems(name, Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1) << name.toStdString();
    dlg->DIR_lista->setCurrentItem(items[0]);
  }
  void Enter(const QString& name) {
    Highlight(name);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(dlg->DIR_lista, &press);
  }
  void DoubleClick(const QString& name) {
    Highlight(name);
    emit dlg->DIR_lista->itemDoubleClicked(dlg->DIR_lista->currentItem());
  }
};

TEST_F(FolderDialog, OkTakesTheOpenedFolderNotTheHighlightedOne) {
  EXPECT_TRUE(dlg->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(dlg->windowTitle(), "Select folder");
  EXPECT_EQ(QDir(dlg->OpenedFolder()).canonicalPath(), Root());  // the working directory at creation
  EXPECT_EQ(dlg->DIR_lista->count(), 3);                         // "..", alpha, beta

  Highlight("beta");
  dlg->BOT_okClick();
  EXPECT_EQ(QDir(record_folder).canonicalPath(), Root());

  DoubleClick("alpha");
  Enter("inner");
  EXPECT_EQ(dlg->LAB_folder->text(), QDir::toNativeSeparators(dlg->OpenedFolder()));
  dlg->BOT_okClick();
  EXPECT_EQ(QDir(record_folder).canonicalPath(), Root() + "/alpha/inner");

  Enter("..");
  Enter("..");
  Enter("beta");
  dlg->BOT_okClick();
  EXPECT_EQ(QDir(record_folder).canonicalPath(), Root() + "/beta");
}

// Only what leads to a folder is listed: a folder and a link to one, not a link to a
// device or to a file, nor a file.
TEST_F(FolderDialog, ListsOnlyFolders) {
  const QDir mixed(root.filePath("mixed"));
  ASSERT_TRUE(mixed.mkpath("folder"));
  QFile plain(mixed.filePath("plain file"));
  ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  plain.close();
  ASSERT_TRUE(QFile::link(root.filePath("beta"), mixed.filePath("folder link")));
  ASSERT_TRUE(QFile::link("/dev/null", mixed.filePath("device link")));
  ASSERT_TRUE(QFile::link(mixed.filePath("plain file"), mixed.filePath("file link")));

  dlg->OpenFolder(mixed.path());
  QStringList listed;
  for (int i = 0; i < dlg->DIR_lista->count(); ++i) listed << dlg->DIR_lista->item(i)->text();
  EXPECT_EQ(listed.join(QStringLiteral(" | ")).toStdString(), ".. | folder | folder link");
  Enter("folder link");
  EXPECT_EQ(QDir(dlg->OpenedFolder()).canonicalPath(), Root() + "/beta");
}

TEST_F(FolderDialog, CancelAndCloseChangeNothingAndThePlaceIsKept) {
  DoubleClick("alpha");
  dlg->BOT_cancelClick();
  EXPECT_EQ(record_folder, "/before");
  dlg->show();
  dlg->close();
  EXPECT_EQ(record_folder, "/before");
  EXPECT_EQ(QDir(dlg->OpenedFolder()).canonicalPath(), Root() + "/alpha");
}

TEST_F(FolderDialog, TheButtonOpensItAndShowsTheChoice) {
  FormFixture files;
  files.WriteSettings();
  auto form = files.Make();
  TDLG_savedir folders(form->record_folder, form.get());
  form->DLG_savedir = &folders;
  folders.OpenFolder(root.filePath("beta"));

  form->TXT_destfolder->setText(QStringLiteral("/typed/by/hand"));
  EXPECT_EQ(form->record_folder, "/typed/by/hand");
  QTimer::singleShot(0, &folders, [&] { folders.BOT_cancelClick(); });
  form->BOT_destfolder->click();
  EXPECT_EQ(form->TXT_destfolder->text(), "/typed/by/hand");
  EXPECT_EQ(QDir(folders.OpenedFolder()).canonicalPath(), Root() + "/beta");  // not moved to the typed folder

  QTimer::singleShot(0, &folders, [&] { folders.BOT_okClick(); });
  form->BOT_destfolder->click();
  EXPECT_EQ(QDir(form->TXT_destfolder->text()).canonicalPath(), Root() + "/beta");
  EXPECT_EQ(form->record_folder, form->TXT_destfolder->text());
  form->close();
}
