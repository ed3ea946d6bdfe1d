#pragma once
// The controller's parameter file (".pfc"): its lines, built on the shared file engine.
// Besides the editors a file carries the firmware version and checksum (written, never
// read) and the desired power factor, which no editor holds.
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <optional>
#include <vector>

#include "ParameterFile.h"
#include "pfc/ControllerEditors.h"

namespace capriven {

constexpr const char* CONTROLLER_FILE_EXTENSION = ".pfc";
constexpr const char* DESIRED_COS_PHI_KEY = "CosfiDes";

enum class FileSource : unsigned char { Editor, Version, Checksum, DesiredCosPhi };

struct ControllerFileLine {
  shared::FileLine line;
  FileSource source = FileSource::Editor;
  size_t editor = 0;  // Editor: the index in CONTROLLER_EDITORS
};

// The lines in file order. A15, A16 and A18 come with `kvar_lines`, A19 with
// `threshold_line`, the four keys of alarm row 8 with `alarm_lines`.
std::vector<ControllerFileLine> ControllerFileLines(bool kvar_lines, bool threshold_line, bool alarm_lines);
// A save writes the lines of what the last parameters reply showed; a load reads A15,
// A16 and A18 whatever the mode, A19 and alarm row 8 only on a controller that has them.
inline std::vector<ControllerFileLine> SavedFileLines(bool kvar_mode, bool threshold_present, bool alarm_present) {
  return ControllerFileLines(kvar_mode, threshold_present, alarm_present);
}
inline std::vector<ControllerFileLine> LoadedFileLines(bool threshold_present, bool alarm_present) {
  return ControllerFileLines(true, threshold_present, alarm_present);
}

// What a file's lines show.
struct ControllerFileWidgets {
  std::vector<QWidget*> editors;  // the 83, in CONTROLLER_EDITORS order
  QWidget* version = nullptr;
  QWidget* checksum = nullptr;
};
// Puts `lines` and their editors into `setup`; the desired power factor's line has no
// editor (the setup's line_text and after_load handle it).
void SetFileLines(shared::ParameterFileSetup& setup, const std::vector<ControllerFileLine>& lines,
                  const ControllerFileWidgets& w);

// The bar position a "CosfiDes" value asks for, read from its start (blanks, a sign,
// digits with "."; negative capacitive), held within the bar's range: 0.80 asks for 20
// and gets the inductive end, 15. Nothing when it is no power factor: no leading number,
// 0, above 1 in size.
std::optional<int> DesiredCosPhiFromFile(const QByteArray& value);

}  // namespace capriven
