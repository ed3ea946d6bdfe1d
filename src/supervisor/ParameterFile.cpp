/*
 * Turns a table of FileLine entries into a key=value parameter file and back. Saving collects each
 * editor's state, formats it with the Write helpers and writes the whole text in one call; loading
 * reads the file, finds each read key with FindKeyValue, converts its value with ValueFor into a
 * LoadPlan, and only when some key was found marks and sets the editors. Dialogs give the file
 * names and show every failure, and an optional after_load hook takes the values no editor holds.
 */
#include "ParameterFile.h"

#include <QFile>
#include <QFileInfo>
#include <QWidget>
#include <climits>
#include <cstdint>

#include "Dialogs.h"
#include "WholeFile.h"

namespace shared {

// ---- writing ----

void WriteKeyText(QByteArray& file, const char* key, const QString& text) {
  file += key;
  file += '=';
  // Cut before conversion: a 25-character text keeps its first 19 characters.
  file += text.left(PARAMETER_TEXT_CHARACTERS).toLatin1();
  file += "\r\n";
}

void WriteKeyIndex(QByteArray& file, const char* key, int index) {
  file += key;
  file += '=';
  file += QByteArray::number(index);
  file += "\r\n";
}

void WriteKeyCheck(QByteArray& file, const char* key, bool checked) {
  file += key;
  file += '=';
  file += checked ? '1' : '0';
  file += "\r\n";
}

QByteArray FormatParameterFile(const std::vector<FileLine>& lines, const std::vector<EditorState>& values) {
  QByteArray file;
  for (size_t i = 0; i < lines.size(); ++i) {
    // Lines beyond the values given are written from a default EditorState, so the file has one
    // line per FileLine.
    const EditorState value = i < values.size() ? values[i] : EditorState{};
    switch (lines[i].written) {
      case FileForm::Index: WriteKeyIndex(file, lines[i].key, value.item); break;
      case FileForm::Check: WriteKeyCheck(file, lines[i].key, value.checked); break;
      // A line that is never read back is still written, as text.
      case FileForm::None:
      case FileForm::Text:
      case FileForm::Unit: WriteKeyText(file, lines[i].key, value.text); break;
    }
  }
  return file;
}

// ---- reading ----

std::optional<QByteArray> FindKeyValue(const QByteArray& buffer, const char* key) {
  // The text ends at its first NUL, as a file read into a C string would.
  const qsizetype nul = buffer.indexOf('\0');
  const QByteArrayView text = QByteArrayView(buffer).first(nul < 0 ? buffer.size() : nul);
  const QByteArrayView wanted(key);
  // Compared in place: a load looks through the whole text once for every key.
  qsizetype line = 0;
  while (line < text.size()) {
    const QByteArrayView rest = text.sliced(line);
    // A key matches only at a line's start and only when '=' follows directly; for key "AB" in
    // "A=1\r\nAB=22\r\n" the first line fails, the scan moves past the first LF to offset 5 and
    // returns "22".
    if (rest.size() > wanted.size() && rest.startsWith(wanted) && rest[wanted.size()] == '=') {
      const qsizetype start = wanted.size() + 1;
      qsizetype v = start;
      while (v < rest.size() && v - start < PARAMETER_VALUE_BYTES && rest[v] != '\r' && rest[v] != '\n') ++v;
      return rest.sliced(start, v - start).toByteArray();
    }
    const qsizetype next = text.indexOf('\n', line);
    // A last line without LF ends the search.
    if (next < 0) break;
    line = next + 1;
  }
  return std::nullopt;
}

namespace {

// Read as a decimal integer from the start: blanks, an optional sign, the leading digits
// (none reads 0). Nothing when the number does not fit an int.
std::optional<int> LeadingInt(const QByteArray& value) {
  qsizetype i = 0;
  while (i < value.size() && (value[i] == ' ' || value[i] == '\t' || value[i] == '\v' || value[i] == '\f')) ++i;
  bool negative = false;
  // Only one sign is taken: "--5" stops at the second '-' and reads 0.
  if (i < value.size() && (value[i] == '+' || value[i] == '-')) negative = value[i++] == '-';
  int64_t n = 0;
  for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) {
    n = n * 10 + (value[i] - '0');
    // The bound is INT_MAX + 1 so that "-2147483648" still fits once negated, and stopping at the
    // first excess keeps the int64 from overflowing on long digit runs.
    if (n > static_cast<int64_t>(INT_MAX) + 1) return std::nullopt;
  }
  if (negative) n = -n;
  if (n < INT_MIN || n > INT_MAX) return std::nullopt;
  return static_cast<int>(n);
}

// What a found value puts into its editor, read as `form`; nothing when the key is
// missing or its value empty.
std::optional<EditorValue> ValueFor(FileForm form, const std::optional<QByteArray>& v) {
  if (!v || v->isEmpty()) return std::nullopt;
  switch (form) {
    case FileForm::Text: return EditorValue::WithText(QString::fromLatin1(*v).toStdString());
    // An index that does not fit an int chooses nothing (-1) rather than a clipped entry.
    case FileForm::Index: return EditorValue::WithItem(LeadingInt(*v).value_or(-1));
    case FileForm::Unit:
      if (*v == "sec") return EditorValue::WithItem(0);
      if (*v == "min") return EditorValue::WithItem(1);
      // Any other unit still yields a value, so the plan marks the editor without changing it.
      return EditorValue::KeepAsIs();
    // A number too large for an int is still not 0.
    case FileForm::Check: return EditorValue::WithCheck(LeadingInt(*v).value_or(1) != 0);
    case FileForm::None: break;
  }
  return std::nullopt;
}

}  // namespace

std::optional<EditorValue> LoadKeyText(const QByteArray& buffer, const char* key) {
  return ValueFor(FileForm::Text, FindKeyValue(buffer, key));
}

std::optional<EditorValue> LoadKeyIndex(const QByteArray& buffer, const char* key) {
  return ValueFor(FileForm::Index, FindKeyValue(buffer, key));
}

std::optional<EditorValue> LoadKeySecMin(const QByteArray& buffer, const char* key) {
  return ValueFor(FileForm::Unit, FindKeyValue(buffer, key));
}

std::optional<EditorValue> LoadKeyCheck(const QByteArray& buffer, const char* key) {
  return ValueFor(FileForm::Check, FindKeyValue(buffer, key));
}

LoadPlan PlanParameterLoad(const std::vector<FileLine>& lines, const QByteArray& content) {
  // Cut to the read limit here as well, so content passed in directly is looked at no further than
  // a file read.
  const QByteArray buffer = content.left(PARAMETER_FILE_READ_LIMIT);
  LoadPlan plan;
  for (size_t i = 0; i < lines.size(); ++i) {
    const FileLine& line = lines[i];
    if (line.read == FileForm::None) continue;
    const std::optional<QByteArray> found = FindKeyValue(buffer, line.key);
    // Counted before ValueFor: an empty value counts as found though it adds no step, so a file
    // holding only empty values still loads.
    if (found) ++plan.keys_found;
    if (const std::optional<EditorValue> value = ValueFor(line.read, found)) plan.steps.push_back({i, *value});
  }
  return plan;
}

QString ParameterFileName(const QString& chosen, const QString& extension) {
  // Only the part after the last '/' is searched for a dot, so a dot in a folder name is not taken
  // as the extension: "dir.v/name" becomes "dir.v/name.emc".
  const QString file_part = chosen.mid(chosen.lastIndexOf(QLatin1Char('/')) + 1);
  const qsizetype dot = file_part.lastIndexOf(QLatin1Char('.'));
  const QString own = dot < 0 ? QString() : file_part.mid(dot);
  // Compared in any case: "X.EMC" is kept as chosen.
  return own.toUpper() == extension.toUpper() ? chosen : chosen + extension;
}

// ---- the file actions ----

namespace {

// A failure's text, then the file and what the system said about it.
QString WithReason(const QString& text, const QString& path, const std::string& reason) {
  return text + QLatin1Char('\n') + path + QStringLiteral(": ") + QString::fromLocal8Bit(reason);
}

}  // namespace

bool SaveParameterFile(const ParameterFileSetup& s) {
  const QString chosen = s.dialogs.SaveFileName(s.save_title, s.filter, s.default_name);
  if (chosen.isEmpty()) return false;
  const QString target = ParameterFileName(chosen, s.extension);
  if (QFileInfo::exists(target) &&
      s.dialogs.MessageBox(s.exists_caption, QStringLiteral("%1 [%2] %3?").arg(s.file_word, chosen, s.replace_question),
                           BOX_OKCANCEL | BOX_ICON_EXCLAMATION) != ANSWER_OK)
    return false;

  std::vector<EditorState> values;
  values.reserve(s.editors.size());
  for (size_t i = 0; i < s.editors.size(); ++i) {
    QWidget* w = s.editors[i];
    EditorState v = SaveEditor(w);
    // The item is taken from EditorItem, replacing what SaveEditor put there.
    v.item = EditorItem(w);
    // Only a null editor takes the line_text hook's text, and only when that hook is set.
    if (!w && s.line_text) v.text = s.line_text(i);
    values.push_back(v);
  }
  const QByteArray text = FormatParameterFile(s.lines, values);
  // Written aside, flushed and checked before it replaces the target: a full disk never
  // leaves half a file, nor an empty one.
  std::string reason;
  if (WriteFileWhole(QFile::encodeName(target).toStdString(), text.toStdString(), false, &reason)) return true;
  s.dialogs.MessageBox(s.error_caption, WithReason(s.save_failed, target, reason), BOX_OKCANCEL);
  return false;
}

void ApplyLoadPlan(const LoadPlan& plan, const std::vector<QWidget*>& editors, EditMarks& marks) {
  for (const LoadStep& step : plan.steps) {
    QWidget* editor = step.line < editors.size() ? editors[step.line] : nullptr;
    if (!editor || !editor->isEnabled()) continue;
    // The mark comes first because ApplyEditorValue sets none; once marked, the loaded value is
    // passed over by the next polls' ApplyToUnmarked instead of being overwritten.
    marks.Mark(editor);
    ApplyEditorValue(editor, step.value);
  }
}

LoadOutcome LoadParameterFile(const ParameterFileSetup& s) {
  const QString chosen = s.dialogs.OpenFileName(s.open_title, s.filter, QString());
  if (chosen.isEmpty()) return LoadOutcome::Cancelled;
  // Anything but a regular file (a named pipe would block the window) is refused at once.
  std::string bytes, reason;
  LoadPlan plan;
  QByteArray content;
  // On a failed read the plan stays empty with keys_found 0, and reason holds the system's text.
  if (ReadRegularFile(QFile::encodeName(chosen).toStdString(), PARAMETER_FILE_READ_LIMIT, bytes, &reason)) {
    content = QByteArray::fromStdString(bytes);
    plan = PlanParameterLoad(s.lines, content);
  }
  if (plan.keys_found == 0) {
    // A readable file holding none of the keys leaves reason empty, so the box shows the bare
    // failure text.
    s.dialogs.MessageBox(s.error_caption, reason.empty() ? s.load_failed : WithReason(s.load_failed, chosen, reason),
                         BOX_OKCANCEL);
    return LoadOutcome::Failed;
  }
  ApplyLoadPlan(plan, s.editors, s.marks);
  if (s.after_load) {
    // Called only after the editors are set, with the same bytes the plan was made from.
    const QString refused = s.after_load(content);
    if (!refused.isEmpty()) s.dialogs.MessageBox(s.error_caption, refused, BOX_OKCANCEL);
  }
  return LoadOutcome::Loaded;
}

}  // namespace shared
