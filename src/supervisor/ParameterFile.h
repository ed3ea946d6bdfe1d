#pragma once
// Parameter files: the settings shown in a program's editors as "key=value" lines ended
// by CR LF, in Latin-1. The format is pure (lines in, text out; text in, a load plan
// out); the file actions below run the dialogs and apply a plan to the editors, so that
// each program only gives its table of lines.
#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "EditMarks.h"
#include "EditorValues.h"

class QWidget;

namespace shared {

class Dialogs;

// How a line's value is written, or read back into its editor.
enum class FileForm : unsigned char {
  None,   // read: never read
  Text,   // the editor's text (written cut to 19 characters)
  Index,  // the chosen list entry, -1 for none
  Unit,   // written as text; read "sec" as entry 0 and "min" as entry 1
  Check,  // 1 when ticked, 0 when not; read: any non-zero number ticks
};

struct FileLine {
  const char* key;  // without "="
  FileForm written;
  FileForm read;
};

// A load looks at no more than this many bytes of a file.
constexpr qint64 PARAMETER_FILE_READ_LIMIT = 9999;
// Characters of an editor's text that a text line keeps.
constexpr int PARAMETER_TEXT_CHARACTERS = 19;
// Bytes of a value that a load takes.
constexpr int PARAMETER_VALUE_BYTES = 20;

// ---- writing ----
void WriteKeyText(QByteArray& file, const char* key, const QString& text);
void WriteKeyIndex(QByteArray& file, const char* key, int index);
void WriteKeyCheck(QByteArray& file, const char* key, bool checked);
// values[i] is what line i's editor shows.
QByteArray FormatParameterFile(const std::vector<FileLine>& lines, const std::vector<EditorState>& values);

// ---- reading ----
// The value of the first line that starts with "key=" (lines end in CR LF or LF alone),
// up to the line's end or the first NUL, at most 20 bytes; nothing when no line has it.
std::optional<QByteArray> FindKeyValue(const QByteArray& buffer, const char* key);
// What a found, non-empty value puts into its editor; nothing when the key is missing or
// its value empty (the editor is then left as it was, unmarked).
std::optional<EditorValue> LoadKeyText(const QByteArray& buffer, const char* key);
// An index read as a decimal integer from its start ("abc" reads 0); one outside the int
// range chooses nothing.
std::optional<EditorValue> LoadKeyIndex(const QByteArray& buffer, const char* key);
// "sec" or "min"; any other value keeps the choice (the editor is marked all the same).
std::optional<EditorValue> LoadKeySecMin(const QByteArray& buffer, const char* key);
std::optional<EditorValue> LoadKeyCheck(const QByteArray& buffer, const char* key);

struct LoadStep {
  size_t line;        // index into the lines
  EditorValue value;  // what the line's editor gets, after it is marked
};
struct LoadPlan {
  std::vector<LoadStep> steps;  // in the order of the lines
  size_t keys_found = 0;        // read keys present in the file, empty values included
};
// `content` is the file's text; only its first 9,999 bytes, up to a NUL, are looked at.
LoadPlan PlanParameterLoad(const std::vector<FileLine>& lines, const QByteArray& content);

// The name a save writes: `chosen` with `extension` (".emc") appended unless its own
// extension is that one in any case ("x.txt" becomes "x.txt.emc").
QString ParameterFileName(const QString& chosen, const QString& extension);

// ---- the file actions of the File page ----
struct ParameterFileSetup {
  Dialogs& dialogs;
  EditMarks& marks;
  std::vector<FileLine> lines;
  std::vector<QWidget*> editors;  // one per line
  QString extension;              // ".emc"
  QString default_name;           // the save dialog's initial name
  QString filter;                 // both dialogs
  QString save_title;
  QString open_title;
  // Interface texts: "File", "exist, replace?", "File exist", the save failure, the
  // caption of failures, the load failure.
  QString file_word, replace_question, exists_caption, save_failed, error_caption, load_failed;
  // A line that shows no editor (nullptr in `editors`) is written with this text.
  std::function<QString(size_t line)> line_text = nullptr;
  // Runs after a load has set the editors, with the bytes read, for the values that no
  // editor holds. A value that cannot be used is left alone and named in the text
  // returned, shown in a box with the failures' caption; empty when all was used.
  std::function<QString(const QByteArray& content)> after_load = nullptr;
};

// Asks for a name, asks before replacing a file, writes every line to a temporary file
// that, once flushed, replaces the target (a failure, a full disk included, leaves an
// existing file byte for byte and a new name without a file, and shows the save failure
// with its reason). True when written.
bool SaveParameterFile(const ParameterFileSetup& setup);

enum class LoadOutcome { Cancelled, Failed, Loaded };
// Asks for a file and loads it: each found, non-empty value of an enabled editor marks
// the editor, then sets it. A file that cannot be read (anything but a regular file is
// refused without waiting) or holds none of the read keys shows the load failure.
LoadOutcome LoadParameterFile(const ParameterFileSetup& setup);
// Marks and sets the editors of a plan (disabled editors are passed over).
void ApplyLoadPlan(const LoadPlan& plan, const std::vector<QWidget*>& editors, EditMarks& marks);

}  // namespace shared
