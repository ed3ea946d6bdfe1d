#pragma once
// Recording to daily CSV files: the column set, the header and row lines, the day's
// file name and the file work of one sample. No widget is touched here: the form
// gathers its choices into a RecordChoice and applies the RecordResult.
//
// The files are single-byte Latin-1 text ("°" is the byte 0xB0) with "\n" line ends,
// numbers with "." whatever the locale, fields never quoted.
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QTime>
#include <array>
#include <optional>

#include "meter/RecordSample.h"

constexpr int RECORD_GROUP_COUNT = 14;
constexpr int RECORD_HARMONIC_ORDERS = 20;

// What the Record page has chosen, and what the meter last said about itself.
struct RecordChoice {
  std::array<bool, RECORD_GROUP_COUNT> groups{};          // column groups 0..13
  bool only_totals = false;                               // no phase columns
  std::array<bool, RECORD_HARMONIC_ORDERS> orders{};      // harmonic orders 1..20
  bool harmonics_v = false;
  bool harmonics_i = false;
  char separator = ';';
  bool single_phase = false;
  bool celsius = true;
  QString time_title = QStringLiteral("Time");
  QString alarm_title = QStringLiteral("Alarms");
};

// "," or TAB when chosen, else ";".
char RecordSeparatorFor(bool comma, bool tab);

// Every column title followed by the separator (so it ends with one).
QByteArray RecordHeader(const RecordChoice& choice);
// The file's first line: the header without its last separator, then "\n".
QByteArray RecordHeaderLine(const RecordChoice& choice);
// One sample's line, "\n" included. What the sample did not receive is an empty field.
QByteArray RecordRowLine(const RecordChoice& choice, const srecdata& sample, const QTime& time);

// "REraza_yyyy-MM-dd.csv".
QString RecordFileName(const QDate& day);
// The folder and a file name joined by one "/".
QString RecordFilePath(const QString& folder, const QString& name);

// Creates the file with its header line; false (and no file left) when that fails or
// the file already exists.
bool CreateRecordFile(const QString& path, const QByteArray& header_line);
// Appends one line; a file whose last byte is not "\n" gets one first. When the line
// cannot be written whole the file is cut back to what it was.
bool AppendRecordRow(const QString& path, const QByteArray& row_line);
// True when the file's whole first line is `header_line`.
bool RecordHeaderMatches(const QString& path, const QByteArray& header_line);
// Moves the day's file to the first free "_0000" .. "_9999" name before ".csv" and
// returns that name; nothing when every name is taken or the move fails. An existing
// file is never overwritten.
std::optional<QString> MoveRecordFileAside(const QString& path);

// What the recorder remembers between samples: the file and header last checked.
struct RecordFileState {
  bool header_check_pending = true;  // set by START
  QString checked_path;
  QByteArray checked_header;
};

enum class RecordOutcome {
  Written,          // the row is in the day's file
  FolderMissing,    // no such folder: no row, recording stops
  CannotMoveAside,  // the day's file has other columns and could not be moved aside: no row, recording stops
  WriteFailed,      // the file could not be created or the row not written: recording goes on
};

struct RecordResult {
  RecordOutcome outcome = RecordOutcome::Written;
  QString path;      // the day's file
  QString moved_to;  // where a file with other columns went
};

// One sample into the day's file in `folder`: created with its header when missing;
// checked after START and whenever the file or the header changes, and moved aside
// when its first line is another header.
RecordResult WriteRecordSample(const QString& folder, const QDate& day, const QByteArray& header_line,
                               const QByteArray& row_line, RecordFileState& state);
