/*
 * Tests the recording feature: building a CSV header and row from a RecordChoice and an srecdata
 * sample, naming the day's file, and how WriteRecordSample keeps one file per day and column set.
 * The line tests build lines with RecordHeaderLine and RecordRowLine and compare them byte for
 * byte. The file tests drive WriteRecordSample through the RecordFiles fixture, whose
 * RecordFileState lasts across calls within a test. Setting header_check_pending before a call
 * stands for a new START, so that call reads the existing first line back. A last test times one
 * sample with all 208 columns.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <clocale>
#include <cstdio>
#include <functional>
#include <string>

#include "ChildProcess.h"
#include "meter/Main.h"
#include "meter/Recording.h"

using namespace ampolux;

namespace {

// A sample whose every field differs, as a full live reply and three harmonics replies leave it.
srecdata FullSample() {
  // Every field gets a different value so that any column shows which field it came from; the
  // expected rows below depend on these exact numbers.
  srecdata s;
  s.live_received = true;
  s.voltage_ln = 230.14;
  s.voltage_ln_phase[0] = 229.96, s.voltage_ln_phase[1] = 230.0, s.voltage_ln_phase[2] = 230.46;
  s.voltage_ll = 398.6;
  s.voltage_ll_pair[0] = 398.0, s.voltage_ll_pair[1] = 399.0, s.voltage_ll_pair[2] = 398.8;
  s.current = 5.04;
  s.current_phase[0] = 4.0, s.current_phase[1] = 5.0, s.current_phase[2] = 6.1;
  s.power_factor = 0.95;
  s.power_factor_phase[0] = 0.9, s.power_factor_phase[1] = -0.95, s.power_factor_phase[2] = 1.0;
  s.thd_v = 3;
  // 65535 sits in a phase to show that THD values pass through as received, with no special case
  // for this value.
  s.thd_v_phase[0] = 65535, s.thd_v_phase[1] = 2, s.thd_v_phase[2] = 4;
  s.thd_i = 12;
  s.thd_i_phase[0] = 11, s.thd_i_phase[1] = 12, s.thd_i_phase[2] = 13;
  // Rows show 49.96 as 50.0, so the frequency is printed with one decimal, as 230.14 V prints as
  // 230.1.
  s.frequency = 49.96f;
  s.active_power = 3.4567;
  s.active_power_phase[0] = 1.0, s.active_power_phase[1] = 1.2, s.active_power_phase[2] = 1.2567;
  s.reactive_power = -0.5;
  s.apparent_power = 3.5;
  s.active_energy = 1234.5678;
  s.reactive_energy = 10;
  s.temperature = 41;
  s.alarm_text = "Too high current";
  for (int p = 0; p < 3; ++p) {
    for (int k = 0; k < 20; ++k) {
      // Voltage order k+1 of phase p is k+1+p, so order 3 gives 3, 4 and 5 and a mean of 4.0.
      // Current order 7 gives 3.5, 4.5 and 5.5 and a mean of 4.5, the values the cases expect.
      s.harmonic_table_v[p][k] = static_cast<float>(k + 1) + static_cast<float>(p);
      s.harmonic_table_i[p][k] = static_cast<float>(k + 1) / 2.0f + static_cast<float>(p);
    }
    // All 20 orders count as received; cases lower one phase's count to blank that phase's columns
    // and the mean.
    s.harmonic_orders_v[p] = 20;
    s.harmonic_orders_i[p] = 20;
  }
  return s;
}

// Ticks each listed group index. From the cases, 0 is V L-N, 1 V L-L, 2 A, 3 P.F., 4 THD V, 6 Hz,
// 7 KW, 12 temperature and 13 Alarms.
RecordChoice Groups(std::initializer_list<int> groups, bool only_totals = true) {
  RecordChoice c;
  for (int g : groups) c.groups[g] = true;
  c.only_totals = only_totals;
  return c;
}

// The set function changes a default choice and a full sample; header and row are the exact bytes
// expected, line end included.
struct LineCase {
  const char* name;
  std::function<void(RecordChoice&, srecdata&)> set;
  QByteArray header;
  QByteArray row;
};

TEST(Recording, HeaderAndRowFollowTheChoice) {
  using C = RecordChoice&;
  using S = srecdata&;
  const LineCase cases[] = {
      {"nothing ticked", [](C, S) {}, "Time\n", "12:04:05\n"},
      {"only totals", [](C c, S) { c = Groups({0, 2, 3, 7}); }, "Time;V L-N;A;P.F.;KW\n", "12:04:05;230.1;5.0;0.950;3.457\n"},
      {"phases follow their total",
       [](C c, S) { c = Groups({0, 1}, false); },
       "Time;V L-N;V L1-N;V L2-N;V L3-N;V L-L;V L1-L2;V L2-L3;V L3-L1\n",
       "12:04:05;230.1;230.0;230.0;230.5;398.6;398.0;399.0;398.8\n"},
      {"groups 6, 12, 13 have no phases",
       [](C c, S) { c = Groups({6, 12, 13}, false); },
       "Time;Hz;\xB0" "C;Alarms\n", "12:04:05;50.0;41;Too high current\n"},
      {"Fahrenheit", [](C c, S) { c = Groups({12}); c.celsius = false; }, "Time;\xB0" "F\n", "12:04:05;41\n"},
      {"THD as received, 65535 included",
       [](C c, S) { c = Groups({4}, false); },
       "Time;THD V.;THD V L1;THD V L2;THD V L3\n", "12:04:05;3;65535;2;4\n"},
      {"single-phase: no line voltages, no phases",
       [](C c, S) { c = Groups({0, 1, 2}, false); c.single_phase = true; },
       "Time;V L-N;A\n", "12:04:05;230.1;5.0\n"},
      {"three-phase totals keep the line voltage", [](C c, S) { c = Groups({1}); }, "Time;V L-L\n", "12:04:05;398.6\n"},
      {"voltage orders before current orders, totals the mean",
       [](C c, S) { c = Groups({}); c.orders[2] = c.orders[6] = true; c.harmonics_v = c.harmonics_i = true; },
       "Time;Harm.03 Volts;Harm.07 Volts;Harm.03 Ampere;Harm.07 Ampere\n", "12:04:05;4.0;8.0;2.5;4.5\n"},
      {"harmonic phases",
       [](C c, S) { c = Groups({}, false); c.orders[6] = true; c.harmonics_i = true; },
       "Time;Harm.07 Ampere;Harm.07 Ampere L1;Harm.07 Ampere L2;Harm.07 Ampere L3\n", "12:04:05;4.5;3.5;4.5;5.5\n"},
      {"orders without V or I", [](C c, S) { c = Groups({}); c.orders[0] = true; }, "Time\n", "12:04:05\n"},
      {"V or I without orders", [](C c, S) { c = Groups({}); c.harmonics_v = true; }, "Time\n", "12:04:05\n"},
      {"TAB", [](C c, S) { c = Groups({3, 6}); c.separator = '\t'; }, "Time\tP.F.\tHz\n", "12:04:05\t0.950\t50.0\n"},
      {"comma", [](C c, S) { c = Groups({3, 6}); c.separator = ','; }, "Time,P.F.,Hz\n", "12:04:05,0.950,50.0\n"},
      {"no live reply: empty fields, same columns",
       [](C c, S s) { c = Groups({0, 4, 13}); c.orders[0] = c.harmonics_v = true; s.live_received = false; },
       "Time;V L-N;THD V.;Alarms;Harm.01 Volts\n", "12:04:05;;;;2.0\n"},
      {"a phase's harmonics missing: its field and the mean empty",
       [](C c, S s) { c = Groups({}, false); c.orders[0] = c.harmonics_v = true; s.harmonic_orders_v[1] = 0; },
       "Time;Harm.01 Volts;Harm.01 Volts L1;Harm.01 Volts L2;Harm.01 Volts L3\n", "12:04:05;;1.0;;3.0\n"},
      {"orders beyond a short reply are empty",
       [](C c, S s) { c = Groups({}); c.orders[9] = c.harmonics_i = true; s.harmonic_orders_i[2] = 9; },
       "Time;Harm.10 Ampere\n", "12:04:05;\n"},
      {"Spanish titles in Latin-1",
       [](C c, S s) { c = Groups({13}); c.time_title = "Hora"; c.alarm_title = "Alarmas"; s.alarm_text = "Tensión demasiado alta"; },
       "Hora;Alarmas\n", "12:04:05;Tensi\xF3n demasiado alta\n"},
  };
  // Each case starts again from a default choice and a fresh sample, so no setting carries over
  // into the next case.
  for (const LineCase& t : cases) {
    SCOPED_TRACE(t.name);
    RecordChoice c;
    srecdata s = FullSample();
    t.set(c, s);
    EXPECT_EQ(RecordHeaderLine(c), t.header);
    EXPECT_EQ(RecordRowLine(c, s, QTime(12, 4, 5)), t.row);
    // RecordHeader gives the header line with its line end replaced by the separator, so
    // "Time;A\n" becomes "Time;A;".
    EXPECT_EQ(RecordHeader(c), t.header.chopped(1) + c.separator);
  }
}

TEST(Recording, EverythingTickedGivesTheWidestLine) {
  RecordChoice c;
  c.groups.fill(true);
  c.orders.fill(true);
  c.harmonics_v = c.harmonics_i = true;
  const QByteArray header = RecordHeaderLine(c);
  const QByteArray row = RecordRowLine(c, FullSample(), QTime(0, 0, 0));
  // The 20 orders, for both volts and amperes, each as a mean plus three phases, make 160 of the
  // 208 columns.
  EXPECT_EQ(header.count(';') + 1, 208);
  EXPECT_EQ(row.count(';') + 1, 208);
  EXPECT_GT(header.size(), 3000);
  // V L1-N follows V L-N, so a default RecordChoice records phases as well as totals.
  EXPECT_TRUE(header.startsWith("Time;V L-N;V L1-N;"));
  EXPECT_TRUE(header.endsWith(";Harm.20 Ampere;Harm.20 Ampere L1;Harm.20 Ampere L2;Harm.20 Ampere L3\n"));
  EXPECT_EQ(header.count('\n'), 1);
  EXPECT_EQ(row.count('\n'), 1);
}

TEST(Recording, NumbersUseAPointUnderACommaLocale) {
  const QLocale saved;
  const std::string saved_c = std::setlocale(LC_ALL, nullptr);
  // A comma-decimal locale for Qt and for the C library must not turn the decimal point into the
  // comma separator.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  // Present on most desktops; without it the C library keeps its point, and Qt's default still has a comma.
  std::setlocale(LC_ALL, "de_DE.UTF-8");
  RecordChoice c = Groups({0, 3, 6});
  c.separator = ',';
  const QByteArray row = RecordRowLine(c, FullSample(), QTime(23, 59, 59));
  // Both locales go back to their saved values right after the row is built, so later tests run
  // unchanged.
  QLocale::setDefault(saved);
  std::setlocale(LC_ALL, saved_c.c_str());
  EXPECT_EQ(row, "23:59:59,230.1,0.950,50.0\n");
}

// The titles and texts that go into the file unquoted must never hold a separator.
TEST(Recording, NoTextHoldsASeparator) {
  const int entries[] = {2, 39, 90, 91, 92, 93, 94, 95, 96, 100, 101, 116, 137, 160};
  for (uint8_t language : {0, 1}) {
    const std::vector<QString> texts = InterfaceTexts(language);
    for (int i : entries) {
      SCOPED_TRACE(testing::Message() << "language " << int(language) << " text " << i);
      for (QChar sep : {QChar(';'), QChar(','), QChar('\t')}) EXPECT_FALSE(texts[i].contains(sep));
      // Round-tripping through Latin-1 only matches when every character is in Latin-1, which the
      // recorded file uses (see the Spanish case).
      EXPECT_EQ(QString::fromLatin1(texts[i].toLatin1()), texts[i]);  // Latin-1 holds it
    }
  }
}

TEST(Recording, FileNameAndPath) {
  // The name is a fixed prefix plus the date in ISO form; the RecordFiles fixture depends on this
  // pattern.
  EXPECT_EQ(RecordFileName(QDate(2015, 4, 4)), "REraza_2015-04-04.csv");
  // The folder and the name are joined with exactly one slash, whether or not the folder ends in
  // one.
  EXPECT_EQ(RecordFilePath("/data/rec", "a.csv"), "/data/rec/a.csv");
  EXPECT_EQ(RecordFilePath("/data/rec/", "a.csv"), "/data/rec/a.csv");
  // Only three flag pairs are checked: the first flag gives a comma, the second alone a tab,
  // neither a semicolon.
  EXPECT_EQ(RecordSeparatorFor(true, false), ',');
  EXPECT_EQ(RecordSeparatorFor(false, true), '\t');
  EXPECT_EQ(RecordSeparatorFor(false, false), ';');
}

// ---- the day's file ----

class RecordFiles : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  // One state lasts for the whole test, so consecutive Sample calls behave like consecutive
  // samples of one recording.
  RecordFileState state;
  QDate day{2026, 3, 9};
  QString Day(const QString& suffix = {}) const {
    return dir.filePath(QStringLiteral("REraza_2026-03-09") + suffix + QStringLiteral(".csv"));
  }
  // A file that cannot be opened reads as "<missing>", so a missing file never matches expected
  // content, not even an empty one.
  static QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }
  // ASSERT_TRUE returns only from this helper on failure; the test goes on and fails on its next
  // check.
  static void Write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
  }
  // A default QDate is invalid, so calls without a date use the fixture's day.
  RecordOutcome Sample(const QByteArray& header, const QByteArray& row, const QDate& on = {}) {
    return WriteRecordSample(dir.path(), on.isValid() ? on : day, header, row, state).outcome;
  }
};

TEST_F(RecordFiles, CreatesThenAppends) {
  EXPECT_EQ(Sample("Time;A\n", "10:00:00;1.0\n"), RecordOutcome::Written);
  EXPECT_EQ(Sample("Time;A\n", "10:01:00;2.0\n"), RecordOutcome::Written);
  EXPECT_EQ(Read(Day()), "Time;A\n10:00:00;1.0\n10:01:00;2.0\n");
  // START again with the same columns: the rows go on in the same file.
  state.header_check_pending = true;
  // A START with an unchanged header keeps the file and appends to it; no copy is moved aside.
  EXPECT_EQ(Sample("Time;A\n", "10:02:00;3.0\n"), RecordOutcome::Written);
  EXPECT_EQ(Read(Day()), "Time;A\n10:00:00;1.0\n10:01:00;2.0\n10:02:00;3.0\n");
  EXPECT_FALSE(QFile::exists(Day("_0000")));
}

TEST_F(RecordFiles, OtherColumnsAtStartMoveTheFileAside) {
  Sample("Time;A\n", "10:00:00;1.0\n");
  state.header_check_pending = true;
  // Each mismatch moves the current file to the lowest free suffix (_0000, then _0001) and starts
  // a new file with the new header.
  EXPECT_EQ(Sample("Time;KW\n", "11:00:00;3.000\n"), RecordOutcome::Written);
  state.header_check_pending = true;
  EXPECT_EQ(Sample("Time;Hz\n", "12:00:00;50.0\n"), RecordOutcome::Written);
  EXPECT_EQ(Read(Day("_0000")), "Time;A\n10:00:00;1.0\n");
  EXPECT_EQ(Read(Day("_0001")), "Time;KW\n11:00:00;3.000\n");
  EXPECT_EQ(Read(Day()), "Time;Hz\n12:00:00;50.0\n");
}

TEST_F(RecordFiles, OnlyTheWholeFirstLineMatches) {
  const struct {
    const char* name;
    QByteArray first_line;
  } cases[] = {
      {"more columns", "Time;A;A L1\n"},
      {"fewer columns", "Time\n"},
      {"CR LF", "Time;A\r\n"},
      {"no line end", "Time;A"},
      {"empty file", ""},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.name);
    QTemporaryDir fresh;
    RecordFileState s;
    const QString path = RecordFilePath(fresh.path(), RecordFileName(day));
    // A fresh RecordFileState, with no pending flag set, still compares the first line. The
    // comparison is on the exact bytes, so CR LF, a missing line end or an empty file all count as
    // different columns.
    Write(path, t.first_line);
    EXPECT_EQ(WriteRecordSample(fresh.path(), day, "Time;A\n", "10:00:00;1.0\n", s).moved_to,
              RecordFilePath(fresh.path(), "REraza_2026-03-09_0000.csv"));
    EXPECT_EQ(Read(path), "Time;A\n10:00:00;1.0\n");
  }
}

TEST_F(RecordFiles, HeaderCheckedAgainWhenTheDayOrTheColumnsChange) {
  const QDate next = day.addDays(1);
  const QString next_path = dir.filePath("REraza_2026-03-10.csv");
  Write(next_path, "Time;old\n");  // the next day's file already holds other columns
  Sample("Time;\xB0" "C\n", "23:59:30;41\n");
  // A new day triggers the header check by itself, so the next day's old file goes to _0000 while
  // the previous day's file is left alone.
  EXPECT_EQ(Sample("Time;\xB0" "C\n", "00:00:30;40\n", next), RecordOutcome::Written);
  EXPECT_EQ(Read(dir.filePath("REraza_2026-03-10_0000.csv")), "Time;old\n");
  EXPECT_EQ(Read(next_path), "Time;\xB0" "C\n00:00:30;40\n");
  EXPECT_EQ(Read(Day()), "Time;\xB0" "C\n23:59:30;41\n");  // the previous day is left alone
  // The meter switches to Fahrenheit while recording: the new header gets a file of its own.
  EXPECT_EQ(Sample("Time;\xB0" "F\n", "00:01:00;104\n", next), RecordOutcome::Written);
  // A changed header triggers the check with no START, giving _0001.
  EXPECT_EQ(Read(dir.filePath("REraza_2026-03-10_0001.csv")), "Time;\xB0" "C\n00:00:30;40\n");
  EXPECT_EQ(Read(next_path), "Time;\xB0" "F\n00:01:00;104\n");
}

TEST_F(RecordFiles, NoFreeNameStopsWithoutARow) {
  Write(Day(), "Time;A\n10:00:00;1.0\n");
  // Fills every suffix from _0000 to _9999, so nowhere is free to move the file.
  for (unsigned i = 0; i <= 9999; ++i) Write(Day(QString::asprintf("_%04u", i)), "x");
  // With no free name, nothing is written at all, not even the row under the old header.
  EXPECT_EQ(Sample("Time;KW\n", "11:00:00;3.000\n"), RecordOutcome::CannotMoveAside);
  EXPECT_EQ(Read(Day()), "Time;A\n10:00:00;1.0\n");
  EXPECT_EQ(Read(Day("_9999")), "x");
  // That is the day's file plus the 10000 numbered ones; no new file appeared.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 10001);
}

TEST_F(RecordFiles, ALineCutShortGetsItsLineEnd) {
  // The last line has no line end; the append adds one before the row so the two lines stay apart.
  Write(Day(), "Time;A\n10:00:00;1.");
  EXPECT_EQ(Sample("Time;A\n", "10:01:00;2.0\n"), RecordOutcome::Written);
  EXPECT_EQ(Read(Day()), "Time;A\n10:00:00;1.\n10:01:00;2.0\n");
}

TEST_F(RecordFiles, ARowThatCannotBeWrittenWholeLeavesTheFileAsItWas) {
  const QByteArray before = "Time;A;A L1\n10:00:00;0.6;0.6\n";
  const QByteArray row = "10:00:03;12345.6;0.6\n";
  const struct {
    const char* name;
    QByteArray file;
  } cases[] = {{"whole last line", before}, {"last line cut short", before + "10:00:01;0."}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Write(Day(), c.file);
    // Each case starts from a new state, so the first sample checks the header again.
    state = {};
    // The disk is full eight bytes into the row.
    const int written = RunInChild([&] { return static_cast<int>(Sample("Time;A;A L1\n", row)); },
                                   static_cast<rlim_t>(c.file.size() + 8));
    EXPECT_EQ(written, static_cast<int>(RecordOutcome::WriteFailed));
    // Nothing of the failed row stays, not even the line end that would have completed a cut line.
    EXPECT_EQ(Read(Day()), c.file);
    // Space again: the next row is whole.
    EXPECT_EQ(Sample("Time;A;A L1\n", row), RecordOutcome::Written);
    // With space again, the cut line gets its line end and the whole row follows.
    EXPECT_EQ(Read(Day()), before + (c.file == before ? "" : "10:00:01;0.\n") + row);
  }
}

TEST_F(RecordFiles, MissingFolder) {
  // An empty folder name, a subfolder that does not exist, and a path named like the day's file
  // all count as a missing folder, and no file is created.
  for (const QString& folder : {QString(), dir.filePath("gone"), Day()}) {
    SCOPED_TRACE(folder.toStdString());
    RecordFileState s;
    EXPECT_EQ(WriteRecordSample(folder, day, "Time\n", "10:00:00\n", s).outcome, RecordOutcome::FolderMissing);
  }
  EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

// A folder nothing can be written into, whoever runs the test.
QString UnwritableFolder(const QTemporaryDir& dir) {
  const QString ro = dir.filePath("ro");
  QDir().mkdir(ro);
  // Owner read and search only: files cannot be created inside.
  QFile::setPermissions(ro, QFile::ReadOwner | QFile::ExeOwner);
  QFile probe(ro + "/probe");
  // If the probe opens, this process writes despite the permissions, so the folder is of no use.
  if (!probe.open(QIODevice::WriteOnly)) return ro;
  probe.remove();  // the superuser writes anywhere: take a folder no one can create files in
  return QStringLiteral("/proc");
}

TEST_F(RecordFiles, UnwritableFolderFailsEverySample) {
  const QString folder = UnwritableFolder(dir);
  for (int i = 0; i < 2; ++i) {
    // The second sample fails the same way, so a failure leaves no state behind that turns later
    // samples into a different outcome.
    EXPECT_EQ(WriteRecordSample(folder, day, "Time\n", "10:00:00\n", state).outcome, RecordOutcome::WriteFailed);
  }
  // Restores write permission so that the temporary folder and "ro" can be deleted.
  QFile::setPermissions(dir.filePath("ro"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

}  // namespace

// One sample's work besides the exchanges, with all 208 columns: header, row, header
// check and append. The bound is ten times the aim, for loaded machines.
TEST(RecordCost, OneSampleWithEveryColumn) {
  QTemporaryDir dir;
  RecordChoice c;
  c.groups.fill(true);
  c.orders.fill(true);
  c.harmonics_v = c.harmonics_i = true;
  c.only_totals = false;
  const srecdata sample = FullSample();
  RecordFileState state;
  constexpr int SAMPLES = 200;
  QElapsedTimer total;
  total.start();
  qint64 append_ns = 0;
  for (int i = 0; i < SAMPLES; ++i) {
    // Every 50th sample stands for a START, so 4 of the 200 samples also read the header back.
    state.header_check_pending = (i % 50 == 0);  // a START now and then: the header is read back
    const QByteArray header = RecordHeaderLine(c);
    const QByteArray row = RecordRowLine(c, sample, QTime(10, 0).addSecs(i));
    QElapsedTimer append;
    append.start();
    ASSERT_EQ(WriteRecordSample(dir.path(), QDate(2026, 3, 9), header, row, state).outcome, RecordOutcome::Written);
    // Only the time spent in WriteRecordSample is added here; the total also covers building the
    // header and the row.
    append_ns += append.nsecsElapsed();
  }
  // The 50 ms bound on this per-sample mean is the tenfold margin named above.
  const double per_sample_ms = total.nsecsElapsed() / 1e6 / SAMPLES;
  std::printf("one sample: %.3f ms, of which the file work %.3f ms (%d samples)\n", per_sample_ms,
              append_ns / 1e6 / SAMPLES, SAMPLES);
  EXPECT_LT(per_sample_ms, 50.0);
}
