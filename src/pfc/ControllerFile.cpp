/*
 * Lays out the lines of a controller parameter file in order and ties each one to an editor or to
 * the version, checksum or desired power factor. It then hands the lines to the shared file
 * engine's setup, and also turns a desired power factor value into a bar position.
 * ControllerFileLines decides which optional lines appear. SetFileLines must get that same list,
 * because lines and editors are paired by position.
 */
#include "pfc/ControllerFile.h"

#include <charconv>
#include <cmath>

#include "pfc/DesiredPowerFactor.h"

using namespace shared;

namespace capriven {

namespace {

ControllerFileLine Editor(size_t editor) { return {CONTROLLER_EDITORS[editor].file, FileSource::Editor, editor}; }

}  // namespace

// All flags false give 78 lines: Version, Checksum, 28 P and step lines, A01..A14, CosfiDes, Sens,
// and 8 rows for each of the four alarm keys. All flags true give 86.
std::vector<ControllerFileLine> ControllerFileLines(bool kvar_lines, bool threshold_line, bool alarm_lines) {
  std::vector<ControllerFileLine> lines = {{{"Version", FileForm::Text, FileForm::None}, FileSource::Version},
                                           {{"Checksum", FileForm::Text, FileForm::None}, FileSource::Checksum}};
  for (size_t e = CE_P01; e < CE_SENS; ++e) lines.push_back(Editor(e));
  for (size_t e = CE_A01; e <= CE_A14; ++e) lines.push_back(Editor(e));
  if (kvar_lines)
    for (size_t e : {CE_A15, CE_A16, CE_A18}) lines.push_back(Editor(e));
  if (threshold_line) lines.push_back(Editor(CE_A19));
  // Read apart from the editors' lines, after them.
  lines.push_back({{DESIRED_COS_PHI_KEY, FileForm::Text, FileForm::None}, FileSource::DesiredCosPhi});
  lines.push_back(Editor(CE_SENS));
  // Without `alarm_lines`, row 8 is dropped from each of the four alarm keys.
  const size_t rows = alarm_lines ? CONTROLLER_ALARM_ROWS : COS_PHI_ALARM_ROW;
  for (size_t first : {CE_ENABLED0, CE_DELAY0, CE_UNIT0, CE_DISCONNECT0})
    for (size_t r = 0; r < rows; ++r) lines.push_back(Editor(first + r));
  return lines;
}

void SetFileLines(ParameterFileSetup& setup, const std::vector<ControllerFileLine>& lines, const ControllerFileWidgets& w) {
  setup.lines.clear();
  setup.editors.clear();
  for (const ControllerFileLine& l : lines) {
    setup.lines.push_back(l.line);
    QWidget* editor = nullptr;
    switch (l.source) {
      // An index past the given widgets yields null, so lines and editors keep the same length.
      case FileSource::Editor: editor = l.editor < w.editors.size() ? w.editors[l.editor] : nullptr; break;
      case FileSource::Version: editor = w.version; break;
      case FileSource::Checksum: editor = w.checksum; break;
      // No widget holds this value, so its slot stays null.
      case FileSource::DesiredCosPhi: break;
    }
    setup.editors.push_back(editor);
  }
}

std::optional<int> DesiredCosPhiFromFile(const QByteArray& value) {
  qsizetype i = 0;
  while (i < value.size() && (value[i] == ' ' || value[i] == '\t')) ++i;
  bool negative = false;
  if (i < value.size() && (value[i] == '+' || value[i] == '-')) negative = value[i++] == '-';
  // Digits and a "." only (no exponent, no "inf"), in any locale.
  qsizetype end = i;
  while (end < value.size() && ((value[end] >= '0' && value[end] <= '9') || value[end] == '.')) ++end;
  float x = 0.0f;
  const auto r = std::from_chars(value.constData() + i, value.constData() + end, x, std::chars_format::fixed);
  // No digits, a bare ".", zero or an out-of-range value all give nothing.
  if (r.ec != std::errc() || x == 0.0f || !std::isfinite(x)) return std::nullopt;
  // This is checked before the sign is applied, so -1.2 is refused as well.
  if (x > 1.0f) return std::nullopt;  // no power factor
  if (negative) x = -x;
  return ClampDesiredPosition(DesiredPositionOfValue(x));
}

}  // namespace capriven
