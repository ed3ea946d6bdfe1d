/*
 * Builds the CSV header and row lines from a RecordChoice and a sample, and does one sample's file
 * work. ForEachColumn is the single walk over the chosen columns, so header titles and row fields
 * always line up. WriteRecordSample creates the day's file with its header when missing and
 * re-checks the header when RecordFileState calls for it. It moves a file with another header
 * aside and makes a new one, then appends the row. RecordFileState keeps the last checked path and
 * header between calls.
 */
#include "meter/Recording.h"

#include <QFile>
#include <QFileInfo>
#include <string>

#include "ReadingFormats.h"

using namespace shared;

namespace {

// Groups written as one total column only.
bool TotalOnly(int group) { return group == 6 || group == 12 || group == 13; }

// Groups 12 and 13 have no fixed title: Title takes them from the temperature unit and
// alarm_title.
const char* const GROUP_TITLES[RECORD_GROUP_COUNT] = {
    "V L-N", "V L-L", "A", "P.F.", "THD V.", "THD I.", "Hz", "KW", "KVA", "KVAR", "KW/h", "KVAR/h", nullptr, nullptr,
};
const char* const PHASE_TITLES[RECORD_GROUP_COUNT][3] = {
    {"V L1-N", "V L2-N", "V L3-N"},    {"V L1-L2", "V L2-L3", "V L3-L1"}, {"A L1", "A L2", "A L3"},
    {"P.F. L1", "P.F. L2", "P.F. L3"}, {"THD V L1", "THD V L2", "THD V L3"}, {"THD I L1", "THD I L2", "THD I L3"},
    {},                                {"KW L1", "KW L2", "KW L3"},       {"KVA L1", "KVA L2", "KVA L3"},
    {"KVAR L1", "KVAR L2", "KVAR L3"}, {"KW/h L1", "KW/h L2", "KW/h L3"}, {"KVAR/h L1", "KVAR/h L2", "KVAR/h L3"},
    {},                                {},
};
const char* const PHASE_SUFFIX[3] = {" L1", " L2", " L3"};

enum class Column { Group, HarmonicV, HarmonicI };

// Calls add(column, group or order, phase) for every column after the time, in file
// order; phase -1 is the total. Header and row both come from here.
template <class Add>
void ForEachColumn(const RecordChoice& c, Add&& add) {
  // Single-phase drops group 1 entirely and, like only_totals, all phase columns. With groups 0
  // and 6 on a three-phase meter the columns are V L-N, V L1-N, V L2-N, V L3-N, Hz.
  const bool phases = !c.only_totals && !c.single_phase;
  for (int g = 0; g < RECORD_GROUP_COUNT; ++g) {
    if (!c.groups[g]) continue;
    if (g == 1 && c.single_phase) continue;
    add(Column::Group, g, -1);
    if (phases && !TotalOnly(g)) {
      for (int p = 0; p < 3; ++p) add(Column::Group, g, p);
    }
  }
  // Harmonic columns need at least one order and at least one table. All voltage orders come
  // before the current ones.
  bool any_order = false;
  for (bool o : c.orders) any_order = any_order || o;
  if (!any_order) return;
  for (Column kind : {Column::HarmonicV, Column::HarmonicI}) {
    if (!(kind == Column::HarmonicV ? c.harmonics_v : c.harmonics_i)) continue;
    for (int k = 1; k <= RECORD_HARMONIC_ORDERS; ++k) {
      if (!c.orders[k - 1]) continue;
      add(kind, k, -1);
      if (phases) {
        for (int p = 0; p < 3; ++p) add(kind, k, p);
      }
    }
  }
}

QByteArray Title(const RecordChoice& c, Column kind, int n, int phase) {
  if (kind != Column::Group) {
    // Order 3 of the voltage table, phase 1, is titled "Harm.03 Volts L2".
    QByteArray t = QByteArray("Harm.") + (n < 10 ? "0" : "") + QByteArray::number(n) +
                   (kind == Column::HarmonicV ? " Volts" : " Ampere");
    if (phase >= 0) t += PHASE_SUFFIX[phase];
    return t;
  }
  // The literal is split so the hex escape ends at B0 instead of taking the C in as a further
  // digit.
  if (n == 12) return c.celsius ? QByteArray("\xB0" "C") : QByteArray("\xB0" "F");
  if (n == 13) return c.alarm_title.toLatin1();
  return phase < 0 ? QByteArray(GROUP_TITLES[n]) : QByteArray(PHASE_TITLES[n][phase]);
}

std::string Fixed(double total, const double (&phase)[3], int p, int decimals) {
  return FormatFixed(p < 0 ? total : phase[p], decimals);
}
std::string Whole(uint16_t total, const uint16_t (&phase)[3], int p) { return std::to_string(p < 0 ? total : phase[p]); }

QByteArray GroupValue(const srecdata& s, int g, int p) {
  // Before any live reply every group, the alarm text included, is an empty field.
  if (!s.live_received) return {};
  std::string v;
  switch (g) {
    case 0: v = Fixed(s.voltage_ln, s.voltage_ln_phase, p, 1); break;
    case 1: v = Fixed(s.voltage_ll, s.voltage_ll_pair, p, 1); break;
    case 2: v = Fixed(s.current, s.current_phase, p, 1); break;
    case 3: v = Fixed(s.power_factor, s.power_factor_phase, p, 3); break;
    case 4: v = Whole(s.thd_v, s.thd_v_phase, p); break;
    case 5: v = Whole(s.thd_i, s.thd_i_phase, p); break;
    case 6: v = FormatFixed(s.frequency, 1); break;
    case 7: v = Fixed(s.active_power, s.active_power_phase, p, 3); break;
    case 8: v = Fixed(s.apparent_power, s.apparent_power_phase, p, 3); break;
    case 9: v = Fixed(s.reactive_power, s.reactive_power_phase, p, 3); break;
    case 10: v = Fixed(s.active_energy, s.active_energy_phase, p, 3); break;
    case 11: v = Fixed(s.reactive_energy, s.reactive_energy_phase, p, 3); break;
    case 12: v = std::to_string(s.temperature); break;
    // Group 13: the alarm text, converted to Latin-1 like the rest of the file.
    default: return QString::fromStdString(s.alarm_text).toLatin1();
  }
  return QByteArray(v.data(), static_cast<qsizetype>(v.size()));
}

// Order k of one table: a phase row, or the mean of the three rows; empty when a row
// it needs did not come.
QByteArray HarmonicValue(const float (&table)[3][RECORD_HARMONIC_ORDERS], const uint8_t (&received)[3], int k,
                         int p) {
  // A total needs all three rows. With rows of 20, 20 and 10 orders, order 11 fills L1 and L2 but
  // leaves the total empty.
  double v = 0;
  if (p >= 0) {
    if (received[p] < k) return {};
    v = table[p][k - 1];
  } else {
    for (int r = 0; r < 3; ++r) {
      if (received[r] < k) return {};
      v += table[r][k - 1];
    }
    v /= 3.0;
  }
  const std::string t = FormatFixed(v, 1);
  return QByteArray(t.data(), static_cast<qsizetype>(t.size()));
}

// Every field is followed by a separator, so chopping one byte always removes the last one.
QByteArray EndLine(QByteArray fields) {
  fields.chop(1);  // the last separator
  fields += '\n';
  return fields;
}

}  // namespace

// A comma wins when both are chosen.
char RecordSeparatorFor(bool comma, bool tab) { return comma ? ',' : tab ? '\t' : ';'; }

QByteArray RecordHeader(const RecordChoice& c) {
  QByteArray h = c.time_title.toLatin1() + c.separator;
  ForEachColumn(c, [&](Column kind, int n, int p) {
    h += Title(c, kind, n, p);
    h += c.separator;
  });
  return h;
}

QByteArray RecordHeaderLine(const RecordChoice& c) { return EndLine(RecordHeader(c)); }

QByteArray RecordRowLine(const RecordChoice& c, const srecdata& s, const QTime& time) {
  QByteArray row;
  row.reserve(4096);
  // The time field is 24-hour HH:mm:ss.
  row += time.toString(QStringLiteral("HH:mm:ss")).toLatin1();
  row += c.separator;
  ForEachColumn(c, [&](Column kind, int n, int p) {
    if (kind == Column::Group) {
      row += GroupValue(s, n, p);
    } else if (kind == Column::HarmonicV) {
      row += HarmonicValue(s.harmonic_table_v, s.harmonic_orders_v, n, p);
    } else {
      row += HarmonicValue(s.harmonic_table_i, s.harmonic_orders_i, n, p);
    }
    row += c.separator;
  });
  return EndLine(row);
}

QString RecordFileName(const QDate& day) {
  return QStringLiteral("REraza_") + day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".csv");
}

QString RecordFilePath(const QString& folder, const QString& name) {
  return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

bool CreateRecordFile(const QString& path, const QByteArray& header_line) {
  QFile f(path);
  // NewOnly makes the open fail on an existing file, so nothing is overwritten here.
  if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return false;
  if (f.write(header_line) == header_line.size() && f.flush()) return true;
  // A header cut short would make the file look foreign at the next check.
  f.close();
  f.remove();
  return false;
}

bool AppendRecordRow(const QString& path, const QByteArray& row_line) {
  // Unbuffered, so a failed write is seen here and nothing is written later at close.
  QFile f(path);
  // ReadWrite rather than Append, since the last byte must be read and the file may need cutting
  // back.
  if (!f.open(QIODevice::ReadWrite | QIODevice::Unbuffered)) return false;
  const qint64 size = f.size();
  QByteArray out;
  if (size > 0) {
    char last = '\n';
    // When the last byte cannot be read, nothing is written.
    if (!f.seek(size - 1) || !f.getChar(&last)) return false;
    if (last != '\n') out += '\n';  // a line cut short keeps to itself
  }
  out += row_line;
  if (!f.seek(size)) return false;
  if (f.write(out) == out.size()) return true;
  // A row is whole or absent: what a full disk let through is cut off again.
  f.resize(size);
  return false;
}

bool RecordHeaderMatches(const QString& path, const QByteArray& header_line) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return false;
  // Only as many bytes as the header line are compared. The line ends in "\n", so a longer first
  // line differs, and a shorter file reads fewer bytes and fails.
  return f.read(header_line.size()) == header_line;
}

std::optional<QString> MoveRecordFileAside(const QString& path) {
  // day.csv becomes day_0000.csv, day_0001.csv and so on. A path without .csv keeps its whole name
  // as the stem.
  const QString stem = path.endsWith(QLatin1String(".csv")) ? path.chopped(4) : path;
  for (unsigned i = 0; i <= 9999; ++i) {
    const QString target = stem + QString::asprintf("_%04u.csv", i);
    // A dangling link does not exist, yet its name is taken, so both are checked.
    if (QFileInfo(target).exists() || QFileInfo(target).isSymLink()) continue;
    if (QFile::rename(path, target)) return target;
    // Taken in the meantime: try the next name; any other failure ends the search.
    if (!QFileInfo(target).exists()) return std::nullopt;
  }
  return std::nullopt;
}

RecordResult WriteRecordSample(const QString& folder, const QDate& day, const QByteArray& header_line,
                               const QByteArray& row_line, RecordFileState& state) {
  // FolderMissing and CannotMoveAside return before any write. WriteFailed from creation or from
  // the append still returns the path.
  RecordResult r;
  // An empty text would name the working directory.
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
    r.outcome = RecordOutcome::FolderMissing;
    return r;
  }
  r.path = RecordFilePath(folder, RecordFileName(day));
  if (!QFileInfo::exists(r.path)) {
    // The next sample checks the file made here.
    if (!CreateRecordFile(r.path, header_line)) r.outcome = RecordOutcome::WriteFailed;
  } else if (state.header_check_pending || state.checked_path != r.path || state.checked_header != header_line) {
    // The header is checked only after START, when a new day changes the path, or when the chosen
    // columns change the header.
    if (!RecordHeaderMatches(r.path, header_line)) {
      const std::optional<QString> moved = MoveRecordFileAside(r.path);
      if (!moved) {
        r.outcome = RecordOutcome::CannotMoveAside;
        return r;
      }
      r.moved_to = *moved;
      if (!CreateRecordFile(r.path, header_line)) r.outcome = RecordOutcome::WriteFailed;
    }
    // The state is set only after success, so a failed creation is checked again at the next
    // sample.
    if (r.outcome == RecordOutcome::Written) {
      state.header_check_pending = false;
      state.checked_path = r.path;
      state.checked_header = header_line;
    }
  }
  // The row is appended only while the outcome is still Written.
  if (r.outcome == RecordOutcome::Written && !AppendRecordRow(r.path, row_line)) r.outcome = RecordOutcome::WriteFailed;
  return r;
}
